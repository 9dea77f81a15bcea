#include "engine/editing/modified_range.h"

void NoteModifiedRange(BufferRecord* buffer, int64_t offset, int64_t count) {
    if (offset < buffer->modified_start) buffer->modified_start = int32_t(offset);
    if (count < 0) {
        if (buffer->modified_end <= offset) buffer->modified_end = int32_t(offset);
        return;
    }
    const int64_t end = offset + count;
    int64_t last = buffer->modified_end;
    // Bytes inserted before the last offset move it along with the text.
    last = last <= end ? end : last + count;
    buffer->modified_end = last > INT32_MAX ? INT32_MAX : int32_t(last);
}

void ResetModifiedRange(BufferRecord* buffer) {
    buffer->modified_start = kNoModifiedOffset;
    buffer->modified_end = 0;
}

bool HasModifiedRange(const BufferRecord& buffer) {
    return buffer.modified_start != kNoModifiedOffset;
}
