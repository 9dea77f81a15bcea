/*
 * Picks the text cursor's shape from the insert state and the cursor's place on its line, then has
 * the user interface create it from one shared table.
 */
#include "engine/editing/settings/cursor_shape.h"

#include "engine/editing/cursor/text_columns.h"
#include "engine/editing/keys/keyin.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/settings/default_options.h"
#include "engine/editing/user_interface.h"
#include "engine/editing/window_call.h"

namespace engine {

namespace {
CursorShapeTable g_cursor_shapes;
}  // namespace

CursorShapeTable& CursorShapes() {
    return g_cursor_shapes;
}

int32_t SetCursorShape(bool insert, bool beyond_text) {
    WindowRecord* w = CurrentWindow();
    if (!w || !w->current_view) return 0;
    if (g_cursor_shapes.vertical) {
        Ui().CreateTextCursor(insert ? 0 : Ui().OverwriteCursorWidth());
        return 0;
    }
    // Overwrite adds 1 and beyond the text adds 2, so overwrite inside a tab gives index 3,
    // returned as offset 6.
    const int32_t index = (insert ? 0 : 1) + (beyond_text ? 2 : 0);
    const CursorShape& shape = g_cursor_shapes.shapes[index];
    Ui().SetBlockCursor(shape.top, shape.bottom, index, Options().cursor_blinks != 0);
    return index * 2;
}

int32_t RefreshCursorShape() {
    const PositionRecord* view = TextView(CurrentWindow());
    bool beyond_text = false;
    if (view != nullptr) {
        const int32_t column = view->column + 1;
        // A negative 'T' translation marks a column inside a tab; the one-based column is also
        // compared with the line end that 'L' gives.
        beyond_text = TranslateViewColumn(view, column, 'T') < 0 ||
                      column > TranslateViewColumn(view, 0, 'L');
    }
    return SetCursorShape(InsertState(), beyond_text);
}

}  // namespace engine
