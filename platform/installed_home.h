// The home of an installed Tendril. A program started from <prefix>/bin beside
// a <prefix>/share/tendril/home template keeps its files in a home of the
// user's own (TENDRIL_HOME, else $XDG_DATA_HOME/tendril, else
// ~/.local/share/tendril), assembled from that template on first use. Run
// from a build tree, the program keeps its files where it is started.
#pragma once

#include <string>

namespace plat {

// The shipped home template beside the running program, or "" when the
// program does not run from an installed location.
std::string ShippedHomeTemplate();

// The home an installed program uses, from the environment.
std::string InstalledHomeDirectory();

// Copies what the home lacks from the template. A home that holds a
// TENDRIL.CFG is left exactly as it is; otherwise nothing that exists is
// replaced: the book files of a directory (TENDRIL.DB1, .DB2, .DX1, .DX2,
// .TAG) come as a group, only where the directory holds none of them; every
// other file comes only where no file of its name exists (names compared
// without case); TENDRIL.CFG comes last, so an interrupted assembly is
// completed by the next one. Returns "" or a line saying what failed.
std::string AssembleHome(const std::string& templateDir, const std::string& home);

// For an installed program: assembles its home and makes it the current
// directory. Does nothing (and answers true) for a program run from a build
// tree. False with a line in `error` when the home cannot be made.
bool EnterInstalledHome(std::string& error);

}  // namespace plat
