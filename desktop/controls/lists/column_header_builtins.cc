/*
 * Lets macros set and read the column headers of the current list box. Each built-in pops its
 * arguments, checks the current object, finds the column and then changes or reports it; the two
 * setters can also append a column. A setter ends in RelayoutColumnHeaders, which measures the
 * header, refreshes the painter's copy and fits the rows below it. Errors halt the macro where
 * they are found, so callers only pass a code back.
 */
#include "desktop/controls/lists/column_header_builtins.h"

#include <algorithm>
#include <string>

#include "common/error_codes.h"
#include "common/object_types.h"
#include "desktop/controls/column_headers.h"
#include "desktop/controls/list_window_screen.h"
#include "desktop/controls/view_window_proc.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "engine/display/screen/text_geometry.h"
#include "engine/editing/buffer_record.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/window_record.h"
#include "engine/macro/builtins/builtin_argument_cells.h"
#include "engine/macro/builtins/installed/column_header_cells.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/value_cell.h"

namespace desktop {

namespace {

constexpr int32_t kMaxArguments = 4;
// Column-stop flags a header sets: the grey lines between columns are left out.
constexpr int32_t kHeaderStopFlags = 1;

// The current object when it is a list box with its screen; else the macro is halted.
WindowRecord* CurrentList(ValueMemory* vm) {
    WindowRecord* list = CurrentWindow();
    if (list == nullptr || list->object_type != kTypeList || ListScreenOf(list) == nullptr) {
        HaltValueError(vm, kErrNotAllowedOnObject);
        return nullptr;
    }
    return list;
}

// The cells of up to four arguments in call order, each with a mark telling whether it is a
// variable that can be written back to.
struct Arguments {
    int32_t count = 0;
    int32_t cells[kMaxArguments] = {};
    bool variable[kMaxArguments] = {};
};

Arguments Pop(ValueMemory* vm, int32_t argc) {
    Arguments a;
    // The count is capped at the array size, while the pop below is given the full number of
    // arguments.
    a.count = std::min(argc, kMaxArguments);
    PopArgumentCells(vm, argc, a.cells, kMaxArguments, a.variable);
    return a;
}

// The number of argument i; false (macro halted) when it is none.
bool Number(ValueMemory* vm, const Arguments& a, int32_t i, int32_t* out) {
    if (CellNumber(vm, a.cells[i], out) == 0) return true;
    HaltValueError(vm, kErrInvalidArgument);
    return false;
}

// The column node of the first argument, made when it is the next one (`append`); null with
// the macro halted.
ColumnHeaderNode* ColumnOf(ValueMemory* vm, WindowRecord* list, const Arguments& a, bool append,
                           int32_t* column) {
    int32_t c = 0;
    // Number halts the macro itself when it fails, so only the case of a missing argument is
    // halted inside this block.
    if (a.count < 1 || !Number(vm, a, 0, &c)) {
        if (a.count < 1) HaltValueError(vm, kErrInvalidArgument);
        return nullptr;
    }
    *column = c + 1;
    // A negative column is refused without a search. Otherwise the macro's 0-based number becomes
    // 1-based: column 0 looks for header 1. Only with `append` can the search create a header.
    ColumnHeaderNode* node = c < 0 ? nullptr
                             : append ? FindOrAppendColumnHeader(list, c + 1)
                                      : FindColumnHeader(list, c + 1).node;
    if (node == nullptr) HaltValueError(vm, kErrInvalidArgument);
    return node;
}

// Repaints the area of one header, shifted right by the text margin. A negative position counts as
// 0, and a column without a node gives a rectangle of no width.
void InvalidateHeaderCell(WindowRecord* list, int32_t column) {
    if (list->client_handle == 0 || list->edit_screen == nullptr) return;
    const ColumnHeaderNode* node = FindColumnHeader(list, column).node;
    const int32_t left = list->edit_screen->text_margin + std::max(ColumnHeaderX(list, column), 0);
    const TopDownRect cell{left, 0, left + (node != nullptr ? node->width : 0),
                           ColumnHeaderHeight(list)};
    InvalidateWindowRect(winsys::Hwnd(list->client_handle), &cell);
}

}  // namespace

void RelayoutColumnHeaders(WindowRecord* list, int32_t column) {
    ListWindowScreen* data = ListScreenOf(list);
    if (data == nullptr) return;
    EditScreen* screen = &data->screen;
    // Remembered before the set-up, because a changed top afterwards is the sign that the header
    // grew or shrank and the rows moved.
    const int32_t before = screen->top;
    // The order matters: the height is measured and the painter's list refreshed before the
    // geometry is worked out, so that the set-up sees the headers as they now are.
    MeasureColumnHeaderHeight(list, screen->font_height);
    SyncPaintedHeaders(data);
    // Only a successful set-up passes its row and column counts on to the list; the cursor row is
    // then checked against them, if the list has a view.
    if (SetupEditScreenGeometry(screen, ViewGeometryInputs(list)) == kGeometryOk) {
        list->text_rows = screen->visible_rows;
        list->text_columns = screen->visible_columns;
        if (list->current_view != nullptr) CheckWindowCursorRow(list);
    }
    if (list->current_view != nullptr && list->current_view->buffer != nullptr) {
        // Invalidating the window repaints an area, while this marks the buffer's text for the
        // refresh as well.
        MarkBufferRefresh(list->current_view->buffer, 0x1);
    }
    if (screen->top != before && list->client_handle != 0) {
        InvalidateWindowRect(winsys::Hwnd(list->client_handle), nullptr);  // the rows moved
    } else {
        InvalidateHeaderCell(list, column);
    }
}

int SetColumnHeaderBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    // Popped before the object is checked, so the arguments are off the stack on the error path
    // too.
    const Arguments a = Pop(vm, argc);
    WindowRecord* list = CurrentList(vm);
    if (list == nullptr) return kErrNotAllowedOnObject;
    int32_t values[kMaxArguments] = {};
    // The remaining arguments are checked before ColumnOf runs, so a call with a bad number does
    // not leave a newly appended column behind.
    for (int32_t i = 1; i < a.count; ++i)
        if (!Number(vm, a, i, &values[i])) return kErrInvalidArgument;
    int32_t column = 0;
    ColumnHeaderNode* node = ColumnOf(vm, list, a, true, &column);
    if (node == nullptr) return kErrInvalidArgument;
    // A width of -1 is let through and a negative result is stored as 0; anything below -1 leaves
    // the width as it is. For style and state below, any negative value means leave unchanged.
    if (a.count > 1 && values[1] >= -1) {
        node->width = std::max(TwipsToPixelsX(kScaleModeTwips, values[1]), 0);
    }
    if (a.count > 2 && values[2] >= 0) node->style = values[2];
    if (a.count > 3 && values[3] >= 0) node->state = values[3];
    // The stops first: a screen with stops gets longer rows at its set-up.
    EditScreen* screen = list->edit_screen;
    SetColumnStop(screen, -1, kHeaderStopFlags);
    // Stops are numbered from 0 and `column` from 1. The stop gets the node's width in pixels even
    // when this call did not change it.
    SetColumnStop(screen, column - 1, node->width);
    RelayoutColumnHeaders(list, column);
    if (list->current_view != nullptr && list->current_view->buffer != nullptr) {
        // Tabs split the list's lines into its columns instead of being expanded.
        list->current_view->buffer->binary_edit = 1;
    }
    return 0;
}

int SetColumnCaptionBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    const Arguments a = Pop(vm, argc);
    WindowRecord* list = CurrentList(vm);
    if (list == nullptr) return kErrNotAllowedOnObject;
    // Without a second argument the caption becomes empty, so naming only the column clears its
    // text.
    const std::string caption = a.count > 1 ? CellText(vm, a.cells[1]) : std::string();
    int32_t column = 0;
    ColumnHeaderNode* node = ColumnOf(vm, list, a, true, &column);
    if (node == nullptr) return kErrInvalidArgument;
    node->caption = caption;
    // Needed for more than the repaint: the painter's list holds pointers into the captions, and
    // assigning a new one can invalidate them until the list is rebuilt.
    RelayoutColumnHeaders(list, column);
    return 0;
}

int QueryColumnHeaderBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    const Arguments a = Pop(vm, argc);
    WindowRecord* list = CurrentList(vm);
    if (list == nullptr) return kErrNotAllowedOnObject;
    int32_t column = 0;
    // Reading does not append, so asking for the column just past the last one halts the macro
    // instead of creating it.
    const ColumnHeaderNode* node = ColumnOf(vm, list, a, false, &column);
    if (node == nullptr) return kErrInvalidArgument;
    // Slot 0 is a filler for the column argument, which keeps the values in line with the argument
    // numbers. The width is turned back from the stored pixels into twips, so it can differ
    // slightly from the number once set.
    const int32_t values[kMaxArguments] = {0, PixelsToTwipsX(kScaleModeTwips, node->width),
                                           node->style, node->state};
    for (int32_t i = 1; i < a.count; ++i) {
        // Filling stops at the first argument that is no variable: given a column, a variable, a
        // constant and a variable, only the width is written.
        if (!a.variable[i]) break;
        SetCellInt(vm, a.cells[i], values[i]);
    }
    return 0;
}

int ColumnCaptionBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    const Arguments a = Pop(vm, argc);
    WindowRecord* list = CurrentList(vm);
    if (list == nullptr) return kErrNotAllowedOnObject;
    int32_t column = 0;
    const ColumnHeaderNode* node = ColumnOf(vm, list, a, false, &column);
    if (node == nullptr) return kErrInvalidArgument;
    // The caption is pushed with its length as the result of the call, and the status of the push
    // is passed on.
    return PushBytes(vm, node->caption.data(), int32_t(node->caption.size()));
}

void InstallColumnHeaderBuiltins() {
    ColumnHeaderBuiltins bodies;
    bodies.set_column = &SetColumnHeaderBuiltin;
    bodies.set_caption = &SetColumnCaptionBuiltin;
    bodies.query_column = &QueryColumnHeaderBuiltin;
    bodies.query_caption = &ColumnCaptionBuiltin;
    SetColumnHeaderBuiltins(bodies);
}

}  // namespace desktop
