// How a text is cut into the chunks of a chain of text blocks, and joined
// again. A text as stored is its lines, each without trailing blanks and
// followed by a carriage return, then the end-of-text character 26; it is cut
// into chunks from its end, so every chunk but the first holds 50 characters.
#pragma once

#include <string>
#include <vector>

#include "common/editor_buffer.h"

constexpr char kEndOfText = 26;
constexpr char kLineEnd = 13;
constexpr size_t kChunkLength = 50;

std::string TrimTrailingBlanks(const std::string& line);
// The stored form of lines (trailing blanks removed here).
std::string StoredTextOf(const std::vector<std::string>& lines);
// The same for lines 1 to lastLine of a buffer.
std::string StoredTextOf(const EditorBuffer& buffer, int lastLine);
// The chunks of a stored text in chain order, head first; the head holds the
// leading 0 to 49 characters.
std::vector<std::string> CutIntoChunks(const std::string& stored);

// Joins the chunks of a chain, head first, into the lines of a buffer.
struct TextJoiner {
    std::string Pending;
    int NextLine = 1;
    bool Ended = false;  // the end-of-text character was met
};
// Starts a join: the buffer is cleared (a Work Task buffer gets its months).
void StartJoin(TextJoiner& join, EditorBuffer& buffer);
// Adds one chunk; lines that are complete go into the buffer, cut to its line
// width. False when no further chunk is wanted: the text ended or the buffer
// is full.
bool JoinChunk(TextJoiner& join, const std::string& chunk, EditorBuffer& buffer);
