/*
 * Takes two pixel values from the macro stack and turns them into the current view's left edge and
 * cursor row, then marks the view for refresh without painting it here.
 */
#include "engine/display/views/view_pixel_position.h"

#include <algorithm>

#include "common/error_codes.h"
#include "engine/display/screen/edit_screen.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/value_cell.h"

namespace engine {

namespace {

// The view's rows moved and its cursor with them.
constexpr uint32_t kRowsMovedAndCursor = 0x1080;

}  // namespace

int ViewPixelPositionBuiltin(ValueMemory* vm) {
    // The last argument is on top of the stack, so y is popped before x. Both are gone even when
    // the window is then refused.
    int32_t y = 0;
    int32_t x = 0;
    if (const int status = PopInt(vm, &y); status != 0) return HaltValueError(vm, status);
    if (const int status = PopInt(vm, &x); status != 0) return HaltValueError(vm, status);
    WindowRecord* window = CurrentWindow();
    PositionRecord* view = window != nullptr ? window->current_view : nullptr;
    const EditScreen* screen = window != nullptr ? window->edit_screen : nullptr;
    // The line height is checked here because it is the divisor below.
    if (view == nullptr || view->buffer == nullptr || screen == nullptr ||
        screen->line_height <= 0) {
        return HaltValueError(vm, kErrNotAllowedOnObject);
    }
    view->left_edge = std::max(x, 0);
    const int32_t last_row = std::max(screen->visible_rows - 1, 0);
    // With a line height of 20, y = 95 gives row 4; with only 3 visible rows it is held to row 2.
    const int32_t row = std::clamp(std::max(y, 0) / screen->line_height, 0, last_row);
    SetCursorRow(window, row, 0);
    MarkViewRefresh(view, kRowsMovedAndCursor);
    return 0;
}

}  // namespace engine
