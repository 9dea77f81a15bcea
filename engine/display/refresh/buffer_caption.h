// The caption of the buffer a window shows: its document name, else its file name, else
// "Untitled<n>", n counting the unnamed documents 1, 2, ... (the smallest number no other unnamed
// buffer holds, kept by the buffer once given); a minimised window shows only the file part of an
// absolute path, and a modified buffer gets " *".
#pragma once

#include <cstdint>
#include <string>

#include "engine/editing/buffer_record.h"
#include "engine/editing/window_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Captions take at most this many characters of the name.
inline constexpr size_t kCaptionNameMax = 1024;

// Style 'I': the window is minimised.
std::string BufferCaption(BufferRecord& buffer, char style);

// Writes the caption of the window's buffer into `out` (when given), cut to out_size - 1
// characters and terminated; stores the caption's length + 1 into *out_length (when given).
// 0, or -2073 for a window that shows no buffer.
int32_t FormatBufferCaption(WindowRecord* window, char* out, int32_t out_size, char style,
                            int32_t* out_length);
// The same for a window id (0: the current window); -2073 when the id names no such window.
int32_t NXBUFNAME2CAPTION(int32_t window_id, char* out, int32_t out_size, char style,
                          int32_t* out_length);

}  // namespace engine
