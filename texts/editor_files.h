// The editor text files: the NotePad (TENDRIL.NPD), the Work List
// (TENDRIL.WLT) and the New Plant form's Reference and Work Task texts
// (TENDRIL.M01, TENDRIL.M02), all in HomePath, read at start-up and written
// back on save and quit.
#pragma once

#include <string>
#include <vector>

#include "common/editor_buffer.h"

// Fills in the six buffers, reserves the line arrays of the features that are
// on (the two view buffers always), blanks them and loads the four text files
// of the features that are on. With DEBUG it writes its trace to the console.
void SetupEditorTexts();
// Reads the buffer's text file into its lines: a file of up to 255 lines
// whole; of a longer one the first 254, the rest of its text kept aside in
// KeptText. A missing file is created empty. Cursor, scroll, mark and mode
// stay as they are.
void LoadEditorText(EditorBuffer& buffer);
// Writes lines 1 to LastUsedLine (to line 254 at least when text is kept
// aside), the kept text and the Ctrl Z line to the buffer's text file,
// replacing the old file as DosReplaceFile does. Returns the DOS error code.
int SaveEditorText(EditorBuffer& buffer);
// Saves the text files of every feature that is on; returns the names of
// those that could not be written (the others are saved all the same).
std::vector<std::string> SaveEditorTexts();
