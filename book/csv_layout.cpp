#include "book/csv_layout.h"

#include "book/book.h"
#include "book/text_chain.h"
#include "platform/cp437.h"

#include <algorithm>
#include <sstream>

namespace {

constexpr size_t kFieldCount = 6;
constexpr size_t kTextLineLimit = 255;
// In column order; PlantOfRow takes fields by the same index. The names are both written and
// recognised: with one changed, the header of a file written before would be read as a plant.
const char* const kFieldNames[kFieldCount] = {"Name", "Description", "Zone", "Categories", "Work Task", "Reference"};

// A quote inside the text is doubled. Since every field is quoted, commas and line breaks in it
// need no care.
std::string Quoted(const std::string& utf8) {
    std::string out = "\"";
    for (char c : utf8) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// The break stands between lines only, so none follows the last one. Blank lines in the middle
// stay: "a", "", "b" gives a, CR LF, CR LF, b.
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
        // A line ends with LF or CR LF; a lone CR is a character of the line
        // (a plant's text may hold one).
        const bool crlf = c == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
        if (c == '\n' || crlf) {
            lines.push_back(line);
            line.clear();
            if (crlf) ++i;
        } else {
            line += c;
        }
    }
    // What follows the last line end is a line too. In a text that ends with a line end it is
    // empty, and the loop below takes it off with the other blank lines at the end.
    lines.push_back(line);
    while (!lines.empty() && TrimTrailingBlanks(lines.back()).empty()) lines.pop_back();
    return lines;
}

// A column name as a spreadsheet may spell it: lower case, without blanks,
// "_" and "-" ("Work Task", "work_task" and "WorkTask" are one name).
std::string ColumnKey(const std::string& name) {
    std::string key;
    for (char c : name) {
        if (c == ' ' || c == '_' || c == '-' || c == '\t') continue;
        key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return key;
}

// The names a header may give each field, as keys (ColumnKey): the field's
// own name first, then the spellings a user writes in a spreadsheet.
struct ColumnNames {
    int field;
    const char* keys[6];
};
const ColumnNames kColumnNames[] = {
    {0, {"name", "plant", "plantname", "commonname", nullptr}},
    {1, {"description", "desc", "describe", nullptr}},
    {2, {"zone", "zones", "hardiness", "hardinesszone", "hardinesszones", nullptr}},
    {3, {"categories", "category", "tags", "tag", nullptr}},
    {4, {"worktask", "worktasks", "tasks", "task", "work", nullptr}},
    {5, {"reference", "references", "ref", "notes", "note", nullptr}},
};

// The field a header cell names, or -1.
int FieldOfColumn(const std::string& cell) {
    const std::string key = ColumnKey(cell);
    for (const ColumnNames& names : kColumnNames)
        for (const char* const* k = names.keys; *k; ++k)
            if (key == *k) return names.field;
    return -1;
}

// The bytes of a stream through a buffer, with one byte of look-ahead.
class ByteReader {
public:
    ByteReader(std::istream& in, size_t bufferSize) : in_(in), buffer_(std::max<size_t>(bufferSize, 1)) {}
    int Get() {
        int c = Peek();
        if (c >= 0) {
            ++at_;
            ++consumed_;
        }
        return c;
    }
    int Peek() {
        if (at_ == filled_ && !Fill()) return -1;
        // Through unsigned char the byte 0xFF comes out as 255 and cannot be taken for the -1 that
        // marks the end.
        return static_cast<unsigned char>(buffer_[at_]);
    }
    // Counts the bytes handed out by Get, not those still waiting in the buffer.
    uint64_t Consumed() const { return consumed_; }

private:
    bool Fill() {
        if (!in_) return false;
        in_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        // A last piece shorter than the buffer puts the stream in its fail state, but gcount still
        // tells how many bytes came. The next call then stops at the test above.
        filled_ = static_cast<size_t>(in_.gcount());
        at_ = 0;
        return filled_ > 0;
    }
    std::istream& in_;
    std::vector<char> buffer_;
    size_t at_ = 0, filled_ = 0;
    uint64_t consumed_ = 0;
};

// A row longer than this holds no plant (two full texts take about 25,000
// bytes); the rest of it is read past, not kept.
constexpr size_t kRowMax = 64 * 1024;

// One row of fields; false at the end of the input. broken: quotes not set as
// RFC 4180 sets them, or a row too long for any plant.
bool ReadRow(ByteReader& in, std::vector<std::string>& fields, int& line, bool& broken, bool& sawText) {
    fields.clear();
    broken = false;
    // Tested before a field is begun, so a line end that closes the input does not give one more,
    // empty row.
    if (in.Peek() < 0) return false;
    std::string field;
    size_t rowBytes = 0;
    bool inQuotes = false, wasQuoted = false;
    // Counts the characters kept in all fields of the row together. Past the limit they are
    // dropped while the loop goes on following quotes and line ends, so that the rest of the row
    // is not read as new rows.
    auto keep = [&](char c) {
        if (++rowBytes > kRowMax) {
            broken = true;
            return;
        }
        field += c;
    };
    for (int g; (g = in.Get()) >= 0;) {
        const char c = static_cast<char>(g);
        if (c != ' ' && c != '\r' && c != '\n' && c != '\x1a') sawText = true;
        if (inQuotes) {
            if (c == '"') {
                // A doubled quote stands for one quote, a single one closes the quoted part:
                // "a""b" gives a"b. One byte of look-ahead is enough to tell them apart.
                if (in.Peek() == '"') {
                    in.Get();
                    keep('"');
                } else {
                    inQuotes = false;
                }
            } else {
                if (c == '\n') ++line;
                keep(c);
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
            // CR LF, LF and a lone CR each end a row here; inside quotes they are characters of
            // the field.
            if (c == '\r' && in.Peek() == '\n') in.Get();
            ++line;
            fields.push_back(field);
            return true;
        } else {
            // After a closing quote only a comma or a line end may follow: "ab"c breaks the row,
            // and so does a blank in that place.
            if (wasQuoted) broken = true;
            keep(c);
        }
    }
    if (inQuotes) broken = true;  // a quote left open at the end of the input
    fields.push_back(field);
    return true;
}

// Why a row's fields make no plant, or empty when they do; fills the plant.
std::string PlantOfRow(const std::vector<std::string>& utf8, TaggedPlant& p) {
    std::vector<std::string> f(kFieldCount);
    for (size_t i = 0; i < kFieldCount; ++i)
        if (std::string unplaced; !Utf8ToCp437(utf8[i], f[i], &unplaced))
            return std::string("its ") + kFieldNames[i] + " holds " + unplaced;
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
        std::string c = TrimBlanks(f[3].substr(at, end - at));
        if (!c.empty()) cats.push_back(c);
        at = end + 1;
    }
    if (cats.size() > static_cast<size_t>(kCategoryCount)) return "it has more than 6 categories";
    for (size_t i = 0; i < cats.size(); ++i) {
        if (cats[i].size() > kCategoryWidth)
            return "its category \"" + ShownText(cats[i], true) + "\" is longer than 16 characters";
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
            return "the category \"" + ShownText(c, true) + "\" begins with a character no category may begin with";
    return "";
}


// The next character of UTF-8 text at i (advanced past it); false for bytes
// that are no UTF-8 (overlong forms and surrogates among them).
bool NextUtf8(const std::string& text, size_t& i, char32_t& cp) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t extra;
    if (c < 0x80) {
        cp = c;
        ++i;
        return true;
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
    if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
        (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        return false;
    i += extra + 1;
    return true;
}

std::string CodePointName(char32_t cp) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string digits;
    for (char32_t v = cp; v > 0 || digits.size() < 4; v >>= 4) digits.insert(digits.begin(), kHex[v & 15]);
    std::string glyph;
    if (cp >= 0xA0) plat::AppendUtf8(glyph, cp);
    return (glyph.empty() ? "" : "\"" + glyph + "\" ") + "(U+" + digits + ")";
}

}  // namespace

bool Utf8ToCp437(const std::string& text, std::string& out, std::string* unplaced) {
    out.clear();
    size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        const size_t at = i;
        if (!NextUtf8(text, i, cp)) {
            if (unplaced) *unplaced = "byte " + std::to_string(static_cast<unsigned char>(text[at])) + ", which is not UTF-8";
            return false;
        }
        int code = plat::UnicodeToCp437(cp);
        if (code < 0) {
            if (unplaced) *unplaced = CodePointName(cp) + ", which the PC character set has no place for";
            return false;
        }
        out += static_cast<char>(code);
    }
    return true;
}

namespace {

// Whether text is UTF-8; beyond is set when it holds a character above 127.
bool ScanUtf8(const std::string& text, bool& beyond) {
    size_t i = 0;
    char32_t cp = 0;
    while (i < text.size()) {
        if (!NextUtf8(text, i, cp)) return false;
        beyond = beyond || cp >= 0x80;
    }
    return true;
}

}  // namespace

bool StreamIsUtf8BeyondAscii(std::istream& in) {
    // Read in pieces; a character cut at a piece's end is carried over.
    std::string carry;
    std::vector<char> buffer(kDefaultReadBuffer);
    bool beyond = false;
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        std::string text = carry + std::string(buffer.data(), static_cast<size_t>(in.gcount()));
        size_t cut = text.size();
        for (size_t back = 0; back < 3 && back < text.size(); ++back) {
            unsigned char c = static_cast<unsigned char>(text[text.size() - 1 - back]);
            if ((c & 0xC0) == 0xC0) {
                cut = text.size() - 1 - back;
                break;
            }
            if ((c & 0x80) == 0) break;
        }
        if (!in) cut = text.size();
        carry = text.substr(cut);
        text.resize(cut);
        if (!ScanUtf8(text, beyond)) return false;
    }
    return beyond;
}

std::string CsvHeaderRow() {
    std::string row;
    for (size_t i = 0; i < kFieldCount; ++i) row += (i ? "," : "") + Quoted(kFieldNames[i]);
    return row + "\r\n";
}

// A category counts as used by the same test as in CsvPlantRow, so the two must change together. A
// string greater than another is not empty, so c[0] exists.
bool CsvKeepsCategories(const PlantRecord& plant) {
    for (const std::string& c : plant.Categories)
        if (c > BlankCategory && (c.find(';') != std::string::npos || c[0] == ' ')) return false;
    return true;
}

bool CsvKeepsTexts(const std::vector<std::string>& workTask, const std::vector<std::string>& reference) {
    for (const auto* lines : {&workTask, &reference})
        for (const std::string& l : *lines)
            if (l.find('\n') != std::string::npos) return false;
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
    for (size_t i = 0; i < kFieldCount; ++i) row += (i ? "," : "") + Quoted(plat::Cp437ToUtf8(fields[i]));
    return row + "\r\n";
}

namespace {

std::string FieldList() {
    std::string list;
    for (size_t i = 0; i < kFieldCount; ++i) list += (i ? ", " : "") + std::string(kFieldNames[i]);
    return list;
}

class CsvSource : public PlantSource {
public:
    CsvSource(std::istream& in, size_t bufferSize, bool header) : in_(in, bufferSize), header_(header) {
        // Without a header the columns stand in their documented order.
        for (size_t i = 0; i < kFieldCount; ++i) columns_.push_back(static_cast<int>(i));
    }

    bool Next(TaggedPlant& plant, std::vector<std::string>& problems) override {
        if (first_) {
            first_ = false;
            SkipByteOrderMark();
            if (header_ && !ReadHeader(problems)) return false;
        }
        std::vector<std::string> fields;
        bool broken = false;
        for (;;) {
            const int rowLine = line_;
            if (!ReadRow(in_, fields, line_, broken, sawText_)) return false;
            if (fields.size() == 1 && fields[0].empty() && !broken) continue;  // an empty line
            plant = TaggedPlant{};
            plant.FirstLine = rowLine;
            std::string problem = broken ? "its quotes are not set as CSV sets them" : PlantOfColumns(fields, plant);
            if (problem.empty()) return true;
            std::string name = nameColumn_ < fields.size() ? fields[nameColumn_].substr(0, 60) : std::string();
            problems.push_back("Line " + std::to_string(rowLine) + ": plant \"" + ShownText(TrimTrailingBlanks(name), false) +
                               "\" refused: " + problem);
        }
    }
    uint64_t BytesRead() const override { return in_.Consumed(); }
    bool SawText() const override { return sawText_; }
    bool Unusable() const override { return unusable_; }

private:
    void SkipByteOrderMark() {
        // A byte order mark, as spreadsheets write it, is no text.
        if (in_.Peek() != 0xEF) return;
        in_.Get();
        if (in_.Peek() == 0xBB) in_.Get();
        if (in_.Peek() == 0xBF) in_.Get();
    }

    // The first row names the columns: each is mapped to its field by name,
    // in any order and case. A column naming no field, or a field named
    // twice, is named and left out; without a Name column nothing is read.
    bool ReadHeader(std::vector<std::string>& problems) {
        std::vector<std::string> cells;
        bool broken = false;
        const std::string at = "Line " + std::to_string(line_) + ": ";
        if (!ReadRow(in_, cells, line_, broken, sawText_)) return false;
        columns_.assign(cells.size(), -1);
        std::vector<size_t> seen(kFieldCount, 0);
        std::vector<std::string> leftOut;
        bool named = false;
        for (size_t i = 0; i < cells.size(); ++i) {
            std::string shown = "column " + std::to_string(i + 1) + " \"" + ShownText(TrimBlanks(cells[i]).substr(0, 40), false) + "\"";
            int field = FieldOfColumn(TrimBlanks(cells[i]));
            if (field < 0) {
                if (!TrimBlanks(cells[i]).empty() || i + 1 < cells.size())
                    leftOut.push_back(at + shown + " is no plant field (" + FieldList() + "); it is left out");
                continue;
            }
            if (seen[field]) {
                leftOut.push_back(at + shown + " names the " + kFieldNames[field] + " of column " +
                                  std::to_string(seen[field]) + " again; it is left out");
                continue;
            }
            seen[field] = i + 1;
            columns_[i] = field;
            if (field == 0) {
                nameColumn_ = i;
                named = true;
            }
        }
        if (named && !broken) {
            problems.insert(problems.end(), leftOut.begin(), leftOut.end());
            return true;
        }
        // A row that names no Name column is most likely a plant: one line
        // says so rather than one for each of its cells.
        unusable_ = true;
        problems.push_back(at + (broken ? "the header row's quotes are not set as CSV sets them"
                                        : "the header row has no Name column (it reads \"" +
                                              ShownText(JoinCells(cells).substr(0, 80), false) + "\")") +
                           "; nothing is imported. A file without a header row is read with --no-header, its columns "
                           "taken as " + FieldList());
        return false;
    }

    static std::string JoinCells(const std::vector<std::string>& cells) {
        std::string joined;
        for (size_t i = 0; i < cells.size(); ++i) joined += (i ? "," : "") + cells[i];
        return joined;
    }

    // The row's cells put in field order by the header's columns.
    std::string PlantOfColumns(const std::vector<std::string>& cells, TaggedPlant& plant) const {
        if (cells.size() != columns_.size())
            return "it has " + std::to_string(cells.size()) + " fields, not " + std::to_string(columns_.size());
        std::vector<std::string> fields(kFieldCount);
        for (size_t i = 0; i < cells.size(); ++i)
            if (columns_[i] >= 0) fields[columns_[i]] = cells[i];
        return PlantOfRow(fields, plant);
    }

    ByteReader in_;
    bool header_;
    std::vector<int> columns_;  // the field of each column, -1 for one left out
    size_t nameColumn_ = 0;
    int line_ = 1;
    bool first_ = true;
    bool sawText_ = false;
    bool unusable_ = false;
};

}  // namespace

std::unique_ptr<PlantSource> CsvPlantSource(std::istream& in, bool header, size_t bufferSize) {
    return std::make_unique<CsvSource>(in, bufferSize, header);
}

TaggedParseResult ParseCsvPlants(const std::string& text, bool header) {
    TaggedParseResult result;
    std::istringstream in(text);
    CsvSource source(in, kDefaultReadBuffer, header);
    TaggedPlant p;
    while (source.Next(p, result.Problems)) result.Plants.push_back(std::move(p));
    return result;
}
