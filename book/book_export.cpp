/*
 * Walks the plants of the book and turns each into one piece of text, CSV or tagged, which goes to
 * the caller's writer before the next plant is read. A refused piece ends the walk through the
 * callback's return value.
 */
#include "book/book_export.h"

#include "book/book.h"
#include "book/csv_layout.h"
#include "book/plant_set.h"
#include "book/tagged_layout.h"
#include "book/text_chain.h"

BookExportResult ExportBook(bool csv) {
    std::string text;
    // This writer accepts every piece, so WriteFailed stays false for the in-memory form.
    BookExportResult result = ExportBook(csv, [&text](const std::string& piece) {
        text += piece;
        return true;
    });
    result.Text = std::move(text);
    return result;
}

BookExportResult ExportBook(bool csv, const std::function<bool(const std::string&)>& write) {
    BookExportResult result;
    // A refused header row returns before any plant is read, leaving Plants at 0.
    if (csv && !write(CsvHeaderRow())) {
        result.WriteFailed = true;
        return result;
    }
    auto exportPlant = [&result, csv, &write](int, int32_t record) {
        PlantRecord plant;
        const PlantTexts texts = ReadPlant(plant, record);
        // The lines are split once, so the layout and the test for what it would lose see the same
        // text.
        const std::vector<std::string> workTask = StoredLines(texts.WorkTask);
        const std::vector<std::string> reference = StoredLines(texts.Reference);
        std::string piece;
        if (csv) {
            piece = CsvPlantRow(plant, workTask, reference);
            // A loss is only reported: the plant is still written and counted.
            if (!CsvKeepsCategories(plant))
                result.Problems.push_back("plant \"" + ShownText(TrimTrailingBlanks(plant.PlantName), true) +
                                          "\": a category holds a \";\" or begins with a blank, which the CSV row "
                                          "does not keep; it does not come back as it is");
            if (!CsvKeepsTexts(workTask, reference))
                result.Problems.push_back("plant \"" + ShownText(TrimTrailingBlanks(plant.PlantName), true) +
                                          "\": a text line holds a line feed character, which the CSV row cannot "
                                          "tell from a line break; it comes back as two lines");
        } else {
            for (const std::string& line : TaggedPlantLines(plant, workTask, reference)) piece += line + "\r\n";
            const std::string loss = TaggedLayoutLoss(plant, workTask, reference);
            if (!loss.empty())
                result.Problems.push_back("plant \"" + ShownText(TrimTrailingBlanks(plant.PlantName), true) + "\": " + loss +
                                          "; it does not come back as it is");
        }
        // The count rises after the write, so Plants holds accepted plants only, while Problems
        // may already name the refused one.
        if (!write(piece)) {
            result.WriteFailed = true;
            return false;
        }
        ++result.Plants;
        return true;
    };
    WalkPlantSet(kSetAllPlants, exportPlant, AllPlants::WholeBook);
    return result;
}
