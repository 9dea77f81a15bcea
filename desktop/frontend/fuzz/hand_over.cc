// The hand-over text of a later start arrives from another process over a local socket.
#include <string_view>

#include "desktop/frontend/single_instance.h"
#include "fuzz/replay.h"

namespace desktop {

NX_FUZZ_TARGET(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    HandOver parsed;
    if (ParseHandOver(text, &parsed)) {
        // What is accepted re-formats to a text that parses to the same parts.
        HandOver again;
        if (!ParseHandOver(FormatHandOver(parsed), &again) || again.directory != parsed.directory ||
            again.arguments != parsed.arguments)
            __builtin_trap();
    }
    return 0;
}

}  // namespace desktop
