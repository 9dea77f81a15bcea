// The functions of buffer_eas.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "engine/editing/files/buffer_eas.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// The buffer's attribute list in the format of file_eas.h; null when it has none.
const uint8_t* BufferEAs(const BufferRecord* buffer);

}  // namespace engine
