// The search that fills the Search List: the ten search texts kept for the
// whole run, the rules by which a plant matches a search field, the walk over
// the book, and loading the Tag List onto the Search List. Screen-free: the
// search screen shows the counts and asks the questions through a watcher.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The search fields, numbered as the field list shows them.
enum SearchField : int {
    kSearchName = 1,
    kSearchDescription = 2,
    kSearchZone = 3,
    kSearchReference = 4,
    kSearchWorkTask = 5,
    kSearchCategory = 6,
    kSearchBothCategories = 7,
    kSearchEitherCategory = 8,
    kSearchTagList = 9,
};
constexpr int kSearchFieldCount = 9;
constexpr int kSearchTextWidth = 16;

// The search texts in display form (16 characters, blanks as FillChar): one
// each for fields 1 to 6, two each for fields 7 and 8; and the chosen field.
struct SearchStateRecord {
    std::array<std::string, 10> Texts;
    int ChosenField = kSearchName;
};
extern SearchStateRecord SearchState;

// Every text sixteen FillChars, field 1 chosen (the start of the run).
void ResetSearch();
// The text of a field: which 0 the first, 1 the second (fields 7 and 8).
std::string& SearchText(int field, int which = 0);

// A search made ready: the texts as matching compares them, in upper case.
// For fields 1 to 5 trailing blanks are gone (an empty text matches nothing);
// category texts keep all sixteen characters.
struct SearchRequest {
    int Field = kSearchName;
    std::string First;
    std::string Second;
};
SearchRequest PrepareSearch(int field);

// The letters a to z in upper case, every other character as it is.
char SearchUpper(char c);
// Whether text holds needle (already in upper case), letters compared
// without regard to case; an empty needle is held by nothing.
bool HoldsText(std::string_view text, std::string_view needle);
// Whether one of six categories, in upper case and filled with blanks to 16
// characters, equals the text (16 characters, upper case).
bool HoldsCategory(const std::array<std::string_view, 6>& categories, std::string_view text);

// What the search screen does between plants: shows the counts, and when a
// key has been pressed asks whether to go on. Returns false to stop.
class SearchWatcher {
public:
    virtual bool AfterPlant(int32_t searched, int32_t selected) = 0;

protected:
    ~SearchWatcher() = default;
};

enum class SearchEnd { Complete, Full, Stopped };
struct SearchResult {
    SearchEnd End = SearchEnd::Complete;
    int32_t Searched = 0;
    int32_t Selected = 0;
};

// Clears the Search List and walks the book (the Search List must be OFF)
// from its first plant in name order, adding every plant that matches, until
// the walk is back at the first plant, the Search List is full (the caller
// says so: End is Full) or the watcher stops it. The Search List is left OFF.
SearchResult RunSearch(const SearchRequest& request, SearchWatcher& watcher);

// The Tag List's 20 entries (empty ones too) into the first 20 Search List
// slots; the entry count becomes the number of the last entry holding a
// plant, and the list is switched ON.
void LoadTagListOntoSearchList();
