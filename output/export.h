// ASCII export (Soft Copy): plants written to a text file in the standard
// layout (like the printout, without page headers, a line of asterisks
// between plants) or, with the EXPORT switch, in the tagged layout.
#pragma once

#include <string>
#include <vector>

#include "book/book_text.h"
#include "book/records.h"

constexpr size_t kExportLineMax = 79;

// The Misc Stuff item: name, Append or Replace, the set of plants, the file.
void SoftCopy();
// Upper-cases the name, adds ".TXT" when it has no point, and checks it: no
// blank, a base name of at most 8 characters before its point, a file name of
// at most 12, a file that can be opened or created (and is not a directory or
// device). Changes the name in place.
bool CheckExportName(std::string& name);
// For an existing file, asks "File name already exist" with Append and
// Replace; returns whether the user chose (false on Esc).
bool AppendOrReplace(const std::string& name, bool& append);
// Writes the plants of the set (1 All Plants, 2 Tag List, 3 Search List).
void WritePlantsFile(const std::string& name, bool append, int choice);

// The lines of one plant, its texts as the view page shows them, in each
// layout.
std::vector<std::string> StandardPlantLines(const PlantRecord& plant, const PlantTexts& texts);
std::vector<std::string> TaggedExportLines(const PlantRecord& plant, const PlantTexts& texts);
// The same in the layout of the run.
std::vector<std::string> ExportLinesOfPlant(const PlantRecord& plant, const PlantTexts& texts, bool tagged);
