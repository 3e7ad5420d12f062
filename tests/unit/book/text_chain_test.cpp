/*
 * Checks how a text is stored as a chain of blocks and read back. StoredTextOf joins the lines
 * into one string, CutIntoChunks cuts it into a head and blocks of 50, and JoinChunk rebuilds the
 * lines chunk by chunk, with a TextJoiner carrying an unfinished line across the cuts.
 */
#include <gtest/gtest.h>

#include "book/text_chain.h"

namespace {

// The chunks must go in order through one TextJoiner. A false from JoinChunk means that no further
// chunk is wanted.
std::vector<std::string> Join(const std::vector<std::string>& chunks) {
    TextJoiner join;
    std::vector<std::string> lines;
    for (const std::string& c : chunks)
        if (!JoinChunk(join, c, lines)) break;
    return lines;
}

}  // namespace

TEST(TextChain, TwelveCharacterLineIsOneHeadBlockOfFourteen) {
    // The 35 trailing blanks are dropped: 12 characters, a carriage return and the end character
    // 0x1A make 14.
    std::string stored = StoredTextOf({"Water weekly" + std::string(35, ' ')});
    EXPECT_EQ(stored, "Water weekly\r\x1a");
    auto chunks = CutIntoChunks(stored);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].size(), 14u);
}

TEST(TextChain, HundredCharactersGiveEmptyHeadAndTwoFullBlocks) {
    // 98 characters of line, a carriage return, the end character: 100.
    std::string stored = StoredTextOf({std::string(47, 'a'), std::string(50, 'b')});
    ASSERT_EQ(stored.size(), 100u);
    auto chunks = CutIntoChunks(stored);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0], "");
    EXPECT_EQ(chunks[1].size(), 50u);
    EXPECT_EQ(chunks[2].back(), '\x1a');
    EXPECT_EQ(chunks[1] + chunks[2], stored);
}

TEST(TextChain, CutFromTheEndLeavesShortHead) {
    // The cut is made from the end, so the head takes what is left over: 123 is 23 + 50 + 50. When
    // the length divides evenly, as 100 does, the head is empty but still there.
    std::string stored(123, 'x');
    auto chunks = CutIntoChunks(stored);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].size(), 23u);
    EXPECT_EQ(chunks[1].size(), 50u);
    EXPECT_EQ(chunks[2].size(), 50u);
}

TEST(TextChain, JoinRestoresTheStoredLinesPaddedToFortySeven) {
    std::vector<std::string> lines = {"First line", "", "  indented third", std::string(47, 'w')};
    auto got = Join(CutIntoChunks(StoredTextOf(lines)));
    ASSERT_EQ(got.size(), 4u) << "the carriage return before the end mark starts no fifth line";
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(got[i], FitLine(lines[i])) << i;
}

TEST(TextChain, JoinKeepsALastLineWithoutCarriageReturn) {
    // The end character closes a line that has begun, so "two" counts. Straight after a carriage
    // return it adds nothing, while a second carriage return does give a blank line.
    EXPECT_EQ(Join({"one\rtwo\x1a"}), (std::vector<std::string>{FitLine("one"), FitLine("two")}));
    EXPECT_EQ(Join({"one\r\r\x1a"}), (std::vector<std::string>{FitLine("one"), FitLine("")}));
    EXPECT_TRUE(Join({"\x1a"}).empty());
}

TEST(TextChain, JoinStopsAt255Lines) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 300; ++i) lines.push_back("line " + std::to_string(i));
    auto chunks = CutIntoChunks(StoredTextOf(lines));
    TextJoiner join;
    std::vector<std::string> got;
    size_t used = 0;
    while (used < chunks.size() && JoinChunk(join, chunks[used], got)) ++used;
    EXPECT_LT(used + 1, chunks.size()) << "chunks past the last line are not asked for";
    ASSERT_EQ(got.size(), 255u);
    EXPECT_EQ(got.back(), FitLine("line 255"));
}
