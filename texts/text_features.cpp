/*
 * Puts the NotePad and the Work List, both edited through EditText, behind the menu entries and
 * the hot key hook. Each menu entry tests its own switch first and, when it is off, shows a
 * message and leaves the buffer untouched.
 */
#include "texts/text_features.h"

#include "common/editor_buffer.h"
#include "common/globals.h"
#include "texts/editor.h"
#include "ui/dialogs.h"
#include "ui/hooks.h"

namespace {

// The hot key checks the switch and the re-entry guard before it calls this.
void OpenNotePadHotKey() { EditText(NotePadBuffer); }

}  // namespace

void EditNotePad() {
    if (!StartOptions.NotePadOn) {
        ShowMessage(kMsgNotePadOff);
        return;
    }
    EditText(NotePadBuffer);
}

void EditWorkList() {
    if (!StartOptions.WorkListOn) {
        ShowMessage(kMsgWorkListOff);
        return;
    }
    EditText(WorkListBuffer);
}

void ClearOldWorkList() {
    if (!StartOptions.WorkListOn) {
        ShowMessage(kMsgWorkListOff);
        return;
    }
    if (AskYesNo("Start a new Work List ?")) ClearBuffer(WorkListBuffer);
}

// The hook bypasses EditNotePad, so no message comes from here.
void InstallEditorHooks() { UiHooks.OpenNotePad = OpenNotePadHotKey; }
