/*
 * Creates, opens and closes B-tree index files, and searches and walks their entries. The current
 * position is the search path: one page and item per level from the root down, where item 0 stands
 * for the page's left child. FindExactKey builds the path, NextEntry and PreviousEntry move it,
 * and PathDepth 0 means no position, from which a walk starts at either end. DbOk tells whether an
 * entry was found. Pages come from the shared page stack, so changed ones reach the file when
 * FlushPages runs.
 */
#include "db/index_file.h"

#include "db/engine.h"
#include "db/page_stack.h"

namespace db {

namespace {

// Shortens the caller's own string, so after a search the caller holds the cut key.
void CutKey(const IndexFile& x, std::string& key) {
    if (key.size() > x.KeyLength) key.resize(x.KeyLength);
}

void ClearIndexFile(IndexFile& x) { x = IndexFile{}; }

PathEntry& Deepest(IndexFile& x) { return x.SearchPath[x.PathDepth]; }

// One level deeper on the search path; a path longer than any sound tree
// means the pages form a cycle.
PathEntry& Deeper(IndexFile& x) {
    // Tested before the step: the last valid index of SearchPath is kMaxTreeDepth, and one more
    // level would write past the array.
    if (x.PathDepth >= kMaxTreeDepth) FailDb(kDbDamagedFile);
    ++x.PathDepth;
    return Deepest(x);
}

void ReturnItem(const PageSlot* s, int i, int32_t& d, std::string& key) {
    const uint8_t* item = Item(s, i);
    d = ItemDataRef(item);
    key = ItemKey(item);
}

// The position names an item of its page; a page that holds fewer is damage.
void CheckPosition(const IndexFile& x, const PageSlot* s) {
    if (x.SearchPath[x.PathDepth].item > ItemCount(s)) FailDb(kDbDamagedFile);
}

}  // namespace

int CompareKeys(const std::string& key1, const std::string& key2, int32_t ref1, int32_t ref2, bool duplicates) {
    int c = key1.compare(0, std::string::npos, key2);
    // std::string compares char_traits<char>, which orders bytes as unsigned.
    if (c != 0) return c < 0 ? -1 : 1;
    if (!duplicates) return 0;
    return ref1 < ref2 ? -1 : ref1 > ref2 ? 1 : 0;
}

void CreateIndexFile(IndexFile& x, const std::string& name, int keyLength, bool duplicates) {
    ClearIndexFile(x);
    int size = PageSize(keyLength);
    DbError = static_cast<int16_t>(detail::CreateFileWithUnit(x, name, size));
    if (keyLength > kMaxKeyLength || keyLength < 0) DbError = kDbKeyTooLong;
    ReportDbError();
    x.FirstFree = -1;
    x.RecordSize = static_cast<uint16_t>(size);
    x.RootRef = 0;
    detail::WriteHeader(x);
    detail::WriteHeldRecords(x);  // a new file is its header record, on disk at once
    // The header is record 0 and counts here, so the first tree page can be number 1 and 0 is free
    // to mean "no page".
    x.RecordTotal = 1;
    DbOk = true;
    x.AllowDuplicates = duplicates;
    x.KeyLength = static_cast<uint8_t>(keyLength);
}

void OpenIndexFile(IndexFile& x, const std::string& name, int keyLength, bool duplicates, const LoggedRecords* view) {
    ClearIndexFile(x);
    int size = PageSize(keyLength);
    int rc = detail::OpenFileWithUnit(x, name, size, view);
    DbError = static_cast<int16_t>(rc);
    DbOk = (rc == 0);
    // A failed open is left to the caller in DbError and DbOk; the faults found after this point
    // are raised instead.
    if (!DbOk) return;
    if (keyLength > kMaxKeyLength || keyLength < 0) FailDb(kDbKeyTooLong);
    detail::ReadHeader(x, size, kDbPageSizeMismatch);
    if (x.RecordSize != size) FailDb(kDbPageSizeMismatch);
    if (!view) detail::DropPartialRecord(x);
    detail::CheckHeaderAndFreeChain(x, true);
    x.AllowDuplicates = duplicates;
    x.KeyLength = static_cast<uint8_t>(keyLength);
    // TreeRoot is the working root; FlushPages copies it back to RootRef, the header's value.
    x.TreeRoot = x.RootRef;
    x.PathDepth = 0;
}

void CloseIndexFile(IndexFile& x) {
    // Flushing must come first: it writes dirty pages through the still open record file, and
    // frees the slots that hold the address of x.
    FlushPages(x);
    CloseRecordFile(x);
}

void CommitIndexFile(IndexFile& x) {
    FlushPages(x);
    CommitRecordFile(x);
}

// Binary search in each page, descending until a match or a leaf's 0 child. Items are compared
// with data reference 0, not with d. With duplicates allowed, an item with an equal key and a
// positive reference therefore counts as greater: the search misses and stops just before the
// first such entry, where FindKeyAtLeast picks it up through NextEntry.
void FindExactKey(IndexFile& x, int32_t& d, std::string& key) {
    CutKey(x, key);
    DbOk = false;
    x.PathDepth = 0;
    int32_t p = x.TreeRoot;
    while (p != 0 && !DbOk) {
        PathEntry& e = Deeper(x);
        e.page = p;
        const PageSlot* s = FetchPage(x, p);
        int l = 1, r = ItemCount(s), k = 0;
        do {
            k = (l + r) / 2;
            if (l > r) break;  // an empty page
            int c = CompareWithItem(key, 0, Item(s, k), x.AllowDuplicates);
            if (c <= 0) r = k - 1;
            if (c >= 0) l = k + 1;
        } while (r >= l);
        // A match moves both bounds and leaves them 2 apart, a miss 1. With keys B, D, F,
        // searching D gives k = 2, then r = 1 and l = 3. Searching E ends with l = 3 and r = 2, so
        // the search goes down the child of item 2.
        if (l - r > 1) {
            d = ItemDataRef(Item(s, k));
            r = k;
            DbOk = true;
        }
        p = ChildAt(s, r);
        e.item = r;
    }
    // After a miss the position must rest on the last entry below the key. Levels at item 0 have
    // none, so they are dropped; if no level is left, the key precedes every entry and NextEntry
    // will start at the first.
    if (!DbOk && x.PathDepth > 0) {
        while (x.PathDepth > 1 && Deepest(x).item == 0) --x.PathDepth;
        if (Deepest(x).item == 0) x.PathDepth = 0;
    }
}

void FindKeyAtLeast(IndexFile& x, int32_t& d, std::string& key) {
    FindExactKey(x, d, key);
    if (!DbOk) NextEntry(x, d, key);
}

void NextEntry(IndexFile& x, int32_t& d, std::string& key) {
    int32_t p = x.TreeRoot;
    const PageSlot* s = nullptr;
    if (x.PathDepth != 0) {
        s = FetchPage(x, Deepest(x).page);
        CheckPosition(x, s);
        p = ChildAt(s, Deepest(x).item);
    }
    while (p != 0) {
        PathEntry& e = Deeper(x);
        e = PathEntry{p, 0};
        s = FetchPage(x, p);
        p = LeftChild(s);
    }
    if (x.PathDepth > 0) {
        // A page used up to its last item sends the walk to its parent, whose item is the one
        // before the child just left; the step to item + 1 below gives the next entry.
        while (x.PathDepth > 1 && Deepest(x).item == ItemCount(s)) {
            --x.PathDepth;
            s = FetchPage(x, Deepest(x).page);
            CheckPosition(x, s);
        }
        PathEntry& e = Deepest(x);
        if (e.item < ItemCount(s)) {
            ++e.item;
            ReturnItem(s, e.item, d, key);
        } else {
            x.PathDepth = 0;
        }
    }
    DbOk = (x.PathDepth != 0);
}

void PreviousEntry(IndexFile& x, int32_t& d, std::string& key) {
    int32_t p = x.TreeRoot;
    const PageSlot* s = nullptr;
    if (x.PathDepth != 0) {
        PathEntry& e = Deepest(x);
        s = FetchPage(x, e.page);
        CheckPosition(x, s);
        if (e.item == 0) FailDb(kDbDamagedFile);  // a position never rests before item 1
        // The entries just before item i lie in the child of item i - 1, so the item steps back
        // first and the descent then follows the last child of each page.
        --e.item;
        p = ChildAt(s, e.item);
    }
    while (p != 0) {
        s = FetchPage(x, p);
        PathEntry& e = Deeper(x);
        e = PathEntry{p, ItemCount(s)};
        p = ChildAt(s, ItemCount(s));
    }
    if (x.PathDepth > 0) {
        // No further step is needed after climbing: the parent's item is itself the entry before
        // the child just left. From item 1 of a leaf under parent item 3, the result is parent
        // item 3.
        while (x.PathDepth > 1 && Deepest(x).item == 0) {
            --x.PathDepth;
            s = FetchPage(x, Deepest(x).page);
            CheckPosition(x, s);
        }
        PathEntry& e = Deepest(x);
        if (e.item > 0) {
            ReturnItem(s, e.item, d, key);
        } else {
            x.PathDepth = 0;
        }
    }
    DbOk = (x.PathDepth != 0);
}

void ResetPosition(IndexFile& x) { x.PathDepth = 0; }

int32_t IndexFileSize(const IndexFile& x, int keyLength) {
    // The page size comes from the argument, not from x.KeyLength, so it must match the file: for
    // 16 characters, 46 * 16 + 419 = 1155 bytes per record.
    uint32_t size = static_cast<uint32_t>(kMaxItems * keyLength + 419) * static_cast<uint32_t>(RecordCount(x));
    return static_cast<int32_t>(size);
}

}  // namespace db
