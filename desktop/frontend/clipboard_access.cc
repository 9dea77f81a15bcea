/*
 * Keeps a hidden size header in front of each clipboard block, so a bare address is enough to
 * store or free it. A block starts in AllocSharedClipMem, is filled by the caller, and ends in
 * SetClipboardData or FreeSharedMem. The remaining functions pass straight to the window system.
 */
#include "desktop/frontend/clipboard_access.h"

#include <cstdlib>
#include <cstring>

#include "winsys/core/clipboard.h"

namespace desktop {

namespace {

// Each block starts with its size; the caller sees the bytes after it.
struct BlockHeader {
    size_t size;
    size_t pad;  // keeps the bytes 16-byte aligned
};

BlockHeader* HeaderOf(void* address) {
    return reinterpret_cast<BlockHeader*>(static_cast<char*>(address) - sizeof(BlockHeader));
}

}  // namespace

int AllocSharedClipMem(void** address, uint32_t* second, size_t size) {
    *address = nullptr;
    *second = 0;
    // Exactly 2 GiB is still accepted; the limit also keeps the header's bytes from overflowing
    // the sum below.
    if (size > (size_t(1) << 31)) return 0;
    auto* h = static_cast<BlockHeader*>(std::calloc(1, sizeof(BlockHeader) + size));
    if (!h) return 0;
    h->size = size;
    *address = h + 1;
    return 1;
}

void FreeSharedMem(void* address) {
    if (address) std::free(HeaderOf(address));
}

bool OpenClipboard() {
    return winsys::OpenClipboard(0);
}

bool CloseClipboard() {
    return winsys::CloseClipboard();
}

bool EmptyClipboard() {
    return winsys::EmptyClipboard();
}

bool SetClipboardData(uint32_t format, void* address) {
    if (!address) return false;
    bool ok = winsys::SetClipboardData(format, address, HeaderOf(address)->size);
    // The block goes even when the window system refused the data, so the caller must not touch or
    // free it after either answer.
    FreeSharedMem(address);
    return ok;
}

bool HasClipboardFormat(uint32_t format) {
    return winsys::QueryClipboardFormatInfo(format);
}

int GetClipboardData(uint32_t format, const void** address, int, int64_t* size) {
    const uint8_t* data = nullptr;
    size_t n = 0;
    if (!winsys::QueryClipboardData(format, &data, &n)) {
        *address = nullptr;
        *size = 0;
        return 0;
    }
    *address = data;
    *size = int64_t(n);
    return 1;
}

uint32_t AddSystemAtom(const char* name) {
    return name ? winsys::AddAtom(name) : 0;
}

}  // namespace desktop
