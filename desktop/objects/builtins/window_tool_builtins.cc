/*
 * Supplies the bodies of the window built-ins and puts them into the engine's cells. The table
 * kBodies pairs each cell with its function, some of them from neighbouring sources, and
 * InstallWindowToolBuiltins walks it and then registers the related exports. The bodies defined
 * here share the interpreter's value stack: they take their arguments off, convert them, act, and
 * then push a value, set rc or leave no result. Several act on the current window and stop the
 * macro when there is none that suits.
 */
#include "desktop/objects/builtins/window_tool_builtins.h"

#include <iterator>
#include <string>

#include "common/error_codes.h"
#include "common/lstr.h"
#include "common/object_types.h"
#include "desktop/frontend/deferred_commands.h"
#include "desktop/frontend/input/mouse_pointer.h"
#include "desktop/frontend/windows/message_box_api.h"
#include "desktop/frontend/windows/window_tree.h"
#include "desktop/objects/builtins/column_stop_builtins.h"
#include "desktop/objects/builtins/drive_list_builtin.h"
#include "desktop/objects/builtins/text_position_builtins.h"
#include "desktop/objects/builtins/window_placement_builtins.h"
#include "desktop/objects/forms/single_object_creation.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/editing/windows/window_switch.h"
#include "engine/macro/builtins/builtin_argument_cells.h"
#include "engine/macro/builtins/installed/window_tool_cells.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/value_cell.h"
#include "platform/os/os_process.h"
#include "winsys/core/input.h"

namespace desktop {

namespace {

constexpr uint32_t kWarningAlarm = 0;
constexpr uint32_t kNoteAlarm = 1;
constexpr int32_t kDefaultBeepMs = 100;
constexpr int32_t kIgnoredTextAnswer = 3;

// Optional integer arguments: cells[i] when given, else the default; false for a bad number.
bool IntArgument(ValueMemory* vm, int32_t argc, const int32_t* cells, int32_t i, int32_t fallback,
                 int32_t* out) {
    *out = fallback;
    // The default is stored first and the test for a missing argument comes before the conversion,
    // so an absent cell is not read. With argc 1 and i 1 the test 1 >= 1 succeeds and the default
    // stands.
    return i >= argc || CellNumber(vm, cells[i], out) == 0;
}

struct Body {
    WindowToolBuiltin cell;
    WindowToolBody body;
};

// Installation goes by the cell named in each row, so the order of the rows does not matter.
constexpr Body kBodies[] = {
    {WindowToolBuiltin::kTwipsPerPixelX, &TwipsPerPixelXBuiltin},
    {WindowToolBuiltin::kTwipsPerPixelY, &TwipsPerPixelYBuiltin},
    {WindowToolBuiltin::kFontResolution, &FontResolutionBuiltin},
    {WindowToolBuiltin::kScreenHeight, &ScreenHeightBuiltin},
    {WindowToolBuiltin::kScreenWidth, &ScreenWidthBuiltin},
    {WindowToolBuiltin::kObjectRectangle, &ObjectRectangleBuiltin},
    {WindowToolBuiltin::kMoveObject, &MoveObjectBuiltin},
    {WindowToolBuiltin::kTextIndexAtX, &TextIndexAtXBuiltin},
    {WindowToolBuiltin::kColumnAtX, &ColumnAtXBuiltin},
    {WindowToolBuiltin::kCreateObject, &CreateSingleObjectBuiltin},
    {WindowToolBuiltin::kCaptureMouse, &CaptureMouseBuiltin},
    {WindowToolBuiltin::kReleaseMouse, &ReleaseMouseBuiltin},
    {WindowToolBuiltin::kPointerShape, &PointerShapeBuiltin},
    {WindowToolBuiltin::kDiscardArguments, &DiscardArgumentsBuiltin},
    {WindowToolBuiltin::kBeep, &BeepBuiltin},
    {WindowToolBuiltin::kDriveList, &InsertDriveListBuiltin},
    {WindowToolBuiltin::kIgnoreText, &IgnoreTextBuiltin},
    {WindowToolBuiltin::kColumnStop, &ColumnStopBuiltin},
    {WindowToolBuiltin::kRepaintView, &RepaintViewBuiltin},
    {WindowToolBuiltin::kPostCall, &PostCallBuiltin},
    {WindowToolBuiltin::kMessageBox, &MessageBoxBuiltin},
};
// A cell added to the enumeration without a row here stops the build. Only the counts are
// compared, so each cell must appear exactly once.
static_assert(std::size(kBodies) == size_t(WindowToolBuiltin::kCount));

}  // namespace

int CaptureMouseBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    int32_t cells[1] = {};
    PopArgumentCells(vm, argc, cells, 1);
    int32_t value = 0;
    // The value is converted just to reject a bad number; the capture itself does not use it.
    if (!IntArgument(vm, argc, cells, 0, 0, &value)) {
        return HaltValueError(vm, kErrInvalidNumberArgument);
    }
    const WindowRecord* current = CurrentWindow();
    if (current == nullptr || current->object_type == kTypeFixedEngine) {
        return HaltValueError(vm, kErrNotAllowedOnObject);
    }
    CaptureMouseForCurrentWindow();
    return 0;
}

int ReleaseMouseBuiltin(Interpreter& in, int32_t argc) {
    PopArgumentCells(in.vm, argc, nullptr, 0);
    ReleaseMouseCapture();
    return 0;
}

int PointerShapeBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    int32_t cells[1] = {};
    PopArgumentCells(vm, argc, cells, 1);
    int32_t shape = 0;
    // The count is checked after the pop, so the stack is already clear of the arguments when the
    // macro is stopped.
    if (argc < 1) return HaltValueError(vm, kErrInvalidArgument);
    if (CellNumber(vm, cells[0], &shape) != 0) return HaltValueError(vm, kErrInvalidNumberArgument);
    return PushInt(vm, SetMousePointerShape(shape));
}

int DiscardArgumentsBuiltin(Interpreter& in, int32_t argc) {
    // However many arguments there are, they are popped, and nothing is pushed in their place.
    PopArgumentCells(in.vm, argc, nullptr, 0);
    return 0;
}

int BeepBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    int32_t cells[2] = {};
    PopArgumentCells(vm, argc, cells, 2);
    // -1 stands for a missing argument as well as for an explicit -1, so both take the same path
    // below.
    int32_t frequency = -1, duration = -1;
    if (!IntArgument(vm, argc, cells, 0, -1, &frequency) ||
        !IntArgument(vm, argc, cells, 1, -1, &duration)) {
        return HaltValueError(vm, kErrInvalidNumberArgument);
    }
    if (duration == -1) duration = kDefaultBeepMs;
    // The warning alarm returns at once, so a duration given with it has no effect.
    if (frequency == -1) {
        winsys::Alarm(kWarningAlarm);
        return 0;
    }
    // A frequency of 440 without a duration sounds the note alarm and waits 100 ms; 0 with 250
    // waits 250 ms in silence. A duration of 0, or a negative one other than -1, skips the wait.
    if (frequency != 0) winsys::Alarm(kNoteAlarm);
    if (duration > 0) OsSleepMilliseconds(duration);
    return 0;
}

int IgnoreTextBuiltin(Interpreter& in, int32_t argc) {
    PopArgumentCells(in.vm, argc, nullptr, 0);
    return PushInt(in.vm, kIgnoredTextAnswer);
}

int RepaintViewBuiltin(Interpreter& in, int32_t argc) {
    PopArgumentCells(in.vm, argc, nullptr, 0);
    WindowRecord* current = CurrentWindow();
    // A window without a view has nothing to repaint, so it is refused like a missing window.
    if (current == nullptr || current->current_view == nullptr) {
        return HaltValueError(in.vm, kErrNotAllowedOnObject);
    }
    InvalidateWindowObject(current);
    return 0;
}

int PostCallBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    if (argc < 1) return HaltValueError(vm, kErrInvalidArgument);
    // The function is the first argument: the others come off the stack before it.
    std::string text;
    const bool has_text = argc >= 2;
    // Drops surplus arguments, last one first. With argc 4 the loop runs for i = 4 and 3 and
    // leaves the function with the text above it.
    for (int32_t i = argc; i > 2; --i) PopCell(vm);
    // The text is copied into a string of its own here because its cell leaves the stack before
    // the call is posted.
    if (has_text) text = CellText(vm, PopCellIndex(vm));
    CallTargetValue target;
    if (PopCallTarget(vm, &target.is_index, &target.value, false) != 0) return 0;
    // A null text tells a call without a text argument from one with an empty text.
    PostDeferredCall(target, has_text ? text.c_str() : nullptr);
    SetMacroRc(vm, 0);
    return 0;
}

int MessageBoxBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    int32_t cells[3] = {};
    PopArgumentCells(vm, argc, cells, 3);
    if (argc < 1) return HaltValueError(vm, kErrInvalidArgument);
    int32_t flags = 0;
    if (!IntArgument(vm, argc, cells, 2, 0, &flags)) {
        return HaltValueError(vm, kErrInvalidNumberArgument);
    }
    LstrWork text, caption;
    text.assign(CellText(vm, cells[0]));
    if (argc >= 2) caption.assign(CellText(vm, cells[1]));
    // The break key is checked before the box appears, so a macro that is being broken off does
    // not first wait for an answer.
    if (const int32_t rc = in.CheckBreakKey(); rc != 0) return rc;
    WindowRecord* before = CurrentWindow();
    // The id is kept beside the pointer because the window may be gone once the box closes. After
    // the box the pointer is only compared; the record is looked up again by its id, and only if
    // that id is still valid.
    const int32_t before_id = before != nullptr ? before->id : 0;
    const int answer = ShowMessageBoxLstr(text, caption.len != 0 ? caption.get() : nullptr,
                                          uint32_t(flags));
    if (CurrentWindow() != before && IsWindowIdValid(before_id)) {
        MakeWindowCurrent(WindowRecordByHandle(before_id));
    }
    // The answer goes to rc; nothing is pushed.
    SetMacroRc(vm, answer);
    return 0;
}

// The cells hold these bodies only once this has run.
void InstallWindowToolBuiltins() {
    for (const Body& b : kBodies) SetWindowToolBuiltin(b.cell, b.body);
    RegisterColumnStopApiSlots();
    RegisterMoveWindowApiSlot();
}

}  // namespace desktop
