// The topic texts: the Help text (TENDRIL.HLP), the Quick Guide (TENDRIL.QGU)
// and a book's Tips & Hints (TENDRIL.TIP). One file format serves all three:
// a 4-byte header with the two table counts, then the text with every byte
// scrambled, divided into topics by "~keys|" header lines; "~EOF|" ends it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The byte every text byte is combined with by exclusive or. The tool that
// writes the files (tendril-make-topics) and the reader use this one value.
constexpr uint8_t kTopicScrambleByte = 0xA7;

// Limits of the format and of the viewers.
constexpr int kTopicLineWidth = 56;      // longest line the viewers show
constexpr int kTopicKeyListMax = 40;     // characters between "~" and "|"
// A topic key is as long as a help context, so that every context, the
// longest included, can name a topic of its own.
constexpr int kTopicKeyMax = 12;
constexpr int kTopicKeyCountMax = 255;   // entries of the topic table
constexpr int kHelpBodyMax = 22;         // body lines a Help box can show
constexpr int kTipsSlots = 10;           // items of the Tips & Hints pulldown
constexpr int kQuickGuideSlots = 17;     // entries of the Quick Guide list

struct TopicEntry {
    std::string Key;     // at most kTopicKeyMax characters
    int FirstLine = 0;   // the title line
    int LastLine = 0;    // the next header line; the body lies between them
};

struct TopicText {
    std::vector<uint32_t> LineStarts;  // [0] unused; line n starts at LineStarts[n]
    uint16_t TextLineCount = 0;        // from the file header
    std::vector<TopicEntry> Topics;    // KeyCount entries
    uint16_t HeaderCount = 0;          // from the file header
    uint8_t KeyCount = 0;
    std::vector<uint8_t> TextData;     // the descrambled text
    int32_t TextSize = 0;
    std::string TextName;              // "QGuide", "Help" or "TdlTips"
    std::string TopicFileName;         // relative to HomePath, or a whole DOS path
    bool TextLoaded = false;
    bool FilePresent = false;
    int32_t MemoryNeeded = 0;
    uint32_t Reserved = 0;             // bytes taken from the memory account
    int LinesFound = 0;                // lines of the text (the DEBUG trace)
};

extern TopicText HelpText;
extern TopicText QuickGuideText;
extern TopicText TipsText;

// Scrambling is its own inverse.
void ScrambleTopicBytes(uint8_t* bytes, size_t count);

// Builds the tables of a loaded text from its descrambled bytes (no file, no
// memory account): LineStarts, Topics, KeyCount, LinesFound. Whatever the
// bytes, the tables stay within their limits.
void BuildTopicTables(TopicText& text);

// The DOS path the text is read from: TopicFileName after HomePath, unless
// the name is a whole path with a drive letter.
std::string TopicFilePath(const TopicText& text);
void CheckTextFile(TopicText& text);
void LoadTopicText(TopicText& text);
void UnloadTopicText(TopicText& text);
// Sets up the Help text and the Quick Guide at start-up, loading each that
// its start-up switch asks for (topic_viewers.cpp: it may show a message).
void SetupTopicTexts();
// Drops every loaded text: Quick Guide, Help, Tips & Hints (EnsureMemory).
void UnloadOptionalTexts();
// All three texts back to their start state (tests).
void ResetTopicTexts();

struct TopicRange {
    int FirstLine = 0;
    int LastLine = 0;
    bool Matched = false;  // false: the first topic (or none) was taken instead
};
// The topic named by the key; the first topic when no key matches.
TopicRange FindTopic(const TopicText& text, const std::string& key);
// Line n of the text (1-based) without its line end; empty outside the text.
std::string TopicLine(const TopicText& text, int n);
// Lines of the text, for the printout and the tools.
int TopicLineCount(const TopicText& text);
