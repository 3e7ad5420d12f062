#include "lists/search.h"

#include <memory>

#include "book/book.h"
#include "book/fill_char.h"
#include "book/plant_scan.h"
#include "lists/plant_lists.h"

SearchStateRecord SearchState;

namespace {

// Index in SearchState.Texts of each field's first text (fields 1 to 8).
constexpr int kFirstText[kSearchFieldCount + 1] = {0, 0, 1, 2, 3, 4, 5, 6, 8, 0};

// A display-form text as matching takes it: FillChars become blanks, trailing
// blanks go unless kept, letters go to upper case.
std::string MatchForm(const std::string& display, bool keepTrailing) {
    std::string s = display;
    for (char& c : s) c = c == FillCharByte ? ' ' : SearchUpper(c);
    if (!keepTrailing) {
        size_t end = s.find_last_not_of(' ');
        s.erase(end == std::string::npos ? 0 : end + 1);
    }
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
        ScanText(scan, ImageInt32(ScanPlantImage(scan, recordNumber), headOffset), monthLayout, text);
        int last = text.LastUsedLine();
        for (int n = 1; n <= last; ++n)
            if (HoldsText(text.Line(n), request.First)) return true;
        return false;
    }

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

bool HoldsText(std::string_view text, std::string_view needle) {
    if (needle.empty() || needle.size() > text.size()) return false;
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

bool HoldsCategory(const std::array<std::string_view, 6>& categories, std::string_view text) {
    for (std::string_view c : categories) {
        bool equal = text.size() == kCategoryWidth;
        for (size_t i = 0; equal && i < kCategoryWidth; ++i)
            equal = (i < c.size() ? SearchUpper(c[i]) : ' ') == text[i];
        if (equal) return true;
    }
    return false;
}

SearchResult RunSearch(const SearchRequest& request, SearchWatcher& watcher) {
    SearchResult result;
    ClearSearchList();
    PlantScanRecord scan;
    StartPlantScan(scan);
    auto text = std::make_unique<ScannedText>();
    Matcher matcher{request, scan, *text};
    int32_t recordNumber = 0;
    std::string name;
    FirstPlant(recordNumber, name);
    const int32_t first = recordNumber;
    for (;;) {
        CheckWalkLength(scan, ++result.Searched);
        if (matcher.Matches(recordNumber, name)) {
            ++result.Selected;
            AddToSearchList(recordNumber, name);
            if (SearchList.Count >= kSearchListSize) {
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
