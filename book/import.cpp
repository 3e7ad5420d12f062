#include "book/import.h"

#include "book/book.h"
#include "book/tagged_layout.h"

namespace {

// A buffer holding exactly the given lines (no month labels added).
void FillBuffer(EditorBuffer& buffer, const std::vector<std::string>& lines) {
    AllocateBuffer(buffer);
    for (std::string& line : buffer.Lines) line = BlankLine;
    for (size_t i = 0; i < lines.size() && i < buffer.Lines.size(); ++i)
        SetLine(buffer, static_cast<int>(i + 1), lines[i]);
}

}  // namespace

ImportResult ImportTaggedPlants(const std::string& fileText) {
    TaggedParseResult parsed = ParseTaggedPlants(fileText);
    ImportResult result;
    result.Problems = parsed.Problems;
    EditorBuffer reference, workTask;
    reference.Title = " Reference ";
    workTask.Title = " Work Task ";
    // Without room for the texts no plant is added: none loses its texts.
    if (!AllocateBuffer(reference) || !AllocateBuffer(workTask)) {
        result.Problems.push_back("not enough memory for the plant texts; no plant added");
        parsed.Plants.clear();
    }
    for (TaggedPlant& p : parsed.Plants) {
        FillBuffer(reference, p.Reference);
        FillBuffer(workTask, p.WorkTask);
        PadPlantFields(p.Plant);
        AddPlant(1, p.Plant, reference, workTask);
        ++result.Added;
    }
    ReleaseBuffer(reference);
    ReleaseBuffer(workTask);
    return result;
}
