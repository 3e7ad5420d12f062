// Fuzz target: the terminal input decoder takes any bytes, each step takes at
// least one byte once the input is complete, and never reads past the input.
// A mouse report (ESC [ <) is taken whole up to its final byte, and gives no
// key but the wheel's Up and Down.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/keydecode.h"

namespace {

// One past the final byte of the control sequence at the front, 0 when the
// input ends first or a byte outside the grammar comes first.
size_t SequenceEnd(std::string_view in) {
    for (size_t i = 2; i < in.size(); ++i) {
        uint8_t c = static_cast<uint8_t>(in[i]);
        if (c >= 0x20 && c <= 0x3F) continue;
        return (c >= 0x40 && c <= 0x7E) ? i + 1 : 0;
    }
    return 0;
}

void CheckMouseReport(std::string_view rest, const plat::DecodeResult& r) {
    if (rest.substr(0, 3) != "\x1b[<") return;
    size_t end = SequenceEnd(rest);
    if (end != 0 && r.used != end) std::abort();
    if (r.event.kind == plat::InputEvent::Key && r.event.biosKey != 0x4800 && r.event.biosKey != 0x5000)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    plat::DecoderOptions options;
    options.utf8 = (data[0] & 1) == 0;
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    while (!rest.empty()) {
        plat::DecodeResult partial = plat::DecodeInput(rest, false, options);
        if (partial.used > rest.size()) std::abort();
        plat::DecodeResult r = plat::DecodeInput(rest, true, options);
        if (r.used == 0 || r.used > rest.size()) std::abort();
        if (partial.used != 0 && partial.used != r.used) std::abort();
        CheckMouseReport(rest, r);
        rest.remove_prefix(r.used);
    }
    return 0;
}
