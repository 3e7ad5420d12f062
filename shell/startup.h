// The program's entry and exit: start-up sequence, saving and quitting.
#pragma once

// Runs the program: start-up, then the menu loop; ends the process.
void RunTendril(int argc, char** argv);
