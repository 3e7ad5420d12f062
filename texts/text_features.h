// The menu's and the hot keys' ways into the NotePad and the Work List text.
#pragma once

// NotePad menu entry: the NotePad editor, or message 10 when it is turned off.
void EditNotePad();
// " Edit Work List ": the Work List editor, or message 13 when it is turned off.
void EditWorkList();
// " Clear Old Work List ": asks "Start a new Work List ?" and empties the Work
// List on Yes; message 13 when the Work List is turned off.
void ClearOldWorkList();
// Installs the NotePad hot key (F2, Alt N, a click on the NotePad box) in UiHooks.
void InstallEditorHooks();
