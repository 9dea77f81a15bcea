// Byte buffers whose length is kept in a separate word (the caller's, or a field of the
// caller's record).
#pragma once

#include <cstdint>

#include "common/common_namespace.h"

namespace common {

// Removes count bytes at the 1-based start; a count that runs past the end cuts the buffer at
// start - 1; start < 1, start > length or count < 0 change nothing.
void DeleteFromBuffer(char* bytes, int32_t* length, int32_t start, int32_t count);

}  // namespace common
