#include "engine/editing/files/buffer_eas.h"

#include "common/file_eas.h"

namespace engine {

// The record keeps the list behind an opaque pointer; the list is a block of file_eas.h.
int ReadBufferEAs(BufferRecord* buffer, int file_handle) {
    FreeBufferEAs(buffer);
    uint8_t* list = nullptr;
    const int rc = ReadFileEAs(file_handle, &list);
    if (rc != 0) return rc;
    buffer->extended_attributes = reinterpret_cast<ExtendedAttributes*>(list);
    return 0;
}

const uint8_t* BufferEAs(const BufferRecord* buffer) {
    return reinterpret_cast<const uint8_t*>(buffer->extended_attributes);
}

void FreeBufferEAs(BufferRecord* buffer) {
    FreeFileEAs(reinterpret_cast<uint8_t*>(buffer->extended_attributes));
    buffer->extended_attributes = nullptr;
}

}  // namespace engine
