/*
 * Applies text changes to a selection on behalf of macros: filling, deleting, shifting, reflowing,
 * copying, moving, adjusting and overlaying. Each built-in goes through TakeSelection, which
 * resolves the handle, insists on a text view in the current window and yields the selection's
 * begin record. The editing layer then does the work on that record, and its status is returned.
 * Arguments that follow the selection must be popped before TakeSelection, and those that precede
 * it afterwards, because the stack gives up the last one first.
 */
#include "engine/macro/builtins/selections/selection_edit_builtins.h"

#include "common/error_codes.h"
#include "engine/editing/buffer_record.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/selections/selection_copy.h"
#include "engine/editing/selections/selection_marks.h"
#include "engine/editing/selections/selection_operations.h"
#include "engine/editing/selections/selections.h"
#include "engine/editing/window_call.h"
#include "engine/macro/builtins/selections/selection_builtins.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"

namespace engine {

namespace {

PositionRecord* CurrentTextView() {
    return TextView(CurrentWindow());
}

// Pops the optional selection argument (the last of `argc`) and checks the view. 0 and the
// selection's begin record, or the status that stopped the built-in.
int TakeSelection(ValueMemory* vm, int32_t argc, int32_t position, PositionRecord** begin) {
    // `position` is the selection's 1-based place in the argument list. With a fill call of one
    // argument, argc 1 is below position 2, so nothing is popped here and the active selection is
    // used.
    int32_t handle = ActiveSelection();
    if (argc >= position) {
        const int status = PopSelectionArgument(vm, false, &handle);
        if (status != 0) return status;
    }
    // The view is tested after the pop, so a bad handle is the error that shows when both are
    // wrong.
    if (CurrentTextView() == nullptr) return HaltValueError(vm, kErrNotAllowedOnObject);
    *begin = SelectionBegin(handle);
    return 0;
}

// Block operations: a block selection, the cursor off the top-of-file line for an overlay.
int BlockOperation(ValueMemory* vm, int32_t argc, int32_t kind) {
    PositionRecord* begin = nullptr;
    int status = TakeSelection(vm, argc, 1, &begin);
    if (status != 0) return status;
    // Passing 0 leaves out the line and character allowances, so only a block selection gets
    // through. A negative status is returned without another report, because the preparation has
    // reported it already.
    status = PrepareSelectionOp(begin, 0);
    if (status < 0) return status;
    // Only the overlay is refused on line zero; an adjust goes on to the copy.
    if (kind == kBlockOverlay && OnLineZero(CurrentTextView())) {
        return ReportValueError(vm, kErrSourceDestinationConflict);
    }
    status = BlockCopyOp(begin, kind, false);
    if (status != 0) return status;
    // Reached only when the block copy returned 0. The retabbing starts from the column in the
    // begin record, and its status decides the rc.
    return SetRcOrReport(vm, RetabIndentation(begin, begin->column));
}

}  // namespace

int BuiltinFillSelection(ValueMemory* vm, int32_t argc) {
    PositionRecord* begin = nullptr;
    // The selection is the second argument and so lies on top of the fill string; it has to be
    // taken first.
    int status = TakeSelection(vm, argc, 2, &begin);
    if (status != 0) return status;
    const lstr* fill = nullptr;
    if (argc < 1) return HaltValueError(vm, kErrInvalidArgument);
    if ((status = PopString(vm, &fill)) != 0) return status;
    // An empty fill is reported without halting, unlike a missing one. Of a longer string only the
    // first character counts: "xy" fills with x.
    if (fill->len == 0) return ReportValueError(vm, kErrInvalidArgument);
    return FillSelectionColumns(begin, fill->view()[0]);
}

int BuiltinDeleteSelection(ValueMemory* vm, int32_t argc) {
    PositionRecord* begin = nullptr;
    const int status = TakeSelection(vm, argc, 1, &begin);
    if (status != 0) return status;
    PositionRecord* view = CurrentTextView();
    // The buffer and the hex state are read before the delete, because that call works on the
    // begin record itself and the comparison afterwards needs the buffer the selection was in.
    BufferRecord* buffer = begin->buffer;
    const bool hex = begin->selection_type != 0 && buffer != nullptr && buffer->hex_view != 0;
    const int rc = DeleteSelectedText(begin, hex ? 1 : 0);
    // Text under the cursor may have gone, so a half-typed hex position no longer applies. A view
    // on another buffer keeps its digit.
    if (view->buffer == buffer) view->hex_digit = 0;
    return rc;
}

int BuiltinShiftSelectionLeft(ValueMemory* vm, int32_t argc) {
    PositionRecord* begin = nullptr;
    const int status = TakeSelection(vm, argc, 1, &begin);
    // The shift runs only when TakeSelection returned 0, since `begin` stays null after a failure.
    return status != 0 ? status : ShiftSelectedLinesLeft(begin);
}

int BuiltinShiftSelectionRight(ValueMemory* vm, int32_t argc) {
    PositionRecord* begin = nullptr;
    const int status = TakeSelection(vm, argc, 1, &begin);
    return status != 0 ? status : ShiftSelectedLinesRight(begin);
}

int BuiltinReflowSelection(ValueMemory* vm, int32_t argc) {
    PositionRecord* begin = nullptr;
    const int status = TakeSelection(vm, argc, 1, &begin);
    return status != 0 ? status : ReflowSelection(begin);
}

int BuiltinCopyToCursor(ValueMemory* vm, int32_t argc) {
    // The mode stays -1 when it is omitted or an empty string; other text must convert to a number
    // or the built-in stops before touching the selection.
    int32_t mode = -1;
    if (argc >= 2) {
        const lstr* text = nullptr;
        int status = PopOptionalString(vm, &text);
        if (status != 0) return status;
        if (text != nullptr && text->len > 0 && (status = NumberTextToInt(vm, text, &mode)) != 0) {
            return status;
        }
    }
    PositionRecord* begin = nullptr;
    const int status = TakeSelection(vm, argc, 1, &begin);
    // The mode was popped above, so the selection was on top of the stack when TakeSelection ran.
    return status != 0 ? status : CopyToCursorOp(begin, false, mode);
}

int BuiltinAdjustBlock(ValueMemory* vm, int32_t argc) {
    return BlockOperation(vm, argc, kBlockAdjust);
}

int BuiltinOverlayBlock(ValueMemory* vm, int32_t argc) {
    return BlockOperation(vm, argc, kBlockOverlay);
}

int BuiltinMoveToCursor(ValueMemory* vm, int32_t argc) {
    PositionRecord* begin = nullptr;
    const int status = TakeSelection(vm, argc, 1, &begin);
    return status != 0 ? status : MoveSelectionToCursor(begin);
}

// As with the other selection opcodes, the operand is one count byte and the result reaches the
// macro through `vm`, not through the return value.
void OpFillSelection(Interpreter& in) {
    BuiltinFillSelection(in.vm, in.FetchByte());
}
void OpDeleteSelection(Interpreter& in) {
    BuiltinDeleteSelection(in.vm, in.FetchByte());
}
void OpShiftSelectionLeft(Interpreter& in) {
    BuiltinShiftSelectionLeft(in.vm, in.FetchByte());
}
void OpShiftSelectionRight(Interpreter& in) {
    BuiltinShiftSelectionRight(in.vm, in.FetchByte());
}
void OpReflowSelection(Interpreter& in) {
    BuiltinReflowSelection(in.vm, in.FetchByte());
}
void OpCopyToCursor(Interpreter& in) {
    BuiltinCopyToCursor(in.vm, in.FetchByte());
}
void OpAdjustBlock(Interpreter& in) {
    BuiltinAdjustBlock(in.vm, in.FetchByte());
}
void OpOverlayBlock(Interpreter& in) {
    BuiltinOverlayBlock(in.vm, in.FetchByte());
}
void OpMoveToCursor(Interpreter& in) {
    BuiltinMoveToCursor(in.vm, in.FetchByte());
}

}  // namespace engine
