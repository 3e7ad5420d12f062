// The calls the start-up and the shutdown make into the other subsystems,
// each in one place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

void LoadConfigurationStep();
// The saving steps add the name of each file they could not write.
void SaveConfigurationStep(std::vector<std::string>& unsaved);
void InitDbEngineStep();
// Opens the current book into slot 1; returns its first plant.
int32_t OpenCurrentBookStep();
void CloseCurrentBookStep(std::vector<std::string>& unsaved);
bool CurrentBookOpenStep();
void SaveTagListStep(std::vector<std::string>& unsaved);
void SetupEditorTextsStep();
void SaveEditorTextsStep(std::vector<std::string>& unsaved);
void LoadOptionalTextsStep();
void ResetSearchStep();
void SearchListOffStep();
void ClearSearchListStep();
void SetBookSlotPathsStep();
// The directory the program was started in, as a DOS path.
std::string StartDirectoryStep();
// A directory path normalised as book paths are.
std::string NormalisedPathStep(const std::string& path);
// The screen layer's questions about the book and the lists, in UiHooks.
void InstallBookHooks();
// The subsystems' entries into UiHooks and MenuActions.
void InstallSubsystemHooksStep();
// The Plants menu's Search and the Work List's Select Month and Include Plants.
void InstallSearchAndWorkList();
