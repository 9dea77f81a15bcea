// The window system's clipboard, shared memory blocks for it, and system atoms.
//
// A clipboard block is memory the program fills and then hands to the clipboard, which takes
// it over (SetClipboardData frees it after copying). The block knows its own size, so that the
// clipboard keeps each format with its exact size; readers get that size back and never read
// past it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// 1 on success (the second word is set to 0), 0 when no memory can be had.
int AllocSharedClipMem(void** address, uint32_t* second, size_t size);
void FreeSharedMem(void* address);
bool OpenClipboard();
bool CloseClipboard();
bool EmptyClipboard();
// Hands the block over: its bytes go to the clipboard under `format` and the block is freed.
bool SetClipboardData(uint32_t format, void* address);
bool HasClipboardFormat(uint32_t format);
// The data of `format` while the clipboard is open: address and its exact size in bytes.
// Answers 1, or 0 (address none) when the format is not there.
int GetClipboardData(uint32_t format, const void** address, int ignored, int64_t* size);
uint32_t AddSystemAtom(const char* name);

}  // namespace desktop
