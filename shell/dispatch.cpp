// Running the chosen menu item, and the two Tag List actions of the Plants
// pulldown.
#include "book/plant_lists.h"
#include "common/globals.h"
#include "shell/menu.h"
#include "shell/startup.h"
#include "ui/dialogs.h"
#include "ui/hooks.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace {

bool SearchListIsOn() { return HookSearchListOn(); }
int32_t PlantsInView() { return HookPlantCount(); }

// True when there are plants to show; otherwise says why not.
bool PlantsInViewOk() {
    // A search list that is on but empty gets its own message, so the user can tell it from an
    // empty book.
    if (PlantsInView() > 0) return true;
    ShowMessage(SearchListIsOn() ? kMsgSearchListEmpty : kMsgBookEmpty);
    return false;
}

// Hands the flag back unchanged, so a caller can test it and have the refusal explained in one
// step.
bool FeatureOn(bool on, MessageNumber message) {
    if (!on) ShowMessage(message);
    return on;
}

// The screen is given the current plant and returns the one to make current; with no screen
// installed CurrentPlant stays as it was.
void RunPlantScreen(int32_t (*screen)(int32_t)) {
    if (screen) CurrentPlant = screen(CurrentPlant);
}

void Run(void (*action)()) {
    if (action) action();
}

void DispatchPlants(int item) {
    switch (item) {
        case 1: if (PlantsInViewOk()) RunPlantScreen(MenuActions.ViewPlants); break;
        case 2: if (PlantsInViewOk()) RunPlantScreen(MenuActions.ListPlants); break;
        case 3: RunPlantScreen(MenuActions.SearchPlants); break;
        case 4: TagListBox(); break;
        case 5: UnTagAll(); break;
        case 6:
            if (FeatureOn(StartOptions.NewAlterOn, kMsgNewAlterOff))
                RunPlantScreen(MenuActions.NewPlant);
            break;
        case 7: if (PlantsInViewOk()) RunPlantScreen(MenuActions.RemovePlant); break;
        case 8:
            // The order counts: with the feature off, && skips the plants check, so the user gets
            // one message and not two.
            if (FeatureOn(StartOptions.NewAlterOn, kMsgNewAlterOff) && PlantsInViewOk())
                RunPlantScreen(MenuActions.AlterPlant);
            break;
        default: break;
    }
}

void DispatchWorkList(int item) {
    if (item == 1) {
        Run(MenuActions.SelectMonth);
        return;
    }
    // The range is tested first, so an item outside 2 to 5 is dropped without a message and the
    // index below stays within the four actions.
    if (item < 2 || item > 5 || !FeatureOn(StartOptions.WorkListOn, kMsgWorkListOff)) return;
    void (*const actions[])() = {MenuActions.IncludePlants, MenuActions.EditWorkList,
                                 MenuActions.ClearWorkList, MenuActions.PrintWorkList};
    // Item 2 runs actions[0], IncludePlants, and item 5 runs actions[3], PrintWorkList.
    Run(actions[item - 2]);
}

void ChangeBookAndRedraw() {
    RunPlantScreen(MenuActions.ChangeBook);
    // No pulldown has number 0, so DrawPulldown takes an open pulldown as changed and draws its
    // frame again, not just its items.
    Menu.LastDrawn = 0;
    DrawMenuBar();
}

void DispatchMisc(int item) {
    switch (item) {
        case 1: Run(MenuActions.QuickGuide); break;
        case 2: Run(MenuActions.HardCopy); break;
        case 3: Run(MenuActions.SoftCopy); break;
        case 4: Run(MenuActions.NewBook); break;
        case 5: ChangeBookAndRedraw(); break;
        case 6: RunPlantScreen(MenuActions.TransferPlants); break;
        case 7: Run(MenuActions.GeneralSetup); break;
        case 8: AboutBox(); break;
        default: break;
    }
}

}  // namespace

void DispatchMenuItem(int entry, int item) {
    switch (entry) {
        case kEntryNotePad:
            if (FeatureOn(StartOptions.NotePadOn, kMsgNotePadOff)) Run(UiHooks.OpenNotePad);
            break;
        case kEntryPlants: DispatchPlants(item); break;
        case kEntryTips:
            // A topic outside the pulldown's items is ignored, as is one chosen while no viewer is
            // installed.
            if (item >= 1 && item <= Pulldowns[kEntryTips].Count && MenuActions.ShowTipsTopic)
                MenuActions.ShowTipsTopic(item);
            break;
        case kEntryWorkList: DispatchWorkList(item); break;
        case kEntryMisc: DispatchMisc(item); break;
        case kEntryQuit:
            // QuitProgram comes back here when the user answers No, and the menu carries on.
            if (item == 1) QuitProgram();
            if (item == 2) SaveAllFiles();
            break;
        case kEntryHelp: Run(UiHooks.ShowHelp); break;
        default: break;
    }
}

void TagListBox() {
    // Stays set while the box or the message is up and is cleared on both paths, so a new early
    // return must clear it too.
    Guards.TagListOpen = true;
    if (TagListEmpty()) {
        ShowMessage(kMsgTagListEmpty);
    } else {
        PushWindow("Alt_T");
        DrawFrame(FrameSpec{13, 1, 70, 22, 2, ColourSlot(kColourWelcome), "List of Tagged Plants"});
        for (int slot = 1; slot <= kTagListSize; ++slot)
            WriteAt(4, slot, ColourSlot(kColourTagNames), TagList.Entries[slot - 1].Name);
        // Holds the box on screen until a key comes; PopWindow then undoes the PushWindow above,
        // and the two must stay paired.
        PressAnyKey();
        PopWindow();
    }
    Guards.TagListOpen = false;
}

void UnTagAll() {
    // With nothing tagged there is nothing to confirm, so the message replaces the question.
    if (TagListEmpty()) {
        ShowMessage(kMsgTagListEmpty);
        return;
    }
    if (AskYesNo("Clear the Tag List ?")) ClearTagList();
}
