#include "shell/wiring.h"

#include "book/book.h"
#include "book/book_files.h"
#include "db/engine.h"
#include "lists/plant_lists.h"
#include "lists/search.h"
#include "platform/dosfs.h"
#include "search/search_screen.h"
#include "shell/config.h"
#include "shell/globals.h"
#include "shell/menu.h"
#include "texts/editor_files.h"
#include "texts/text_features.h"

namespace {

void OpenedBook() { SetPlantsItemCount(CurrentBookInfo.ProtectedBook); }

}  // namespace

void LoadConfigurationStep() { LoadConfiguration(); }
void SaveConfigurationStep() { SaveConfiguration(); }
void InitDbEngineStep() { db::InitEngine(); }

int32_t OpenCurrentBookStep() {
    int32_t first = 0;
    OpenBook(1, first);
    return first;
}

void CloseCurrentBookStep() { CloseBook(1); }
void SaveTagListStep() { SaveTagList(); }
void SetupEditorTextsStep() { SetupEditorTexts(); }
void SaveEditorTextsStep() { SaveEditorTexts(); }
void LoadOptionalTextsStep() {}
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

void InstallSubsystemHooksStep() {
    InstallBookHooks();
    InstallEditorHooks();
    BookHooks.BookOpened = &OpenedBook;
    BookHooks.TipsClosed = &ClearTipsPulldown;
    MenuActions.EditWorkList = &EditWorkList;
    MenuActions.ClearWorkList = &ClearOldWorkList;
    // Search and Work List: the Plants menu's Search, Select Month, Include Plants.
    InstallSearchAndWorkList();
}
