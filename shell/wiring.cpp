#include "shell/wiring.h"

#include "book/book.h"
#include "book/book_files.h"
#include "book/plant_lists.h"
#include "common/config.h"
#include "common/globals.h"
#include "db/engine.h"
#include "lists/search.h"
#include "output/export.h"
#include "output/print.h"
#include "plants/entry_form.h"
#include "plants/plant_list.h"
#include "plants/quick_pick.h"
#include "plants/view_page.h"
#include "platform/dosfs.h"
#include "search/search_screen.h"
#include "setup/general_setup.h"
#include "shelf/change_book.h"
#include "shelf/transfer.h"
#include "shell/menu.h"
#include "texts/editor_files.h"
#include "texts/text_features.h"
#include "texts/topic_text.h"
#include "texts/topic_viewers.h"
#include "ui/hooks.h"
#include "worklist/work_list_screens.h"

namespace {

void OpenedBook() { SetPlantsItemCount(CurrentBookInfo.ProtectedBook); }

std::string CurrentTitle() { return CurrentBookInfo.BookTitle; }
int32_t HookedPlantCount() { return BookSlot[1].Open ? PlantCount() : 0; }
BookDataRecord CurrentBookData() {
    const BookInfo& b = CurrentBookInfo;
    return BookDataRecord{b.CustomerNumber, b.BookNumber, b.ProtectedBook, b.DirectoryName, b.BookTitle,
                          b.CompileDate};
}

// The book layer keeps its own copy of the settings it needs.
void ShareBookSettings() {
    BookSettings.HomePath = HomePath;
    BookSettings.Debug = StartOptions.Debug;
    BookSettings.TipsOn = StartOptions.TipsOn;
}

// The Quick Guide printout: the guide's lines (none when it cannot be
// loaded, which the loader has said) through the printing job.
void PrintQuickGuideJob() {
    std::vector<std::string> lines = QuickGuidePrintLines();
    if (!lines.empty()) PrintGuideLines(lines);
}

}  // namespace

void LoadConfigurationStep() { LoadConfiguration(); }
void SaveConfigurationStep(std::vector<std::string>& unsaved) {
    KeepOpenWorkingPlant();
    if (SaveConfiguration() != plat::kDosOk) unsaved.push_back(HomePath + kConfigFileName);
}
void InitDbEngineStep() { db::InitEngine(); }

int32_t OpenCurrentBookStep() {
    ShareBookSettings();
    int32_t first = 0;
    OpenBook(1, first);
    return first;
}

void CloseCurrentBookStep(std::vector<std::string>& unsaved) {
    std::string tagFile = TagListFileName();
    if (CloseBook(1) != plat::kDosOk) unsaved.push_back(tagFile);
}

bool CurrentBookOpenStep() { return BookSlot[1].Open; }

void SaveTagListStep(std::vector<std::string>& unsaved) {
    if (SaveTagList() != plat::kDosOk) unsaved.push_back(TagListFileName());
}

void SetupEditorTextsStep() { SetupEditorTexts(); }

void SaveEditorTextsStep(std::vector<std::string>& unsaved) {
    for (const std::string& name : SaveEditorTexts()) unsaved.push_back(name);
}
void LoadOptionalTextsStep() { SetupTopicTexts(); }
void ResetSearchStep() { ResetSearch(); }
void SearchListOffStep() { SearchList.On = false; }
void ClearSearchListStep() { ClearSearchList(); }

void SetBookSlotPathsStep() {
    BookSlot[1].Path = HomePath;
    BookSlot[2].Path = HomePath;
}

std::string StartDirectoryStep() { return plat::DosCurrentDirectory(); }

std::string NormalisedPathStep(const std::string& path) {
    std::string normalised = path;
    NormalisePath(normalised);
    return normalised;
}

void InstallBookHooks() {
    UiHooks.PlantCount = HookedPlantCount;
    UiHooks.TagListEmpty = TagListEmpty;
    UiHooks.SearchListEmpty = SearchListEmpty;
    UiHooks.SearchListOn = SearchListOn;
    UiHooks.BookTitle = CurrentTitle;
    UiHooks.BookData = CurrentBookData;
}

void InstallSearchAndWorkList() {
    MenuActions.SearchPlants = &SearchPlants;
    MenuActions.SelectMonth = &SelectMonth;
    MenuActions.IncludePlants = &IncludePlantsOnList;
}

void InstallSubsystemHooksStep() {
    InstallBookHooks();
    InstallEditorHooks();
    BookHooks.BookOpened = &OpenedBook;
    MenuActions.EditWorkList = &EditWorkList;
    MenuActions.ClearWorkList = &ClearOldWorkList;
    // Help, Quick Guide and Tips & Hints.
    UiHooks.ShowHelp = &ShowHelp;
    UiHooks.HelpTextLoaded = &HelpTextInMemory;
    UiHooks.UnloadOptionalTexts = &DropOptionalTexts;
    BookHooks.TipsOpened = &TipsOpened;
    BookHooks.TipsClosed = &TipsClosed;
    MenuActions.QuickGuide = &QuickGuide;
    MenuActions.ShowTipsTopic = &ShowTipsTopic;
    // Plant screens: the view page in its three modes and the plant list.
    MenuActions.ViewPlants = &ViewPlants;
    MenuActions.ListPlants = &PlantList;
    MenuActions.RemovePlant = &RemovePlantPage;
    MenuActions.AlterPlant = &AlterPlantPage;
    // Plant screens: the entry form and the Quick Pick of every category field.
    MenuActions.NewPlant = &NewPlantForm;
    UiHooks.CategoryListEmpty = &QuickPickListEmpty;
    UiHooks.QuickPick = &QuickPick;
    // Printing and ASCII export.
    UiHooks.PrintPlant = &PrintPlant;
    MenuActions.HardCopy = &HardCopy;
    MenuActions.PrintWorkList = &PrintWorkList;
    MenuActions.SoftCopy = &SoftCopy;
    UiHooks.PrintQuickGuide = &PrintQuickGuideJob;
    // Books and setup: New Book, Change Book, Transfer Plants, General Setup.
    MenuActions.NewBook = &MakeNewBook;
    MenuActions.ChangeBook = &ChangeBook;
    MenuActions.TransferPlants = &TransferPlants;
    MenuActions.GeneralSetup = &GeneralSetup;
    // Search and Work List: the Plants menu's Search, Select Month, Include Plants.
    InstallSearchAndWorkList();
}
