#include "book/plant_scan.h"

#include <algorithm>
#include <cstring>

#include "book/book.h"
#include "book/mask.h"
#include "book/text_chain.h"
#include "db/engine.h"
#include "platform/byte_layout.h"

namespace {

constexpr size_t kChunkWidth = 50;
constexpr size_t kNextBlockAt = 51;
constexpr size_t kPendingLimit = 255;  // the joining's pending text is a 255-character string

// How the windows are read: a record just past a window (a walk in record
// order) moves the window on by a large piece (small enough to stay in the
// processor's cache); any other record missing from it brings a small piece
// around it. Texts are chained from their head downwards, so a text window
// starts a little below the block asked for.
struct WindowShape {
    int32_t Large, LargeBack, Small, SmallBack;
};
constexpr WindowShape kPrimaryShape{512, 0, 1, 0};
constexpr WindowShape kTextShape{2048, 64, 32, 31};

// Reads records first to first + count - 1 (fewer at the end of the file).
void Refill(db::RecordFile& file, RecordWindow& w, int32_t first, int32_t count) {
    const size_t unit = static_cast<size_t>(file.unit);
    w.First = first;
    w.Held = 0;
    w.Bytes.resize(static_cast<size_t>(count) * unit);
    w.Data = w.Bytes.data();
    int64_t at = 0;
    uint32_t done = 0;
    if (plat::DosSeek(file.file, static_cast<int64_t>(first) * file.unit, plat::DosSeekFrom::Start, at) !=
            plat::kDosOk ||
        plat::DosRead(file.file, w.Bytes.data(), static_cast<uint32_t>(w.Bytes.size()), done) != plat::kDosOk)
        return;
    w.Held = static_cast<int32_t>(done / unit);
}

void EndWindow(RecordWindow& w) { w = RecordWindow{}; }

// Record n of a file. A record outside the file is the engine's read failure,
// as ReadRecord makes it; a file with written records the engine still holds
// for its next commit is read through the engine.
const uint8_t* RecordBytes(db::RecordFile& file, RecordWindow& w, const WindowShape& shape, int32_t n) {
    if (n < 0) db::FailDb(db::kDbReadFailed);
    if (db::HeldRecords(file) != 0 || file.file < 0) {
        db::ReadRecord(file, n, w.Spare.data());
        return w.Spare.data();
    }
    auto held = [&] { return n >= w.First && n < w.First + w.Held; };
    if (!held()) {
        bool ahead = w.Data == nullptr || (n >= w.First + w.Held && n < w.First + w.Held + shape.Large);
        int32_t back = ahead ? shape.LargeBack : shape.SmallBack;
        Refill(file, w, std::max(0, n - back), ahead ? shape.Large : shape.Small);
        if (!held()) db::FailDb(db::kDbReadFailed);
    }
    return w.Data + static_cast<size_t>(n - w.First) * static_cast<size_t>(file.unit);
}

constexpr size_t kRawLimit = static_cast<size_t>(kChainBlockLimit) * kChunkWidth;
// A line no longer than this never fills the joining's pending text, which is cut
// at 255 characters with a chunk of 50 added to the rest of a line.
constexpr size_t kNeverCut = kPendingLimit - kChunkWidth;

std::string_view Cut(const char* at, size_t length) {
    return std::string_view(at, std::min<size_t>(length, kEditorLineWidth));
}

inline size_t UnmaskInto(const uint8_t* field, size_t width, char* out) {
    size_t n = std::min<size_t>(field[0], width);
    MaskBytesTo(reinterpret_cast<const char*>(field + 1), out, n);
    return n;
}

void ClearText(ScannedText& text, bool monthLayout) {
    text.Count = 0;
    text.Whole = {};
    text.WholeLines = 0;
    if (!monthLayout) return;
    for (int m = 1; m <= 12; ++m) text.Lines[m - 1] = MonthLabels[m - 1];
    text.Count = 12;
}

// Sets line n, keeping the month markers beyond the text's lines.
void PutLine(ScannedText& text, int n, std::string_view line) {
    text.Lines[n - 1] = line;
    text.Count = std::max(text.Count, n);
}

// The lines of raw, separated by carriage returns; with the end mark met the
// characters after the last carriage return are a line too, when there are
// any. False when a line is too long for the lines to be taken as they stand.
bool SplitLines(ScannedText& text, size_t length, bool ended) {
    const char* at = text.Raw.data();
    const char* end = at + length;
    bool whole = true;
    int n = 0;
    while (n < kEditorLineCount) {
        const char* cr = static_cast<const char*>(std::memchr(at, kLineEnd, static_cast<size_t>(end - at)));
        if (!cr && !ended) break;
        const char* stop = cr ? cr : end;
        size_t lineLength = static_cast<size_t>(stop - at);
        if (!cr && lineLength == 0) break;
        if (lineLength > kNeverCut) return false;
        whole = whole && lineLength <= kEditorLineWidth;
        PutLine(text, ++n, Cut(at, lineLength));
        if (!cr) break;
        at = cr + 1;
    }
    if (whole && n > 0) {
        text.Whole = std::string_view(text.Raw.data(), static_cast<size_t>(text.Lines[n - 1].data() +
                                                                            text.Lines[n - 1].size() - text.Raw.data()));
        text.WholeLines = n;
    }
    return true;
}

}  // namespace

void StartPlantScan(PlantScanRecord& scan) {
    EndWindow(scan.Primary);
    EndWindow(scan.Text);
    scan.Records = db::RecordCount(BookSlot[1].Primary);
}

void EndPlantScan(PlantScanRecord& scan) {
    EndWindow(scan.Primary);
    EndWindow(scan.Text);
}

std::vector<uint8_t> PlantRecordsInUse(PlantScanRecord& scan) {
    std::vector<uint8_t> inUse(static_cast<size_t>(std::max(scan.Records, 0)), 1);
    for (int32_t r = 0; r < kFirstPlantRecord && r < scan.Records; ++r) inUse[r] = 0;
    const db::RecordFile& file = BookSlot[1].Primary;
    int32_t f = file.FirstFree;
    // A free record holds the number of the next one in its first 4 bytes.
    for (int32_t steps = 0; steps < file.FreeCount && f > 0 && f < scan.Records; ++steps) {
        inUse[f] = 0;
        f = GetInt32(ScanPlantImage(scan, f));
    }
    return inUse;
}

const uint8_t* ScanPlantImage(PlantScanRecord& scan, int32_t n) {
    return RecordBytes(BookSlot[1].Primary, scan.Primary, kPrimaryShape, n);
}

size_t UnmaskField(const uint8_t* field, size_t width, char* out) { return UnmaskInto(field, width, out); }

int32_t ImageInt32(const uint8_t* image, size_t offset) { return GetInt32(image + offset); }

ScannedText::ScannedText() : Raw(kRawLimit + 1) {}

int ScannedText::LastUsedLine() const {
    for (int n = Count; n >= 1; --n)
        if (Lines[n - 1].find_first_not_of(' ') != std::string_view::npos) return n;
    return 0;
}

void ScannedText::Assign(const std::vector<std::string>& lines) {
    ClearText(*this, false);
    size_t at = 0;
    for (size_t i = 0; i < lines.size() && i < kEditorLineCount; ++i) {
        size_t n = std::min<size_t>(lines[i].size(), kEditorLineWidth);
        std::memcpy(Raw.data() + at, lines[i].data(), n);
        PutLine(*this, static_cast<int>(i + 1), std::string_view(Raw.data() + at, n));
        at += n + 1;
    }
}

void ScanTextCharacters(PlantScanRecord& scan, int32_t head, bool monthLayout, ScannedText& text) {
    ClearText(text, monthLayout);
    text.Head = head;
    text.MonthLayout = monthLayout;
    text.RawLength = 0;
    text.Ended = false;
    if (head <= 0) return;
    db::RecordFile& file = BookSlot[1].Text;
    char* raw = text.Raw.data();
    size_t length = 0;
    int32_t h = head;
    // The whole chain is followed, unlike ReadText, even past the end
    // mark: a chain that never ends is a damaged file.
    for (int blocks = 0; h != EndOfChain; ++blocks) {
        if (blocks >= kChainBlockLimit) db::FailDb(db::kDbDamagedFile);
        const uint8_t* block = RecordBytes(file, scan.Text, kTextShape, h);
        h = GetInt32(block + kNextBlockAt);
        length += UnmaskInto(block, kChunkWidth, raw + length);
    }
    // The text ends at its end mark; what follows it is never read.
    if (const void* mark = std::memchr(raw, kEndOfText, length)) {
        length = static_cast<size_t>(static_cast<const char*>(mark) - raw);
        text.Ended = true;
    }
    text.RawLength = length;
}

bool LinesAsTheyStand(const ScannedText& text) {
    // Every run of kNeverCut + 1 characters holds a carriage return: looked
    // for from the end of each run, so a text of short lines takes few steps.
    const char* raw = text.Raw.data();
    size_t at = 0;
    while (text.RawLength - at > kNeverCut) {
        const void* cr = memrchr(raw + at, kLineEnd, kNeverCut + 1);
        if (!cr) return false;
        at = static_cast<size_t>(static_cast<const char*>(cr) - raw) + 1;
    }
    return true;
}

void MakeLines(PlantScanRecord& scan, ScannedText& text) {
    if (text.Head <= 0 || SplitLines(text, text.RawLength, text.Ended)) return;
    // A line too long to be taken as it stands: joined as ReadText joins,
    // chunk by chunk (the chain is whole: it was followed to its end).
    ClearText(text, text.MonthLayout);
    db::RecordFile& file = BookSlot[1].Text;
    std::vector<std::string> lines;
    TextJoiner join;
    for (int32_t h = text.Head; h != EndOfChain;) {
        const uint8_t* block = RecordBytes(file, scan.Text, kTextShape, h);
        h = GetInt32(block + kNextBlockAt);
        char chunk[kChunkWidth];
        size_t n = UnmaskField(block, kChunkWidth, chunk);
        if (!JoinChunk(join, std::string(chunk, n), lines)) break;
    }
    // The lines' characters go to Raw, without the blanks that fill them.
    char* at = text.Raw.data();
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string line = TrimTrailingBlanks(lines[i]);
        std::memcpy(at, line.data(), line.size());
        PutLine(text, static_cast<int>(i + 1), std::string_view(at, line.size()));
        at += line.size();
    }
    text.RawLength = 0;
}

void ScanText(PlantScanRecord& scan, int32_t head, bool monthLayout, ScannedText& text) {
    ScanTextCharacters(scan, head, monthLayout, text);
    MakeLines(scan, text);
}
