// Inserting and removing entries: full pages split around their middle item,
// pages that fall below half full borrow from or merge with a sibling.
#include <cstring>

#include "db/engine.h"
#include "db/index_file.h"
#include "db/page_stack.h"

namespace db {

namespace {

using ItemImage = uint8_t[kItemImage];

void CopyItem(uint8_t* to, const uint8_t* from) { std::memmove(to, from, kItemImage); }

// Where an entry lies within a page: found, item k equals it; otherwise it
// belongs after item r, in the subtree of child r.
struct PageSearch {
    bool found;
    int k;
    int r;
};

// Binary search by key and data reference. A match leaves r at k - 1, so child r is the subtree
// just left of the found item; Remove relies on this to find the predecessor.
PageSearch SearchPage(const IndexFile& x, const PageSlot* s, const std::string& key, int32_t d) {
    int l = 1, r = ItemCount(s), k = 0;
    do {
        k = (l + r) / 2;
        if (l > r) break;  // an empty page
        int c = CompareWithItem(key, d, Item(s, k), x.AllowDuplicates);
        if (c <= 0) r = k - 1;
        if (c >= 0) l = k + 1;
    } while (r >= l);
    return {l - r > 1, k, r};
}

void CheckDepth(int depth) {
    if (depth > kMaxTreeDepth) FailDb(kDbDamagedFile);  // the pages form a cycle
}

// ---- Insertion ----

struct Insertion {
    // The entry on its way up: first the new one, then the middle item of each page that splits.
    // Its child reference names the page to its right, or is 0 when it comes from below a leaf.
    ItemImage carried;
    bool mustPlace = false;
};

// Puts the carried item right after item r of page p, splitting a full page.
void Place(IndexFile& x, int32_t p, int r, Insertion& in) {
    PageSlot* s = FetchPage(x, p);
    int count = ItemCount(s);
    if (count < kMaxItems) {
        SetItemCount(s, ++count);
        // Items move from the end backwards so that none is overwritten: with 3 items and r = 1,
        // item 3 goes to 4, item 2 to 3, and the carried item into 2.
        for (int i = count; i >= r + 2; --i) CopyItem(Item(s, i), Item(s, i - 1));
        CopyItem(Item(s, r + 1), in.carried);
        in.mustPlace = false;
    } else {
        int32_t q = 0;
        PageSlot* t = AllocatePage(x, q);
        ItemImage middle;
        // The 46 items and the carried one make 47: 23 stay in s, 23 go to t and the middle one
        // goes up. With r = 23 the carried item is itself the middle; for a smaller r it is item
        // 23, for a larger one item 24.
        if (r <= kMinItems) {
            if (r == kMinItems) {
                CopyItem(middle, in.carried);
            } else {
                CopyItem(middle, Item(s, 23));
                for (int i = 22; i >= r + 1; --i) CopyItem(Item(s, i + 1), Item(s, i));
                CopyItem(Item(s, r + 1), in.carried);
            }
            for (int i = 24; i <= kMaxItems; ++i) CopyItem(Item(t, i - 23), Item(s, i));
        } else {
            // For r = 30, items 25 to 30 go to places 1 to 6 of t, the carried item to 7, and
            // items 31 to 46 to places 8 to 23.
            int sIndex = r - 23;
            CopyItem(middle, Item(s, 24));
            for (int i = 25; i <= r; ++i) CopyItem(Item(t, i - 24), Item(s, i));
            CopyItem(Item(t, sIndex), in.carried);
            for (int i = r + 1; i <= kMaxItems; ++i) CopyItem(Item(t, i - 23), Item(s, i));
        }
        SetItemCount(s, kMinItems);
        SetItemCount(t, kMinItems);
        // The subtree right of the middle item holds keys below those of t, so it becomes t's left
        // child, and the middle item points to t instead. mustPlace stays true, so the level above
        // takes the item in.
        SetLeftChild(t, ItemChildRef(middle));
        SetItemChildRef(middle, q);
        CopyItem(in.carried, middle);
        MarkPageDirty(t);
    }
    MarkPageDirty(s);
}

void Descend(IndexFile& x, int32_t p, int32_t d, const std::string& key, Insertion& in, int depth) {
    // Below a leaf the new entry is built with child reference 0, and the leaf one level up places
    // it. InsertKey has already cut the key to KeyLength.
    if (p == 0) {
        std::memset(in.carried, 0, kItemImage);
        PutInt32(in.carried, d);
        in.carried[8] = static_cast<uint8_t>(key.size());
        std::memcpy(in.carried + 9, key.data(), key.size());
        in.mustPlace = true;
        return;
    }
    CheckDepth(depth);
    const PageSlot* s = FetchPage(x, p);
    PageSearch at = SearchPage(x, s, key, d);
    // An entry already present is not inserted again, and DbOk tells the caller so.
    if (at.found) {
        DbOk = false;
        in.mustPlace = false;
        return;
    }
    Descend(x, ChildAt(s, at.r), d, key, in, depth + 1);
    if (in.mustPlace) Place(x, p, at.r, in);
}

// ---- Removal ----

struct Removal {
    // Set when the page just worked on has fallen below 23 items; the level above then calls
    // Rebalance on it.
    bool tooSmall = false;
};

// Repairs child page c (position r in parent a), which holds 22 items.
void Rebalance(IndexFile& x, int32_t a, int32_t c, int r, Removal& rm) {
    PageSlot* parent = FetchPage(x, a);
    PageSlot* child = FetchPage(x, c);
    int parentCount = ItemCount(parent);
    if (a == c || parentCount < 1 || r > parentCount || ItemCount(child) != kMinItems - 1 || ChildAt(parent, r) != c)
        FailDb(kDbDamagedFile);
    if (r < parentCount) {
        ++r;
        int32_t b = ItemChildRef(Item(parent, r));
        PageSlot* sibling = FetchPage(x, b);
        int siblingCount = ItemCount(sibling);
        if (b == c || b == a || siblingCount < kMinItems) FailDb(kDbDamagedFile);
        // A sibling of 30 items gives m = 4: one goes up, three go across, the separator comes
        // down, and both pages end with 26. A sibling of 23 gives 0, and the pages merge.
        int m = (siblingCount - 22) / 2;
        CopyItem(Item(child, 23), Item(parent, r));
        // The separator now sits between the child's old items and the sibling's, so the subtree
        // to its right is the one that was leftmost in the sibling.
        SetItemChildRef(Item(child, 23), LeftChild(sibling));
        if (m > 0) {
            for (int i = 1; i <= m - 1; ++i) CopyItem(Item(child, 23 + i), Item(sibling, i));
            int32_t oldChild = ItemChildRef(Item(sibling, m));
            CopyItem(Item(parent, r), Item(sibling, m));
            SetItemChildRef(Item(parent, r), b);
            SetLeftChild(sibling, oldChild);
            SetItemCount(sibling, siblingCount - m);
            for (int i = 1; i <= siblingCount - m; ++i) CopyItem(Item(sibling, i), Item(sibling, i + m));
            SetItemCount(child, 22 + m);
            rm.tooSmall = false;
            MarkPageDirty(sibling);
        } else {
            // The child's 22 items, the separator and the sibling's 23 make exactly 46. The parent
            // loses the separator and may itself become too small, which is passed on to the level
            // above.
            for (int i = 1; i <= kMinItems; ++i) CopyItem(Item(child, 23 + i), Item(sibling, i));
            for (int i = r; i <= parentCount - 1; ++i) CopyItem(Item(parent, i), Item(parent, i + 1));
            SetItemCount(child, kMaxItems);
            SetItemCount(parent, parentCount - 1);
            ReleasePage(sibling);
            rm.tooSmall = ItemCount(parent) < kMinItems;
        }
        MarkPageDirty(child);
    } else {
        // The child is the parent's last one here, so the left sibling is used. r is at least 1,
        // because a parent without items was refused above.
        int32_t b = r == 1 ? LeftChild(parent) : ItemChildRef(Item(parent, r - 1));
        PageSlot* sibling = FetchPage(x, b);
        int siblingCount = ItemCount(sibling);
        if (b == c || b == a || siblingCount < kMinItems) FailDb(kDbDamagedFile);
        int n = siblingCount + 1;
        int m = (n - 23) / 2;
        if (m > 0) {
            for (int i = 22; i >= 1; --i) CopyItem(Item(child, i + m), Item(child, i));
            CopyItem(Item(child, m), Item(parent, r));
            SetItemChildRef(Item(child, m), LeftChild(child));
            // From here n is the sibling's item that goes up. With 30 items, m = 4 and n = 27:
            // items 28 to 30 become the child's 1 to 3, the old separator its item 4, and both
            // pages end with 26.
            n = n - m;
            for (int i = n + 1; i <= n + m - 1; ++i) CopyItem(Item(child, i - n), Item(sibling, i));
            SetLeftChild(child, ItemChildRef(Item(sibling, n)));
            CopyItem(Item(parent, r), Item(sibling, n));
            SetItemChildRef(Item(parent, r), c);
            SetItemCount(sibling, n - 1);
            SetItemCount(child, 22 + m);
            rm.tooSmall = false;
            MarkPageDirty(child);
        } else {
            CopyItem(Item(sibling, 24), Item(parent, r));
            SetItemChildRef(Item(sibling, 24), LeftChild(child));
            for (int i = 1; i <= 22; ++i) CopyItem(Item(sibling, 24 + i), Item(child, i));
            SetItemCount(sibling, kMaxItems);
            // The separator is the parent's last item, so lowering the count drops it without
            // moving others.
            SetItemCount(parent, parentCount - 1);
            ReleasePage(child);
            rm.tooSmall = ItemCount(parent) < kMinItems;
        }
        MarkPageDirty(sibling);
    }
    MarkPageDirty(parent);
}

// Replaces item k of page p by the greatest entry of the subtree q.
void ReplaceByPredecessor(IndexFile& x, int32_t q, int32_t p, int k, Removal& rm, int depth) {
    CheckDepth(depth);
    PageSlot* s = FetchPage(x, q);
    int n = ItemCount(s);
    if (n < 1) FailDb(kDbDamagedFile);
    int32_t r = ItemChildRef(Item(s, n));
    if (r != 0) {
        ReplaceByPredecessor(x, r, p, k, rm, depth + 1);
        // On the way back up each page repairs its last child, the one the recursion went through.
        if (rm.tooSmall) Rebalance(x, q, r, n, rm);
        return;
    }
    PageSlot* top = FetchPage(x, p);
    // The entry takes over the right subtree of the item it replaces. This must be set before the
    // copy; lowering the count then drops the entry from its leaf.
    SetItemChildRef(Item(s, n), ItemChildRef(Item(top, k)));
    CopyItem(Item(top, k), Item(s, n));
    SetItemCount(s, n - 1);
    rm.tooSmall = ItemCount(s) < kMinItems;
    MarkPageDirty(top);
    MarkPageDirty(s);
}

void Remove(IndexFile& x, int32_t p, int32_t& d, const std::string& key, Removal& rm, int depth) {
    if (p == 0) {
        DbOk = false;
        rm.tooSmall = false;
        return;
    }
    CheckDepth(depth);
    PageSlot* s = FetchPage(x, p);
    PageSearch at = SearchPage(x, s, key, d);
    int32_t c = ChildAt(s, at.r);
    if (at.found) {
        d = ItemDataRef(Item(s, at.k));
        // An item in a leaf can simply be closed over. In an inner page it separates two subtrees,
        // so the greatest entry of the left one takes its place and keeps the order.
        if (c == 0) {
            int oldCount = ItemCount(s);
            SetItemCount(s, oldCount - 1);
            rm.tooSmall = ItemCount(s) < kMinItems;
            for (int i = at.k + 1; i <= oldCount; ++i) CopyItem(Item(s, i - 1), Item(s, i));
            MarkPageDirty(s);
        } else {
            ReplaceByPredecessor(x, c, p, at.k, rm, depth + 1);
            if (rm.tooSmall) Rebalance(x, p, c, at.r, rm);
        }
    } else {
        Remove(x, c, d, key, rm, depth + 1);
        if (rm.tooSmall) Rebalance(x, p, c, at.r, rm);
    }
}

// Makes the same cut as FindExactKey, so that a long key is stored in the form in which it is
// later looked up.
void CutKey(const IndexFile& x, std::string& key) {
    if (key.size() > x.KeyLength) key.resize(x.KeyLength);
}

}  // namespace

void InsertKey(IndexFile& x, int32_t& d, std::string& key) {
    CutKey(x, key);
    DbOk = true;
    Insertion in;
    Descend(x, x.TreeRoot, d, key, in, 1);
    // An item carried out of the root makes the tree one level higher, with the old root on its
    // left and the split-off page on its right. In an empty tree both references are 0, and the
    // new page is a leaf with one entry.
    if (in.mustPlace) {
        int32_t n = 0;
        PageSlot* root = AllocatePage(x, n);
        SetItemCount(root, 1);
        SetLeftChild(root, x.TreeRoot);
        CopyItem(Item(root, 1), in.carried);
        MarkPageDirty(root);
        x.TreeRoot = n;
    }
    // Items may have moved between pages, so the recorded path no longer holds; the next NextEntry
    // starts at the first entry.
    x.PathDepth = 0;
}

void RemoveKey(IndexFile& x, int32_t& d, std::string& key) {
    CutKey(x, key);
    DbOk = true;
    Removal rm;
    Remove(x, x.TreeRoot, d, key, rm, 1);
    if (rm.tooSmall) {
        PageSlot* root = FetchPage(x, x.TreeRoot);
        // The root may hold fewer than 23 items and is replaced only when empty. Its left child
        // takes over: the page left by a merge, or 0 when the last entry is gone.
        if (ItemCount(root) == 0) {
            x.TreeRoot = LeftChild(root);
            ReleasePage(root);
        }
    }
    x.PathDepth = 0;
}

}  // namespace db
