/*
 * Reads a settings description made of "name = value" lines into a ConfigRecord. Each line loses
 * its comment and outer blanks, is split at the equals sign and goes to Parser::Setting, which
 * picks the check for its name. The first error ends the parse, and the work is done on a copy, so
 * the caller's record changes only when the whole text is accepted. Settings that are not
 * mentioned keep their values, but the book list is rebuilt from the text alone.
 * EmptiedWorkingPlant stands apart and builds the image of a blank plant form.
 */
#include "common/config_text.h"

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "common/fill_char.h"

namespace {

struct Line {
    int number;
    std::string name;
    std::string value;
};

std::string Trimmed(const std::string& text) {
    // The carriage return is in the set because getline removes only the line feed of a CR LF
    // pair.
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The text before a "#" that is not inside double quotes.
std::string WithoutComment(const std::string& text) {
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        // Inside quotes a backslash hides the next character, so an escaped quote does not end the
        // quoted part and a "#" after it still belongs to the text.
        if (text[i] == '\\' && quoted) ++i;
        else if (text[i] == '"') quoted = !quoted;
        else if (text[i] == '#' && !quoted) return text.substr(0, i);
    }
    return text;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A quoted text at the start of value; rest receives what follows it.
bool QuotedText(const std::string& value, std::string& text, std::string& rest) {
    // Fails on a missing closing quote or an unknown escape, and text may then hold the part read
    // so far. Callers check rest, since text after the closing quote is not an error here.
    if (value.empty() || value[0] != '"') return false;
    text.clear();
    for (size_t i = 1; i < value.size(); ++i) {
        char c = value[i];
        if (c == '"') {
            rest = Trimmed(value.substr(i + 1));
            return true;
        }
        if (c != '\\') {
            text += c;
            continue;
        }
        if (++i >= value.size()) return false;
        char e = value[i];
        if (e == '"' || e == '\\') {
            text += e;
        } else if (e == 'x' && i + 2 < value.size() && HexDigit(value[i + 1]) >= 0 &&
                   HexDigit(value[i + 2]) >= 0) {
            // Exactly two digits are taken: \x1BE is byte 1 * 16 + 11 = 27 followed by the letter
            // E.
            text += static_cast<char>(HexDigit(value[i + 1]) * 16 + HexDigit(value[i + 2]));
            i += 2;
        } else {
            return false;
        }
    }
    return false;
}

bool Number(const std::string& value, long min, long max, long& out) {
    // strtol would turn an empty text into 0 with end at the terminator, which would pass the test
    // below.
    if (value.empty()) return false;
    char* end = nullptr;
    long n = std::strtol(value.c_str(), &end, 10);
    // Refuses "12a", where end stops at the "a". A number too large for long is clamped by strtol
    // and then falls outside the callers' ranges.
    if (*end != '\0' || n < min || n > max) return false;
    out = n;
    return true;
}

bool YesNo(const std::string& value, bool& out) {
    if (value == "yes") out = true;
    else if (value == "no") out = false;
    else return false;
    return true;
}

bool DosName(const std::string& name) {
    if (name.empty() || name.size() > kBookDirectoryMax) return false;
    for (char c : name)
        if (!(std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) ||
              c == '_' || c == '-'))
            return false;
    return true;
}

// Works directly on the record and error text it refers to, so both must outlive it. The first
// books entries of record.Books are filled, and the next book goes right after them.
struct Parser {
    ConfigRecord& record;
    std::string& error;
    int books = 0;

    // Always returns false, so that a check can report and leave in one statement.
    bool Fail(const Line& line, const std::string& what) {
        error = "line " + std::to_string(line.number) + ": " + what;
        return false;
    }

    bool Byte(const Line& line, long max, uint8_t& field) {
        long n = 0;
        if (!Number(line.value, 0, max, n))
            return Fail(line, line.name + " must be a number from 0 to " + std::to_string(max));
        // The cast loses nothing as long as max is at most 255, as it is in each call from
        // Setting.
        field = static_cast<uint8_t>(n);
        return true;
    }

    bool Flag(const Line& line, bool& field) {
        if (!YesNo(line.value, field)) return Fail(line, line.name + " must be yes or no");
        return true;
    }

    bool Book(const Line& line) {
        size_t blank = line.value.find_first_of(" \t");
        std::string name = line.value.substr(0, blank);
        std::string title, rest;
        // The npos test must come first, because substr would throw on that position.
        if (blank == std::string::npos || !QuotedText(Trimmed(line.value.substr(blank)), title, rest) ||
            !rest.empty())
            return Fail(line, "book needs a directory name and a quoted title");
        if (!DosName(name))
            return Fail(line, "book directory must be 1 to 8 upper-case letters, digits, _ or -");
        if (title.empty() || title.size() > kBookTitleMax)
            return Fail(line, "book title must have 1 to 30 characters");
        if (books >= kBookListEntries) return Fail(line, "at most 50 books");
        // Either a repeated title or a repeated directory is enough to refuse the book. Only the
        // filled entries are compared, as the free ones have empty strings.
        for (int e = 0; e < books; ++e)
            if (record.Books[e].Title == title || record.Books[e].DirectoryName == name)
                return Fail(line, "book listed twice");
        record.Books[books++] = {0, name, title};
        return true;
    }

    bool Setting(const Line& line) {
        const std::string& n = line.name;
        long value = 0;
        if (n == "pointer-character") return Byte(line, 255, record.PointerChar);
        if (n == "cursor-start-line") return Byte(line, 31, record.CursorStart);
        if (n == "cursor-end-line") return Byte(line, 31, record.CursorEnd);
        if (n == "help-box") return Flag(line, record.HelpBox);
        if (n == "form-feed") return Flag(line, record.FormFeed);
        if (n == "book") return Book(line);
        if (n == "beeper-tone") {
            if (!Number(line.value, 0, 20000, value))
                return Fail(line, "beeper-tone must be a number of hertz from 0 to 20000");
            record.BeeperTone = static_cast<int32_t>(value);
            return true;
        }
        if (n == "work-list-month") {
            if (!Number(line.value, 1, 12, value))
                return Fail(line, "work-list-month must be a number from 1 to 12");
            record.WorkListMonth = static_cast<uint8_t>(value);
            return true;
        }
        if (n == "printer-code") {
            std::string text, rest;
            if (!QuotedText(line.value, text, rest) || !rest.empty())
                return Fail(line, "printer-code must be a quoted text");
            if (text.size() > kPrinterCodeMax) return Fail(line, "printer-code is longer than 30 bytes");
            record.PrinterCode = text;
            return true;
        }
        return Fail(line, "unknown setting " + n);
    }
};

}  // namespace

bool ParseConfigDescription(const std::string& text, ConfigRecord& record, std::string& error) {
    ConfigRecord result = record;
    // Without this, books already in the caller's record would remain behind those listed in the
    // text.
    for (auto& entry : result.Books) entry = BookListEntry{};
    Parser parser{result, error};
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        std::string content = Trimmed(WithoutComment(raw));
        if (content.empty()) continue;
        size_t equals = content.find('=');
        if (equals == std::string::npos) return parser.Fail({number, "", ""}, "expected name = value");
        // Only the first equals sign separates, so a quoted value may contain more of them.
        Line line{number, Trimmed(content.substr(0, equals)), Trimmed(content.substr(equals + 1))};
        if (!parser.Setting(line)) return false;
    }
    // Checked after the last line because the two settings may come in either order, or one of
    // them may keep the value it had in the caller's record.
    if (result.CursorStart > result.CursorEnd) {
        error = "cursor-start-line must not be greater than cursor-end-line";
        return false;
    }
    record = result;
    return true;
}

std::array<uint8_t, 242> EmptiedWorkingPlant() {
    std::array<uint8_t, 242> image{};
    struct Field {
        size_t offset, width;
    };
    // Each field is a length byte followed by its characters, so the next one starts at offset +
    // width + 1: 5 + 50 + 1 = 56. The last ends at byte 229; bytes 0 to 4 and 230 to 241 stay
    // zero.
    const Field fields[] = {{5, 50}, {56, 50}, {107, 20}, {128, 16}, {145, 16},
                            {162, 16}, {179, 16}, {196, 16}, {213, 16}};
    for (const Field& f : fields) {
        // The length is the full width, so the field counts as filled with FillChar rather than as
        // empty.
        image[f.offset] = static_cast<uint8_t>(f.width);
        for (size_t i = 1; i <= f.width; ++i) image[f.offset + i] = FillChar;
    }
    return image;
}
