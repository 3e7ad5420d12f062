#include "book/import.h"

#include <sstream>

#include "book/book.h"

namespace {

// A buffer holding exactly the given lines (no month labels added).
void FillBuffer(EditorBuffer& buffer, const std::vector<std::string>& lines) {
    for (std::string& line : buffer.Lines) line = BlankLine;
    for (size_t i = 0; i < lines.size() && i < buffer.Lines.size(); ++i)
        SetLine(buffer, static_cast<int>(i + 1), lines[i]);
}

}  // namespace

ImportResult ImportPlants(PlantSource& source, const ImportOptions& options) {
    ImportResult result;
    EditorBuffer reference, workTask;
    reference.Title = " Reference ";
    workTask.Title = " Work Task ";
    AllocateBuffer(reference);
    AllocateBuffer(workTask);
    TaggedPlant p;
    while (source.Next(p, result.Problems)) {
        FillBuffer(reference, p.Reference);
        FillBuffer(workTask, p.WorkTask);
        PadPlantFields(p.Plant);
        AddPlant(1, p.Plant, reference, workTask);
        ++result.Added;
        if (options.Progress) options.Progress(result.Added, source.BytesRead());
        p = TaggedPlant{};
    }
    result.SawText = source.SawText();
    ReleaseBuffer(reference);
    ReleaseBuffer(workTask);
    return result;
}

ImportResult ImportTaggedPlants(const std::string& fileText) {
    std::istringstream in(fileText);
    std::unique_ptr<PlantSource> source = TaggedPlantSource(in);
    return ImportPlants(*source);
}
