// Any text offered as scrambled: it is read back or turned away without touching the output,
// and a string it reads back to scrambles again into a text that reads back the same.
#include <cstdint>
#include <string>
#include <vector>

#include "ext/sock/string_scrambler.h"
#include "fuzz/replay.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

NX_FUZZ_TARGET(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string plain = "unchanged";
    const int result = nxsock::UnscrambleString(text, &plain);
    Check(result == 0 || result == 1);
    if (result == 1) {
        Check(plain == "unchanged");
        return 0;
    }
    Check(plain.size() <= nxsock::kMaxScrambledLength);
    std::vector<uint32_t> filler(nxsock::DataWordCount(plain.size()) + 1, 0x5A5A5A5A);
    std::string again;
    Check(nxsock::UnscrambleString(nxsock::ScrambleWithKey(plain, 0x2468ACE1, filler), &again) == 0);
    Check(again == plain);
    return 0;
}
