// Any bytes as a Java class file: the reader answers 0 with at least the class's own name, or
// 1 with no names, and never reads outside the bytes (the sanitizers watch).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ext/nxhlp/class_references.h"
#include "fuzz/replay.h"

NX_FUZZ_TARGET(const uint8_t* data, size_t size) {
    std::vector<std::string> names;
    const int rc = nxhlp::ReadClassReferences(
        std::string_view(reinterpret_cast<const char*>(data), size), &names);
    if (rc == 0 ? names.empty() : !names.empty()) __builtin_trap();
    return 0;
}
