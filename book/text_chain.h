// How a text is cut into the chunks of a chain of text blocks, and joined
// again. A text as stored is its lines, each without trailing blanks and
// followed by a carriage return, then the end-of-text character 26; it is cut
// into chunks from its end, so every chunk but the first holds 50 characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/editor_buffer.h"

constexpr char kEndOfText = 26;
constexpr char kLineEnd = 13;
constexpr size_t kChunkLength = 50;

std::string TrimTrailingBlanks(const std::string& line);
// The text without its leading and trailing blanks.
std::string TrimBlanks(std::string_view text);
// The stored form of lines (trailing blanks removed here): all of them, or
// the first count.
std::string StoredTextOf(const std::vector<std::string>& lines, size_t count = SIZE_MAX);
// The chunks of a stored text in chain order, head first; the head holds the
// leading 0 to 49 characters.
std::vector<std::string> CutIntoChunks(const std::string& stored);

// Joins the chunks of a chain, head first, into the lines of a text, each cut
// to 47 characters and filled up with blanks, at most 255. The characters
// after the last carriage return are a line only when there are any: a text
// as stored ends with a carriage return before its end mark.
struct TextJoiner {
    std::string Pending;
    bool Ended = false;  // the end-of-text character was met
};
// Adds one chunk; lines that are complete go to lines. False when no further
// chunk is wanted: the text ended or holds 255 lines.
bool JoinChunk(TextJoiner& join, const std::string& chunk, std::vector<std::string>& lines);
