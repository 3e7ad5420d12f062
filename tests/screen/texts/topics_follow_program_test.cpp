// The Help text and the Quick Guide held to the program they describe: the
// menu items, bar entries, hot letters, hot keys and start-up switches a
// topic names exist where it says, under that name, read from the tables the
// screens draw; and every search example a topic gives finds on the Sample
// Book what the topic says it finds.
//
// What a topic's source says for these checks, in remark lines of the topic:
//   ## example: FIELD "TEXT" finds N[, including "NAME", ...]
//   ## example: Both Categories "A" and "B" finds N      (Either: "A" or "B")
//   ## screens: view page, plant list                    (besides its keys';
//                                                         "editor" for the
//                                                         text editor's keys)
//   ## categories: annuals, herbs                        (a new book's own)
// FIELD is a label of the search screen's field list. A search example in
// the text is a quoted text followed by "finds" or "gives".
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "book/book_files.h"
#include "book/import.h"
#include "book/plant_lists.h"
#include "common/display_form.h"
#include "common/editor_buffer.h"
#include "lists/search.h"
#include "plants/entry_form.h"
#include "plants/plant_list.h"
#include "plants/view_page.h"
#include "search/search_screen.h"
#include "setup/general_setup.h"
#include "shell/cmdline.h"
#include "shell/menu.h"
#include "support/book_fixture.h"
#include "support/source_files.h"
#include "texts/editor.h"
#include "ui/bar.h"
#include "ui/keys.h"

namespace {

using testing_support::ReadSourceFile;

const char* const kHelpSource = "data/texts/tendril-hlp.txt";
const char* const kGuideSource = "data/texts/tendril-qgu.txt";
const char* const kTipsSource = "data/books/sample/tendril-tip.txt";
const char* const kTexts[] = {kHelpSource, kGuideSource, kTipsSource};

// ---- The topics as their sources hold them ----------------------------------

struct SourceTopic {
    std::string File;
    int Line = 0;  // of the header
    std::vector<std::string> Keys;
    std::string Title;
    std::vector<std::string> Body;
    std::vector<std::string> Remarks;  // without the leading "## "
    // The body as one run of words, so that a phrase wrapped over two lines
    // reads as one.
    std::string Text() const {
        std::string all;
        for (const std::string& line : Body) {
            size_t b = line.find_first_not_of(' ');
            if (b == std::string::npos) continue;
            if (!all.empty()) all += ' ';
            all += line.substr(b);
        }
        return all;
    }
    std::string Where() const { return File + ":" + std::to_string(Line) + " (" + Title + ")"; }
};

std::string TrimBlanks(const std::string& s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

std::vector<std::string> SplitList(const std::string& s, char separator) {
    std::vector<std::string> parts;
    std::stringstream in(s);
    for (std::string part; std::getline(in, part, separator);)
        if (!TrimBlanks(part).empty()) parts.push_back(TrimBlanks(part));
    return parts;
}

std::vector<SourceTopic> ReadTopics(const std::string& relative) {
    std::vector<SourceTopic> topics;
    std::stringstream in(ReadSourceFile(relative));
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == "~EOF|") break;
        if (line.size() > 1 && line[0] == '~' && line.back() == '|') {
            topics.push_back(SourceTopic{relative, n, SplitList(line.substr(1, line.size() - 2), ','), {}, {}, {}});
        } else if (topics.empty()) {
            continue;
        } else if (line.rfind("##", 0) == 0) {
            topics.back().Remarks.push_back(TrimBlanks(line.substr(2)));
        } else if (topics.back().Title.empty()) {
            topics.back().Title = line;
        } else {
            topics.back().Body.push_back(line);
        }
    }
    return topics;
}

// The remark lines of a topic that start with "tag:", the tag taken off.
std::vector<std::string> RemarksTagged(const SourceTopic& t, const std::string& tag) {
    std::vector<std::string> found;
    for (const std::string& r : t.Remarks)
        if (r.rfind(tag + ":", 0) == 0) found.push_back(TrimBlanks(r.substr(tag.size() + 1)));
    return found;
}

// Whether text holds phrase at position at as whole words.
bool WordsAt(const std::string& text, size_t at, const std::string& phrase) {
    if (text.compare(at, phrase.size(), phrase) != 0) return false;
    auto letter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    bool startOk = at == 0 || !letter(text[at - 1]);
    size_t end = at + phrase.size();
    return startOk && (end >= text.size() || !letter(text[end]));
}

bool HoldsWords(const std::string& text, const std::string& phrase) {
    for (size_t at = text.find(phrase); at != std::string::npos; at = text.find(phrase, at + 1))
        if (WordsAt(text, at, phrase)) return true;
    return false;
}

std::string Tail(const std::string& s, size_t n) { return s.size() > n ? s.substr(s.size() - n) : s; }

bool EndsWithWords(const std::string& text, const std::string& phrase) {
    return text.size() >= phrase.size() && WordsAt(text, text.size() - phrase.size(), phrase);
}

// ---- The screens as the program draws them ----------------------------------

struct NamedEntry {
    std::string Name;  // the label without its blanks, marks and " :"
    char Letter = 0;   // its hot letter
    int Row = 0;       // where the screen draws it (2: the bar at the top)
};
using EntryTable = std::vector<NamedEntry>;

// "Select Month (Jan)" is the item Select Month; the submenu mark and a
// field label's colon are not part of a name.
std::string EntryName(std::string label) {
    label.erase(std::remove(label.begin(), label.end(), '\x10'), label.end());
    label = TrimBlanks(label);
    if (!label.empty() && label.back() == ':') label = TrimBlanks(label.substr(0, label.size() - 1));
    if (!label.empty() && label.back() == ')') label = TrimBlanks(label.substr(0, label.rfind('(')));
    return label;
}

NamedEntry FromLabel(const std::string& label, int row = 0) {
    MenuBarEntry e{label, 1, 0, 0};
    return NamedEntry{EntryName(label), HotLetter(e), row};
}

EntryTable FromSpecs(std::span<const BarSpec> specs) {
    EntryTable t;
    for (const BarSpec& s : specs) t.push_back(FromLabel(s.Label, s.Row));
    return t;
}

EntryTable FromPulldown(int entry) {
    EntryTable t;
    for (int n = 1; n <= Pulldowns[entry].Count; ++n) t.push_back(FromLabel(Pulldowns[entry].Items[n].Label));
    return t;
}

// Screen names as the topics' "screens" remarks use them: the main menu bar,
// each pulldown ("Plants menu"), and the feature screens' bars.
std::map<std::string, EntryTable> ProgramScreens() {
    ResetMenu();
    std::map<std::string, EntryTable> screens;
    EntryTable bar;
    for (int e = 1; e <= kBarEntries; ++e) bar.push_back(FromLabel(MenuBar[e].Label));
    screens["main menu"] = bar;
    for (int e = kEntryPlants; e <= kEntryQuit; ++e)
        if (e != kEntryTips) screens[bar[e - 1].Name + " menu"] = FromPulldown(e);
    screens["view page"] = FromSpecs(ViewPageBar(ViewPageMode::View));
    screens["remove page"] = FromSpecs(ViewPageBar(ViewPageMode::Remove));
    screens["alter page"] = FromSpecs(ViewPageBar(ViewPageMode::Alter));
    screens["plant list"] = FromSpecs(PlantListBar());
    screens["new plant form"] = FromSpecs(EntryFormBar(false));
    screens["alter form"] = FromSpecs(EntryFormBar(true));
    screens["search screen"] = FromSpecs(SearchScreenBar());
    EntryTable fields;
    for (const char* label : SearchFieldLabels()) fields.push_back(FromLabel(label));
    screens["search fields"] = fields;
    EntryTable setup;
    for (const std::string& label : SetupItemLabels()) setup.push_back(FromLabel(label));
    screens["general setup"] = setup;
    screens["editor"] = {};  // no bar: its keys are checked on a buffer
    return screens;
}

// Where a help context puts the user: a screen and, when the context is
// that of one entry, the entry (from 1; 0 for the screen as a whole).
struct ContextPlace {
    std::string Screen;
    int Entry = 0;
};

// Menu contexts are entry x 1000 + item x 100 + the screen's step: the
// feature screens' step is their selected entry (+40 the Remove page, +50
// the Alter form, +60 the Alter page); the search's field list adds the
// field's hot letter, the setup menu's contexts are "U" and the item.
bool PlaceOfContext(const std::string& key, const std::map<std::string, EntryTable>& screens, ContextPlace& place) {
    std::smatch m;
    if (std::regex_match(key, m, std::regex(R"(U(\d))"))) {
        place = {"general setup", std::stoi(m[1])};
        return true;
    }
    if (!std::regex_match(key, m, std::regex(R"((\d)(\d)(\d\d)([A-Z]?))"))) return false;
    const int entry = std::stoi(m[1]), item = std::stoi(m[2]), step = std::stoi(m[3]);
    const std::string letter = m[4];
    const std::string& bar = screens.at("main menu")[entry - 1].Name;
    if (step == 0) {
        place = item == 0 ? ContextPlace{"main menu", entry} : ContextPlace{bar + " menu", item};
        return letter.empty();
    }
    if (entry != kEntryPlants) return false;
    struct Step { int item, base; const char* screen; };
    for (Step s : {Step{1, 0, "view page"}, Step{2, 0, "plant list"}, Step{3, 0, "search screen"},
                   Step{6, 0, "new plant form"}, Step{7, 40, "remove page"}, Step{8, 50, "alter form"},
                   Step{8, 60, "alter page"}}) {
        const int n = step - s.base;
        if (item != s.item || n < 1 || n > static_cast<int>(screens.at(s.screen).size())) continue;
        place = {s.screen, n};
        if (letter.empty()) return true;
        if (std::string(s.screen) == "search screen") {
            for (size_t f = 0; f < screens.at("search fields").size(); ++f)
                if (screens.at("search fields")[f].Letter == letter[0]) place = {"search fields", static_cast<int>(f + 1)};
            return place.Screen == "search fields";
        }
        place.Entry = 0;  // a pane of the form: the form as a whole
        return true;
    }
    return false;
}

// The screens a topic speaks of: those of its help contexts (a context with
// a trailing "*" or "R" is a box over that place) and those its remarks add.
std::vector<std::string> ScreensOfTopic(const SourceTopic& t, const std::map<std::string, EntryTable>& screens) {
    std::vector<std::string> found;
    for (std::string key : t.Keys) {
        while (!key.empty() && (key.back() == '*' || (key.back() == 'R' && key.size() > 5))) key.pop_back();
        ContextPlace place;
        if (PlaceOfContext(key, screens, place)) found.push_back(place.Screen);
    }
    for (const std::string& line : RemarksTagged(t, "screens"))
        for (const std::string& s : SplitList(line, ',')) {
            EXPECT_TRUE(screens.count(s)) << t.Where() << ": no screen \"" << s << "\"";
            found.push_back(s);
        }
    return found;
}

class TopicsFollowProgram : public ::testing::Test {
protected:
    void SetUp() override {
        screens = ProgramScreens();
        for (const char* file : kTexts) {
            std::vector<SourceTopic> t = ReadTopics(file);
            EXPECT_FALSE(t.empty()) << file << " not found (TENDRIL_SOURCE_DIR)";
            topics.insert(topics.end(), t.begin(), t.end());
        }
    }
    std::vector<std::string> ScreensOf(const SourceTopic& t) { return ScreensOfTopic(t, screens); }
    std::map<std::string, EntryTable> screens;
    std::vector<SourceTopic> topics;
};

// ---- Menu items -------------------------------------------------------------

bool StartsWithItem(const std::string& rest, const EntryTable& items) {
    return std::any_of(items.begin(), items.end(), [&](const NamedEntry& i) { return WordsAt(rest, 0, i.Name); });
}

bool EndsWithItem(const std::string& before, const EntryTable& items) {
    return std::any_of(items.begin(), items.end(), [&](const NamedEntry& i) { return EndsWithWords(before, i.Name); });
}

// The word that ends just before position at (blanks skipped), or "".
std::string WordBefore(const std::string& text, size_t at) {
    size_t end = at;
    while (end > 0 && text[end - 1] == ' ') --end;
    size_t start = end;
    while (start > 0 && text[start - 1] != ' ') --start;
    return text.substr(start, end - start);
}

bool Capitalised(const std::string& word) {
    return !word.empty() && std::isupper(static_cast<unsigned char>(word[0])) && word.back() != '.' &&
           word.back() != ':';
}

// "Misc Stuff, Change Book" names an item of a pulldown: what follows the
// comma, when it starts with a capital, must be one. ("All Plants, Tag List"
// and "NotePad, Work List" are lists, not paths: a capitalised word comes
// before the menu's name.)
void ExpectMenuPathsExist(const SourceTopic& t, const std::string& menu, const EntryTable& items) {
    const std::string text = t.Text(), lead = menu + ", ";
    for (size_t at = text.find(lead); at != std::string::npos; at = text.find(lead, at + 1)) {
        if (!WordsAt(text, at, menu) || Capitalised(WordBefore(text, at))) continue;
        const std::string rest = text.substr(at + lead.size());
        if (rest.empty() || !std::isupper(static_cast<unsigned char>(rest[0]))) continue;
        EXPECT_TRUE(StartsWithItem(rest, items))
            << t.Where() << ": \"" << lead << rest.substr(0, 30) << "...\" names no item of the " << menu << " menu";
    }
}

// "Change Book (Misc Stuff)", "UnTag All in the Plants menu" and "Hard Copy
// in Misc Stuff": the words before must end with an item of that menu.
void ExpectMenuPlacesExist(const SourceTopic& t, const std::string& menu, const EntryTable& items) {
    const std::string text = t.Text();
    std::vector<std::string> marks = {" (" + menu + ")", " (" + menu + " menu)", " in the " + menu + " menu"};
    if (menu == "Misc Stuff") marks.push_back(" in Misc Stuff");
    for (const std::string& mark : marks)
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1))
            EXPECT_TRUE(EndsWithItem(text.substr(0, at), items))
                << t.Where() << ": \"..." << Tail(text.substr(0, at), 30) << mark
                << "\" names no item of the " << menu << " menu";
}

TEST_F(TopicsFollowProgram, EveryMenuPathNamesAnItemOfThatMenu) {
    for (const SourceTopic& t : topics)
        for (const auto& [name, items] : screens) {
            if (name.size() < 5 || name.compare(name.size() - 5, 5, " menu") != 0 || name == "main menu") continue;
            const std::string menu = name.substr(0, name.size() - 5);
            ExpectMenuPathsExist(t, menu, items);
            ExpectMenuPlacesExist(t, menu, items);
        }
}

// ---- Entries of the topic's own place -----------------------------------------

// A topic kept for the context of one entry or item is about that entry: its
// title names it.
TEST_F(TopicsFollowProgram, ATopicOfAnEntrysContextIsTitledWithTheEntry) {
    int checked = 0;
    for (const SourceTopic& t : topics) {
        if (t.File != kHelpSource) continue;
        for (const std::string& key : t.Keys) {
            ContextPlace place;
            if (!PlaceOfContext(key, screens, place) || place.Entry == 0) continue;
            const std::string& name = screens.at(place.Screen)[place.Entry - 1].Name;
            EXPECT_TRUE(HoldsWords(t.Title, name))
                << t.Where() << ": the topic of " << key << " (" << place.Screen << ", " << name << ")";
            ++checked;
        }
    }
    EXPECT_GT(checked, 100) << "the contexts of the entries were not recognised";
}

// Every entry of the topic's places, for the letter checks.
std::vector<NamedEntry> EntriesOf(const std::vector<std::string>& places,
                                  const std::map<std::string, EntryTable>& screens) {
    std::vector<NamedEntry> all;
    for (const std::string& p : places) all.insert(all.end(), screens.at(p).begin(), screens.at(p).end());
    return all;
}

std::string PlacesText(const std::vector<std::string>& places) {
    std::string s;
    for (const std::string& p : places) s += (s.empty() ? "" : ", ") + p;
    return s.empty() ? "no place (add a \"## screens:\" remark)" : s;
}

// "Plant Name (P)", "Main Menu (M, or Esc)", "UnTag (the letter U)" and "the
// letter F runs Forward": an entry of that name with that hot letter on the
// topic's screens. "Press P" and "the letter E opens it": an entry of the
// topic's screens has the letter.
void ExpectHotLettersExist(const SourceTopic& t, const std::vector<std::string>& places,
                           const std::map<std::string, EntryTable>& screens) {
    const std::vector<NamedEntry> entries = EntriesOf(places, screens);
    const std::string text = t.Text();
    auto named = [&](const std::string& before, char letter) {
        return std::any_of(entries.begin(), entries.end(), [&](const NamedEntry& e) {
            return e.Letter == letter && EndsWithWords(TrimBlanks(before), e.Name);
        });
    };
    auto lettered = [&](char letter) {
        return std::any_of(entries.begin(), entries.end(), [&](const NamedEntry& e) { return e.Letter == letter; });
    };
    const std::regex afterName(R"(\((?:the letter )?([A-Z])[,)])");
    for (std::sregex_iterator m(text.begin(), text.end(), afterName), end; m != end; ++m)
        EXPECT_TRUE(named(m->prefix().str(), m->str(1)[0]))
            << t.Where() << ": \"..." << Tail(m->prefix().str(), 30) << m->str() << "\": no entry of that name with that letter on " << PlacesText(places);
    const std::regex runs(R"([Tt]he letter ([A-Z]) runs ((?:[A-Z][\w/]* ?)+))");
    for (std::sregex_iterator m(text.begin(), text.end(), runs), end; m != end; ++m)
        EXPECT_TRUE(named(m->str(2), m->str(1)[0])) << t.Where() << ": \"" << m->str() << "\" on " << PlacesText(places);
    const std::regex press(R"((?:[Pp]ress|[Tt]he letter) ([A-Z])\b(?!\w))");
    for (std::sregex_iterator m(text.begin(), text.end(), press), end; m != end; ++m)
        if (!places.empty() || t.File == kGuideSource)
            EXPECT_TRUE(lettered(m->str(1)[0])) << t.Where() << ": \"" << m->str() << "\": no entry of "
                                                << PlacesText(places) << " has the letter";
}

// "Print on the plant page or in the list": an entry of the view page (and
// of the plant list) with that name.
TEST_F(TopicsFollowProgram, EntriesNamedOnThePlantScreensAreThere) {
    const std::regex onPage(R"( on the plant page( or (?:in )?the (?:plant )?list)?)");
    int named = 0;
    for (const SourceTopic& t : topics) {
        const std::string text = t.Text();
        for (std::sregex_iterator m(text.begin(), text.end(), onPage), end; m != end; ++m) {
            const std::string before = text.substr(0, static_cast<size_t>(m->position()));
            if (!Capitalised(WordBefore(before, before.size()))) continue;
            ++named;
            std::vector<std::string> places = {"view page"};
            if ((*m)[1].matched) places.push_back("plant list");
            for (const std::string& p : places) {
                const EntryTable& entries = screens.at(p);
                EXPECT_TRUE(EndsWithItem(before, entries))
                    << t.Where() << ": \"..." << Tail(before, 30) << m->str() << "\": no such entry on the " << p;
            }
        }
    }
    EXPECT_GE(named, 3);
}

// A buffer of two lines, the first marked, the cursor inside a word of the
// second: every editing key does something to it.
EditorBuffer MarkedBuffer() {
    EditorBuffer b;
    b.LineCount = 10;
    b.WindowHeight = 4;
    b.Lines.assign(b.LineCount, BlankLine);
    b.Lines[0] = FitLine("first line of the text");
    b.Lines[1] = FitLine("second line of the text");
    b.MarkedLine = 1;
    b.CursorRow = 2;
    b.CursorColumn = 3;
    return b;
}

bool SameBuffer(const EditorBuffer& a, const EditorBuffer& b) {
    return a.Lines == b.Lines && a.CursorColumn == b.CursorColumn && a.CursorRow == b.CursorRow &&
           a.TopLine == b.TopLine && a.MarkedLine == b.MarkedLine && a.InsertMode == b.InsertMode;
}

// The Ctrl keys a topic of the editor names ("Ctrl N", "Ctrl Left/Right")
// are keys of the editor's key table: each changes the buffer.
TEST_F(TopicsFollowProgram, EveryCtrlKeyOfAnEditorTopicIsAnEditorKey) {
    const std::regex ctrl(R"(Ctrl ([A-Z])\b|Ctrl Left/Right)");
    std::set<std::string> keys;
    for (const SourceTopic& t : topics) {
        const std::vector<std::string> places = ScreensOf(t);
        const bool editor = std::find(t.Keys.begin(), t.Keys.end(), "Edit") != t.Keys.end() ||
                            std::find(places.begin(), places.end(), "editor") != places.end();
        if (!editor) continue;
        const std::string text = t.Text();
        for (std::sregex_iterator m(text.begin(), text.end(), ctrl), end; m != end; ++m) {
            std::vector<KeyCode> codes = {EditorKey::CtrlLeft, EditorKey::CtrlRight};
            if ((*m)[1].matched) codes = {static_cast<KeyCode>(m->str(1)[0] - 'A' + 1)};
            for (KeyCode code : codes) {
                EditorBuffer b = MarkedBuffer();
                ApplyEditorKey(b, code);
                EXPECT_FALSE(SameBuffer(b, MarkedBuffer())) << t.Where() << ": " << m->str() << " does nothing";
            }
            keys.insert(m->str());
        }
    }
    EXPECT_GE(keys.size(), 6u);
}

TEST_F(TopicsFollowProgram, EveryHotLetterATopicNamesIsThatOfAnEntryOfItsScreen) {
    for (const SourceTopic& t : topics) ExpectHotLettersExist(t, ScreensOf(t), screens);
}

// "The bar at the top offers Clear Slate, Save and Main Menu": every entry of
// the topic's screens that the sentence names is one of the top bar.
TEST_F(TopicsFollowProgram, WhatTheTopBarIsSaidToOfferIsOnTheTopBar) {
    const std::regex claim(R"([Bb]ar at the top (?:offers|holds|lists)([^.]*))");
    int claims = 0;
    for (const SourceTopic& t : topics) {
        const std::string text = t.Text();
        const std::vector<NamedEntry> entries = EntriesOf(ScreensOf(t), screens);
        for (std::sregex_iterator m(text.begin(), text.end(), claim), end; m != end; ++m, ++claims) {
            int named = 0;
            for (const NamedEntry& e : entries) {
                if (!HoldsWords(m->str(1), e.Name)) continue;
                ++named;
                EXPECT_EQ(e.Row, 2) << t.Where() << ": " << e.Name << " is not on the bar at the top";
            }
            EXPECT_GT(named, 0) << t.Where() << ": \"" << m->str() << "\" names no entry of "
                                << PlacesText(ScreensOf(t));
        }
    }
    EXPECT_GE(claims, 1);
}

// ---- Hot keys and switches --------------------------------------------------

// "F2 or Alt N", " F1, Alt H": the pair is one line of the Hot Keys box.
TEST_F(TopicsFollowProgram, EveryHotKeyPairIsALineOfTheHotKeysBox) {
    const std::regex pair(R"(\b(F\d+)(?:,| or| and) Alt ([A-Z])\b)");
    int pairs = 0;
    for (const SourceTopic& t : topics) {
        const std::string text = t.Text();
        for (std::sregex_iterator m(text.begin(), text.end(), pair), end; m != end; ++m, ++pairs) {
            const std::string alt = "Alt " + m->str(2), key = "[" + m->str(1) + "]";
            bool listed = false;
            for (const char* line : HotKeyLines())
                listed = listed || (std::string(line).find(alt) != std::string::npos &&
                                    std::string(line).find(key) != std::string::npos);
            EXPECT_TRUE(listed) << t.Where() << ": " << m->str() << " is not a hot key of the box";
        }
    }
    EXPECT_GE(pairs, 5);
}

// The switches of the list that "tendril ?" writes, from its lines
// "   NAME : what it does".
std::set<std::string> ListedSwitches() {
    std::set<std::string> names;
    const std::regex line(R"(^\s+([-+A-Z][-A-Z]+) : .*)");
    std::smatch m;
    for (const std::string& l : ParameterListLines())
        if (std::regex_match(l, m, line)) names.insert(m[1]);
    return names;
}

// A topic that says which switches '"tendril ?" lists' names exactly those.
TEST_F(TopicsFollowProgram, TheSwitchesSaidToBeListedAreThoseTheListHolds) {
    const std::set<std::string> listed = ListedSwitches();
    ASSERT_GE(listed.size(), 8u);
    int claims = 0;
    for (const SourceTopic& t : topics) {
        const std::string text = t.Text(), lead = "\"tendril ?\" lists";
        for (size_t at = text.find(lead); at != std::string::npos; at = text.find(lead, at + 1), ++claims) {
            size_t stop = text.find_first_of(".;", at + lead.size());
            const std::string claim = text.substr(at + lead.size(), stop - at - lead.size());
            std::set<std::string> named;
            const std::regex word(R"([-+]?[A-Z][-A-Z]{2,})");
            for (std::sregex_iterator m(claim.begin(), claim.end(), word), end; m != end; ++m) named.insert(m->str());
            EXPECT_EQ(named, listed) << t.Where() << ": \"" << lead << claim << "\"";
        }
    }
    EXPECT_GE(claims, 1);
}

// Categories a topic gives as a new book's are among the default ones.
TEST_F(TopicsFollowProgram, CategoriesGivenAsANewBooksAreItsDefaults) {
    const std::set<std::string> defaults(std::begin(DefaultCategories), std::end(DefaultCategories));
    int named = 0;
    for (const SourceTopic& t : topics)
        for (const std::string& line : RemarksTagged(t, "categories"))
            for (const std::string& c : SplitList(line, ',')) {
                ++named;
                EXPECT_TRUE(defaults.count(c)) << t.Where() << ": " << c << " is no category of a new book";
                EXPECT_TRUE(HoldsWords(t.Text(), c)) << t.Where() << ": the text does not name " << c;
            }
    EXPECT_GE(named, 1);
}

// ---- Search examples on the Sample Book ---------------------------------------

struct SearchExample {
    std::string Where;
    int Field = 0;  // as the field list numbers them
    std::string First, Second;
    int Finds = 0;
    std::vector<std::string> Including;
};

std::vector<std::string> QuotedTexts(const std::string& s) {
    std::vector<std::string> texts;
    const std::regex quoted("\"([^\"]*)\"");
    for (std::sregex_iterator m(s.begin(), s.end(), quoted), end; m != end; ++m) texts.push_back(m->str(1));
    return texts;
}

std::string Upper(std::string s) {
    for (char& c : s) c = SearchUpper(c);
    return s;
}

// "## example: Both Categories "shrub" and "shade" finds 3, including "Camellia""
bool ParseExample(const SourceTopic& t, const std::string& remark, const EntryTable& fields, SearchExample& e) {
    std::smatch m;
    if (!std::regex_match(remark, m, std::regex(R"re(([A-Za-z ]+?) "([^"]+)"(?: (and|or) "([^"]+)")? finds (\d+)(?:, including (.*))?)re")))
        return false;
    e.Where = t.Where();
    for (size_t f = 0; f < fields.size(); ++f)
        if (fields[f].Name == m.str(1)) e.Field = static_cast<int>(f + 1);
    const bool two = e.Field == kSearchBothCategories || e.Field == kSearchEitherCategory;
    const std::string joint = e.Field == kSearchBothCategories ? "and" : "or";
    if (e.Field == 0 || e.Field == kSearchTagList || two != m[3].matched || (two && m.str(3) != joint)) return false;
    e.First = m.str(2);
    e.Second = m.str(4);
    e.Finds = std::stoi(m.str(5));
    e.Including = QuotedTexts(m.str(6));
    return true;
}

// The examples a topic's text gives: a quoted text (or two, joined by "and"
// or "or") followed by "finds" or "gives", or following the name of a search
// field and a comma ('Work Task, "prune"').
std::vector<std::pair<std::string, std::string>> ExamplesInText(const std::string& text, const EntryTable& fields) {
    std::string names;
    for (const NamedEntry& f : fields) names += (names.empty() ? "" : "|") + f.Name;
    const std::string quoted = R"re("([^"]+)"(?: (?:and|or) "([^"]+)")?)re";
    const std::regex example("(?:" + quoted + " (?:finds|gives)\\b)|(?:(?:" + names + "), " + quoted + ")");
    std::vector<std::pair<std::string, std::string>> found;
    for (std::sregex_iterator m(text.begin(), text.end(), example), end; m != end; ++m)
        found.emplace_back(Upper(m->str(1) + m->str(3)), Upper(m->str(2) + m->str(4)));
    return found;
}

// An example written without quotes ("rose finds Rose") cannot be told from
// the words around it: the texts write every example quoted.
void ExpectNoUnquotedExample(const SourceTopic& t) {
    const std::string text = t.Text();
    const std::set<std::string> words = {"it", "that", "which", "search", "and", "also", "what", "one", "never"};
    const std::regex unquoted(R"((?:^|[ (])([a-z0-9][\w-]*|[A-Z][a-z]{2}:) finds\b)");
    for (std::sregex_iterator m(text.begin(), text.end(), unquoted), end; m != end; ++m)
        EXPECT_TRUE(words.count(m->str(1))) << t.Where() << ": \"" << m->str()
                                            << "\" reads as a search example: quote it and check it";
}

class SearchExamplesOnTheSampleBook : public testing_support::BookTest {
protected:
    void SetUp() override {
        BookTest::SetUp();
        ResetPlantLists();
        ResetSearch();
        const std::string source = ReadSourceFile("data/books/sample/plants.txt");
        ASSERT_FALSE(source.empty()) << "sample book source not found (TENDRIL_SOURCE_DIR)";
        ImportResult imported = ImportTaggedPlants(source);
        ASSERT_EQ(imported.Refused, 0);
        ASSERT_EQ(imported.Added, 50);
        fields = ProgramScreens().at("search fields");
    }

    struct Watcher : SearchWatcher {
        bool AfterPlant(int32_t, int32_t) override { return true; }
    };

    // The names of the plants the search selects, as the search screen runs it.
    std::vector<std::string> Run(const SearchExample& e) {
        SearchText(e.Field, 0) = ToDisplayForm(e.First, kSearchTextWidth);
        if (!e.Second.empty()) SearchText(e.Field, 1) = ToDisplayForm(e.Second, kSearchTextWidth);
        Watcher watcher;
        RunSearch(PrepareSearch(e.Field), watcher);
        std::vector<std::string> names;
        for (int i = 0; i < SearchList.Count; ++i) names.push_back(TrimBlanks(SearchList.Entries[i].Name));
        return names;
    }

    EntryTable fields;
};

TEST_F(SearchExamplesOnTheSampleBook, EveryExampleFindsWhatItsTopicSays) {
    int examples = 0;
    for (const char* file : kTexts)
        for (const SourceTopic& t : ReadTopics(file)) {
            std::multiset<std::pair<std::string, std::string>> checked;
            for (const std::string& remark : RemarksTagged(t, "example")) {
                SearchExample e;
                if (!ParseExample(t, remark, fields, e)) {
                    ADD_FAILURE() << t.Where() << ": cannot read \"## example: " << remark << "\"";
                    continue;
                }
                ++examples;
                checked.emplace(Upper(e.First), Upper(e.Second));
                std::vector<std::string> found = Run(e);
                EXPECT_EQ(static_cast<int>(found.size()), e.Finds) << e.Where << ": " << remark;
                for (const std::string& name : e.Including)
                    EXPECT_NE(std::find(found.begin(), found.end(), name), found.end()) << e.Where << ": " << remark;
            }
            std::multiset<std::pair<std::string, std::string>> given;
            for (const auto& ex : ExamplesInText(t.Text(), fields)) given.insert(ex);
            std::string list;
            for (const auto& [a, b] : given) list += " \"" + a + (b.empty() ? "" : "\"/\"" + b) + "\"";
            EXPECT_EQ(given, checked) << t.Where() << ": the examples of the text (" << list
                                      << " ) and its \"## example:\" lines differ";
            ExpectNoUnquotedExample(t);
        }
    EXPECT_GE(examples, 8);
}

}  // namespace
