// The varint length header of compiled macro modules.
//
// The value is written 7 bits at a time, lowest group first: each byte holds a group in bits
// 0-6 and sets bit 7 when another byte follows. Values 0-127 take one byte; a 32-bit value
// takes at most 5. 300 is written AC 02.
#pragma once

#include <cstdint>

#include "common/common_namespace.h"

namespace common {

inline constexpr int32_t kMaxVarintSize = 5;

// Writes the header for `length` to out and, unless bytes is null, the bytes after it.
// Returns the header size, plus length when bytes were written. out must hold
// kMaxVarintSize (plus length) bytes.
int32_t WriteVarint(uint8_t* out, const void* bytes, int32_t length);

struct VarintValue {
    uint32_t value;
    // The byte just after the header; null when the header runs into `end` unfinished.
    const uint8_t* next;
};

// Reads a header from [address, end). Groups that would lie beyond bit 31 are ignored, but
// their bytes are consumed up to the first byte without bit 7.
VarintValue ReadVarint(const uint8_t* address, const uint8_t* end);

}  // namespace common
