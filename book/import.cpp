#include "book/import.h"

#include <algorithm>
#include <sstream>

#include "book/book.h"

namespace {

// A buffer holding exactly the given lines (no month labels added) and no
// more: the store then looks through these lines only, not through all the
// lines a buffer can hold. ImportPlants gives the buffers their full size
// back before they are released.
void FillBuffer(EditorBuffer& buffer, const std::vector<std::string>& lines) {
    size_t n = std::min(lines.size(), static_cast<size_t>(buffer.LineCount));
    buffer.Lines.resize(n);
    for (size_t i = 0; i < n; ++i) SetLine(buffer, static_cast<int>(i + 1), lines[i]);
}

}  // namespace

ImportResult ImportPlants(PlantSource& source, const ImportOptions& options) {
    ImportResult result;
    EditorBuffer reference, workTask;
    reference.Title = " Reference ";
    workTask.Title = " Work Task ";
    // Without room for the texts no plant is added: none loses its texts.
    if (!AllocateBuffer(reference) || !AllocateBuffer(workTask)) {
        result.Problems.push_back("not enough memory for the plant texts; no plant added");
        result.Refused = 1;
        if (options.Problem) {
            options.Problem(result.Problems.back());
            result.Problems.clear();
        }
        ReleaseBuffer(reference);
        ReleaseBuffer(workTask);
        return result;
    }

    bool batch = options.BatchPlants > 1;
    if (batch) BeginPlantBatch(1);
    int inBatch = 0;
    TaggedPlant p;
    size_t counted = 0;  // problems counted in Refused already
    auto passOnProblems = [&] {
        result.Refused += static_cast<int>(result.Problems.size() - counted);
        counted = result.Problems.size();
        if (!options.Problem) return;
        for (const std::string& problem : result.Problems) options.Problem(problem);
        result.Problems.clear();
        counted = 0;
    };
    while (source.Next(p, result.Problems)) {
        passOnProblems();
        FillBuffer(reference, p.Reference);
        FillBuffer(workTask, p.WorkTask);
        PadPlantFields(p.Plant);
        AddPlant(1, p.Plant, reference, workTask);
        ++result.Added;
        if (options.Progress) options.Progress(result.Added, source.BytesRead());
        if (batch && ++inBatch < options.BatchPlants && PlantBatchBytes(1) < options.BatchBytes) continue;
        if (batch) CommitPlantBatch(1);
        inBatch = 0;
        if (options.Committed) options.Committed(result.Added);
    }
    if (batch) {
        EndPlantBatch(1);
        if (inBatch > 0 && options.Committed) options.Committed(result.Added);
    }
    passOnProblems();
    result.SawText = source.SawText();
    reference.Lines.resize(reference.LineCount, BlankLine);
    workTask.Lines.resize(workTask.LineCount, BlankLine);
    ReleaseBuffer(reference);
    ReleaseBuffer(workTask);
    return result;
}

ImportResult ImportTaggedPlants(const std::string& fileText) {
    std::istringstream in(fileText);
    std::unique_ptr<PlantSource> source = TaggedPlantSource(in);
    return ImportPlants(*source);
}
