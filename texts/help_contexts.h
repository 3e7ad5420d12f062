// Every help context the program can set, in one table: what F1 can ask the
// Help text for. ("Alt_Q" and "Alt_S" are in force only around their Yes/No
// question, which shows the topic "Search"; they keep topics of their own
// for any screen that reads a key under them.) The shipped Help text has
// a topic of its own for each (its tests check that none falls back to the
// first topic).
//
// Not listed, because F1 never looks them up: the context followed by "H"
// (the Help box itself waits without hot keys), the key of one character 0
// (welcome, Hot Keys, Book Data and Please Wait boxes), and the keys a
// screen puts in force only until it draws its bar ("2300*", the empty key
// of the plant screens' first push).
#pragma once

#include <vector>

struct HelpContextEntry {
    const char* Key;
    const char* Where;
};

const std::vector<HelpContextEntry>& HelpContextTable();
