/*
 * Checks the conversion between the bytes of an editor text file and padded 47-character lines, in
 * memory and without touching a file. EditorTextLines turns a whole byte string into lines up to a
 * limit, and EditorTextImage does the reverse. EditorTextReader does the reading in steps: bytes
 * go in through Feed, Finish hands over the lines, and Taken then tells how many bytes they used,
 * so that a caller can keep the rest.
 */
#include <gtest/gtest.h>

#include <string>

#include "texts/editor_text_format.h"

namespace {

// The length is passed along with the bytes, so a zero byte in the text does not end it. The
// default limit is one less than the 255 lines of a buffer.
std::vector<std::string> Lines(const std::string& bytes, size_t max = 254) {
    return EditorTextLines(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), max);
}

// Meant for texts of at most 47 characters, since resize would cut a longer one without a word.
std::string Padded(const std::string& text) {
    std::string s = text;
    s.resize(47, ' ');
    return s;
}

}  // namespace

TEST(EditorTextLines, LineEndsAndEndMarks) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    };
    // Kept as a string of its own because a hex escape takes in any hex digits behind it: "\x1Acd"
    // would not be Ctrl Z followed by "cd".
    const std::string z(1, '\x1A');
    const Case cases[] = {
        {"empty file", "", {}},
        {"written empty text", z + "\r\n", {}},
        {"two lines", "ab\r\ncd\r\n", {Padded("ab"), Padded("cd")}},
        {"last line without CR LF", "ab\r\ncd", {Padded("ab"), Padded("cd")}},
        {"blank line kept", "ab\r\n\r\ncd\r\n", {Padded("ab"), Padded(""), Padded("cd")}},
        {"lone LF and lone CR end lines", "ab\ncd\ref\r\n", {Padded("ab"), Padded("cd"), Padded("ef")}},
        {"Ctrl Z line stops reading", "ab\r\n" + z + "\r\ncd\r\nef\r\n", {Padded("ab")}},
        {"Ctrl Z inside a line ends it", "ab" + z + "cd\r\nef\r\n", {Padded("ab")}},
        {"other control bytes are text", std::string("a\tb\0c\r\n", 7), {Padded(std::string("a\tb\0c", 5))}},
    };
    for (const Case& c : cases) EXPECT_EQ(Lines(c.bytes), c.lines) << c.what;
}

// A line wider than the buffer goes on in the next lines, broken after a
// blank where it has one, at the width where it has none; no character is lost.
TEST(EditorTextLines, WideLineGoesOnInTheNextLines) {
    // Letters in sequence show whether the second line goes on exactly where the first stopped, at
    // character 47, with 13 left over.
    std::string sixty(60, 'x');
    for (int i = 0; i < 60; ++i) sixty[i] = static_cast<char>('A' + i % 26);
    auto lines = Lines(sixty + "\r\nnext\r\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], sixty.substr(0, 47));
    EXPECT_EQ(lines[1], Padded(sixty.substr(47)));
    EXPECT_EQ(lines[2], Padded("next"));
    std::string huge(1000, 'y');
    lines = Lines(huge + "\r\nz");
    ASSERT_EQ(lines.size(), 23u);
    for (int i = 0; i < 21; ++i) EXPECT_EQ(lines[i], std::string(47, 'y')) << i;
    EXPECT_EQ(lines[21], Padded(std::string(13, 'y')));
    EXPECT_EQ(lines[22], Padded("z"));
    // 51 characters are too wide. The break comes after the last blank that fits, behind " lead ",
    // and not after the first one.
    lines = Lines(" lead " + std::string(45, 'w'));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], Padded(" lead "));
    EXPECT_EQ(lines[1], Padded(std::string(45, 'w')));
    // Its only blank the first character: broken at the width.
    lines = Lines(" " + std::string(50, 'v'));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], " " + std::string(46, 'v'));
    EXPECT_EQ(lines[1], Padded(std::string(4, 'v')));
}

// At the line limit the rest of a wide line is left for what follows.
TEST(EditorTextLines, TheLimitFallingInsideAWideLineLeavesItsRest) {
    const std::string text = "one\r\n" + std::string(40, 'a') + " " + std::string(20, 'b') + "\r\nthree\r\n";
    EditorTextReader reader(2);
    reader.Feed(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    auto lines = reader.Finish();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], Padded(std::string(40, 'a') + " "));
    // Taken counts 5 bytes for "one" with its line end and 41 for the a's and their blank. The
    // rest thus starts at byte 46, with the first b.
    EXPECT_EQ(text.substr(reader.Taken()), std::string(20, 'b') + "\r\nthree\r\n");
}

TEST(EditorTextLines, StopsAtTheLineLimit) {
    std::string bytes;
    for (int i = 1; i <= 300; ++i) bytes += "line " + std::to_string(i) + "\r\n";
    auto lines = Lines(bytes);
    ASSERT_EQ(lines.size(), 254u);
    EXPECT_EQ(lines.front(), Padded("line 1"));
    EXPECT_EQ(lines.back(), Padded("line 254"));
}

TEST(EditorTextImage, WritesFullLinesAndTheCtrlZLine) {
    // No lines still give the Ctrl Z line, which reads back as no lines.
    EXPECT_EQ(EditorTextImage({}), std::string("\x1A\r\n"));
    std::vector<std::string> lines = {Padded(""), Padded("Roses"), Padded("")};
    std::string image = EditorTextImage(lines);
    // Blank lines at the start and the end are written like the others: 3 * 49 + 3 is 150 bytes.
    // Leaving out unused lines at the end is up to the caller.
    ASSERT_EQ(image.size(), 3u * 49u + 3u);
    EXPECT_EQ(image.substr(49, 49), Padded("Roses") + "\r\n");
    EXPECT_EQ(image.substr(0, 49), std::string(47, ' ') + "\r\n");
    EXPECT_EQ(image.substr(147), std::string("\x1A\r\n"));
    EXPECT_EQ(Lines(image), lines);
}
