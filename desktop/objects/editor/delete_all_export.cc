/*
 * Empties a buffer with the editor's own cursor, selection and delete calls. Those calls are given
 * no window of their own, so NXDELETEALL sets up its WindowCall first and keeps it until the work
 * is done. The result then depends on the window's object type.
 */
#include "desktop/objects/editor/delete_all_export.h"

#include "common/error_codes.h"
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/objects/property_block.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/cursor_line.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/cursor/line_primitives.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/selections/selection_operations.h"
#include "engine/editing/selections/selections.h"
#include "engine/editing/window_call.h"
#include "engine/macro/exports/api_signature.h"
#include "engine/macro/exports/api_table.h"
#include "engine/storage/line_numbers.h"

namespace desktop {

namespace {

// The lines of the view's buffer (line 0 not counted); 0 when they cannot be counted.
int32_t LineCount(PositionRecord* view) {
    // Counting advances this local position, so the view's own place in the text is not moved. A
    // failed count reads as 0, which also ends the line-by-line loop.
    LinePosition line = LineOf(*view);
    int32_t count = 0;
    if (CountLines(TextCache(), &line, *view->buffer->text, &count) < 0) return 0;
    return count;
}

void EmptyCurrentBuffer(WindowRecord* window, PositionRecord* view) {
    const int32_t selection = NXALLOCSELECTION(0);
    // Both ways of deleting start from the first line.
    NXTOP();
    if (selection <= 0) {
        // Without a selection: one line at a time, while any is left and deleting works.
        while (LineCount(view) != 0 && NXDELETELINE() == 0) {
        }
        return;
    }
    if (LineCount(view) != 0) {
        // The first call marks the top line; the second, made on the bottom line, stretches the
        // selection over everything between.
        NXSELECTLINE(selection, 0);
        NXBOTTOM();
        SetCursorColumn(0, window);
        NXSELECTLINE(selection, 0);
        NXDELETESELECTION(0, selection, 0);
    }
    // Reached for an empty buffer too, so an allocated selection is given back in either case.
    NXFREESELECTION(selection);
}

void PutDeleteAllSlot(ApiTableEntry* table) {
    NX_PUT(table, NXDELETEALL, &NXDELETEALL);
}

}  // namespace

int NXDELETEALL(int window_id) {
    WindowCall call(window_id);
    WindowRecord* window = call.window();
    if (window == nullptr) return kErrInvalidObjectHandle;
    PositionRecord* view = call.view();
    if (view == nullptr || view->buffer == nullptr || view->buffer->text == nullptr)
        return kErrNotAllowedOnObject;
    EmptyCurrentBuffer(window, view);
    const int32_t type = BlockObjectType(window->property_words);
    if (type != kTypeList) return type;
    SetPropertyField(window->property_words, kPropSelectionCount, 0);
    return 0;
}

void RegisterDeleteAllApiSlot() {
    AddApiSlotFiller(PutDeleteAllSlot);
}

}  // namespace desktop
