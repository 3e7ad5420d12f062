// The program's entry and exit: start-up sequence, saving and quitting.
#pragma once

#include <string>

// Runs the program: start-up, then the menu loop; ends the process.
void RunTendril(int argc, char** argv);

// The product texts and the run date, set first thing at start-up.
void SetProductTexts();

// The start-up steps after the command line, up to the menu loop; the loop is
// then entered by RunTendril.
void StartTendril();

// The last start-up steps: the main frame, the menu state, the welcome box
// when it is due, and the first selection of the menu loop.
void EnterMainScreen();

// The welcome box: grows from the middle of the screen, shows the welcome text
// and waits for a key or a click.
void WelcomeScreen();
// The 16 lines of the welcome text, 65 characters each.
const std::string& WelcomeLine(int row);

// Asks "Save files to disk ?" and on Yes saves the editor texts, the
// configuration and the Tag List; a file that could not be written is named
// in a message box.
void SaveAllFiles();
// Asks "Do you want to quit ?"; returns on No. On Yes closes the book, saves
// the texts and the configuration and ends the program with exit code 0,
// after naming in a message box any file that could not be written.
void QuitProgram();
// Saves what QuitProgram saves, showing nothing: the work done when the
// terminal hangs up or the program is asked to end.
void SaveForEnd();

// Puts the shell's own entries into UiHooks.
void InstallShellHooks();
