// What only the tests read of the scanner: kept out of scanner.h, so that it declares only what
// the tokenizer's users call.
#pragma once

#include <cstdint>

#include "ext/tokenizer/scanner.h"

namespace tokenizer {

// Capacity of the input buffer (it grows while text is being copied).
inline int32_t ScannerBufferCapacity(const Scanner& scanner) {
    return scanner.capacity_;
}

}  // namespace tokenizer
