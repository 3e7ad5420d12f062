// One keystroke in the text editor on the terminal backend: the bytes sent to
// the terminal for the key, against the least bytes the changed cells and the
// text cursor need (bench::LeastBytesModel: the cheapest of the usual
// terminal sequences for each run of changed cells, scrolling included, and
// the move of the shown cursor to where it stands).
//
// The editor runs as in the program; a thin backend in front of the terminal
// hands it one key after each present, and the terminal writes to a file whose
// growth is the byte count. Usage: tendril-bench-editor [keystrokes per kind]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/terminal_bytes.h"
#include "common/config.h"
#include "common/editor_buffer.h"
#include "common/globals.h"
#include "platform/platform.h"
#include "texts/editor.h"
#include "ui/hooks.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace {

void FillNotePad() {
    const char* words[] = {"Prune", "the", "roses", "back", "to", "an", "outward", "facing", "bud",
                           "and", "mulch", "well"};
    for (int n = 1; n <= 100; ++n) {
        std::string line;
        for (int w = 0; line.size() < 40; ++w) line += std::string(words[(n + w) % 12]) + " ";
        SetLine(NotePadBuffer, n, line);
    }
    NotePadBuffer.CursorColumn = 10;
    NotePadBuffer.CursorRow = 5;
}

}  // namespace

int main(int argc, char** argv) {
    const int perKind = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    bench::CountedTerminal terminal;
    if (!terminal.Install("tendril-bench-editor")) return 1;
    bench::MeasuringBackend measuring(terminal, 27);  // Esc: the editor closes
    plat::Install(&measuring);
    if (!measuring.Start()) {
        std::fprintf(stderr, "tendril-bench-editor: the terminal backend did not start\n");
        return 1;
    }

    InitVideo();
    MainFrame(1);
    ResetEditorBuffers();
    FillInEditorBuffers(ColourSlot(kColourEditorFrame));
    AllocateBuffer(NotePadBuffer);
    FillNotePad();
    measuring.Script("letter typed (insert)", 'e', perKind);
    measuring.Script("Right", 0x4D00, perKind);
    measuring.Script("Down", 0x5000, perKind);
    measuring.Script("Enter (opens a line)", 13, perKind);
    measuring.Script("Ctrl Y (deletes a line)", 25, perKind);
    EditText(NotePadBuffer);
    measuring.Stop();
    plat::Install(&terminal.Backend());

    struct Total {
        long sent = 0, least = 0, count = 0, belowLeast = 0;
    };
    std::vector<std::pair<std::string, Total>> totals;
    Total all;
    for (const auto& step : measuring.Steps()) {
        if (step.least == 0) continue;  // nothing to send
        if (totals.empty() || totals.back().first != step.kind) totals.push_back({step.kind, {}});
        Total& t = totals.back().second;
        t.sent += step.sent;
        t.least += step.least;
        ++t.count;
        if (step.sent < step.least) ++all.belowLeast;
        all.sent += step.sent;
        all.least += step.least;
        ++all.count;
    }
    std::printf("%-26s %6s %12s %12s %7s\n", "keystroke", "count", "sent/key", "least/key", "ratio");
    for (const auto& [kind, t] : totals)
        std::printf("%-26s %6ld %12.1f %12.1f %7.2f\n", kind.c_str(), t.count,
                    double(t.sent) / t.count, double(t.least) / t.count, double(t.sent) / t.least);
    if (all.count == 0) {
        std::fprintf(stderr, "tendril-bench-editor: no keystroke was measured\n");
        return 1;
    }
    const double ratio = double(all.sent) / all.least;
    std::printf("%-26s %6ld %12.1f %12.1f %7.2f  (goal: at most 2.00)\n", "all", all.count,
                double(all.sent) / all.count, double(all.least) / all.count, ratio);
    // A writer can never send less than the least: a key where it did shows
    // a sequence the model does not know, and the figure would flatter.
    if (all.belowLeast > 0)
        std::printf("%ld keys sent fewer bytes than the model's least: the least is not sound\n", all.belowLeast);
    return ratio <= 2.0 ? 0 : 2;
}
