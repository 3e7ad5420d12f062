/*
 * Keeps both plant lists as fixed arrays in global records that callers share, filled from the
 * front. Removing a plant closes the gap behind it, so the used entries stay together. The Tag
 * List also converts to and from its file image, while the Search List adds a count and a 1-based
 * position that adding, removing, stepping and locating all move.
 */
#include "book/plant_lists.h"

#include "book/records.h"
#include "platform/byte_layout.h"

TagListRecord TagList;
SearchListRecord SearchList;

namespace {

constexpr size_t kTagEntrySize = 55;
constexpr int kForward = 12;
constexpr int kBackward = 13;

// The empty-list answer of the walks.
const PlantListEntry kEmptyAnswer{0, "EMPTY"};

// The name is cut to the 50 characters the file's field holds, so a longer name passed to
// SearchListLocate finds no match.
PlantListEntry EntryOf(int32_t recordNumber, const std::string& name) {
    return PlantListEntry{recordNumber, name.substr(0, kListNameWidth)};
}

// Takes out entry i (0-based) of the first count entries; the rest move up.
template <size_t N>
void CloseGap(std::array<PlantListEntry, N>& entries, size_t i, size_t count) {
    // With i = 1 and count = 4, entries 2 and 3 move to 1 and 2, and entry 3 is blanked. Needs i
    // below count.
    for (; i + 1 < count; ++i) entries[i] = entries[i + 1];
    entries[count - 1] = PlantListEntry{};
}

}  // namespace

bool IsTagged(int32_t recordNumber) {
    for (const PlantListEntry& e : TagList.Entries)
        if (e.RecordNumber == recordNumber) return true;
    return false;
}

ListOutcome TagPlant(int32_t recordNumber, const std::string& name) {
    if (IsTagged(recordNumber)) return ListOutcome::AlreadyTagged;
    for (PlantListEntry& e : TagList.Entries) {
        if (e.RecordNumber == 0) {
            e = EntryOf(recordNumber, name);
            return ListOutcome::Done;
        }
    }
    return ListOutcome::TagListFull;
}

ListOutcome UntagPlant(int32_t recordNumber) {
    if (!IsTagged(recordNumber)) return ListOutcome::NotTagged;
    for (size_t i = kTagListSize; i-- > 0;) {
        if (TagList.Entries[i].RecordNumber == recordNumber) {
            CloseGap(TagList.Entries, i, kTagListSize);
            break;
        }
    }
    return ListOutcome::Done;
}

void ClearTagList() { TagList = TagListRecord{}; }

// Looking at the first entry is enough because tagging takes the lowest empty entry and untagging
// leaves no gap.
bool TagListEmpty() { return TagList.Entries[0].RecordNumber == 0; }

int TaggedCount() {
    int n = 0;
    for (const PlantListEntry& e : TagList.Entries)
        if (e.RecordNumber != 0) ++n;
    return n;
}

std::vector<uint8_t> TagListImage() {
    std::vector<uint8_t> image(kTagListFileSize, 0);
    for (size_t i = 0; i < kTagListSize; ++i) {
        uint8_t* entry = &image[i * kTagEntrySize];
        PutInt32(entry, TagList.Entries[i].RecordNumber);
        PutString(entry + 4, kListNameWidth, TagList.Entries[i].Name);
    }
    return image;
}

void TagListFromImage(const uint8_t* data, size_t size) {
    // An entry is read only when all its 55 bytes are there: 120 bytes give two entries, as the
    // third would end at 165.
    for (size_t i = 0; i < kTagListSize && (i + 1) * kTagEntrySize <= size; ++i) {
        const uint8_t* entry = data + i * kTagEntrySize;
        TagList.Entries[i].RecordNumber = GetInt32(entry);
        TagList.Entries[i].Name = GetString(entry + 4, kListNameWidth);
    }
}

void ClearSearchList() {
    // On keeps its value here; ResetPlantLists is what turns it off.
    SearchList.Entries.fill(PlantListEntry{});
    SearchList.Count = 0;
    SearchList.Position = 0;
}

ListOutcome AddToSearchList(int32_t recordNumber, const std::string& name) {
    if (SearchList.Position < kSearchListSize) {
        ++SearchList.Position;
        ++SearchList.Count;
        // The plant goes into the slot after Position, not after Count, so it is appended only
        // while the two are equal, as they are after ClearSearchList.
        SearchList.Entries[SearchList.Position - 1] = EntryOf(recordNumber, name);
    }
    return SearchList.Position == kSearchListSize ? ListOutcome::SearchListFull : ListOutcome::Done;
}

bool InSearchList(int32_t recordNumber) {
    for (int i = 0; i < SearchList.Count; ++i)
        if (SearchList.Entries[i].RecordNumber == recordNumber) return true;
    return false;
}

void RemoveFromSearchList(int32_t recordNumber) {
    for (int i = SearchList.Count; i-- > 0;) {
        if (SearchList.Entries[i].RecordNumber == recordNumber) {
            CloseGap(SearchList.Entries, static_cast<size_t>(i), SearchList.Count);
            --SearchList.Count;
            // When the current plant is removed, the next one moves into its slot. With none after
            // it, the position falls back to the new last slot, or to 0 once the list is empty.
            if (SearchList.Position > SearchList.Count) SearchList.Position = SearchList.Count;
            return;
        }
    }
}

bool SearchListOn() { return SearchList.On; }

bool SearchListEmpty() { return SearchList.Count == 0; }

const PlantListEntry& SearchListFirst() {
    SearchList.Position = 1;
    return SearchList.Entries[0];
}

const PlantListEntry& SearchListStep(int direction) {
    if (SearchList.Count == 0) return kEmptyAnswer;
    uint16_t& p = SearchList.Position;
    // Paging wraps round: with 3 plants, forward from 3 gives 1 and backward from 1 gives 3. From
    // 0, forward gives the first and backward the last.
    if (direction == kForward) p = (p >= SearchList.Count) ? 1 : p + 1;
    if (direction == kBackward) p = (p <= 1) ? SearchList.Count : p - 1;
    // Catches a position of 0 when the direction is neither 12 nor 13.
    if (p < 1 || p > SearchList.Count) p = 1;
    return SearchList.Entries[p - 1];
}

void SearchListLocate(const std::string& name, int32_t recordNumber) {
    for (int i = SearchList.Count; i-- > 0;) {
        const PlantListEntry& e = SearchList.Entries[i];
        if (e.Name == name && e.RecordNumber == recordNumber) {
            SearchList.Position = static_cast<uint16_t>(i + 1);
            return;
        }
    }
    // Without a match on both name and number, the position goes to the last plant, or to 0 in an
    // empty list.
    SearchList.Position = SearchList.Count;
}

void ResetPlantLists() {
    TagList = TagListRecord{};
    SearchList = SearchListRecord{};
}
