// The command line: up to 20 parameters, each cut to 20 characters and upper
// cased, read into StartOptions and ResultPause.
#pragma once

#include <string>
#include <vector>

constexpr int kParameterSlots = 20;
constexpr int kParameterLength = 20;

// Fills StartOptions and ResultPause. HELP or ? as the first parameter and
// VERSION anywhere write their text to the console and end the program, as
// --help and --version anywhere do.
void ParseCommandLine(int argc, char** argv);
void ParseCommandLine(const std::vector<std::string>& parameters);
// Whether the command line asks only for a text (HELP, ?, VERSION, --help,
// --version): the program then writes it and ends without its home.
bool AsksForHelpOrVersion(const std::vector<std::string>& parameters);

// The parameter table as read from the command line; parameters past the 20th
// have no slot and are ignored.
std::vector<std::string> ParameterSlots(const std::vector<std::string>& parameters);

// The texts written for HELP and VERSION, one entry per line.
std::vector<std::string> ParameterListLines();
std::vector<std::string> VersionBlockLines();
