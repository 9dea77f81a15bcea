/*
 * Keeps a buffer's word-character text in a heap block that the first store allocates and later
 * stores rewrite under the same handle, handle 0 meaning that the buffer has none.
 */
#include "engine/editing/settings/buffer_word_chars.h"

#include <cstring>

#include "common/block_heap.h"
#include "common/error_codes.h"

namespace engine {

// The block holds the text and a terminating zero, so its data alone gives the text.
int SetBufferWordChars(BufferRecord* buffer, std::string_view text) {
    std::string stored(text);
    stored.push_back('\0');
    if (buffer->word_chars == 0) {
        const int32_t handle = AllocBlock(stored.data(), int32_t(stored.size()), 0, 0);
        if (handle == 0) return kErrNotEnoughMemory;
        buffer->word_chars = handle;
        return 0;
    }
    return StoreBlockData(buffer->word_chars, stored.data(), int32_t(stored.size()), 0, 0) == 0
               ? 0
               : kErrNotEnoughMemory;
}

std::string BufferWordChars(const BufferRecord* buffer) {
    // A null buffer, a zero handle and a block without data all end in the default text.
    const char* data = buffer && buffer->word_chars ? GetBlockData(buffer->word_chars) : nullptr;
    return data ? std::string(data) : std::string(kDefaultWordChars);
}

void FreeBufferWordChars(BufferRecord* buffer) {
    FreeBlockHandle(buffer->word_chars);
    // A zeroed handle makes the next store allocate a new block.
    buffer->word_chars = 0;
}

}  // namespace engine
