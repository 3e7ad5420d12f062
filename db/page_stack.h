// The page cache shared by all index files: 24 slots, each holding one page in
// its widest (memory) form, replaced least recently used first. The PageMap
// lists the slots from least to most recently used.
//
// Memory form: item i at 5 + (i - 1) x 59 whatever the key length; pages are
// unpacked after reading and packed in place before writing, so that every
// byte written, meaningless ones included, is what this layout produces.
#pragma once

#include <cstdint>
#include <string>

#include "db/index_file.h"

namespace db {

constexpr int kPageSlots = 24;
constexpr int kItemImage = 59;
constexpr int kPageImage = 5 + kMaxItems * kItemImage;  // 2719

struct PageSlot {
    uint8_t image[kPageImage];
    IndexFile* owner;
    int32_t pageNumber;
    bool dirty;
};

extern PageSlot PageStack[kPageSlots];
extern uint16_t PageMap[kPageSlots];

void ResetPageStack();

PageSlot* FetchPage(IndexFile& x, int32_t n);
PageSlot* AllocatePage(IndexFile& x, int32_t& n);
inline void MarkPageDirty(PageSlot* s) { s->dirty = true; }
void ReleasePage(PageSlot* s);
void FlushPages(IndexFile& x);

// Fields of a page image in memory form; items are 1-based.
inline int ItemCount(const PageSlot* s) { return s->image[0]; }
inline void SetItemCount(PageSlot* s, int n) { s->image[0] = static_cast<uint8_t>(n); }
inline int32_t LeftChild(const PageSlot* s) { return GetInt32(s->image + 1); }
inline void SetLeftChild(PageSlot* s, int32_t p) { PutInt32(s->image + 1, p); }
inline uint8_t* Item(PageSlot* s, int i) { return s->image + 5 + (i - 1) * kItemImage; }
inline const uint8_t* Item(const PageSlot* s, int i) { return s->image + 5 + (i - 1) * kItemImage; }
inline int32_t ItemDataRef(const uint8_t* item) { return GetInt32(item); }
inline int32_t ItemChildRef(const uint8_t* item) { return GetInt32(item + 4); }
inline void SetItemChildRef(uint8_t* item, int32_t p) { PutInt32(item + 4, p); }
inline int ItemKeyLength(const uint8_t* item) { return item[8] > kMaxKeyLength ? kMaxKeyLength : item[8]; }
inline std::string ItemKey(const uint8_t* item) {
    return std::string(reinterpret_cast<const char*>(item + 9), ItemKeyLength(item));
}
// Child R of a page: LeftChild for 0, else the ChildRef of item R.
inline int32_t ChildAt(const PageSlot* s, int r) { return r == 0 ? LeftChild(s) : ItemChildRef(Item(s, r)); }

// Compares a search key with an item's key and data reference.
int CompareWithItem(const std::string& key, int32_t ref, const uint8_t* item, bool duplicates);

}  // namespace db
