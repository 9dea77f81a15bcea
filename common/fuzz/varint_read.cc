// Varint length headers come from compiled macro modules on disk: any byte run must read
// without going past its end, and every value read must survive a write and a second read.
#include <cstring>

#include "common/varint.h"
#include "fuzz/replay.h"

namespace common {

NX_FUZZ_TARGET(const uint8_t* data, size_t size) {
    const uint8_t* p = data;
    const uint8_t* const end = data + size;
    while (p < end) {
        const VarintValue v = ReadVarint(p, end);
        if (!v.next) break;
        if (v.next <= p || v.next > end) __builtin_trap();
        uint8_t header[kMaxVarintSize];
        const int32_t n = WriteVarint(header, nullptr, int32_t(v.value));
        const VarintValue again = ReadVarint(header, header + n);
        if (again.value != v.value || again.next != header + n) __builtin_trap();
        p = v.next;
    }
    return 0;
}

}  // namespace common
