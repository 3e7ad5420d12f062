/*
 * Follows a text from editor lines to stored text, to chunks of at most 50 characters, and back
 * into a buffer. The cutting tests need no buffer; the joining tests use BufferFixture, which
 * allocates a fresh one for each test and releases it afterwards.
 */
#include <gtest/gtest.h>

#include "book/text_chain.h"

namespace {

struct BufferFixture : ::testing::Test {
    void SetUp() override {
        ResetEditorBuffers();
        buffer.Title = " Reference ";
        AllocateBuffer(buffer);
    }
    void TearDown() override { ReleaseBuffer(buffer); }
    EditorBuffer buffer;
};

std::vector<std::string> Join(const std::vector<std::string>& chunks, EditorBuffer& b) {
    TextJoiner join;
    StartJoin(join, b);
    for (const std::string& c : chunks)
        if (!JoinChunk(join, c, b)) break;
    std::vector<std::string> used;
    for (int n = 1; n <= LastUsedLine(b); ++n) used.push_back(LineOf(b, n));
    return used;
}

}  // namespace

TEST(TextChain, TwelveCharacterLineIsOneHeadBlockOfFourteen) {
    std::string stored = StoredTextOf({"Water weekly" + std::string(35, ' ')});
    EXPECT_EQ(stored, "Water weekly\r\x1a");
    auto chunks = CutIntoChunks(stored);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].size(), 14u);
}

TEST(TextChain, HundredCharactersGiveEmptyHeadAndTwoFullBlocks) {
    // 98 characters of line, a carriage return, the end character: 100.
    std::string stored = StoredTextOf({std::string(47, 'a'), std::string(50, 'b')});
    // 47 and 50 characters, a carriage return after each line and one end character.
    ASSERT_EQ(stored.size(), 100u);
    auto chunks = CutIntoChunks(stored);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0], "");
    EXPECT_EQ(chunks[1].size(), 50u);
    EXPECT_EQ(chunks[2].back(), '\x1a');
    EXPECT_EQ(chunks[1] + chunks[2], stored);
}

TEST(TextChain, CutFromTheEndLeavesShortHead) {
    // Only the head may be short, and it takes the remainder: 123 = 23 + 50 + 50.
    std::string stored(123, 'x');
    auto chunks = CutIntoChunks(stored);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].size(), 23u);
    EXPECT_EQ(chunks[1].size(), 50u);
    EXPECT_EQ(chunks[2].size(), 50u);
}

TEST_F(BufferFixture, JoinRestoresLinesPaddedToFortySeven) {
    std::vector<std::string> lines = {"First line", "", "  indented third", std::string(47, 'w')};
    auto got = Join(CutIntoChunks(StoredTextOf(lines)), buffer);
    ASSERT_EQ(got.size(), 4u);
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(got[i], FitLine(lines[i])) << i;
    EXPECT_EQ(LineOf(buffer, 5), BlankLine);
}

TEST_F(BufferFixture, JoinStopsAtTheBufferCapacity) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 300; ++i) lines.push_back("line " + std::to_string(i));
    auto chunks = CutIntoChunks(StoredTextOf(lines));
    TextJoiner join;
    StartJoin(join, buffer);
    size_t used = 0;
    while (used < chunks.size() && JoinChunk(join, chunks[used], buffer)) ++used;
    EXPECT_LT(used + 1, chunks.size()) << "chunks past the capacity are not asked for";
    EXPECT_EQ(LineOf(buffer, 255), FitLine("line 255"));
    EXPECT_EQ(LastUsedLine(buffer), 255);
}

TEST_F(BufferFixture, WorkTaskBufferKeepsItsMonthsWhenJoinStarts) {
    // The title must change before the join, since StartJoin lays out the buffer by it. With no
    // chunks to join, the twelve month lines alone count as used.
    buffer.Title = " Work Task ";
    auto got = Join({}, buffer);
    ASSERT_EQ(got.size(), 12u);
    EXPECT_EQ(got[0].substr(0, 4), "Jan:");
}
