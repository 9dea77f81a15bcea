/*
 * Calls a buffer's two margin hooks, casting each untyped stored pointer to the callback type of
 * its slot; a buffer without the hook answers false or 0.
 */
#include "engine/display/screen/display_hooks.h"

namespace engine {

bool AskMarginPicturesHook(const BufferRecord& buffer) {
    auto hook = reinterpret_cast<MarginPicturesHook>(DisplayHook(buffer, kMarginPicturesHook));
    return hook != nullptr && hook(buffer.id) != 0;
}

int32_t CallLinePictureHook(const BufferRecord& buffer, int32_t line_number,
                            int32_t counted_number, int32_t old_line_number, int32_t window_id) {
    // Type 13 lies in slot 13 - 12 = 1.
    auto hook = reinterpret_cast<LinePictureHook>(DisplayHook(buffer, kLinePictureHook));
    return hook != nullptr
               ? hook(buffer.id, line_number, counted_number, old_line_number, window_id)
               : 0;
}

}  // namespace engine
