// Handing a text out to a caller's buffer, as the API exports do: the buffer (may be null)
// receives at most size - 1 bytes and a terminating zero, so a short buffer gets the text cut to
// fit; the out-length (may be null) always receives the whole text's length + 1, the size the
// caller needs for all of it.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/common_namespace.h"

namespace common {

void CopyTextOut(std::string_view text, char* buffer, int32_t size, int32_t* length);

}  // namespace common
