// The two lists of plants kept in memory: the Tag List (20 entries, kept in
// the book's Tag List file) and the Search List (300 entries, in memory only).
// While the Search List is ON the plant walks take their answers from it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kTagListSize = 20;
constexpr int kSearchListSize = 300;
constexpr size_t kListNameWidth = 50;
// The name of an empty entry: a blank line of 47 spaces.
inline const std::string EmptyEntryName(47, ' ');

struct PlantListEntry {
    int32_t RecordNumber = 0;
    std::string Name = EmptyEntryName;
};

struct TagListRecord {
    std::array<PlantListEntry, kTagListSize> Entries;  // Entries[0] is entry 1
};
extern TagListRecord TagList;

struct SearchListRecord {
    std::array<PlantListEntry, kSearchListSize> Entries;  // Entries[0] is slot 1
    uint16_t Count = 0;
    uint16_t Position = 0;  // the slot that paging is on; 0 before the first step
    bool On = false;
};
extern SearchListRecord SearchList;

// What a list operation did. The lists show nothing themselves: the screen
// that asked gives the refusal its short beep or its message (the plant
// screens do it with ShowListOutcome).
enum class ListOutcome : uint8_t {
    Done,
    AlreadyTagged,   // a short beep
    NotTagged,       // a short beep
    TagListFull,     // "Tag List is full"
    SearchListFull,  // "Search List is full"
};

// Tag List.
bool IsTagged(int32_t recordNumber);
// A tagged plant gives AlreadyTagged and changes nothing; otherwise the lowest
// empty entry takes it, and with none empty the answer is TagListFull.
ListOutcome TagPlant(int32_t recordNumber, const std::string& name);
// A plant that is not tagged gives NotTagged; otherwise its last entry is
// taken out and the entries after it move up.
ListOutcome UntagPlant(int32_t recordNumber);
void ClearTagList();
bool TagListEmpty();
int TaggedCount();

// The Tag List file: 20 entries of 55 bytes, 1100 bytes in all.
constexpr uint32_t kTagListFileSize = 1100;
std::vector<uint8_t> TagListImage();
// Fills the Tag List from a file image of 1100 bytes; a shorter image fills
// the entries it holds in full and leaves the rest as they were.
void TagListFromImage(const uint8_t* data, size_t size);

// Search List.
void ClearSearchList();
// Adds the plant while fewer than 300 are in; SearchListFull whenever the
// position is 300 afterwards, whether or not this plant went in.
[[nodiscard]] ListOutcome AddToSearchList(int32_t recordNumber, const std::string& name);
bool InSearchList(int32_t recordNumber);
void RemoveFromSearchList(int32_t recordNumber);
bool SearchListOn();
bool SearchListEmpty();

// The Search List's answers to the plant walks while it is ON.
const PlantListEntry& SearchListFirst();
// direction 12 forward, 13 backward, anything else stays.
const PlantListEntry& SearchListStep(int direction);
void SearchListLocate(const std::string& name, int32_t recordNumber);

// Both lists back to their start-up state (tests start clean).
void ResetPlantLists();
