// The message line's text as the engine's user-interface callbacks keep it: the writer and
// reader of the engine init record. The status line paints it; a paint of the status line that
// skipped the message area marks the text stale, so that the next write paints it even when
// the text did not change.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace desktop {

inline constexpr size_t kMessageLineMax = 1024;

struct MessageLineText {
    std::string text;      // at most kMessageLineMax bytes
    bool stale = false;    // a status-line paint skipped the message area
    winsys::Hwnd window = 0;   // the status-line window that shows the text; 0 while none exists
    int32_t paints = 0;    // repaints asked for (the window invalidated)
};

MessageLineText& TheMessageLine();

// Keeps the text (cut at kMessageLineMax bytes) and has the status line repaint it; an
// unchanged text does nothing unless the message area is stale. Answers 0.
int32_t SetMessageLineText(std::string_view text, bool paint_now);
// Copies at most `size` bytes of the text into `buffer` (when given, zero-terminated when room
// is left) and gives the text's length + 1 in *length (when given). Answers 0.
int32_t GetMessageLineText(char* buffer, int32_t size, int32_t* length);

}  // namespace desktop
