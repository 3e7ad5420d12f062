// Feeds arbitrary bytes to the topic text reader as a Help text, a Quick
// Guide and a book's Tips & Hints, then runs the viewers over what was read.
// Whatever the bytes: the tables stay within their limits and inside the
// text, every key finds its own topic, the Tips & Hints pulldown holds at
// most 10 items of at most 30 characters, and every viewer closes the
// windows it opened.
#include <cstdint>
#include <string>

#include "fuzz_home_support.h"
#include "shell/menu.h"
#include "support/ui_records.h"
#include "texts/topic_text.h"
#include "texts/topic_viewers.h"
#include "ui/hooks.h"

namespace {

using fuzz_home::Require;

void CheckTables(const TopicText& t) {
    int lines = TopicLineCount(t);
    Require(t.KeyCount == t.Topics.size(), "KeyCount counts the entries");
    Require(t.Topics.size() <= static_cast<size_t>(kTopicKeyCountMax), "at most 255 keys");
    for (size_t k = 0; k < t.Topics.size(); ++k) {
        const TopicEntry& e = t.Topics[k];
        Require(e.Key.size() <= static_cast<size_t>(kTopicKeyMax), "keys of at most 12 characters");
        Require(e.FirstLine >= 2 && e.FirstLine <= lines + 1, "the title line follows a header line");
        Require(e.LastLine >= e.FirstLine - 1 && e.LastLine <= lines + 1, "the topic ends inside the text");
        TopicRange r = FindTopic(t, e.Key);
        Require(r.Matched, "every key finds a topic");
        size_t first = 0;
        while (t.Topics[first].Key != e.Key) ++first;
        Require(r.FirstLine == t.Topics[first].FirstLine, "the lowest entry of a key wins");
    }
    for (int n = 1; n <= lines; ++n) {
        std::string line = TopicLine(t, n);
        Require(line.find('\n') == std::string::npos, "a line holds no line end");
    }
}

void StartScreen() {
    plat::HeadlessBackend& backend = fuzz_home::Start();
    backend.SetIdleLimitMs(20000);
    ResetMenu();
    testing_support::ResetUiRecords();
    UiHooks.UnloadOptionalTexts = &DropOptionalTexts;
    UiHooks.HelpTextLoaded = &HelpTextInMemory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartScreen();
    plat::HeadlessBackend& backend = static_cast<plat::HeadlessBackend&>(plat::Current());
    ResetTopicTexts();
    fuzz_home::PutFile("TENDRIL.HLP", data, size);
    fuzz_home::PutFile("TENDRIL.QGU", data, size);
    fuzz_home::PutFile("TENDRIL.TIP", data, size);
    SetupTopicTexts();
    Require(HelpText.FilePresent && QuickGuideText.FilePresent, "the files are found");
    LoadTopicText(HelpText);
    Require(HelpText.TextLoaded == (size >= 4), "a file with a header loads");
    CheckTables(HelpText);

    // The Help box on the first keys and on a context no topic has.
    int shown = 0;
    for (const TopicEntry& e : HelpText.Topics) {
        if (++shown > 3) break;
        HelpContext = e.Key;
        backend.Char(' ', 10);
        ShowHelp();
        Require(OpenWindowCount() == 0, "the Help box closes");
    }
    HelpContext = "no such key";
    backend.Char(' ', 3500);
    ShowHelp();
    Require(OpenWindowCount() == 0, "the Help box closes");

    // The Quick Guide list: down, open, page through, back, print, out.
    LoadTopicText(QuickGuideText);
    CheckTables(QuickGuideText);
    for (uint8_t scan : {80, 28, 81, 81, 79, 1, 72, 28, 1}) {
        if (scan == 28) backend.Char(13, 10);
        else if (scan == 1) backend.Char(27, 10);
        else backend.Extended(scan, 10);
    }
    backend.Char(27, 3500);
    QuickGuide();
    Require(OpenWindowCount() == 0, "the Quick Guide closes");
    Require(QuickGuideListTopics(QuickGuideText).size() <= static_cast<size_t>(kQuickGuideSlots),
            "at most 17 entries");

    // The Tips & Hints of a book, their pulldown, and a topic after a drop.
    TipsOpened("TENDRIL.TIP");
    const PulldownMenu& p = Pulldowns[kEntryTips];
    Require(p.Count <= kTipsSlots, "at most 10 Tips items");
    for (int k = 1; k <= p.Count; ++k) Require(p.Items[k].Label.size() <= 30, "items of at most 30 characters");
    EnsureMemory(UINT32_MAX);
    Require(!TipsText.TextLoaded && !HelpText.TextLoaded && !QuickGuideText.TextLoaded, "a drop unloads all");
    backend.Extended(79, 10);
    backend.Char(27, 3000);
    ShowTipsTopic(1);
    Require(OpenWindowCount() == 0, "the Tips topic closes");
    TipsClosed();
    ResetTopicTexts();
    return 0;
}
