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
constexpr size_t kPendingLimit = 255;  // LoadText's pending text is a 255-character string
// A text of 255 lines of 47 characters takes at most 245 blocks: a chain that
// goes on past this many blocks can only run in a circle.
constexpr int kChainBlockLimit = 1000;

// A view of the file, unless the engine keeps written records of it in memory
// (then only its own reads see them).
void MapFile(db::RecordFile& file, plat::DosFileView& view) {
    view = plat::DosFileView{};
    if (file.file < 0 || file.cached) return;
    if (plat::DosMapFile(file.file, view) != plat::kDosOk) view = plat::DosFileView{};
}

// Record n of a file: from the view, or read by the engine into spare. A record
// outside the file is the engine's read failure, as ReadRecord makes it.
const uint8_t* RecordBytes(db::RecordFile& file, const plat::DosFileView& view, int32_t n, uint8_t* spare) {
    if (view.Data) {
        int64_t at = static_cast<int64_t>(n) * file.unit;
        if (n < 0 || at + file.unit > view.Size) db::FailDb(db::kDbReadFailed);
        return view.Data + at;
    }
    db::ReadRecord(file, n, spare);
    return spare;
}

// LoadText's joining of chunks into lines, on fixed arrays.
struct Joiner {
    char Pending[kPendingLimit + 1];
    size_t PendingLength = 0;
    int NextLine = 1;
    bool Ended = false;
};

void PutLine(ScannedText& text, int n, const char* chars, size_t length) {
    size_t kept = std::min<size_t>(length, kEditorLineWidth);
    std::memcpy(text.Chars[n - 1].data(), chars, kept);
    text.Length[n - 1] = static_cast<uint8_t>(kept);
    text.Count = std::max(text.Count, n);
}

// One chunk; false when no further chunk is wanted (as JoinChunk).
bool Join(Joiner& join, const char* chunk, size_t length, ScannedText& text) {
    if (join.Ended || join.NextLine > kEditorLineCount) return false;
    size_t take = std::min(length, kPendingLimit - join.PendingLength);
    std::memcpy(join.Pending + join.PendingLength, chunk, take);
    join.PendingLength += take;
    if (const void* end = std::memchr(join.Pending, kEndOfText, join.PendingLength)) {
        join.PendingLength = static_cast<size_t>(static_cast<const char*>(end) - join.Pending);
        join.Pending[join.PendingLength++] = kLineEnd;
        join.Ended = true;
    }
    size_t start = 0;
    while (join.NextLine <= kEditorLineCount) {
        const void* cr = std::memchr(join.Pending + start, kLineEnd, join.PendingLength - start);
        if (!cr) break;
        size_t at = static_cast<size_t>(static_cast<const char*>(cr) - join.Pending);
        PutLine(text, join.NextLine++, join.Pending + start, at - start);
        start = at + 1;
    }
    if (start > 0) {
        std::memmove(join.Pending, join.Pending + start, join.PendingLength - start);
        join.PendingLength -= start;
    }
    return !join.Ended && join.NextLine <= kEditorLineCount;
}

void ClearText(ScannedText& text, bool monthLayout) {
    text.Count = 0;
    if (!monthLayout) return;
    for (int m = 1; m <= 12; ++m) PutLine(text, m, MonthLabels[m - 1].data(), MonthLabels[m - 1].size());
}

}  // namespace

void StartPlantScan(PlantScanRecord& scan) {
    MapFile(BookSlot[1].Primary, scan.Primary);
    MapFile(BookSlot[1].Text, scan.Text);
    scan.Records = db::RecordCount(BookSlot[1].Primary);
}

void CheckWalkLength(const PlantScanRecord& scan, int64_t plantsMet) {
    if (plantsMet > scan.Records) db::FailDb(db::kDbDamagedFile);
}

void EndPlantScan(PlantScanRecord& scan) {
    plat::DosUnmapFile(scan.Primary);
    plat::DosUnmapFile(scan.Text);
}

const uint8_t* ScanPlantImage(PlantScanRecord& scan, int32_t n) {
    return RecordBytes(BookSlot[1].Primary, scan.Primary, n, scan.Spare.data());
}

size_t UnmaskField(const uint8_t* field, size_t width, char* out) {
    size_t n = std::min<size_t>(field[0], width);
    std::memcpy(out, field + 1, n);
    MaskBytes(out, n);
    return n;
}

int32_t ImageInt32(const uint8_t* image, size_t offset) { return GetInt32(image + offset); }

int ScannedText::LastUsedLine() const {
    for (int n = Count; n >= 1; --n) {
        std::string_view line = Line(n);
        if (line.find_first_not_of(' ') != std::string_view::npos) return n;
    }
    return 0;
}

void ScanText(PlantScanRecord& scan, int32_t head, bool monthLayout, ScannedText& text) {
    ClearText(text, monthLayout);
    if (head <= 0) return;
    db::RecordFile& file = BookSlot[1].Text;
    uint8_t spare[kTextBlockSize];
    Joiner join;
    bool wanted = true;
    int32_t h = head;
    // The whole chain is followed, as LoadText follows it, even once the text
    // has all it can hold: a chain that never ends is a damaged file.
    for (int blocks = 0; h != EndOfChain; ++blocks) {
        if (blocks >= kChainBlockLimit) db::FailDb(db::kDbDamagedFile);
        const uint8_t* block = RecordBytes(file, scan.Text, h, spare);
        h = GetInt32(block + kNextBlockAt);
        if (!wanted) continue;
        char chunk[kChunkWidth];
        size_t n = UnmaskField(block, kChunkWidth, chunk);
        wanted = Join(join, chunk, n, text);
    }
}
