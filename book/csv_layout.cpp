#include "book/csv_layout.h"

#include "book/book.h"
#include "book/text_chain.h"
#include "platform/cp437.h"

namespace {

constexpr size_t kFieldCount = 6;
constexpr size_t kTextLineLimit = 255;
const char* const kFieldNames[kFieldCount] = {"Name", "Description", "Zone", "Categories", "Work Task", "Reference"};

std::string Quoted(const std::string& utf8) {
    std::string out = "\"";
    for (char c : utf8) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += "\r\n";
        out += TrimTrailingBlanks(lines[i]);
    }
    return out;
}

std::vector<std::string> SplitTextLines(const std::string& text) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    lines.push_back(line);
    while (!lines.empty() && TrimTrailingBlanks(lines.back()).empty()) lines.pop_back();
    return lines;
}

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return TrimTrailingBlanks(s.substr(a));
}

bool EqualIgnoringCase(const std::string& a, const char* b) {
    std::string lower;
    for (char c : a) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    std::string other;
    for (const char* p = b; *p; ++p) other += (*p >= 'A' && *p <= 'Z') ? static_cast<char>(*p - 'A' + 'a') : *p;
    return lower == other;
}

// One row of fields, read from text at pos (which moves past the row's end).
// False at the end of the text; quoted marks whether any field was quoted.
bool ReadRow(const std::string& text, size_t& pos, std::vector<std::string>& fields, int& line, bool& broken) {
    fields.clear();
    broken = false;
    if (pos >= text.size()) return false;
    std::string field;
    bool inQuotes = false, wasQuoted = false;
    while (pos < text.size()) {
        char c = text[pos++];
        if (inQuotes) {
            if (c == '"') {
                if (pos < text.size() && text[pos] == '"') {
                    field += '"';
                    ++pos;
                } else {
                    inQuotes = false;
                }
            } else {
                if (c == '\n') ++line;
                field += c;
            }
            continue;
        }
        if (c == '"') {
            // A quote opens a field only at its start; elsewhere the row is
            // not what RFC 4180 allows.
            if (!field.empty() || wasQuoted) broken = true;
            inQuotes = true;
            wasQuoted = true;
        } else if (c == ',') {
            fields.push_back(field);
            field.clear();
            wasQuoted = false;
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
            ++line;
            fields.push_back(field);
            return true;
        } else {
            if (wasQuoted) broken = true;
            field += c;
        }
    }
    if (inQuotes) broken = true;  // a quote left open at the end of the text
    fields.push_back(field);
    return true;
}

// Why a row's fields make no plant, or empty when they do; fills the plant.
std::string PlantOfRow(const std::vector<std::string>& utf8, TaggedPlant& p) {
    if (utf8.size() != kFieldCount)
        return "it has " + std::to_string(utf8.size()) + " fields, not " + std::to_string(kFieldCount);
    std::vector<std::string> f(kFieldCount);
    for (size_t i = 0; i < kFieldCount; ++i)
        if (!Utf8ToCp437(utf8[i], f[i]))
            return std::string("its ") + kFieldNames[i] +
                   " holds a character that the PC character set has no place for, or is not UTF-8";
    struct Limit {
        size_t index, width;
    } limits[] = {{0, kNameWidth}, {1, kDescriptionWidth}, {2, kZoneWidth}};
    for (const Limit& l : limits)
        if (TrimTrailingBlanks(f[l.index]).size() > l.width)
            return std::string("its ") + kFieldNames[l.index] + " is longer than " + std::to_string(l.width) +
                   " characters";
    p.Plant.PlantName = TrimTrailingBlanks(f[0]);
    p.Plant.Description = TrimTrailingBlanks(f[1]);
    p.Plant.Zone = TrimTrailingBlanks(f[2]);
    std::vector<std::string> cats;
    size_t at = 0;
    while (at <= f[3].size()) {
        size_t end = f[3].find(';', at);
        if (end == std::string::npos) end = f[3].size();
        std::string c = Trim(f[3].substr(at, end - at));
        if (!c.empty()) cats.push_back(c);
        at = end + 1;
    }
    if (cats.size() > static_cast<size_t>(kCategoryCount)) return "it has more than 6 categories";
    for (size_t i = 0; i < cats.size(); ++i) {
        if (cats[i].size() > kCategoryWidth) return "its category \"" + cats[i] + "\" is longer than 16 characters";
        p.Plant.Categories[i] = cats[i];
    }
    p.WorkTask = SplitTextLines(f[4]);
    p.Reference = SplitTextLines(f[5]);
    for (auto [lines, name] : {std::pair{&p.WorkTask, "Work Task"}, std::pair{&p.Reference, "Reference"}}) {
        if (lines->size() > kTextLineLimit) return std::string("its ") + name + " text has more than 255 lines";
        for (size_t i = 0; i < lines->size(); ++i) {
            (*lines)[i] = TrimTrailingBlanks((*lines)[i]);
            if ((*lines)[i].size() > static_cast<size_t>(kEditorLineWidth))
                return std::string("line ") + std::to_string(i + 1) + " of its " + name +
                       " text is longer than 47 characters";
        }
    }
    if (p.Plant.PlantName.empty()) return "the name is blank";
    if (!KeyStartSortable(p.Plant.PlantName))
        return "the name begins with character " + std::to_string(static_cast<uint8_t>(p.Plant.PlantName[0])) +
               ", which no name may begin with";
    for (const std::string& c : p.Plant.Categories)
        if (!c.empty() && !KeyStartSortable(c))
            return "the category \"" + c + "\" begins with a character no category may begin with";
    return "";
}

}  // namespace

std::string Cp437ToUtf8(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 128)
            out += static_cast<char>(c);
        else
            plat::AppendUtf8(out, plat::Cp437ToUnicode(c));
    }
    return out;
}

bool Utf8ToCp437(const std::string& text, std::string& out) {
    out.clear();
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        char32_t cp;
        size_t extra;
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            return false;
        }
        if (i + extra >= text.size()) return false;
        for (size_t k = 1; k <= extra; ++k) {
            unsigned char d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms and surrogates are not UTF-8.
        if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        int code = plat::UnicodeToCp437(cp);
        if (code < 0) return false;
        out += static_cast<char>(code);
        i += extra + 1;
    }
    return true;
}

std::string CsvHeaderRow() {
    std::string row;
    for (size_t i = 0; i < kFieldCount; ++i) row += (i ? "," : "") + Quoted(kFieldNames[i]);
    return row + "\r\n";
}

bool CsvKeepsCategories(const PlantRecord& plant) {
    for (const std::string& c : plant.Categories)
        if (c > BlankCategory && c.find(';') != std::string::npos) return false;
    return true;
}

std::string CsvPlantRow(const PlantRecord& plant, const std::vector<std::string>& workTask,
                        const std::vector<std::string>& reference) {
    std::string cats;
    for (const std::string& c : plant.Categories) {
        if (!(c > BlankCategory)) continue;
        if (!cats.empty()) cats += ";";
        cats += TrimTrailingBlanks(c);
    }
    const std::string fields[kFieldCount] = {TrimTrailingBlanks(plant.PlantName), TrimTrailingBlanks(plant.Description),
                                             TrimTrailingBlanks(plant.Zone),      cats,
                                             JoinLines(workTask),                 JoinLines(reference)};
    std::string row;
    for (size_t i = 0; i < kFieldCount; ++i) row += (i ? "," : "") + Quoted(Cp437ToUtf8(fields[i]));
    return row + "\r\n";
}

TaggedParseResult ParseCsvPlants(const std::string& input) {
    TaggedParseResult result;
    std::string text = input;
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    size_t pos = 0;
    int line = 1;
    bool first = true;
    std::vector<std::string> fields;
    bool broken = false;
    for (;;) {
        const int rowLine = line;
        if (!ReadRow(text, pos, fields, line, broken)) break;
        const bool headerRow = first && !fields.empty() && EqualIgnoringCase(fields[0], "Name");
        first = false;
        if (headerRow) continue;
        if (fields.size() == 1 && fields[0].empty() && !broken) continue;  // an empty line
        TaggedPlant p;
        p.FirstLine = rowLine;
        std::string problem = broken ? "its quotes are not set as CSV sets them" : PlantOfRow(fields, p);
        if (problem.empty()) {
            result.Plants.push_back(std::move(p));
        } else {
            std::string name = fields.empty() ? std::string() : fields[0];
            result.Problems.push_back("Line " + std::to_string(rowLine) + ": plant \"" + TrimTrailingBlanks(name) +
                                      "\" refused: " + problem);
        }
    }
    return result;
}
