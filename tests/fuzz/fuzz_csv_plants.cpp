// A CSV plant file as tendril-import reads it: any bytes. Every plant the
// reader yields must be storable as it stands (a name that sorts, fields
// within their widths, at most six categories, texts of at most 255 lines
// of 47 characters), and written back as a CSV row it must read back the
// same. The reader must not keep more than a row's worth of any input.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "book/book.h"
#include "book/csv_layout.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckStorable(const TaggedPlant& p) {
    Check(!p.Plant.PlantName.empty() && KeyStartSortable(p.Plant.PlantName));
    Check(p.Plant.PlantName.size() <= kNameWidth);
    Check(p.Plant.Description.size() <= kDescriptionWidth);
    Check(p.Plant.Zone.size() <= kZoneWidth);
    for (const std::string& c : p.Plant.Categories) {
        Check(c.size() <= kCategoryWidth);
        Check(c.empty() || KeyStartSortable(c));
    }
    for (const auto* text : {&p.WorkTask, &p.Reference}) {
        Check(text->size() <= 255);
        for (const std::string& line : *text) Check(line.size() <= 47);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::istringstream in(input);
    std::unique_ptr<PlantSource> source = CsvPlantSource(in, size % 2 == 0, 1 + size % 13);
    std::vector<std::string> problems;
    TaggedPlant p;
    while (source->Next(p, problems)) {
        CheckStorable(p);
        // Written back as the export writes it (after the header row) and read
        // again, the plant is the same.
        TaggedParseResult again = ParseCsvPlants(CsvHeaderRow() + CsvPlantRow(p.Plant, p.WorkTask, p.Reference));
        Check(again.Problems.empty() && again.Plants.size() == 1);
        const TaggedPlant& q = again.Plants[0];
        Check(q.Plant.PlantName == p.Plant.PlantName && q.Plant.Description == p.Plant.Description &&
              q.Plant.Zone == p.Plant.Zone && q.WorkTask == p.WorkTask && q.Reference == p.Reference);
        size_t n = 0;
        for (const std::string& c : p.Plant.Categories)
            if (!c.empty()) Check(q.Plant.Categories[n++] == c);
    }
    Check(source->BytesRead() <= size);
    return 0;
}
