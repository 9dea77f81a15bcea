// The display hooks a host program or an extension library sets on a buffer (callback types
// 12-16, kept in the buffer's display_hooks[type - 12]) and how the display calls them:
//
// - 12, margin pictures: called with the buffer id; non-zero: the buffer's rows show margin
//   pictures (then the line-picture hook is asked for each row).
// - 13, line picture: called with the buffer id, the line's position number, its counted number
//   (imaginary lines not counted), its old line number and the window id; answers a picture
//   index for the row's margin, 0 none.
// - 14, first line coloring: called with the buffer id, the window id, the line's position
//   number, its counted number, its flags, the color area, the raw length, the end of the
//   color area and 0, while the window's view stands on the line; writes one color index per
//   raw character (0: none, the color coding's or the text color stays) and answers the state
//   past the line's end.
// - 15, second line coloring: called with the buffer id, the line number, the color area and
//   the raw length after the first; writes colors the same way.
// - 16, row image: called with the buffer id, the line number, the row's expanded color bytes
//   and their count when the row is started; may change the colors.
#pragma once

#include <cstdint>

#include "engine/editing/buffer_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

inline constexpr int kFirstDisplayHook = 12;
inline constexpr int kMarginPicturesHook = 12;
inline constexpr int kLinePictureHook = 13;
inline constexpr int kLineColorHook = 14;
inline constexpr int kSecondLineColorHook = 15;
inline constexpr int kRowImageHook = 16;

using MarginPicturesHook = int (*)(int32_t buffer_id);
using LinePictureHook = int (*)(int32_t buffer_id, int32_t line_number, int32_t counted_number,
                                int32_t old_line_number, int32_t window_id);
using LineColorHook = int (*)(int32_t buffer_id, int32_t window_id, int32_t line_number,
                              int32_t counted_number, uint32_t flags, uint8_t* colors,
                              int32_t length, uint8_t* colors_end, int32_t reserved);
using SecondLineColorHook = void (*)(int32_t buffer_id, int32_t line_number, uint8_t* colors,
                                     int32_t length);
using RowImageHook = void (*)(int32_t buffer_id, int32_t line_number, uint8_t* colors,
                              int32_t length);

inline void* DisplayHook(const BufferRecord& buffer, int type) {
    return buffer.display_hooks[type - kFirstDisplayHook];
}
inline bool HasDisplayHook(const BufferRecord& buffer, int type) {
    return DisplayHook(buffer, type) != nullptr;
}

// Whether the buffer's margin-pictures hook answers non-zero (false without the hook).
bool AskMarginPicturesHook(const BufferRecord& buffer);
// The line-picture hook's picture for a row; 0 without the hook.
int32_t CallLinePictureHook(const BufferRecord& buffer, int32_t line_number,
                            int32_t counted_number, int32_t old_line_number, int32_t window_id);

}  // namespace engine
