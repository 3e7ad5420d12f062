/*
 * Loads topic texts from disk into memory and finds the lines that belong to a key. A load charges
 * the memory account, reads and unscrambles the body, then builds a table of line starts and a
 * table of keys over it. FindTopic and TopicLine work only on those tables, so a text must be
 * loaded before either gives anything. CheckTextFile needs no load: it reads the header alone to
 * tell whether the file is there and what a load would cost.
 */
#include "texts/topic_text.h"

#include <algorithm>

#include "common/globals.h"
#include "platform/dosfs.h"
#include "platform/platform.h"

TopicText HelpText;
TopicText QuickGuideText;
TopicText TipsText;

namespace {

constexpr uint32_t kHeaderBytes = 4;
constexpr uint32_t kTableBytesPerLine = 2;
// Rates for the memory account, used only in NeededFor; they do not measure the vectors that hold
// the tables.
constexpr uint32_t kTableBytesPerKey = 11;

void Trace(const std::string& text) {
    if (StartOptions.Debug) plat::Current().ConsoleWrite(text);
}

std::string RightAlignedText(int64_t value, int width) {
    std::string s = std::to_string(value);
    if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), ' ');
    return s;
}

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Reads the file's header counts and size; false when it cannot be opened.
bool ReadHeader(const std::string& path, uint16_t& headers, uint16_t& lines, int64_t& size) {
    plat::DosHandle h;
    if (plat::DosOpen(path, plat::DosOpenMode::Read, h) != 0) return false;
    uint8_t header[kHeaderBytes] = {0, 0, 0, 0};
    uint32_t done = 0;
    size = 0;
    plat::DosFileSize(h, size);
    plat::DosRead(h, header, kHeaderBytes, done);
    plat::DosClose(h);
    // A count that the file is too short to hold becomes 0: with 3 bytes read, the key count
    // stands and the line count is 0.
    headers = done >= 2 ? Le16(header) : 0;
    lines = done >= 4 ? Le16(header + 2) : 0;
    return true;
}

// The size includes the header bytes. A file of 10000 bytes with 20 keys and 300 lines needs 10000
// + 600 + 220 = 10820.
int64_t NeededFor(int64_t size, uint16_t headers, uint16_t lines) {
    return size + kTableBytesPerLine * lines + kTableBytesPerKey * headers;
}

struct Header {
    int FirstLine;        // the line after the header line
    std::string Names;    // the key list
};

}  // namespace

// XOR with one fixed byte undoes itself, so the same call scrambles and unscrambles.
void ScrambleTopicBytes(uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) bytes[i] ^= kTopicScrambleByte;
}

// Slot 0 of LineStarts is a filler that lets line n sit at index n, hence the minus 1.
int TopicLineCount(const TopicText& text) {
    return text.LineStarts.empty() ? 0 : static_cast<int>(text.LineStarts.size()) - 1;
}

std::string TopicLine(const TopicText& text, int n) {
    int count = TopicLineCount(text);
    if (n < 1 || n > count) return "";
    size_t start = text.LineStarts[n];
    size_t end = n < count ? text.LineStarts[n + 1] - 1 : text.TextData.size();  // at the LF or the end
    if (end > text.TextData.size()) end = text.TextData.size();
    if (n == count && end > start && text.TextData[end - 1] == '\n') --end;
    if (end > start && text.TextData[end - 1] == '\r') --end;
    if (end <= start) return "";
    return std::string(text.TextData.begin() + start, text.TextData.begin() + end);
}

void BuildTopicTables(TopicText& text) {
    text.LineStarts.assign(1, 0);
    text.Topics.clear();
    text.KeyCount = 0;
    const std::vector<uint8_t>& data = text.TextData;
    // Line 1 starts at 0; after every LF the next line starts. A final LF
    // opens no line of its own.
    if (!data.empty()) text.LineStarts.push_back(0);
    for (size_t p = 0; p < data.size(); ++p)
        if (data[p] == '\n' && p + 1 < data.size()) text.LineStarts.push_back(static_cast<uint32_t>(p + 1));
    int lines = TopicLineCount(text);
    text.LinesFound = lines;

    // The header lines, up to the end mark (or to the end of the text).
    std::vector<Header> headers;
    int endFirstLine = lines + 2;  // as if an end mark followed the last line
    for (int n = 1; n <= lines; ++n) {
        size_t start = text.LineStarts[n];
        if (start >= data.size() || data[start] != '~') continue;
        std::string line = TopicLine(text, n);
        std::string names = line.substr(1);
        size_t bar = names.find('|');
        if (bar != std::string::npos) names.resize(bar);
        if (names.size() > static_cast<size_t>(kTopicKeyListMax)) names.resize(kTopicKeyListMax);
        if (names == "EOF") {
            endFirstLine = n + 1;
            break;
        }
        headers.push_back(Header{n + 1, names});
    }

    // One entry per comma-ended key, in order, at most 255.
    for (size_t h = 0; h < headers.size(); ++h) {
        int nextFirst = h + 1 < headers.size() ? headers[h + 1].FirstLine : endFirstLine;
        // The added comma ends the last key like the others: "A,B" gives two entries with the same
        // line range, and an empty list gives one entry with an empty key.
        std::string names = headers[h].Names + ",";
        size_t from = 0;
        for (size_t comma = names.find(',', from); comma != std::string::npos; comma = names.find(',', from)) {
            if (text.Topics.size() >= static_cast<size_t>(kTopicKeyCountMax)) break;
            std::string key = names.substr(from, comma - from);
            if (key.size() > static_cast<size_t>(kTopicKeyMax)) key.resize(kTopicKeyMax);
            text.Topics.push_back(TopicEntry{key, headers[h].FirstLine, nextFirst - 1});
            from = comma + 1;
        }
    }
    text.KeyCount = static_cast<uint8_t>(text.Topics.size());
}

std::string TopicFilePath(const TopicText& text) {
    const std::string& name = text.TopicFileName;
    // A name with a drive is used as it stands; any other is appended directly to HomePath, with
    // no separator put between them.
    if (name.size() >= 2 && name[1] == ':') return name;
    return HomePath + name;
}

void CheckTextFile(TopicText& text) {
    uint16_t headers = 0, lines = 0;
    int64_t size = 0;
    text.FilePresent = ReadHeader(TopicFilePath(text), headers, lines, size);
    if (!text.FilePresent) return;
    int64_t needed = NeededFor(size, headers, lines);
    // The sum is made in 64 bits and capped, so a huge file cannot wrap to a small or negative
    // need.
    text.MemoryNeeded = needed > INT32_MAX ? INT32_MAX : static_cast<int32_t>(needed);
}

void UnloadTopicText(TopicText& text) {
    text.TextLoaded = false;
    text.LineStarts.clear();
    text.LineStarts.shrink_to_fit();
    text.Topics.clear();
    text.Topics.shrink_to_fit();
    text.TextData.clear();
    text.TextData.shrink_to_fit();
    text.KeyCount = 0;
    // Gives back exactly what the load reserved; zeroing it afterwards keeps a second unload from
    // releasing the same amount twice.
    if (text.Reserved) plat::Release(text.Reserved);
    text.Reserved = 0;
}

void LoadTopicText(TopicText& text) {
    // The old text's reservation goes back before the new one is asked for. Failures are not
    // returned: callers see them in TextLoaded, which stays false.
    if (text.TextLoaded) UnloadTopicText(text);
    text.TextLoaded = false;
    plat::DosHandle h;
    if (plat::DosOpen(TopicFilePath(text), plat::DosOpenMode::Read, h) != 0) return;
    int64_t size = 0;
    uint8_t header[kHeaderBytes] = {0, 0, 0, 0};
    uint32_t done = 0;
    plat::DosFileSize(h, size);
    plat::DosRead(h, header, kHeaderBytes, done);
    text.HeaderCount = done >= 2 ? Le16(header) : 0;
    text.TextLineCount = done >= 4 ? Le16(header + 2) : 0;
    Trace(text.TopicFileName + "  HD_Text Lines : " + RightAlignedText(text.TextLineCount, 5) +
          "  HD_Header Cnt : " + RightAlignedText(text.HeaderCount, 4) + "\n");

    // The text and its tables are taken from the memory account; a text the
    // account cannot hold is not loaded.
    int64_t body = size > kHeaderBytes ? size - kHeaderBytes : 0;
    int64_t need = NeededFor(size, text.HeaderCount, text.TextLineCount);
    // Reserve stands last in the condition, so a file turned down by the earlier tests takes
    // nothing from the account.
    if (done < kHeaderBytes || size > INT32_MAX || need > UINT32_MAX ||
        !plat::Reserve(static_cast<uint32_t>(need))) {
        plat::DosClose(h);
        return;
    }
    // Recorded before the body is read, so that the unload after a read error can return it.
    text.Reserved = static_cast<uint32_t>(need);
    text.TextSize = static_cast<int32_t>(size);
    text.TextData.assign(static_cast<size_t>(body), 0);
    uint32_t got = 0;
    int error = body > 0 ? plat::DosRead(h, text.TextData.data(), static_cast<uint32_t>(body), got) : 0;
    plat::DosClose(h);
    if (error != 0) {
        UnloadTopicText(text);
        return;
    }
    text.TextData.resize(got);
    // Unscrambling must come first, because the tables are built by looking for line feeds, "~",
    // "|" and commas in plain text.
    ScrambleTopicBytes(text.TextData.data(), text.TextData.size());
    BuildTopicTables(text);
    text.TextLoaded = true;
    Trace(text.TopicFileName + "     Text Lines : " + RightAlignedText(text.LinesFound, 5) +
          "     Header Cnt : " + RightAlignedText(text.KeyCount, 4) + "\n");
}

TopicRange FindTopic(const TopicText& text, const std::string& key) {
    std::string wanted = key.substr(0, 12);
    TopicRange range;
    if (text.Topics.empty()) return range;
    const TopicEntry* found = &text.Topics.front();
    // The search runs backwards without stopping, so the earliest entry wins when a key occurs
    // twice. With no match, found still points to the first topic and Matched is not set.
    for (auto it = text.Topics.rbegin(); it != text.Topics.rend(); ++it) {
        if (it->Key == wanted) {
            found = &*it;
            range.Matched = true;
        }
    }
    range.FirstLine = found->FirstLine;
    range.LastLine = found->LastLine;
    return range;
}

// File names and header counts survive here, so the texts can be loaded again.
void UnloadOptionalTexts() {
    for (TopicText* text : {&QuickGuideText, &HelpText, &TipsText})
        if (text->TextLoaded) UnloadTopicText(*text);
}

void ResetTopicTexts() {
    for (TopicText* text : {&QuickGuideText, &HelpText, &TipsText}) {
        // Must precede the assignment, which would otherwise wipe Reserved before the memory went
        // back to the account.
        UnloadTopicText(*text);
        *text = TopicText{};
    }
}
