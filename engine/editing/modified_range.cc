/*
 * Tracks one start and one end offset per buffer, which edits only widen until a reset empties the
 * range.
 */
#include "engine/editing/modified_range.h"

namespace engine {

namespace {

int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    // Only operands of the same sign can overflow, so the sign of b tells which limit was passed.
    return __builtin_add_overflow(a, b, &sum) ? (b > 0 ? INT64_MAX : INT64_MIN) : sum;
}

}  // namespace

void NoteModifiedRange(BufferRecord* buffer, int64_t offset, int64_t count) {
    if (offset < buffer->modified_start) buffer->modified_start = offset;
    if (count < 0) {
        if (buffer->modified_end <= offset) buffer->modified_end = offset;
        return;
    }
    // With the end at 50, 5 bytes inserted at 20 move it to 55, but inserted at 48 only to 53.
    const int64_t end = SaturatingAdd(offset, count);
    // Bytes inserted before the last offset move it along with the text.
    buffer->modified_end = buffer->modified_end <= end ? end
                                                       : SaturatingAdd(buffer->modified_end, count);
}

void ResetModifiedRange(BufferRecord* buffer) {
    buffer->modified_start = kNoModifiedOffset;
    buffer->modified_end = 0;
}

bool HasModifiedRange(const BufferRecord& buffer) {
    return buffer.modified_start != kNoModifiedOffset;
}

}  // namespace engine
