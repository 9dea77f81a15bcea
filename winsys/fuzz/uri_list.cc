// Lists of dropped files come from other programs.
#include <string>
#include <string_view>

#include "fuzz/replay.h"
#include "winsys/base/uri_list.h"

NX_FUZZ_TARGET(const uint8_t* data, size_t size) {
    const std::string_view list(reinterpret_cast<const char*>(data), size);
    for (const std::string& path : winsys::FilePathsFromUriList(list, "thishost", 64)) {
        // Every name is absolute, whole (no NUL inside) and within the limit.
        if (path.empty() || path[0] != '/' || path.size() > 64 ||
            path.find('\0') != std::string::npos)
            __builtin_trap();
    }
    return 0;
}
