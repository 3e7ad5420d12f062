#include "texts/topic_viewers.h"

#include <algorithm>

#include "book/book_files.h"
#include "common/globals.h"
#include "ui/dialogs.h"
#include "ui/hooks.h"
#include "ui/main_menu.h"
#include "ui/screen.h"

namespace {

constexpr ColourRole kSlotViewerText = kColourViewerText, kSlotViewerFrame = kColourViewerFrame;
constexpr ColourRole kSlotHelpBody = kColourHelpBody, kSlotHelpTitle = kColourHelpFrame;
constexpr ColourRole kSlotMenu = kColourMenu, kSlotMenuSelected = kColourMenuSelected;
constexpr int kFieldWidth = 57;   // the Help box's title and body fields
constexpr int kPageLines = 20;    // body lines of the topic window
constexpr int kItemWidth = 30;    // a pulldown item or Quick Guide entry

// How each text is loaded on demand.
struct OnDemand {
    MessageNumber MissingMessage;
    MessageNumber MemoryMessage;
    const char* WaitText;
    uint32_t MinimumWait;
};
constexpr OnDemand kHelpDemand{kMsgNoHelpFile, kMsgNoMemoryForHelp, "Loading Help text", 3};
constexpr OnDemand kQuickGuideDemand{kMsgNoGuideFile, kMsgNoMemoryForGuide, "Loading Quick Guide", 3};
constexpr OnDemand kTipsDemand{kMsgNoTips, kMsgNoMemoryForTips, "Loading Tendril Tips", 2};

void NoteTipsState() {
    BookHasTips = TipsText.FilePresent;
    TipsTextInMemory = TipsText.TextLoaded;
}

// Loads the text when it is not in memory, with its messages and its
// please-wait box. False when there is nothing to show.
bool LoadOnDemand(TopicText& text, const OnDemand& how) {
    if (!text.TextLoaded) {
        if (!text.FilePresent) {
            ShowMessage(how.MissingMessage);
            return false;
        }
        if (!EnsureMemory(static_cast<uint32_t>(std::max<int32_t>(text.MemoryNeeded, 0)))) {
            ShowMessage(how.MemoryMessage);
            return false;
        }
        PleaseWaitOpen(how.WaitText);
        LoadTopicText(text);
        PleaseWaitClose(how.MinimumWait);
        if (&text == &TipsText && text.TextLoaded) FillTipsPulldown(text);
        NoteTipsState();
    }
    // A file removed or unreadable since it was found, or one without a
    // single topic, has nothing to show.
    if (!text.TextLoaded || text.Topics.empty()) {
        ShowMessage(how.MissingMessage);
        return false;
    }
    return true;
}

std::string TrimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// A field of width blanks with the text copied in from its second character.
std::string FieldFromSecond(const std::string& text, int width) {
    std::string field = " " + text;
    field.resize(width, ' ');
    return field;
}

// The title as the viewers write it over the top frame line.
std::string TitleText(const std::string& title) {
    return TrimRight(FieldFromSecond(title, kFieldWidth)) + " ";
}

int LastNonBlank(const std::string& s, int columns) {
    int last = 0;
    for (int c = 1; c <= columns && c <= static_cast<int>(s.size()); ++c)
        if (s[c - 1] != ' ') last = c;
    return last;
}

}  // namespace

int ScrollTopicTop(KeyCode key, int top, int first, int last) {
    int count = last - first + 1;
    if (count <= kPageLines) return top;
    bool longText = count > 38;
    switch (key) {
        case Key::Up:
        case Key::Right: return top > first ? top - 1 : top;
        case Key::Down:
        case Key::Left: return top < last - 19 ? top + 1 : top;
        case Key::PgUp:
            if (!longText) return first;
            return top > first + 20 ? top - 20 : first;
        case Key::PgDn:
            if (!longText) return last - 19;
            return top < last - 39 ? top + 21 : last - 19;
        case Key::Home: return first;
        case Key::End: return last - 19;
        default: return top;
    }
}

bool HelpTextInMemory() { return HelpText.TextLoaded; }

void SetupTopicTexts() {
    QuickGuideText.TextName = "QGuide";
    QuickGuideText.TopicFileName = "TENDRIL.QGU";
    HelpText.TextName = "Help";
    HelpText.TopicFileName = "TENDRIL.HLP";
    UnloadTopicText(QuickGuideText);
    UnloadTopicText(HelpText);
    CheckTextFile(QuickGuideText);
    CheckTextFile(HelpText);
    // Loaded at the start when asked for; too little memory is reported and
    // the program goes on without the text.
    struct Wanted {
        bool asked;
        TopicText& text;
        const OnDemand& how;
    };
    for (const Wanted& w : {Wanted{StartOptions.LoadQuickGuide, QuickGuideText, kQuickGuideDemand},
                            Wanted{StartOptions.LoadHelp, HelpText, kHelpDemand}}) {
        if (!w.asked || !w.text.FilePresent) continue;
        if (EnsureMemory(static_cast<uint32_t>(std::max<int32_t>(w.text.MemoryNeeded, 0))))
            LoadTopicText(w.text);
        else
            ShowMessage(w.how.MemoryMessage);
    }
}

void ShowHelp() {
    if (!LoadOnDemand(HelpText, kHelpDemand)) return;
    TopicRange topic = FindTopic(HelpText, HelpContext);
    int f = topic.FirstLine, l = topic.LastLine;
    // The box ends on row 25 at the latest: at most 22 body lines.
    int body = std::clamp(l - f - 1, 0, kHelpBodyMax);
    PushWindow(HelpContext + "H");
    DrawFrame(FrameSpec{13, 2, 71, static_cast<uint8_t>(body + 3), 2, ColourSlot(kSlotHelpTitle), ""});
    WriteAt(2, 0, ColourSlot(kSlotHelpTitle), TitleText(TopicLine(HelpText, f)));
    for (int i = 1; i <= body; ++i)
        WriteAt(1, i, ColourSlot(kSlotHelpBody), FieldFromSecond(TopicLine(HelpText, f + i), kFieldWidth));
    WaitAnyKeyOrClick();
    PopWindow();
}

void ShowTopic(TopicText& text, int n) {
    PushWindow(&text == &QuickGuideText ? "QGU*" : "TIP*");
    HelpLine("Use Cursor keys to view scroll screen,   F10 to end...");
    DrawFrame(FrameSpec{12, 1, 72, 22, 2, ColourSlot(kSlotViewerFrame), text.TextName});
    // The window's own push may have dropped the text to make room.
    if (!text.TextLoaded && text.FilePresent) LoadTopicText(text);
    TopicRange topic = FindTopic(text, std::to_string(n));
    int f = topic.FirstLine, l = topic.LastLine;
    // The topic's title goes over the frame's own title (the text's name);
    // frame line carries it on so that no end of the name peeks out.
    std::string title = TitleText(TopicLine(text, f));
    size_t covered = text.TextName.substr(0, 50).size() + 3;
    if (title.size() < covered) title.resize(covered, static_cast<char>(FrameChar(Horizontal, 2)));
    WriteAt(2, 0, ColourSlot(kSlotViewerFrame), title);
    const int first = f + 1, last = l - 1;
    int top = first;
    for (;;) {
        for (int row = 1; row <= kPageLines; ++row) {
            int line = top + row - 1;
            std::string shown = line <= last ? TopicLine(text, line).substr(0, kTopicLineWidth) : "";
            shown.resize(kTopicLineWidth, ' ');
            WriteAt(1, row, ColourSlot(kSlotViewerText), "  " + shown);
        }
        WriteAt(50, 21, ColourSlot(kSlotViewerFrame), top + 19 < last ? " more " : " end ");
        KeyCode key = ReadKey();
        if (key == Key::Click || key == Key::Held) key = ScrollBoxHit(12, 1, 72, 22);
        if (key == Key::Esc) break;
        top = ScrollTopicTop(key, top, first, last);
    }
    PopWindow();
}

void ShowTipsTopic(int n) {
    if (TipsText.TextName != "TdlTips") return;
    if (!LoadOnDemand(TipsText, kTipsDemand)) return;
    ShowTopic(TipsText, n);
}

std::vector<int> QuickGuideListTopics(const TopicText& text) {
    int count = text.KeyCount;
    std::vector<int> topics;
    if (count <= kQuickGuideSlots) {
        for (int k = 1; k <= count; ++k) topics.push_back(k);
    } else {
        // More topics than entries: the first 16, and the print entry last.
        for (int k = 1; k < kQuickGuideSlots; ++k) topics.push_back(k);
        topics.push_back(count);
    }
    return topics;
}

void QuickGuide() {
    if (!LoadOnDemand(QuickGuideText, kQuickGuideDemand)) return;
    PushWindow(HelpTopicNumber() + "*");
    HelpLine("Use Cursor keys to select item,  <CR> to view,   ESC to end...");
    std::vector<int> topics = QuickGuideListTopics(QuickGuideText);
    const int shown = static_cast<int>(topics.size());
    std::vector<std::string> entries;
    int width = 0;
    for (int topic : topics) {
        std::string entry = TopicLine(QuickGuideText, QuickGuideText.Topics[topic - 1].FirstLine);
        entry.resize(kItemWidth, ' ');
        width = std::max(width, LastNonBlank(entry, kItemWidth) + 1);
        entries.push_back(entry);
    }
    width = std::min(width, kItemWidth);
    for (std::string& entry : entries) entry.resize(width);
    DrawFrame(FrameSpec{12, 4, 45, static_cast<uint8_t>(shown + 5), 2, ColourSlot(kSlotViewerFrame), "Quick Guide"});
    int selected = 1;
    for (;;) {
        for (int k = 1; k <= shown; ++k)
            WriteAt(2, k, ColourSlot(k == selected ? kSlotMenuSelected : kSlotMenu), entries[k - 1]);
        KeyCode key = KeyUpper(ReadKey());
        if (key == Key::Click) {
            int c = Mouse.Column, r = Mouse.Row;
            if (c >= 13 && c <= 44 && r >= 5 && r <= shown + 4) {
                int item = r - 4;
                if (item != selected) {
                    selected = item;
                    continue;
                }
                key = Key::Enter;
            } else {
                key = Key::Esc;
            }
        }
        if (key == Key::Esc) break;
        switch (key) {
            case Key::Up:
            case Key::Left: selected = selected == 1 ? shown : selected - 1; break;
            case Key::Down:
            case Key::Right: selected = selected == shown ? 1 : selected + 1; break;
            case Key::Enter:
                if (selected < shown)
                    ShowTopic(QuickGuideText, topics[selected - 1]);
                else if (UiHooks.PrintQuickGuide)
                    UiHooks.PrintQuickGuide();
                break;
            default: break;
        }
    }
    PopWindow();
}

void FillTipsPulldown(const TopicText& text) {
    PulldownMenu& p = Pulldowns[kEntryTips];
    for (int k = 1; k <= kTipsSlots; ++k) p.Items[k].Label = std::string(kItemWidth, ' ');
    int count = std::min<int>(text.KeyCount, kTipsSlots);
    int width = 0;
    for (int k = 1; k <= count; ++k) {
        std::string item = FieldFromSecond(TopicLine(text, text.Topics[k - 1].FirstLine), kItemWidth);
        width = std::max(width, LastNonBlank(item, kItemWidth - 1) + 1);
        p.Items[k].Label = item;
    }
    for (int k = 1; k <= count; ++k) p.Items[k].Label.resize(width);
    p.Count = static_cast<uint8_t>(count);
    if (Menu.CurrentItem[kEntryTips] > std::max(count, 1)) Menu.CurrentItem[kEntryTips] = 1;
}

void TipsOpened(const std::string& tipsFile) {
    UnloadTopicText(TipsText);
    TipsText.TextName = "TdlTips";
    TipsText.TopicFileName = tipsFile;
    CheckTextFile(TipsText);
    if (TipsText.FilePresent) {
        // Room is made as for any load; when there is still too little, the
        // text stays out and the pulldown empty.
        EnsureMemory(static_cast<uint32_t>(std::max<int32_t>(TipsText.MemoryNeeded, 0)));
        LoadTopicText(TipsText);
    }
    if (TipsText.TextLoaded) {
        FillTipsPulldown(TipsText);
        if (CurrentBookInfo.CustomerNumber == kTipsCustomerNumber) OpenTipsPulldown();
    }
    NoteTipsState();
}

void TipsClosed() {
    UnloadTopicText(TipsText);
    TipsText.FilePresent = false;
    ClearTipsPulldown();
    NoteTipsState();
}

void DropOptionalTexts() {
    UnloadOptionalTexts();
    NoteTipsState();
}

std::vector<std::string> QuickGuidePrintLines() {
    std::vector<std::string> lines;
    if (!LoadOnDemand(QuickGuideText, kQuickGuideDemand)) return lines;
    // The print entry's header line is the line before its title line.
    int printHeader = QuickGuideText.Topics.back().FirstLine - 1;
    for (int n = 1; n < printHeader; ++n) lines.push_back(TopicLine(QuickGuideText, n));
    return lines;
}
