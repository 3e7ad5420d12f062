#include "book/book_export.h"

#include "book/book.h"
#include "book/csv_layout.h"
#include "book/tagged_layout.h"
#include "book/text_chain.h"
#include "texts/editor_buffer.h"

namespace {

// A text as stored: loaded into a buffer without the month layout, so that
// nothing but the stored lines comes back.
std::vector<std::string> StoredLines(int32_t head) {
    std::vector<std::string> lines;
    if (head <= 0) return lines;
    EditorBuffer buffer;
    AllocateBuffer(buffer);
    LoadText(buffer, head);
    const int last = LastUsedLine(buffer);
    for (int n = 1; n <= last; ++n) lines.push_back(LineOf(buffer, n));
    ReleaseBuffer(buffer);
    return lines;
}

}  // namespace

BookExportResult ExportBook(bool csv) {
    BookExportResult result;
    if (csv) result.Text = CsvHeaderRow();
    if (PlantCount() <= 0) return result;
    int32_t first = 0, record = 0;
    std::string name;
    FirstPlant(first, name);
    record = first;
    do {
        PlantRecord plant;
        ReadPlant(plant, record, true);
        const std::vector<std::string> workTask = StoredLines(plant.WorkTaskHead);
        const std::vector<std::string> reference = StoredLines(plant.ReferenceHead);
        if (csv) {
            result.Text += CsvPlantRow(plant, workTask, reference);
            if (!CsvKeepsCategories(plant))
                result.Problems.push_back("plant \"" + TrimTrailingBlanks(plant.PlantName) +
                                          "\": a category holds a \";\", which the CSV row cannot tell from the "
                                          "separator; it comes back as two categories");
        } else {
            for (const std::string& line : TaggedPlantLines(plant, workTask, reference)) result.Text += line + "\r\n";
        }
        ++result.Plants;
        StepPlant(kStepForward, record, name);
    } while (record != first && record > 0);
    return result;
}
