// Fuzz target: the terminal input decoder takes any bytes, each step takes at
// least one byte once the input is complete, and never reads past the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/keydecode.h"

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
        rest.remove_prefix(r.used);
    }
    return 0;
}
