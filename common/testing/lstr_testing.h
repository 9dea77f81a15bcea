// The functions of lstr.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "common/common_namespace.h"
#include "common/lstr.h"

namespace common {

// Right-justifies s to width (at most capacity) with leading fill bytes.
void PadLeftLstrWith(lstr* s, int32_t width, char fill, int32_t capacity);

}  // namespace common
