// The functions of chars.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "common/chars.h"
#include "common/common_namespace.h"

namespace common {

// Address of the first occurrence of the pattern in the text that begins at or after the
// 1-based `start` (below 1 counts as 1); null when absent or when the pattern is empty.
// Never reads outside [text, text + textLength).
const char* SearchBytes(const char* pattern, int32_t patternLength, const char* text,
                        int32_t textLength, int32_t start);

}  // namespace common
