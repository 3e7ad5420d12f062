#include "lists/search.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "book/book.h"
#include "book/plant_lists.h"
#include "book/plant_scan.h"
#include "book/plant_set.h"
#include "common/display_form.h"
#include "common/fill_char.h"

SearchStateRecord SearchState;

namespace {

// Index in SearchState.Texts of each field's first text (fields 1 to 8).
constexpr int kFirstText[kSearchFieldCount + 1] = {0, 0, 1, 2, 3, 4, 5, 6, 8, 0};

// A display-form text as matching takes it: FillChars become blanks, trailing
// blanks go unless kept, letters go to upper case.
std::string MatchForm(const std::string& display, bool keepTrailing) {
    std::string s = FromDisplayForm(display, keepTrailing);
    for (char& c : s) c = SearchUpper(c);
    return s;
}

std::string CategoryForm(const std::string& display) {
    std::string s = MatchForm(display, true).substr(0, kCategoryWidth);
    s.resize(kCategoryWidth, ' ');
    return s;
}

// The plant's text field, unmasked from its record.
std::string_view FieldOf(const uint8_t* image, size_t offset, size_t width, char* out) {
    return std::string_view(out, UnmaskField(image + offset, width, out));
}

struct Matcher {
    const SearchRequest& request;
    PlantScanRecord& scan;
    ScannedText& text;

    bool TextHolds(size_t headOffset, bool monthLayout, int32_t recordNumber) {
        ScanTextCharacters(scan, ImageInt32(ScanPlantImage(scan, recordNumber), headOffset), monthLayout, text);
        // Most texts do not hold what is searched for: that is known from
        // their characters, without making their lines.
        if (LinesAsTheyStand(text) && !(monthLayout && InMonthMarkers()) && !HoldsText(text.Characters(), request.First))
            return false;
        MakeLines(scan, text);
        // The text holds no blank at its end, so blank lines never hold it.
        if (HoldsText(text.Whole, request.First)) return true;
        for (int n = text.WholeLines + 1; n <= text.Count; ++n)
            if (HoldsText(text.Line(n), request.First)) return true;
        return false;
    }

    // Whether the text could be a month marker's (a line the text itself
    // may leave in place): worked out once.
    bool InMonthMarkers() {
        if (markers < 0) {
            markers = 0;
            for (const std::string& m : MonthLabels)
                if (HoldsText(m, request.First)) markers = 1;
        }
        return markers == 1;
    }
    int markers = -1;

    bool Matches(int32_t recordNumber, const std::string& name) {
        char field[kNameWidth];
        switch (request.Field) {
            case kSearchName: return HoldsText(name, request.First);
            case kSearchDescription:
                if (request.First.empty()) return false;
                return HoldsText(FieldOf(ScanPlantImage(scan, recordNumber), plant_layout::Description,
                                         kDescriptionWidth, field),
                                 request.First);
            case kSearchZone:
                if (request.First.empty()) return false;
                return HoldsText(
                    FieldOf(ScanPlantImage(scan, recordNumber), plant_layout::Zone, kZoneWidth, field),
                    request.First);
            case kSearchReference:
                return !request.First.empty() && TextHolds(plant_layout::ReferenceHead, false, recordNumber);
            case kSearchWorkTask:
                return !request.First.empty() && TextHolds(plant_layout::WorkTaskHead, true, recordNumber);
            default: break;
        }
        const uint8_t* image = ScanPlantImage(scan, recordNumber);
        char chars[kCategoryCount][kCategoryWidth];
        std::array<std::string_view, kCategoryCount> categories;
        for (int c = 0; c < kCategoryCount; ++c)
            categories[c] = FieldOf(image, plant_layout::Categories + c * plant_layout::CategoryStride,
                                    kCategoryWidth, chars[c]);
        bool first = HoldsCategory(categories, request.First);
        if (request.Field == kSearchCategory) return first;
        bool second = HoldsCategory(categories, request.Second);
        return request.Field == kSearchBothCategories ? first && second : first || second;
    }
};

}  // namespace

void ResetSearch() {
    SearchState = SearchStateRecord{};
    for (std::string& t : SearchState.Texts) t.assign(kSearchTextWidth, FillCharByte);
}

std::string& SearchText(int field, int which) {
    if (field < kSearchName || field > kSearchEitherCategory) field = kSearchName;
    int at = kFirstText[field] + ((field == kSearchBothCategories || field == kSearchEitherCategory) ? which : 0);
    return SearchState.Texts[at];
}

SearchRequest PrepareSearch(int field) {
    SearchRequest r;
    r.Field = field;
    if (field >= kSearchCategory) {
        r.First = CategoryForm(SearchText(field, 0));
        r.Second = CategoryForm(SearchText(field, 1));
    } else {
        r.First = MatchForm(SearchText(field, 0), false);
    }
    return r;
}

char SearchUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

namespace {

bool HoldsTextShort(std::string_view text, std::string_view needle) {
    const char upper = needle[0];
    const char lower = (upper >= 'A' && upper <= 'Z') ? static_cast<char>(upper + 32) : upper;
    const size_t last = text.size() - needle.size();
    for (size_t i = 0; i <= last; ++i) {
        if (text[i] != upper && text[i] != lower) continue;
        size_t k = 1;
        while (k < needle.size() && SearchUpper(text[i + k]) == needle[k]) ++k;
        if (k == needle.size()) return true;
    }
    return false;
}

// Longer texts: put in upper case in one pass, eight characters at a time,
// then searched as bytes.
bool HoldsTextLong(std::string_view text, std::string_view needle) {
    static thread_local std::vector<char> upper;
    if (upper.size() < text.size() + 8) upper.resize(text.size() + 8);
    char* out = upper.data();
    const char* in = text.data();
    const size_t n = text.size();
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t x;
        std::memcpy(&x, in + i, 8);
        const uint64_t low7 = x & ~kHigh;
        const uint64_t atLeastA = low7 + (0x80 - 'a') * kOnes;      // high bit: byte >= 'a' (of its low 7 bits)
        const uint64_t aboveZ = low7 + (0x80 - 'z' - 1) * kOnes;    // high bit: byte > 'z'
        const uint64_t letter = atLeastA & ~aboveZ & ~x & kHigh;    // a to z, and below 128
        x ^= letter >> 2;                                           // 0x80 >> 2 is the case bit
        std::memcpy(out + i, &x, 8);
    }
    for (; i < n; ++i) out[i] = SearchUpper(in[i]);
    // Each place of the needle's first character, then the rest compared.
    const char* at = out;
    const char* const last = out + n - needle.size();
    while (at <= last) {
        at = static_cast<const char*>(std::memchr(at, needle[0], static_cast<size_t>(last - at) + 1));
        if (!at) return false;
        if (std::memcmp(at + 1, needle.data() + 1, needle.size() - 1) == 0) return true;
        ++at;
    }
    return false;
}

constexpr size_t kLongText = 96;

}  // namespace

bool HoldsText(std::string_view text, std::string_view needle) {
    if (needle.empty() || needle.size() > text.size()) return false;
    return text.size() >= kLongText ? HoldsTextLong(text, needle) : HoldsTextShort(text, needle);
}

bool HoldsCategory(const std::array<std::string_view, 6>& categories, std::string_view text) {
    for (std::string_view c : categories) {
        bool equal = text.size() == kCategoryWidth;
        for (size_t i = 0; equal && i < kCategoryWidth; ++i)
            equal = (i < c.size() ? SearchUpper(c[i]) : ' ') == text[i];
        if (equal) return true;
    }
    return false;
}

namespace {

// The search's own walk, plant by plant in name order: the name test
// needs nothing but the index.
SearchResult WalkByName(Matcher& matcher, PlantScanRecord& scan,
                        SearchWatcher& watcher) {
    SearchResult result;
    int32_t recordNumber = 0;
    std::string name;
    FirstPlant(recordNumber, name);
    const int32_t first = recordNumber;
    for (;;) {
        CheckWalkLength(++result.Searched);
        if (matcher.Matches(recordNumber, name)) {
            ++result.Selected;
            if (AddToSearchList(recordNumber, name) == ListOutcome::SearchListFull) {
                result.End = SearchEnd::Full;
                break;
            }
        }
        StepPlant(kStepForward, recordNumber, name);
        if (!watcher.AfterPlant(result.Searched, result.Selected)) {
            result.End = SearchEnd::Stopped;
            break;
        }
        if (recordNumber == first) break;
    }
    return result;
}

// The plants that matched, taken in name order as the walk testing each plant
// in turn takes them, for the first `plants` plants of the walk (all of them
// when it is -1). A plant whose record the tests in record order have not
// reached (at or past untestedFrom) is tested here.
void TakeInNameOrder(Matcher& matcher, PlantScanRecord& scan, const std::vector<uint8_t>& state,
                     int32_t untestedFrom, int32_t plants, SearchResult& result) {
    int32_t searched = 0, selected = 0;
    int32_t recordNumber = 0;
    std::string name;
    FirstPlant(recordNumber, name);
    const int32_t first = recordNumber;
    do {
        if (plants >= 0 && searched == plants) break;
        CheckWalkLength(++searched);
        bool known = recordNumber > 0 && recordNumber < scan.Records && state[recordNumber] != 0;
        bool match = recordNumber < untestedFrom ? known && state[recordNumber] == 2
                                                 : known && matcher.Matches(recordNumber, name);
        if (match) {
            ++selected;
            if (AddToSearchList(recordNumber, name) == ListOutcome::SearchListFull) {
                result.End = SearchEnd::Full;
                break;
            }
        }
        StepPlant(kStepForward, recordNumber, name);
    } while (recordNumber != first);
    result.Searched = searched;
    result.Selected = selected;
}

// The tests that read plants, made in record order, so that the book's files
// are read front to back in large pieces; then the plants that matched are
// taken in name order, as the walk testing each plant in turn takes them.
// Plant states by record number: 0 no plant, 1 a plant, 2 a plant that matches.
SearchResult TestInRecordOrder(Matcher& matcher, PlantScanRecord& scan, SearchWatcher& watcher) {
    SearchResult result;
    std::vector<uint8_t> state = PlantRecordsInUse(scan);
    std::vector<int32_t> matched;
    int32_t r = 0;
    for (; r < scan.Records; ++r) {
        if (state[r] == 0) continue;
        ++result.Searched;
        if (matcher.Matches(r, std::string())) {
            state[r] = 2;
            ++result.Selected;
            if (matched.size() < kSearchListSize) matched.push_back(r);
        }
        if (!watcher.AfterPlant(result.Searched, result.Selected)) {
            result.End = SearchEnd::Stopped;
            break;
        }
    }
    if (result.End == SearchEnd::Stopped) {
        // The walk in name order stopped after as many plants as were tested:
        // it keeps what it found among its first plants, testing those the
        // tests in record order had not reached yet.
        TakeInNameOrder(matcher, scan, state, r + 1, result.Searched, result);
        return result;
    }
    if (result.Selected < kSearchListSize) {
        // Name order is the name index's: names, then record numbers (the
        // index holds each plant under the name its record holds).
        std::vector<PlantListEntry> found;
        for (int32_t m : matched) {
            char name[kNameWidth];
            size_t n = UnmaskField(ScanPlantImage(scan, m) + plant_layout::Name, kNameWidth, name);
            found.push_back(PlantListEntry{m, std::string(name, n)});
        }
        std::sort(found.begin(), found.end(), [](const PlantListEntry& a, const PlantListEntry& b) {
            return a.Name != b.Name ? a.Name < b.Name : a.RecordNumber < b.RecordNumber;
        });
        for (const PlantListEntry& e : found) (void)AddToSearchList(e.RecordNumber, e.Name);
        return result;
    }
    // More than the Search List holds: the walk in name order takes the first
    // 300, and the counts are where it stopped.
    TakeInNameOrder(matcher, scan, state, scan.Records, -1, result);
    return result;
}

}  // namespace

SearchResult RunSearch(const SearchRequest& request, SearchWatcher& watcher) {
    ClearSearchList();
    PlantScanRecord scan;
    StartPlantScan(scan);
    auto text = std::make_unique<ScannedText>();
    Matcher matcher{request, scan, *text};
    SearchResult result = request.Field == kSearchName ? WalkByName(matcher, scan, watcher)
                                                       : TestInRecordOrder(matcher, scan, watcher);
    EndPlantScan(scan);
    return result;
}

void LoadTagListOntoSearchList() {
    ClearSearchList();
    int last = 0;
    for (int i = 0; i < kTagListSize; ++i) {
        SearchList.Entries[i] = TagList.Entries[i];
        if (TagList.Entries[i].RecordNumber != 0) last = i + 1;
    }
    SearchList.Count = static_cast<uint16_t>(last);
    SearchList.On = true;
}
