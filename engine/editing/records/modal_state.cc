/*
 * The result is kept as one heap block, a four-byte length followed by the text, and handle 0
 * means there is none. SetModalResult allocates the block on first use and stores into it
 * afterwards, and ModalResult unpacks a copy.
 */
#include "engine/editing/records/modal_state.h"

#include <cstring>

#include "common/block_heap.h"
#include "common/error_codes.h"

namespace engine {

namespace {

// The editor's modal state: the one record of the last modal result and the form shown.
struct ModalState {
    int32_t result_handle = 0;  // block of the modal result; 0 until the first result
    int32_t current_form = 0;
};
ModalState g_modal;

}  // namespace

int32_t SetModalResult(std::string_view text) {
    const int32_t length = int32_t(text.size());
    // The block's size is passed as an int32_t, so the text may have at most 2147483643 bytes,
    // leaving four for the length.
    if (text.size() > size_t(INT32_MAX) - sizeof length) return kErrNotEnoughMemory;
    std::string block(sizeof length + text.size(), '\0');
    std::memcpy(block.data(), &length, sizeof length);
    std::memcpy(block.data() + sizeof length, text.data(), text.size());
    const int32_t size = int32_t(block.size());
    if (g_modal.result_handle == 0) {
        g_modal.result_handle = AllocBlock(block.data(), size, 0, 0);
        return g_modal.result_handle != 0 ? 0 : kErrNotEnoughMemory;
    }
    if (StoreBlockData(g_modal.result_handle, block.data(), size, 0, 0) == 0) return 0;
    // Dropping the block after a failed store makes ModalResult return an empty string, and handle
    // 0 makes the next call allocate afresh.
    FreeBlockHandle(g_modal.result_handle);
    g_modal.result_handle = 0;
    return kErrNotEnoughMemory;
}

std::string ModalResult() {
    const char* data = g_modal.result_handle != 0 ? GetBlockData(g_modal.result_handle) : nullptr;
    if (data == nullptr) return {};
    int32_t length;
    std::memcpy(&length, data, sizeof length);
    // Copying by the stored length keeps zero bytes inside the text.
    return std::string(data + sizeof length, size_t(length));
}

int32_t CurrentModalFormId() {
    return g_modal.current_form;
}

void SetCurrentModalFormId(int32_t id) {
    g_modal.current_form = id;
}

void ResetModalState() {
    FreeBlockHandle(g_modal.result_handle);
    g_modal.result_handle = 0;
    g_modal.current_form = 0;
}

}  // namespace engine
