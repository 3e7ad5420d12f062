#include "book/text_chain.h"

#include <algorithm>

namespace {
constexpr size_t kPendingLimit = 255;  // the pending text is a 255-character string

// Lines the buffer can take: its line count, within the lines it has.
int Capacity(const EditorBuffer& buffer) {
    return std::min<int>(buffer.LineCount, static_cast<int>(buffer.Lines.size()));
}
}

std::string TrimTrailingBlanks(const std::string& line) {
    size_t end = line.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : line.substr(0, end + 1);
}

std::string StoredTextOf(const std::vector<std::string>& lines) {
    size_t total = 1;
    for (const std::string& line : lines) total += line.size() + 1;
    std::string text;
    text.reserve(total);
    for (const std::string& line : lines) {
        size_t end = line.find_last_not_of(' ');
        if (end != std::string::npos) text.append(line, 0, end + 1);
        text += kLineEnd;
    }
    text += kEndOfText;
    return text;
}

std::string StoredTextOf(const EditorBuffer& buffer, int lastLine) {
    std::string text;
    text.reserve(static_cast<size_t>(std::max(lastLine, 0)) * (kEditorLineWidth + 1) + 1);
    for (int a = 1; a <= lastLine; ++a) {
        const std::string& line = LineOf(buffer, a);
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
    size_t head = stored.size() % kChunkLength;
    chunks.push_back(stored.substr(0, head));
    for (size_t at = head; at < stored.size(); at += kChunkLength)
        chunks.push_back(stored.substr(at, kChunkLength));
    return chunks;
}

void StartJoin(TextJoiner& join, EditorBuffer& buffer) {
    join = TextJoiner{};
    ClearBuffer(buffer);
}

bool JoinChunk(TextJoiner& join, const std::string& chunk, EditorBuffer& buffer) {
    if (join.Ended || join.NextLine > Capacity(buffer)) return false;
    join.Pending.append(chunk, 0, kPendingLimit - std::min(kPendingLimit, join.Pending.size()));
    size_t end = join.Pending.find(kEndOfText);
    if (end != std::string::npos) {
        join.Pending = join.Pending.substr(0, end) + kLineEnd;
        join.Ended = true;
    }
    size_t cr, at = 0;
    while ((cr = join.Pending.find(kLineEnd, at)) != std::string::npos && join.NextLine <= Capacity(buffer)) {
        SetLinePart(buffer, join.NextLine, join.Pending, at, cr - at);
        at = cr + 1;
        ++join.NextLine;
    }
    join.Pending.erase(0, at);
    return !join.Ended && join.NextLine <= Capacity(buffer);
}
