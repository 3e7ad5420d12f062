/*
 * Moves plants one by one from a source into the book in slot 1, committing them singly or in
 * batches and counting what the source refuses. Text held in memory is wrapped in a stream and
 * goes through the same loop.
 */
#include "book/import.h"

#include <sstream>

#include "book/book.h"

ImportResult ImportPlants(PlantSource& source, const ImportOptions& options) {
    ImportResult result;
    bool batch = options.BatchPlants > 1;
    if (batch) BeginPlantBatch(1);
    int inBatch = 0;
    TaggedPlant p;
    size_t counted = 0;  // problems counted in Refused already
    auto passOnProblems = [&] {
        // Only the lines added since the last call count: when the list grows from 2 to 3, Refused
        // rises by 1. With a Problem callback the list is emptied, so the mark returns to 0.
        result.Refused += static_cast<int>(result.Problems.size() - counted);
        counted = result.Problems.size();
        if (!options.Problem) return;
        for (const std::string& problem : result.Problems) options.Problem(problem);
        result.Problems.clear();
        counted = 0;
    };
    while (source.Next(p, result.Problems)) {
        passOnProblems();
        PadPlantFields(p.Plant);
        AddPlant(1, p.Plant, MakeTexts(p.Reference, p.WorkTask));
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
    // Next may report refusals and still return false; the loop body has not seen those.
    passOnProblems();
    result.SawText = source.SawText();
    return result;
}

ImportResult ImportTaggedPlants(const std::string& fileText) {
    std::istringstream in(fileText);
    std::unique_ptr<PlantSource> source = TaggedPlantSource(in);
    return ImportPlants(*source);
}
