#include "db/page_stack.h"

#include <cstring>

#include "db/engine.h"

namespace db {

PageSlot PageStack[kPageSlots];
uint16_t PageMap[kPageSlots];

namespace {

void TouchSlot(int s) {
    int at = 0;
    while (at < kPageSlots && PageMap[at] != s) ++at;
    for (; at + 1 < kPageSlots; ++at) PageMap[at] = PageMap[at + 1];
    PageMap[kPageSlots - 1] = static_cast<uint16_t>(s);
}

// Draws the items together to the disk form of a key length, in place.
void PackPage(PageSlot* s, int keyLength) {
    if (keyLength == kMaxKeyLength) return;
    int itemSize = keyLength + 9;
    for (int i = 1; i <= kMaxItems; ++i) std::memmove(s->image + 5 + (i - 1) * itemSize, Item(s, i), itemSize);
}

// Spreads the items of a page read in disk form to the memory form.
void UnpackPage(PageSlot* s, int keyLength) {
    if (keyLength == kMaxKeyLength) return;
    int itemSize = keyLength + 9;
    for (int i = kMaxItems; i >= 1; --i) std::memmove(Item(s, i), s->image + 5 + (i - 1) * itemSize, itemSize);
}

void WriteBack(PageSlot* s) {
    PackPage(s, s->owner->KeyLength);
    WriteRecord(*s->owner, s->pageNumber, s->image);
    s->dirty = false;
}

// The least recently used slot, written back first if dirty.
int TakeLeastRecentSlot() {
    int s = PageMap[0];
    PageSlot* slot = &PageStack[s];
    if (slot->dirty && slot->owner) WriteBack(slot);
    return s;
}

// A child past the end of the file is not damage found here: fetching it is
// a read past the end, the read error of the file.
bool ValidChild(int32_t child, int32_t self) { return child >= 1 && child != self; }

// A page read from disk is used only when every value it holds is in range:
// the item count, each key's length, and the children (all 0 in a leaf, all
// inside the file in an inner page).
bool PageIsSound(const IndexFile& x, const PageSlot* s, int32_t n) {
    int count = ItemCount(s);
    if (count > kMaxItems) return false;
    bool leaf = LeftChild(s) == 0;
    if (!leaf && !ValidChild(LeftChild(s), n)) return false;
    for (int i = 1; i <= count; ++i) {
        const uint8_t* item = Item(s, i);
        if (item[8] > x.KeyLength) return false;
        int32_t child = ItemChildRef(item);
        if (leaf ? child != 0 : !ValidChild(child, n)) return false;
    }
    return true;
}

}  // namespace

void ResetPageStack() {
    std::memset(PageStack, 0, sizeof PageStack);
    for (int i = 0; i < kPageSlots; ++i) {
        PageStack[i].owner = nullptr;
        PageMap[i] = static_cast<uint16_t>(i);
    }
}

int CompareWithItem(const std::string& key, int32_t ref, const uint8_t* item, bool duplicates) {
    size_t itemLength = ItemKeyLength(item);
    size_t common = key.size() < itemLength ? key.size() : itemLength;
    int c = std::memcmp(key.data(), item + 9, common);
    if (c != 0) return c;
    if (key.size() != itemLength) return key.size() < itemLength ? -1 : 1;
    if (!duplicates) return 0;
    int32_t other = ItemDataRef(item);
    return ref < other ? -1 : ref > other ? 1 : 0;
}

PageSlot* FetchPage(IndexFile& x, int32_t n) {
    if (n < 1) FailDb(kDbDamagedFile);
    if (n >= x.RecordTotal) FailDb(kDbReadFailed);  // a page past the end of the file
    for (int s = 0; s < kPageSlots; ++s) {
        PageSlot* slot = &PageStack[s];
        if (slot->owner == &x && slot->pageNumber == n) {
            TouchSlot(s);
            return slot;
        }
    }
    int s = TakeLeastRecentSlot();
    PageSlot* slot = &PageStack[s];
    slot->owner = nullptr;
    ReadRecord(x, n, slot->image);
    UnpackPage(slot, x.KeyLength);
    if (!PageIsSound(x, slot, n)) FailDb(kDbDamagedFile);
    slot->owner = &x;
    slot->pageNumber = n;
    slot->dirty = false;
    TouchSlot(s);
    return slot;
}

PageSlot* AllocatePage(IndexFile& x, int32_t& n) {
    int s = TakeLeastRecentSlot();
    PageSlot* slot = &PageStack[s];
    slot->owner = nullptr;
    ReserveRecord(x, n);
    slot->owner = &x;
    slot->pageNumber = n;
    slot->dirty = false;
    TouchSlot(s);
    return slot;
}

void ReleasePage(PageSlot* s) {
    FreeRecord(*s->owner, s->pageNumber);
    s->owner = nullptr;
    s->dirty = false;
}

void FlushPages(IndexFile& x) {
    for (int s = 0; s < kPageSlots; ++s) {
        PageSlot* slot = &PageStack[s];
        if (slot->owner != &x) continue;
        if (slot->dirty) WriteBack(slot);
        slot->owner = nullptr;
    }
    x.RootRef = x.TreeRoot;
}

}  // namespace db
