/*
 * Translates a readable topic source into the file image that LoadTopicText reads. One pass over
 * the lines converts, trims and checks each one up to the end mark and collects what belongs in
 * the file. Problems are gathered in the result's Errors instead of stopping at the first, and the
 * image is built only when that list stays empty.
 */
#include "texts/topic_source.h"

#include <set>

#include "platform/cp437.h"
#include "texts/topic_text.h"

namespace {

// Decodes one UTF-8 character at s[i]; -1 for a malformed sequence.
int32_t NextCodePoint(const std::string& s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    uint8_t b = byte(i);
    // The leading bits tell how many bytes follow: 0xC3 >> 5 is 6, so one more. A stray
    // continuation byte fits no pattern and gives -1.
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    // A sequence cut off by the end of the string is malformed too. Stepping over one byte keeps a
    // calling loop moving.
    if (extra < 0 || i + extra >= s.size()) {
        ++i;
        return -1;
    }
    // The mask drops the length bits, keeping 5, 4 or 3 data bits. For C3 A9, 0xC3 gives 3, and 3
    // << 6 joined with 0x29 is 0xE9.
    int32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        uint8_t c = byte(i + k);
        if ((c >> 6) != 2) {
            // Stops at the byte that broke the sequence, since it may begin a character of its
            // own.
            i += k;
            return -1;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    i += extra + 1;
    return cp;
}

// The line in the PC character set, or false when a character has no place there.
bool ToCp437(const std::string& line, std::string& out) {
    out.clear();
    for (size_t i = 0; i < line.size();) {
        int32_t cp = NextCodePoint(line, i);
        int code = cp < 0 ? -1 : plat::UnicodeToCp437(static_cast<char32_t>(cp));
        if (code < 32 && code != -1) code = -1;  // no control characters in a text line
        if (code < 0) return false;
        out += static_cast<char>(code);
    }
    return true;
}

// A final LF opens no extra line, as in BuildTopicTables: "a\n\nb\n" gives "a", "" and "b". The CR
// goes too, so both kinds of line end give the same lines.
std::vector<std::string> SplitLines(const std::string& source) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < source.size()) {
        size_t lf = source.find('\n', from);
        std::string line = source.substr(from, lf == std::string::npos ? std::string::npos : lf - from);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        if (lf == std::string::npos) break;
        from = lf + 1;
    }
    return lines;
}

// Low byte first, the order Le16 reads: 300 (0x012C) becomes 2C 01.
void PutLe16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

}  // namespace

TopicSourceResult CompileTopicSource(const std::string& source) {
    TopicSourceResult result;
    std::vector<std::string> text;  // the lines that go into the file
    std::set<std::string> keys;
    int keyCount = 0;
    bool ended = false;
    bool inTopic = false;
    // -1 while a header still waits for its title line, 0 once the title is in, then the number of
    // body lines.
    int bodyLines = 0;
    std::vector<std::string> sourceLines = SplitLines(source);
    for (size_t n = 0; n < sourceLines.size() && !ended; ++n) {
        const std::string& raw = sourceLines[n];
        std::string where = "line " + std::to_string(n + 1) + ": ";
        // Tested before the conversion, so a remark may hold any character. It still counts in the
        // line numbers of the messages.
        if (raw.rfind("##", 0) == 0) continue;
        std::string line;
        if (!ToCp437(raw, line)) {
            result.Errors.push_back(where + "a character outside the PC character set");
            continue;
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        // Measured after conversion, when one byte is one column; a character of two UTF-8 bytes
        // counts once.
        if (static_cast<int>(line.size()) > kTopicLineWidth)
            result.Errors.push_back(where + "longer than " + std::to_string(kTopicLineWidth) + " characters");
        // A "~" in the first column makes any line a header, so no title or body line can begin
        // with one.
        if (!line.empty() && line[0] == '~') {
            size_t bar = line.find('|');
            if (bar == std::string::npos) {
                result.Errors.push_back(where + "a header line without its closing |");
                // Takes the rest of the line as the key list, so its keys are still checked.
                bar = line.size();
            }
            std::string names = line.substr(1, bar - 1);
            if (static_cast<int>(names.size()) > kTopicKeyListMax)
                result.Errors.push_back(where + "key list longer than " + std::to_string(kTopicKeyListMax) +
                                        " characters");
            if (inTopic && bodyLines < 0)
                result.Errors.push_back(where + "the topic before has no title line");
            text.push_back(line);
            // The end mark is already in text and so counts as a line. Source after it is not
            // examined.
            if (names == "EOF") {
                ended = true;
                break;
            }
            size_t from = 0;
            // The added comma lets the loop close the last key like the others: "A,B" becomes
            // "A,B,". An empty list yields one empty key, which is reported.
            names += ",";
            for (size_t comma = names.find(','); comma != std::string::npos; comma = names.find(',', from)) {
                std::string key = names.substr(from, comma - from);
                // Moved on before the empty-key continue, because the loop's next find starts from
                // here.
                from = comma + 1;
                if (key.empty()) {
                    result.Errors.push_back(where + "an empty key");
                    continue;
                }
                if (static_cast<int>(key.size()) > kTopicKeyMax)
                    result.Errors.push_back(where + "key " + key + " longer than " + std::to_string(kTopicKeyMax) +
                                            " characters");
                // BuildTopicTables would accept a repeated key, but FindTopic would reach only its
                // first entry.
                if (!keys.insert(key).second) result.Errors.push_back(where + "key " + key + " named twice");
                ++keyCount;
            }
            inTopic = true;
            bodyLines = -1;  // the next line is the title
            continue;
        }
        text.push_back(line);
        if (inTopic) ++bodyLines;
    }
    if (!ended) result.Errors.push_back("the text does not end with ~EOF|");
    if (keyCount > kTopicKeyCountMax)
        result.Errors.push_back(std::to_string(keyCount) + " keys, more than " + std::to_string(kTopicKeyCountMax));
    if (text.size() > 0xFFFF) result.Errors.push_back("more than 65535 lines");
    // Past this point both counts are known to fit their 16-bit fields.
    if (!result.Errors.empty()) return result;

    result.HeaderCount = static_cast<uint16_t>(keyCount);
    result.TextLineCount = static_cast<uint16_t>(text.size());
    PutLe16(result.File, result.HeaderCount);
    PutLe16(result.File, result.TextLineCount);
    // The four count bytes stay outside the scrambling, as the loader reads them plain; the CR LF
    // pairs are scrambled with the text.
    size_t start = result.File.size();
    for (const std::string& line : text) {
        result.File.insert(result.File.end(), line.begin(), line.end());
        result.File.push_back('\r');
        result.File.push_back('\n');
    }
    ScrambleTopicBytes(result.File.data() + start, result.File.size() - start);
    return result;
}
