// The readable sources of the shipped data, read from the source tree the
// tests were built from (TENDRIL_SOURCE_DIR), and a topic text built from its
// source as the home assembly builds it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "texts/topic_source.h"
#include "texts/topic_text.h"

namespace testing_support {

// The file's bytes; empty when it cannot be read.
inline std::string ReadSourceFile(const std::string& relative) {
    const char* root = std::getenv("TENDRIL_SOURCE_DIR");
    if (root == nullptr) return {};
    std::ifstream in(std::string(root) + "/" + relative, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The text as the program holds it after loading the file compiled from the
// source; every compile error is a test failure.
inline TopicText ShippedTopicText(const std::string& relative) {
    std::string source = ReadSourceFile(relative);
    EXPECT_FALSE(source.empty()) << relative << " not found (TENDRIL_SOURCE_DIR)";
    TopicSourceResult compiled = CompileTopicSource(source);
    for (const std::string& e : compiled.Errors) ADD_FAILURE() << relative << ": " << e;
    TopicText t;
    if (compiled.File.size() < 4) return t;
    t.HeaderCount = static_cast<uint16_t>(compiled.File[0] | (compiled.File[1] << 8));
    t.TextLineCount = static_cast<uint16_t>(compiled.File[2] | (compiled.File[3] << 8));
    t.TextData.assign(compiled.File.begin() + 4, compiled.File.end());
    ScrambleTopicBytes(t.TextData.data(), t.TextData.size());
    BuildTopicTables(t);
    return t;
}

}  // namespace testing_support
