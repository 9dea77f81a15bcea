// Copied form controls come from the clipboard, which another process may have filled.
#include <string_view>
#include <vector>

#include "desktop/controls/forms/copied_controls.h"
#include "fuzz/replay.h"

namespace desktop {

NX_FUZZ_TARGET(const uint8_t* data, size_t size) {
    CopiedControls copied;
    if (!ReadCopiedControls(std::string_view(reinterpret_cast<const char*>(data), size), &copied))
        return 0;
    // Every group's links are followed as the paste follows them: inside the records only.
    std::vector<int32_t> children;
    for (int32_t top : copied.tops) {
        for (int32_t index = top; index < int32_t(copied.records.size()); ++index) {
            if (!PastedGroupChildren(copied, top, index, &children)) break;
            for (int32_t child : children)
                if (child <= index || child >= int32_t(copied.records.size())) __builtin_trap();
        }
    }
    return 0;
}

}  // namespace desktop
