/*
 * Turns a pixel x into a character position on the cursor line of the current object. Both
 * built-ins share one wrapper that reads x, asks the matching function and treats a negative
 * answer as an error code. Each function first settles which object to measure, then tries its
 * input field, then its displayed view, with hex views handled apart. The column function may
 * scroll the view; the index function takes the row as it is shown.
 */
#include "desktop/objects/builtins/text_position_builtins.h"

#include <algorithm>
#include <string>

#include "common/error_codes.h"
#include "common/object_types.h"
#include "desktop/frontend/windows/input_field.h"
#include "engine/display/rows/hex_view.h"
#include "engine/display/rows/view_scroll.h"
#include "engine/display/rows/window_rows.h"
#include "engine/display/rows/window_top.h"
#include "engine/display/screen/edit_screen.h"
#include "engine/display/screen/pixel_columns.h"
#include "engine/editing/buffer_record.h"
#include "engine/editing/position_record.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/macro/builtins/builtin_argument_cells.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "winsys/core/message_loop.h"

namespace desktop {

namespace {

// The object whose text is measured: a combo box's text box part, else the object itself.
WindowRecord* MeasuredObject(WindowRecord* object) {
    // A null object passes through, and a combo box whose text box handle is no longer valid gives
    // null. Both callers turn null into the not-allowed error.
    if (object == nullptr || object->object_type != kTypeCombo) return object;
    const int32_t text_box = object->combo_parts[2];
    return IsWindowIdValid(text_box) ? WindowRecordByHandle(text_box) : nullptr;
}

// The input field of a text box (0 when the object is none or has no field window).
winsys::Hwnd FieldOf(const WindowRecord* object) {
    // The object must not be null. When 0 comes back, the callers go on to try the object's
    // displayed view.
    if (object->object_type != kTypeTextBox) return 0;
    const auto field = winsys::Hwnd(object->client_handle);
    return InputFieldOf(field) != nullptr ? field : 0;
}

// A view that shows rows: a screen record with its font measured and a view with text.
bool HasDisplayedView(const WindowRecord* object) {
    // Callers must pass this test before they read the screen record, the view or its buffer,
    // IsHexView included.
    const EditScreen* s = object->edit_screen;
    const PositionRecord* view = object->current_view;
    return s != nullptr && s->width_table != nullptr && view != nullptr &&
           view->buffer != nullptr && view->buffer->text != nullptr;
}

bool IsHexView(const WindowRecord* object) {
    return object->current_view->buffer->hex_view != 0;
}

// The field's caret place for a click at window x, plus 1 (a negative answer passes through).
int32_t FieldAnswer(winsys::Hwnd field, int32_t x) {
    const auto at = int32_t(winsys::SendMsg(field, WM_FIELD_COLUMN_AT_X, winsys::MParam(x), 1));
    return at < 0 ? at : at + 1;
}

// The byte of a hex row under x, 0-based: the digit pane shows each byte as two digits and
// puts a blank after every group of four; the character pane follows it.
int32_t HexByteAtX(WindowRecord* object, int32_t x) {
    const EditScreen& s = *object->edit_screen;
    const int32_t groups = HexGroups(object);
    const int32_t width = std::max(s.character_width, 1);
    // A pixel left of the margin counts as cell 0. The view's horizontal scroll is added in cells,
    // with a negative value taken as 0.
    const int32_t c = std::max(0, (x - s.text_margin) / width) +
                      std::max(object->current_view->hex_left, 0);
    // A group takes 9 cells: 8 digits and a blank. Cell 11 gives 4 * 1 + 2 / 2 = byte 5, and the
    // blank at cell 8 gives byte 4, the first of the next group. With 4 groups the character pane
    // starts at cell 36, so cell 41 is also byte 5.
    const int32_t index = c < 9 * groups ? 4 * (c / 9) + (c % 9) / 2 : c - 9 * groups;
    // Holds cells past the character pane, and the blank after the last digit group, to the row's
    // last byte.
    return std::min(index, 4 * groups - 1);
}

}  // namespace

int32_t TextIndexAtX(WindowRecord* object, int32_t x) {
    object = MeasuredObject(object);
    if (object == nullptr) return kErrNotAllowedOnObject;
    if (const winsys::Hwnd field = FieldOf(object)) return FieldAnswer(field, x);
    if (!HasDisplayedView(object)) return kErrNotAllowedOnObject;
    const EditScreen& s = *object->edit_screen;
    const int32_t offset = x - s.text_margin;
    const PositionRecord* view = object->current_view;
    if (IsHexView(object)) return ColumnAtTextX(s, view->cursor_row, nullptr, 0, offset);
    std::string text;
    CursorRowText(object, &text);
    // Keeps the start inside the text: a 10-byte row scrolled to column 40 gives 10, so the
    // remaining length passed below is 0 and not negative.
    const int32_t first = std::clamp(FirstVisibleColumn(s, view), 0, int32_t(text.size()));
    const auto* line = reinterpret_cast<const uint8_t*>(text.data());
    // The coding is taken from the whole line, not from the part after the scroll position, so the
    // visible part is read the same way as the full row.
    const RowCoding coding = CodingOfLine(line, int64_t(text.size()));
    return first + ColumnAtTextX(s, view->cursor_row, line + first, int32_t(text.size()) - first,
                                 offset, coding);
}

int32_t ColumnAtX(WindowRecord* object, int32_t x) {
    object = MeasuredObject(object);
    if (object == nullptr) return kErrNotAllowedOnObject;
    if (const winsys::Hwnd field = FieldOf(object)) return FieldAnswer(field, x);
    if (!HasDisplayedView(object)) return kErrNotAllowedOnObject;
    if (IsHexView(object)) return HexByteAtX(object, x) + 1;
    // Must come before the left edge is read, because scrolling can change it.
    ScrollCursorIntoView(object, nullptr);
    const EditScreen& s = *object->edit_screen;
    const int32_t left = WindowLeftEdge(object);
    std::string text;
    CursorRowText(object, &text);
    const auto* line = reinterpret_cast<const uint8_t*>(text.data());
    const RowCoding coding = CodingOfLine(line, int64_t(text.size()));
    // Plain division works only when each character is one byte of equal width; other rows are
    // measured by ColumnAtPixel.
    if (s.fixed_pitch && s.list_mode == 0 && coding == RowCoding::kBytes) {
        const int32_t width = std::max(s.character_width, 1);
        // With width 8, margin 4, left edge 80 and x 30, this gives 26 / 8 + 80 / 8 = 3 + 10 = 13,
        // so column 14.
        return std::max(0, (x - s.text_margin) / width + left / width) + 1;
    }
    // ColumnAtPixel needs somewhere to put the start of the character; the value is not used here.
    int32_t start_x = 0;
    return ColumnAtPixel(s, object->current_view->cursor_row, line, int32_t(text.size()), left,
                         x, &start_x, coding) +
           1;
}

namespace {

// Arguments are popped before they are checked, so the error paths leave none of them behind. A
// missing x and an x that is no number halt with different errors.
int PixelBuiltin(Interpreter& in, int32_t argc, int32_t (*answer)(WindowRecord*, int32_t)) {
    ValueMemory* vm = in.vm;
    int32_t cells[1] = {};
    PopArgumentCells(vm, argc, cells, 1);
    int32_t x = 0;
    if (argc < 1) return HaltValueError(vm, kErrInvalidArgument);
    if (CellNumber(vm, cells[0], &x) != 0) return HaltValueError(vm, kErrInvalidNumberArgument);
    const int32_t value = answer(CurrentWindow(), x);
    // 0 is a valid answer, the first index, so only negative values are errors.
    if (value < 0) return HaltValueError(vm, value);
    return PushInt(vm, value);
}

}  // namespace

int TextIndexAtXBuiltin(Interpreter& in, int32_t argc) {
    return PixelBuiltin(in, argc, &TextIndexAtX);
}

int ColumnAtXBuiltin(Interpreter& in, int32_t argc) {
    return PixelBuiltin(in, argc, &ColumnAtX);
}

}  // namespace desktop
