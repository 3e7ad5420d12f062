#include "shell/wiring.h"

#include "book/book.h"
#include "book/book_files.h"
#include "books/change_book.h"
#include "books/general_setup.h"
#include "books/transfer.h"
#include "db/engine.h"
#include "lists/plant_lists.h"
#include "platform/dosfs.h"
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
void ResetSearchStep() {}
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
    // Books and setup: New Book, Change Book, Transfer Plants, General Setup.
    MenuActions.NewBook = &MakeNewBook;
    MenuActions.ChangeBook = &ChangeBook;
    MenuActions.TransferPlants = &TransferPlants;
    MenuActions.GeneralSetup = &GeneralSetup;
}
