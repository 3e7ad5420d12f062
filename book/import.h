// Adds the plants of a plant file to the book open in slot 1.
//
// A file is read through a PlantSource, one plant at a time, so that a file
// of any size imports in constant memory. The tagged layout is one source;
// other layouts are further sources behind the same interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "book/tagged_layout.h"

// Plants read one at a time from an input.
class PlantSource {
public:
    virtual ~PlantSource() = default;
    // Reads the next plant that can be stored into plant; false at the end of
    // the input. A plant that cannot be stored as it stands is passed over,
    // with one line in problems naming it and saying why.
    virtual bool Next(TaggedPlant& plant, std::vector<std::string>& problems) = 0;
    // Bytes of the input read so far.
    virtual uint64_t BytesRead() const = 0;
    // The input held something besides blanks, line ends and Ctrl Z: with no
    // plant found, a file of another layout given by mistake.
    virtual bool SawText() const = 0;
    // The input cannot be read as its layout at all (a CSV header without a
    // Name column): no plant is read from it.
    virtual bool Unusable() const { return false; }
};

constexpr size_t kDefaultReadBuffer = 64 * 1024;

// The tagged layout (see tagged_layout.h) read from in through a buffer of
// bufferSize bytes; lines end with CR LF or LF and are code page 437, or with
// utf8 UTF-8 (see ParseTaggedPlants). The stream must outlive the source.
std::unique_ptr<PlantSource> TaggedPlantSource(std::istream& in, size_t bufferSize = kDefaultReadBuffer,
                                               bool utf8 = false);

struct ImportResult {
    int Added = 0;
    std::vector<std::string> Problems;  // one line per refused plant (unless passed on, see ImportOptions)
    int Refused = 0;                    // problem lines, passed on or not (0: every plant added)
    bool SawText = false;               // see PlantSource::SawText
};

struct ImportOptions {
    // Plants added between two commits of the book's files. A program killed
    // during an import loses at most the plants since the last commit.
    int BatchPlants = 1;
    // A batch is committed early once the engine holds this many bytes for
    // it, so that the memory an import takes stays bounded.
    size_t BatchBytes = 16u << 20;
    // Called after every plant added, with the plants added so far and the
    // bytes of the input read.
    std::function<void(int plantsAdded, uint64_t bytesRead)> Progress;
    // Called after every commit, with the plants added so far: all of them
    // are on disk.
    std::function<void(int plantsCommitted)> Committed;
    // When set, each refused plant's line goes here as it is found instead of
    // into ImportResult::Problems, so that a file of any size needs no list.
    std::function<void(const std::string& problem)> Problem;
};

// Adds every plant the source yields to the book in slot 1.
ImportResult ImportPlants(PlantSource& source, const ImportOptions& options = {});
// The same for a whole tagged file held in memory.
ImportResult ImportTaggedPlants(const std::string& fileText);
