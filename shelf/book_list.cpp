/*
 * Builds the list of books that can be chosen, lets the user pick one in a scrolling window, and
 * checks the chosen directory before it is opened. Control runs from BuildBookList through
 * BookPicker and ResolveBookPath to PrepareBook, with a PickerEntry and then a path handed on
 * between them. The list depends on the global BookSlot, Config, CurrentBookInfo and HomePath.
 * PrepareBook is the step that takes a directory lock, and on success it leaves that lock with the
 * caller.
 */
#include "shelf/book_list.h"

#include <algorithm>
#include <filesystem>

#include "book/book.h"
#include "book/book_files.h"
#include "common/config.h"
#include "common/globals.h"
#include "platform/dosfs.h"
#include "platform/platform.h"
#include "shelf/book_probe.h"
#include "ui/dialogs.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace {

constexpr ColourRole kSlotPickFrame = kColourPickList, kSlotPickRow = kColourListWindow;
constexpr ColourRole kSlotPickCursor = kColourReport;
constexpr int kPickerLeft = 9, kPickerTop = 4, kPickerRight = 42;
constexpr size_t kTitleWidth = 30;
constexpr uint32_t kHeldWaitMs = 60;

const char* const kBookFileNames[4] = {"TENDRIL.DB1", "TENDRIL.DB2", "TENDRIL.DX1", "TENDRIL.DX2"};

// Makes the text exactly width characters long, so that a short title wipes out a longer one drawn
// on the same row before.
std::string Fit(const std::string& text, size_t width) {
    std::string t = text.substr(0, width);
    t.resize(width, ' ');
    return t;
}

// The picker's state: the entry on the top row and the cursor row (1-based).
struct PickerView {
    int count = 0;
    // The smaller of count and kPickerRows. The entry under the cursor has the index top + row -
    // 1.
    int visible = 0;
    int top = 0;     // index of the entry on row 1
    int row = 1;
};

void DrawPickerRows(const std::vector<PickerEntry>& entries, const PickerView& v) {
    for (int r = 1; r <= v.visible; ++r) {
        const PickerEntry& e = entries[static_cast<size_t>(v.top + r - 1)];
        WriteAt(2, r, ColourSlot(r == v.row ? kSlotPickCursor : kSlotPickRow), Fit(e.BookTitle, kTitleWidth));
    }
}

// A list that fits the window wraps from the first row to the last. A longer one moves the cursor
// up to row 1, then scrolls, and stops at the first entry.
void PickerUp(PickerView& v) {
    if (v.count <= 1) return;
    if (v.count <= kPickerRows) {
        v.row = v.row == 1 ? v.count : v.row - 1;
        return;
    }
    if (v.row > 1)
        --v.row;
    else if (v.top > 0)
        --v.top;
}

// With 40 entries and 17 rows the scrolling ends at top 23, as 23 + 17 = 40; one step more would
// make DrawPickerRows read past the list.
void PickerDown(PickerView& v) {
    if (v.count <= 1) return;
    if (v.count <= kPickerRows) {
        v.row = v.row == v.count ? 1 : v.row + 1;
        return;
    }
    if (v.row < v.visible)
        ++v.row;
    else if (v.top + v.visible < v.count)
        ++v.top;
}

}  // namespace

// Each step of 64 is one more in bits 6 and 7, so the lower bits do not matter: 65 gives 2, as 64
// does.
int FloppyDriveCountOf(uint8_t b) {
    if (b >= 192) return 4;
    if (b >= 128) return 3;
    if (b >= 64) return 2;
    return 1;
}

int FloppyDriveCount() {
    // The equipment byte as the BIOS would report the mapped drives: bits 6
    // and 7 hold the count less one, bit 0 says drives are present.
    int drives = std::clamp(plat::DisketteDriveCount(), 1, 4);
    // The clamp keeps the count less one within the two bits. Two drives give (1 << 6) | 1 = 65,
    // which is read back as 2.
    return FloppyDriveCountOf(static_cast<uint8_t>(((drives - 1) << 6) | 1));
}

std::vector<PickerEntry> BuildBookList() {
    std::vector<PickerEntry> list;
    const std::string& current = BookSlot[1].Path;
    if (current != HomePath) list.push_back({"", kMainBookTitle, PickerKind::MainBook});
    // Entries with status 255 are passed over, and the current book is recognised by its title
    // here, not by its directory.
    for (const BookListEntry& b : Config.Books)
        if (b.Status != 255 && b.Title != CurrentBookInfo.BookTitle)
            list.push_back({b.DirectoryName, b.Title, PickerKind::Listed});
    int drives = FloppyDriveCount();
    if (current != "A:\\") list.push_back({"A:\\", kFloppyATitle, PickerKind::FloppyA});
    if (drives >= 2 && current != "B:\\") list.push_back({"B:\\", kFloppyBTitle, PickerKind::FloppyB});
    // The cut is made at the end of the list, where the diskette drives stand.
    if (list.size() > static_cast<size_t>(kPickerEntries)) list.resize(kPickerEntries);
    return list;
}

bool BookPicker(const std::vector<PickerEntry>& entries, PickerEntry& chosen) {
    // Cleared before anything else, so that each return of false leaves an empty entry.
    chosen = PickerEntry{};
    PickerView v;
    v.count = static_cast<int>(entries.size());
    if (v.count == 0) return false;
    v.visible = std::min(v.count, kPickerRows);
    // Row 1 of the list is on screen row 5, so the lower edge is at visible + 5: row 22 for a full
    // window of 17.
    const int bottom = v.visible + 5;
    PushWindow("PicCB");
    DrawFrame(FrameSpec{kPickerLeft, kPickerTop, kPickerRight, static_cast<uint8_t>(bottom), 2,
                        ColourSlot(kSlotPickFrame), ""});
    HelpLine("Use arrows to move about, <CR> to select");
    bool picked = false;
    for (;;) {
        DrawPickerRows(entries, v);
        KeyCode k = ReadKey();
        // Slows the repeat while the mouse button is held down, so that the list does not race
        // past.
        if (k == Key::Held) plat::DelayMs(kHeldWaitMs);
        if (k == Key::Click || k == Key::Held) {
            int c = Mouse.Column, r = Mouse.Row;
            // Outside the window means Esc, and the upper and lower edges step like the arrow
            // keys. The row under the cursor is picked, while another row just gets the cursor.
            if (c < kPickerLeft || c > kPickerRight || r < kPickerTop || r > bottom)
                k = Key::Esc;
            else if (r == kPickerTop)
                k = Key::Up;
            else if (r == bottom)
                k = Key::Down;
            else if (r - kPickerTop == v.row)
                k = Key::Enter;
            else {
                v.row = r - kPickerTop;
                continue;
            }
        }
        if (k == Key::Up || k == Key::Tab || k == Key::Right) {
            PickerUp(v);
        } else if (k == Key::Down || k == Key::ShiftTab || k == Key::Left) {
            PickerDown(v);
        } else if (k == Key::Enter) {
            chosen = entries[static_cast<size_t>(v.top + v.row - 1)];
            picked = true;
            break;
        } else if (k == Key::Esc) {
            break;
        }
    }
    PopWindow();
    return picked;
}

// These names come from the configuration and are joined to HomePath, so whatever could lead to
// another directory is refused: separators, a drive colon, wildcards and double dots.
bool PlainDirectoryName(const std::string& name) {
    if (name.empty() || name.size() > kBookDirectoryMax) return false;
    if (name == "." || name == "..") return false;
    for (char ch : name) {
        // Compared as unsigned, since a character above 127 could be negative as a plain char and
        // would then count as a control character.
        unsigned char c = static_cast<unsigned char>(ch);
        if (c <= 32 || c == 127 || std::string("\\/:*?\"<>|").find(ch) != std::string::npos) return false;
    }
    return name.find("..") == std::string::npos;
}

std::string EntryPath(const PickerEntry& entry) {
    std::string path;
    switch (entry.Kind) {
        case PickerKind::FloppyA: path = "A:"; break;
        case PickerKind::FloppyB: path = "B:"; break;
        case PickerKind::MainBook: path = HomePath; break;
        case PickerKind::Listed:
            // A name that would lead outside the program's directory names
            // no book of the list.
            if (PlainDirectoryName(entry.DirectoryName)) path = HomePath + entry.DirectoryName;
            break;
        case PickerKind::None: break;
    }
    NormalisePath(path);
    return path;
}

bool ResolveBookPath(const PickerEntry& entry, std::string& path) {
    path.clear();
    if (entry.Kind == PickerKind::FloppyA && !AskYesNo("Is the diskette in drive A: ?")) return false;
    if (entry.Kind == PickerKind::FloppyB && !AskYesNo("Is the diskette in drive B: ?")) return false;
    path = EntryPath(entry);
    return !path.empty();
}

bool BookFilesExist(const std::string& path) {
    for (const char* name : kBookFileNames) {
        plat::DosHandle h;
        // The path has to end in a backslash, as the name is simply added to it. The first file
        // that does not open settles the answer.
        if (plat::DosOpen(path + name, plat::DosOpenMode::Read, h) != plat::kDosOk) return false;
        plat::DosClose(h);
    }
    return true;
}

bool SameDirectory(const std::string& a, const std::string& b) {
    if (a == b) return true;
    std::string ha, hb;
    if (plat::HostPath(a, ha) != plat::kDosOk || plat::HostPath(b, hb) != plat::kDosOk) return false;
    std::error_code ec;
    // Finds one directory behind two spellings. With the error code a failed lookup gives false
    // and throws nothing.
    return std::filesystem::equivalent(ha, hb, ec) && !ec;
}

void ReleaseBookLock(int& lockHandle) {
    plat::DosUnlockDirectory(lockHandle);
    // The handle is the caller's own variable; -1 marks it as holding no lock.
    lockHandle = -1;
}

BookReadiness PrepareBook(const std::string& path, int& lockHandle) {
    lockHandle = -1;
    // Tested before the lock, so that the current book gets its own answer and its directory is
    // not locked a second time.
    if (BookSlot[1].Open && SameDirectory(path, BookSlot[1].Path)) return BookReadiness::SameAsCurrent;
    if (!plat::DosLockDirectory(path, lockHandle)) {
        lockHandle = -1;
        return BookReadiness::InUse;
    }
    // Comes before the probe, which would report a missing file as a fault and so turn NoBook into
    // Damaged.
    if (!BookFilesExist(path)) {
        ReleaseBookLock(lockHandle);
        return BookReadiness::NoBook;
    }
    // Files that are short or damaged would end the program when the engine
    // opens them; they are read here without the engine first.
    if (!BookOpenFaults(path).empty()) {
        ReleaseBookLock(lockHandle);
        return BookReadiness::Damaged;
    }
    // The lock is still held here; the caller passes it on or gives it back with ReleaseBookLock.
    return BookReadiness::Ready;
}
