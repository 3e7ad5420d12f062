/*
 * Holds the shell's program-wide state and its start-up values, which ResetShellGlobals assigns
 * again.
 */
#include "common/globals.h"

ProductTexts Product;
StartOptionsRecord StartOptions;
uint32_t ResultPause = 500;
std::string HomePath = "C:\\";
std::string DefaultExportName = "C:\\TENDRIL.TXT";
ReentryGuardsRecord Guards;

void ResetShellGlobals() {
    Product = ProductTexts{};
    StartOptions = StartOptionsRecord{};
    ResultPause = 500;
    HomePath = "C:\\";
    // Built from HomePath, so it follows that reset.
    DefaultExportName = HomePath + "TENDRIL.TXT";
    Guards = ReentryGuardsRecord{};
}
