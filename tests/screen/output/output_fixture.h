// Printing and export tests: a book on drive C: in a temporary directory, the
// screen layer in its start-up state on a recording headless backend, and the
// printer set to a file in that directory.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "book/plant_lists.h"
#include "output/print.h"
#include "screen/book_screen_fixture.h"

namespace output_testing {

class OutputTest : public ui_testing::BookScreenTest {
protected:
    void SetUp() override {
        BookScreenTest::SetUp();
        // The book's answers, for the plant set dialog.
        UiHooks.PlantCount = [] { return PlantCount(); };
        UiHooks.TagListEmpty = [] { return TagListEmpty(); };
        UiHooks.SearchListEmpty = [] { return SearchListEmpty(); };
        UiHooks.SearchListOn = [] { return SearchListOn(); };
        ResetPrintState();
        ResetPlantLists();
        printerFile = HostFile("printer.out");
        SetPrinter(printerFile);
    }
    void TearDown() override {
        unsetenv("TENDRIL_PRINTER");
        BookScreenTest::TearDown();
    }
    static void SetPrinter(const std::string& value) { setenv("TENDRIL_PRINTER", value.c_str(), 1); }

    static std::string ReadHostFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string Printed() const { return ReadHostFile(printerFile); }

    // A key that arrives long after the job, for the closing notice.
    void KeyLater(char c = ' ') { term->Char(c, 60000); }

    std::string printerFile;
};

// Text padded with blanks to a width, as the book stores its fields.
inline std::string Pad(const std::string& s, size_t width) {
    std::string t = s;
    t.resize(std::max(width, s.size()), ' ');
    return t;
}

// The bytes of printed lines: each indented by 17 blanks and ended by CR LF.
inline std::string PrintedLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += std::string(17, ' ') + l + "\r\n";
    return out;
}

inline std::vector<std::string> Header(int page) {
    std::string line = " Tendril       March 4,2026        Page " + std::to_string(page) + " ";
    return {std::string(line.size(), '='), line, std::string(line.size(), '='), " "};
}

inline std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The field lines of a plant as the fixture's Add stores it, as printed and
// exported: the name, the description and the zone.
inline std::vector<std::string> FieldLines(const std::string& name) {
    return {" Plant Name : " + Pad(name, 50), "   ", "Description : " + Pad("A plant called " + name, 50),
            "       Zone : " + Pad("5-9", 20)};
}

// A plant with no categories and no texts: its field lines, then the notes
// that name the missing texts.
inline std::vector<std::string> TextlessBody(const std::string& name) {
    return Join({FieldLines(name), {"", "No text for  Work Task ", "", "", "No text for  Reference ", ""}});
}

inline size_t CountOf(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
    return n;
}

}  // namespace output_testing
