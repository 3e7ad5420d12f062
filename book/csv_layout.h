// The CSV layout of plants (RFC 4180, UTF-8): a header row, then one row per
// plant with six fields: name, description, zone, the categories separated by
// ";", the Work Task text and the Reference text, whose lines are separated by
// line breaks inside the quoted field. The program's PC characters (code page
// 437) are written as their Unicode characters; control characters stay as
// they are.
#pragma once

#include <string>
#include <vector>

#include "book/import.h"
#include "book/records.h"
#include "book/tagged_layout.h"

// "Name","Description","Zone","Categories","Work Task","Reference" and CR LF.
std::string CsvHeaderRow();
// One plant's row, ended by CR LF. Fields and text lines are written without
// their trailing blanks; texts are the lines given (up to their last
// non-blank line).
std::string CsvPlantRow(const PlantRecord& plant, const std::vector<std::string>& workTask,
                        const std::vector<std::string>& reference);
// Whether a plant's categories come back as they are from its row (none holds
// a ";", which parts them, nor begins with a blank, which the reader trims).
bool CsvKeepsCategories(const PlantRecord& plant);
// Whether the text lines can be told apart again in the row (none holds a
// line feed byte, which the row takes for a line break; a lone CR is kept).
bool CsvKeepsTexts(const std::vector<std::string>& workTask, const std::vector<std::string>& reference);

// Reads the plants of a CSV input one at a time (a leading byte order mark is
// passed over). With header, the first row names the columns, in any order
// and case: Name (also "Plant", "Plant Name", "Common Name"), Description
// ("Desc"), Zone ("Zones", "Hardiness", "Hardiness Zone"), Categories
// ("Category", "Tags"), Work Task ("Work Tasks", "Tasks", "Task", "Work") and
// Reference ("References", "Ref", "Notes", "Note"); blanks, "_" and "-" in a
// name do not count. Columns missing from the header are left blank; a
// column naming none of them, or a field named twice, is named in Problems
// and left out; without a Name column nothing is read and the source is
// Unusable. Without header every row holds the six fields in that order.
// Rows that cannot be stored as they stand (not as many fields as the header,
// a field longer than its place, a text line over 47 characters or more than
// 255 lines, a character without a place in the PC character set, text that
// is not UTF-8) are refused with a line in Problems naming the row.
std::unique_ptr<PlantSource> CsvPlantSource(std::istream& in, bool header = true,
                                            size_t bufferSize = kDefaultReadBuffer);
// The same over a whole text in memory.
TaggedParseResult ParseCsvPlants(const std::string& text, bool header = true);

// UTF-8 text as code page 437 (plat::Cp437ToUtf8 is the way back); false when
// a character has no place in code page 437 or the text is not UTF-8;
// unplaced, when given, then names the character, as in "\"—\" (U+2014),
// which the PC character set has no place for".
bool Utf8ToCp437(const std::string& text, std::string& out, std::string* unplaced = nullptr);
// Whether a whole input is UTF-8 holding at least one character above 127
// (read to its end): a text written as UTF-8 rather than in code page 437.
bool StreamIsUtf8BeyondAscii(std::istream& in);
