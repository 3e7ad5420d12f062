// The readable source of a topic text and its translation into the file the
// program reads. A source is plain text (UTF-8; every character must exist in
// the PC character set): topics begin with a "~keys|" header line followed
// by the title line and the body, and the text ends with "~EOF|". Lines that
// begin with "##" are remarks of the source and are left out of the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TopicSourceResult {
    std::vector<uint8_t> File;          // header counts, then the scrambled text
    std::vector<std::string> Errors;    // "line N: what is wrong"
    uint16_t HeaderCount = 0;           // keys
    uint16_t TextLineCount = 0;         // lines written, the end mark included
};

// Checks the source against the limits of the format (line width, key list
// and key lengths, at most 255 keys, no key twice, an end mark) and builds
// the file image. The image is made only when there is no error.
TopicSourceResult CompileTopicSource(const std::string& source);
