// The viewers of the topic texts: the Help box on the current help context,
// the scrolling topic window of the Quick Guide and the Tips & Hints, the
// Quick Guide list with its print entry, and the Tips & Hints of the open
// book (loaded when the book opens, their titles filling the pulldown).
#pragma once

#include <string>
#include <vector>

#include "texts/topic_text.h"
#include "ui/keys.h"

// The Help viewer on HelpContext (F1, Alt H, the Help entries, the editor's
// "[ F1 - Commands ]").
void ShowHelp();
// Topic n of a Quick Guide or Tips & Hints text in the scrolling window.
void ShowTopic(TopicText& text, int n);
// Topic n of the book's Tips & Hints, from the Tips & Hints pulldown.
void ShowTipsTopic(int n);
// The Quick Guide list (Misc Stuff, Quick Guide).
void QuickGuide();

// The book in slot 1 opened; tipsFile is its Tips & Hints file.
void TipsOpened(const std::string& tipsFile);
// The book in slot 1 is closing: its Tips & Hints go, and the pulldown empties.
void TipsClosed();
// EnsureMemory's unloading, keeping the menu's record of the Tips in step.
void DropOptionalTexts();
bool HelpTextInMemory();

// The Quick Guide lines the printout covers: line 1 up to the line before
// the print entry's header line. Loads the Quick Guide on demand; empty
// when it cannot.
std::vector<std::string> QuickGuidePrintLines();

// The entries of the Quick Guide list: their topic numbers (the print entry
// last) and how many there are, at most the list's 17.
std::vector<int> QuickGuideListTopics(const TopicText& text);

// New top line of a 20-line scrolling window over lines first to last after
// a key (the topic window and the About box scroll alike).
int ScrollTopicTop(KeyCode key, int top, int first, int last);

// The Tips & Hints pulldown filled from a loaded text's titles.
void FillTipsPulldown(const TopicText& text);
