// The editor's clipboard: text (plain, with a private description of the selection beside it)
// and copied form controls.
//
// Formats: CF_TEXT for text, "Norvex Text" for the selection description ("pid=%d line",
// "pid=%d char" or "pid=%d block %d"), "Norvex Controls" for copied controls; the two private
// names are registered as atoms by the first operation that needs them. Kinds: 1 text, 2
// controls.
#pragma once

#include <cstdint>

#include "common/lstr.h"
#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

struct PrivateClipboardFormatsRecord {
    bool registered = false;
    uint32_t text = 0;      // "Norvex Text"
    uint32_t controls = 0;  // "Norvex Controls"
};
extern PrivateClipboardFormatsRecord g_clipboard_formats;

inline constexpr int kClipKindText = 1;
inline constexpr int kClipKindControls = 2;

// A block of size + 1 bytes (room for the terminating zero): 0, or -2029.
int32_t AllocClipboardMemory(void** address, uint32_t* second, int64_t size);
// Frees a block that was not handed to the clipboard.
void FreeClipboardMemory(void* address, uint32_t second);
// Puts `length` bytes of the block (a zero is stored behind them) on the clipboard: as CF_TEXT
// with the description beside it for kind 1, as "Norvex Controls" for kind 2. The block belongs
// to the clipboard afterwards, also on failure, except when the clipboard cannot be opened
// (then it is freed here and the answer is -2085). 0, -2085, or -2029.
int32_t WriteClipboardData(void* address, uint32_t second, int64_t length, int ignored, int kind,
                           const char* description);
// Opens the clipboard and finds the data: kind 1 "Norvex Text" with `privateText`, CF_TEXT
// without; kind 2 "Norvex Controls"; other kinds `format`. On success (0) the clipboard stays
// open until EndClipboardRead and `length` is the number of data bytes: the block's exact
// size, less its terminating zero (text stops at its first zero); never more than the
// clipboard holds, so a foreign text without a zero is read to its end and no further. -2085
// (clipboard closed again) when it cannot be opened or holds no such data.
int32_t ReadClipboardData(const void** address, uint32_t* second, int64_t* length,
                          uint32_t format, int kind, bool privateText);
void EndClipboardRead(const void* address, uint32_t second);
// 1 when the clipboard holds neither CF_TEXT nor "Norvex Controls".
// Built-in 381 asks the same through the clipboard port (ClipboardEmptyForPaste).
int IsClipboardEmpty();
// Whether the clipboard holds the format chosen by `kind` (0 `format`, 1 "Norvex Text",
// other "Norvex Controls"). With `description` and kind 1 the description text is read into it
// (up to its capacity of 1024 bytes).
int QueryClipboardFormat(uint32_t format, int kind, LstrWork* description);

}  // namespace desktop
