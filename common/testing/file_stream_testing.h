// The functions of file_stream.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "common/common_namespace.h"
#include "common/file_stream.h"

namespace common {

// The byte written, or -1 when it could not be written.
int StreamPutChar(int byte, FileStream* stream);

}  // namespace common
