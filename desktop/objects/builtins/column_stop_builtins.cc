/*
 * Sets, reads and clears column widths for a macro built-in and three exported functions, which
 * all end in the same three object functions. Those send a tree control to the table behind the
 * installed hooks and any other object to the stops in its screen record, converting between the
 * object's scale mode and pixels on the way. The hooks must be set before trees are treated
 * specially.
 */
#include "desktop/objects/builtins/column_stop_builtins.h"

#include "common/error_codes.h"
#include "common/object_types.h"
#include "desktop/frontend/windows/window_object_geometry.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "desktop/objects/windows/object_window_ops.h"
#include "engine/display/screen/edit_screen.h"
#include "engine/display/screen/text_geometry.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/window_call.h"
#include "engine/editing/window_record.h"
#include "engine/macro/builtins/builtin_argument_cells.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/exports/api_signature.h"
#include "engine/macro/exports/api_table.h"

namespace desktop {

namespace {

constexpr int32_t kClearIndex = -2;
constexpr int32_t kFlagsIndex = -1;
// As a width this asks built-in 419 to read, so a macro cannot store -3 with it; the exports give
// the value no such meaning.
constexpr int32_t kGetWidth = -3;
// Stops 0 to 199; the screen record has room for one more, which no caller here may reach.
constexpr int32_t kColumnStops = 200;

// The clearing index -2 is not accepted here, so a get has to deal with it before this test.
bool IsStopIndex(int32_t index) {
    return index == kFlagsIndex || (index >= 0 && index < kColumnStops);
}

int32_t ScaleMode(const WindowRecord* object) {
    return GetObjectScaleMode(object, 'S');
}

// The list shows its new stops: repainted, its buffer redisplayed, the control told.
void ShowChangedStops(WindowRecord* object) {
    RepaintObject(object);
    // Without a view or buffer just the redisplay mark is skipped; the repaint and the notice to
    // the control still happen.
    if (object->current_view != nullptr && object->current_view->buffer != nullptr) {
        MarkBufferRefresh(object->current_view->buffer, kRefreshViewLines);
    }
    NotifyFontChanged(object);
}

TreeColumnHooks g_tree_columns;

// Until the hooks are installed a tree object answers false and takes the list path.
bool IsTree(const WindowRecord* object) {
    return object->object_type == kTypeTree && g_tree_columns.widths != nullptr;
}

// The tree's width slot for index, or null after setting *status (-3009 outside the columns,
// -2073 before the tree window made its table).
int32_t* TreeColumnSlot(WindowRecord* tree, int32_t index, int32_t* status) {
    // The range is tested before the table is asked for, so a bad index gives -3009 even when the
    // tree has no table yet. On success *status is left alone, which is why callers start it at 0.
    if (index < 0 || index >= g_tree_columns.count) {
        *status = kErrInvalidNumberArgument;
        return nullptr;
    }
    int32_t* widths = g_tree_columns.widths(tree);
    if (widths == nullptr) *status = kErrNotAllowedOnObject;
    return widths == nullptr ? nullptr : widths + index;
}

void PutColumnStopSlots(ApiTableEntry* table) {
    NX_PUT(table, NXCOLWIDTHSET, &NXCOLWIDTHSET);
    NX_PUT(table, NXCOLWIDTHGET, &NXCOLWIDTHGET);
    NX_PUT(table, NXCOLWIDTHCLEAR, &NXCOLWIDTHCLEAR);
}

}  // namespace

int32_t SetObjectColumnStop(WindowRecord* object, int32_t index, int32_t width) {
    if (IsTree(object)) {
        int32_t status = 0;
        int32_t* slot = TreeColumnSlot(object, index, &status);
        if (slot == nullptr) return status;
        *slot = TwipsToPixelsX(ScaleMode(object), width);
        // A tree reports its change through the hook alone; ShowChangedStops serves the list path.
        if (g_tree_columns.changed != nullptr) g_tree_columns.changed(object);
        return 0;
    }
    EditScreen* screen = object->edit_screen;
    if (screen == nullptr) return kErrNotAllowedOnObject;
    // This comes after the view test, so index 200 answers 0 on an object with a screen record and
    // -2073 on one without.
    if (!IsStopIndex(index)) return 0;
    // The flags word is not a distance, so it must bypass the scale conversion.
    const int32_t value = index >= 0 ? TwipsToPixelsX(ScaleMode(object), width) : width;
    SetColumnStop(screen, index, value);
    ShowChangedStops(object);
    return 0;
}

int32_t GetObjectColumnStop(WindowRecord* object, int32_t index, int32_t* width) {
    *width = 0;
    // Clearing skips the tree branch: on a tree, index -2 goes to ClearObjectColumnStops and
    // leaves the hook's widths as they are.
    if (IsTree(object) && index != kClearIndex) {
        int32_t status = 0;
        const int32_t* slot = TreeColumnSlot(object, index, &status);
        if (slot == nullptr) return status;
        *width = *slot < 0 ? *slot : PixelsToTwipsX(ScaleMode(object), *slot);
        return 0;
    }
    EditScreen* screen = object->edit_screen;
    if (screen == nullptr) return kErrNotAllowedOnObject;
    if (index == kClearIndex) return ClearObjectColumnStops(object);
    if (!IsStopIndex(index)) return 0;
    const int32_t value = GetColumnStop(screen, index);
    *width = index == kFlagsIndex ? value : PixelsToTwipsX(ScaleMode(object), value);
    return 0;
}

int32_t ClearObjectColumnStops(WindowRecord* object) {
    EditScreen* screen = object->edit_screen;
    if (screen == nullptr) return kErrNotAllowedOnObject;
    // With no stops stored there is nothing to show, so the repaint is spared.
    if (!screen->column_stops) return 0;
    // Called for its effect, not its answer: index -2 makes it clear the stops.
    GetColumnStop(screen, kClearIndex);
    ShowChangedStops(object);
    return 0;
}

int NXCOLWIDTHSET(int window_id, int index, int width) {
    WindowCall call(window_id);
    if (call.window() == nullptr) return kErrInvalidObjectHandle;
    return SetObjectColumnStop(call.window(), index, width);
}

int NXCOLWIDTHGET(int window_id, int index, int* width) {
    WindowCall call(window_id);
    // The local value lets a caller pass a null width, and gives 0 to one whose window id is
    // invalid.
    int32_t value = 0;
    const int32_t status =
        call.window() == nullptr ? kErrInvalidObjectHandle
                                 : GetObjectColumnStop(call.window(), index, &value);
    if (width != nullptr) *width = value;
    return status;
}

int NXCOLWIDTHCLEAR(int window_id) {
    WindowCall call(window_id);
    if (call.window() == nullptr) return kErrInvalidObjectHandle;
    return ClearObjectColumnStops(call.window());
}

int ColumnStopBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    int32_t cells[2] = {};
    // The arguments come off before they are counted or checked, so the error returns below need
    // no popping of their own.
    PopArgumentCells(vm, argc, cells, 2);
    if (argc < 1) return HaltValueError(vm, kErrInvalidArgument);
    int32_t index = 0, width = kGetWidth;
    // The second cell is read only when it was passed; otherwise width stays -3 and the call
    // becomes a get.
    if (CellNumber(vm, cells[0], &index) != 0 || (argc >= 2 && CellNumber(vm, cells[1], &width))) {
        return HaltValueError(vm, kErrInvalidNumberArgument);
    }
    WindowRecord* object = CurrentWindow();
    if (object == nullptr) return HaltValueError(vm, kErrNotAllowedOnObject);
    int32_t value = 0;
    int32_t status = 0;
    // Tested before the width, so index -2 clears even when a width was given, and the macro gets
    // 0.
    if (index == kClearIndex) {
        status = ClearObjectColumnStops(object);
    } else if (width == kGetWidth) {
        status = GetObjectColumnStop(object, index, &value);
    } else {
        status = SetObjectColumnStop(object, index, width);
        // The macro gets back the width it passed, not the converted pixels.
        value = width;
    }
    if (status < 0) return HaltValueError(vm, status);
    return PushInt(vm, value);
}

void SetTreeColumnHooks(TreeColumnHooks hooks) {
    g_tree_columns = hooks;
}

void RegisterColumnStopApiSlots() {
    AddApiSlotFiller(PutColumnStopSlots);
}

}  // namespace desktop
