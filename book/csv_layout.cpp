/*
 * Writes plants as CSV rows and reads them back. Writing joins the record's parts into fields,
 * turns them into UTF-8 and puts them in quotes. Reading runs the other way: bytes come one at a
 * time from a buffer, ReadRow cuts them into UTF-8 fields, and PlantOfRow converts these to code
 * page 437 before it measures a width, since one character is then one byte. CsvSource ties the
 * steps together and keeps the line count and the first-row state from call to call. A refused row
 * adds a problem line, and reading goes on with the next row.
 */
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

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(' ');
    // A field of blanks only has no first character to cut from; substr would throw on npos.
    if (a == std::string::npos) return "";
    return TrimTrailingBlanks(s.substr(a));
}

bool EqualIgnoringCase(const std::string& a, const char* b) {
    std::string lower;
    // Only A to Z are folded, so the result does not depend on the locale.
    for (char c : a) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    std::string other;
    for (const char* p = b; *p; ++p) other += (*p >= 'A' && *p <= 'Z') ? static_cast<char>(*p - 'A' + 'a') : *p;
    return lower == other;
}

// The header row: the six field names, in any case. A plant row whose first
// field is merely "Name" is a plant.
bool IsHeaderRow(const std::vector<std::string>& fields) {
    if (fields.size() != kFieldCount) return false;
    for (size_t i = 0; i < kFieldCount; ++i)
        if (!EqualIgnoringCase(Trim(fields[i]), kFieldNames[i])) return false;
    return true;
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
    if (utf8.size() != kFieldCount)
        return "it has " + std::to_string(utf8.size()) + " fields, not " + std::to_string(kFieldCount);
    // All fields are converted first, so the widths below count PC characters: é is two bytes in
    // UTF-8 but takes one place in the name.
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
    // Empty pieces are dropped. "A;;B" has size 4, and at runs through 0, 2, 3 and 5, which leaves
    // two categories.
    while (at <= f[3].size()) {
        size_t end = f[3].find(';', at);
        if (end == std::string::npos) end = f[3].size();
        std::string c = Trim(f[3].substr(at, end - at));
        if (!c.empty()) cats.push_back(c);
        at = end + 1;
    }
    // The count has to be checked before the loop below, which writes to Categories by index.
    if (cats.size() > static_cast<size_t>(kCategoryCount)) return "it has more than 6 categories";
    for (size_t i = 0; i < cats.size(); ++i) {
        if (cats[i].size() > kCategoryWidth)
            return "its category \"" + ShownText(cats[i], true) + "\" is longer than 16 characters";
        p.Plant.Categories[i] = cats[i];
    }
    p.WorkTask = SplitTextLines(f[4]);
    p.Reference = SplitTextLines(f[5]);
    for (auto [lines, name] : {std::pair{&p.WorkTask, "Work Task"}, std::pair{&p.Reference, "Reference"}}) {
        // SplitTextLines has removed the blank lines at the end, so they do not count towards the
        // limit. Each line is likewise trimmed before it is measured: 40 characters and 20 blanks
        // pass.
        if (lines->size() > kTextLineLimit) return std::string("its ") + name + " text has more than 255 lines";
        for (size_t i = 0; i < lines->size(); ++i) {
            (*lines)[i] = TrimTrailingBlanks((*lines)[i]);
            if ((*lines)[i].size() > static_cast<size_t>(kEditorLineWidth))
                return std::string("line ") + std::to_string(i + 1) + " of its " + name +
                       " text is longer than 47 characters";
        }
    }
    // Must come before the next test, whose message reads the first character of the name.
    if (p.Plant.PlantName.empty()) return "the name is blank";
    if (!KeyStartSortable(p.Plant.PlantName))
        return "the name begins with character " + std::to_string(static_cast<uint8_t>(p.Plant.PlantName[0])) +
               ", which no name may begin with";
    for (const std::string& c : p.Plant.Categories)
        if (!c.empty() && !KeyStartSortable(c))
            return "the category \"" + ShownText(c, true) + "\" begins with a character no category may begin with";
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
    // On failure out keeps the characters converted so far, so it is complete only when the result
    // is true.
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
        // The character's last byte is at i + extra and must lie inside the text: a three-byte
        // character at 5 needs a size of at least 8.
        if (i + extra >= text.size()) return false;
        for (size_t k = 1; k <= extra; ++k) {
            unsigned char d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            // Each further byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 41 = 233,
            // which is é.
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
    for (size_t i = 0; i < kFieldCount; ++i) row += (i ? "," : "") + Quoted(Cp437ToUtf8(fields[i]));
    return row + "\r\n";
}

namespace {

class CsvSource : public PlantSource {
public:
    CsvSource(std::istream& in, size_t bufferSize) : in_(in, bufferSize) {}

    bool Next(TaggedPlant& plant, std::vector<std::string>& problems) override {
        // Left in place, the mark would stand before the first field's opening quote, and the
        // header would be refused as a broken row.
        if (first_) {
            // A byte order mark, as spreadsheets write it, is no text.
            if (in_.Peek() == 0xEF) {
                in_.Get();
                if (in_.Peek() == 0xBB) in_.Get();
                if (in_.Peek() == 0xBF) in_.Get();
            }
        }
        std::vector<std::string> fields;
        bool broken = false;
        for (;;) {
            const int rowLine = line_;
            if (!ReadRow(in_, fields, line_, broken, sawText_)) return false;
            // Only the first row can be the header; the same names further down are read as a
            // plant.
            const bool headerRow = first_ && IsHeaderRow(fields);
            first_ = false;
            if (headerRow) continue;
            if (fields.size() == 1 && fields[0].empty() && !broken) continue;  // an empty line
            // Cleared for each row, as a refused row may have filled part of the plant before it
            // failed.
            plant = TaggedPlant{};
            plant.FirstLine = rowLine;
            std::string problem = broken ? "its quotes are not set as CSV sets them" : PlantOfRow(fields, plant);
            if (problem.empty()) return true;
            // Taken from the row itself: PlantOfRow is not called for a broken row, and may stop
            // before it sets the name.
            std::string name = fields.empty() ? std::string() : fields[0].substr(0, 60);
            problems.push_back("Line " + std::to_string(rowLine) + ": plant \"" + ShownText(TrimTrailingBlanks(name), false) +
                               "\" refused: " + problem);
        }
    }
    uint64_t BytesRead() const override { return in_.Consumed(); }
    bool SawText() const override { return sawText_; }

private:
    ByteReader in_;
    int line_ = 1;
    bool first_ = true;
    bool sawText_ = false;
};

}  // namespace

// The source keeps a reference to the stream, which must outlive it.
std::unique_ptr<PlantSource> CsvPlantSource(std::istream& in, size_t bufferSize) {
    return std::make_unique<CsvSource>(in, bufferSize);
}

TaggedParseResult ParseCsvPlants(const std::string& text) {
    TaggedParseResult result;
    std::istringstream in(text);
    CsvSource source(in, kDefaultReadBuffer);
    // May be moved from in each round, because Next assigns a fresh plant before it fills one.
    TaggedPlant p;
    while (source.Next(p, result.Problems)) result.Plants.push_back(std::move(p));
    return result;
}
