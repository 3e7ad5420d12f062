// The layout of the editor text files: lines of 47 characters separated by
// CR LF, ended by a line holding only Ctrl Z. Pure functions, no files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/editor_buffer.h"

constexpr uint8_t kCtrlZ = 26;

// Takes the bytes of a text file piece by piece, as a buffer takes its lines:
// reading stops at the end of the bytes or at a Ctrl Z, a line ends at CR LF
// (a lone LF or CR ends it too), a line wider than 47 characters goes on in
// the next line (broken after its last blank that fits, so that a file
// written elsewhere loses no character), each line is blank-filled to 47
// characters, and at most maxLines lines are taken. The rest of the file is
// never looked at, so a huge file costs no more than its first lines.
class EditorTextReader {
public:
    explicit EditorTextReader(size_t maxLines) : maxLines_(maxLines) {}
    // False once nothing more will be taken (end mark or line limit reached).
    bool Feed(const uint8_t* bytes, size_t size);
    // The lines taken, the last one included when the file ended inside it.
    std::vector<std::string> Finish();
    // How many bytes were looked at: where the rest of the file begins once
    // the line limit is reached (the LF of a CR LF may be left there).
    size_t Taken() const { return taken_; }

private:
    void EndLine();
    void WrapLine();
    size_t maxLines_;
    std::vector<std::string> lines_;
    std::string current_;
    size_t taken_ = 0;
    bool inLine_ = false;
    bool afterCR_ = false;
    bool done_ = false;
};

// The same for a whole file held in memory.
std::vector<std::string> EditorTextLines(const uint8_t* bytes, size_t size, size_t maxLines);

// The file image of lines 1 to n: each line as given followed by CR LF, then
// keptText (whole lines, as a longer file held them), then the Ctrl Z line.
// No lines give the three bytes 26, 13, 10.
std::string EditorTextImage(const std::vector<std::string>& lines, const std::string& keptText = "");
