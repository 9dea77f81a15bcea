/*
 * Packs a length into 7-bit groups and back; the writer can copy the payload in behind the header.
 */
#include "common/varint.h"

#include <cstring>

namespace common {

int32_t WriteVarint(uint8_t* out, const void* bytes, int32_t length) {
    uint32_t value = uint32_t(length);
    int32_t n = 0;
    // Testing after the write gives 0 its one byte.
    do {
        uint8_t group = value & 0x7F;
        value >>= 7;
        if (value != 0) group |= 0x80;
        out[n++] = group;
    } while (value != 0);
    if (!bytes) return n;
    std::memcpy(out + n, bytes, size_t(length));
    return n + length;
}

VarintValue ReadVarint(const uint8_t* address, const uint8_t* end) {
    uint32_t value = 0;
    int shift = 0;
    for (const uint8_t* p = address; p < end; ++p) {
        // Shifting a 32-bit value by 32 or more is undefined, hence the guard.
        if (shift < 32) value |= uint32_t(*p & 0x7F) << shift;
        shift += 7;
        if ((*p & 0x80) == 0) return {value, p + 1};
    }
    return {value, nullptr};
}

}  // namespace common
