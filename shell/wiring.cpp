#include "shell/wiring.h"

#include "shell/globals.h"
#include "shell/menu.h"
#include "texts/editor_files.h"
#include "texts/text_features.h"

void LoadConfigurationStep() {}
void SaveConfigurationStep() {}
void InitDbEngineStep() {}
int32_t OpenCurrentBookStep() { return 0; }
void CloseCurrentBookStep() {}
void SaveTagListStep() {}
void SetupEditorTextsStep() { SetupEditorTexts(); }
void SaveEditorTextsStep() { SaveEditorTexts(); }
void LoadOptionalTextsStep() {}
void ResetSearchStep() {}
void SearchListOffStep() {}
void ClearSearchListStep() {}
void SetBookSlotPathsStep() {}
std::string StartDirectoryStep() { return "C:\\"; }
std::string NormalisedPathStep(const std::string& path) { return path; }
void InstallSubsystemHooksStep() {
    InstallEditorHooks();
    MenuActions.EditWorkList = EditWorkList;
    MenuActions.ClearWorkList = ClearOldWorkList;
}
