#include "shell/wiring.h"

#include "shell/globals.h"

void LoadConfigurationStep() {}
void SaveConfigurationStep() {}
void InitDbEngineStep() {}
int32_t OpenCurrentBookStep() { return 0; }
void CloseCurrentBookStep() {}
void SaveTagListStep() {}
void SetupEditorTextsStep() {}
void SaveEditorTextsStep() {}
void LoadOptionalTextsStep() {}
void ResetSearchStep() {}
void SearchListOffStep() {}
void ClearSearchListStep() {}
void SetBookSlotPathsStep() {}
std::string StartDirectoryStep() { return "C:\\"; }
std::string NormalisedPathStep(const std::string& path) { return path; }
void InstallSubsystemHooksStep() {}
