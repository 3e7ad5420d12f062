/*
 * Converts between the lines of a text and the chunks it is stored in. StoredTextOf joins lines
 * into one marked string, CutIntoChunks cuts that string, and JoinChunk rebuilds lines from chunks
 * handed over one at a time. A line may run across a chunk border, so one text needs the same
 * TextJoiner from its first chunk to its last.
 */
#include "book/text_chain.h"

#include <algorithm>

namespace {
constexpr size_t kPendingLimit = 255;  // the pending text is a 255-character string
constexpr size_t kLineLimit = kEditorLineCount;
}

std::string TrimTrailingBlanks(const std::string& line) {
    size_t end = line.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : line.substr(0, end + 1);
}

std::string TrimBlanks(std::string_view text) {
    const size_t from = text.find_first_not_of(' ');
    if (from == std::string_view::npos) return "";
    return std::string(text.substr(from, text.find_last_not_of(' ') - from + 1));
}

std::string StoredTextOf(const std::vector<std::string>& lines, size_t count) {
    const auto end = lines.begin() + static_cast<long>(std::min(count, lines.size()));
    size_t total = 1;
    for (auto it = lines.begin(); it != end; ++it) total += it->size() + 1;
    std::string text;
    text.reserve(total);
    for (auto it = lines.begin(); it != end; ++it) {
        const std::string& line = *it;
        size_t end = line.find_last_not_of(' ');
        if (end != std::string::npos) text.append(line, 0, end + 1);
        text += kLineEnd;
    }
    text += kEndOfText;
    return text;
}

std::vector<std::string> CutIntoChunks(const std::string& stored) {
    std::vector<std::string> chunks;
    chunks.reserve(stored.size() / kChunkLength + 1);
    // 120 characters give chunks of 20, 50 and 50. 100 characters give an empty head and two of
    // 50: the head is present even when empty.
    size_t head = stored.size() % kChunkLength;
    chunks.push_back(stored.substr(0, head));
    for (size_t at = head; at < stored.size(); at += kChunkLength)
        chunks.push_back(stored.substr(at, kChunkLength));
    return chunks;
}

bool JoinChunk(TextJoiner& join, const std::string& chunk, std::vector<std::string>& lines) {
    if (join.Ended || lines.size() >= kLineLimit) return false;
    // Characters beyond the limit are dropped; the min keeps the unsigned subtraction from
    // wrapping.
    join.Pending.append(chunk, 0, kPendingLimit - std::min(kPendingLimit, join.Pending.size()));
    size_t end = join.Pending.find(kEndOfText);
    if (end != std::string::npos) {
        join.Pending.resize(end);
        // Lets the loop below deliver a last line that lacks its carriage return.
        if (!join.Pending.empty() && join.Pending.back() != kLineEnd) join.Pending += kLineEnd;
        join.Ended = true;
    }
    size_t cr, at = 0;
    while ((cr = join.Pending.find(kLineEnd, at)) != std::string::npos && lines.size() < kLineLimit) {
        lines.push_back(FitLine(join.Pending.substr(at, cr - at)));
        at = cr + 1;
    }
    // An unfinished line stays pending for the next chunk.
    join.Pending.erase(0, at);
    return !join.Ended && lines.size() < kLineLimit;
}
