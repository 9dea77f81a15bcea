#include "engine/editing/records/modal_state.h"

#include <cstring>

#include "common/block_heap.h"
#include "common/error_codes.h"

namespace {

int32_t g_result_handle = 0;  // block of the modal result; 0 until the first result
int32_t g_current_modal_form = 0;

}  // namespace

int32_t SetModalResult(std::string_view text) {
    const int32_t length = int32_t(text.size());
    if (text.size() > size_t(INT32_MAX) - sizeof length) return kErrNotEnoughMemory;
    std::string block(sizeof length + text.size(), '\0');
    std::memcpy(block.data(), &length, sizeof length);
    std::memcpy(block.data() + sizeof length, text.data(), text.size());
    const int32_t size = int32_t(block.size());
    if (g_result_handle == 0) {
        g_result_handle = AllocBlock(block.data(), size, 0, 0);
        return g_result_handle != 0 ? 0 : kErrNotEnoughMemory;
    }
    if (StoreBlockData(g_result_handle, block.data(), size, 0, 0) == 0) return 0;
    FreeBlockHandle(g_result_handle);
    g_result_handle = 0;
    return kErrNotEnoughMemory;
}

std::string ModalResult() {
    const char* data = g_result_handle != 0 ? GetBlockData(g_result_handle) : nullptr;
    if (data == nullptr) return {};
    int32_t length;
    std::memcpy(&length, data, sizeof length);
    return std::string(data + sizeof length, size_t(length));
}

int32_t CurrentModalFormId() {
    return g_current_modal_form;
}

void SetCurrentModalFormId(int32_t id) {
    g_current_modal_form = id;
}

void ResetModalState() {
    FreeBlockHandle(g_result_handle);
    g_result_handle = 0;
    g_current_modal_form = 0;
}
