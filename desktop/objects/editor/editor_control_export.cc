#include "desktop/objects/editor/editor_control_export.h"

#include <string_view>

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/frontend/windows/utility_window.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "desktop/objects/windows/object_windows.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/window_record.h"
#include "engine/editing/windows/buffer_attach.h"
#include "engine/editing/windows/mdi_windows.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/exports/api_signature.h"
#include "engine/macro/exports/api_table.h"
#include "engine/macro/exports/api_table_adapters.h"

namespace desktop {

namespace {

constexpr std::string_view kEditModeMacro = "select_edit_mode";
constexpr std::string_view kEditorControlFont = "OEM Fixed Font";

// Falls back on the utility interpreter when no API call has one current. The result can still be
// null, which both callers test.
Interpreter* ApiInterpreter() {
    if (Interpreter* in = CurrentApiInterpreter()) return in;
    return UtilityInterpreter();
}

// A new record without parent (the current window stays current), or null.
WindowRecord* NewParentlessRecord() {
    // A successful creation leaves the new record current, which is how it is picked up here. The
    // earlier window is restored after a failure too.
    WindowRecord* previous = CurrentWindow();
    WindowRecord* made = CreateChildWindowRecord(nullptr) == 0 ? CurrentWindow() : nullptr;
    SetCurrentWindow(previous);
    return made;
}

// Runs for new and reused records alike, so a reused control takes the position, border,
// visibility and user data of the latest call.
void SetUpEditorControl(WindowRecord* control, int x, int y, int width, int height,
                        int border_style, int visible, int user_data) {
    uint32_t* block = control->property_words;
    if (control->object_type != kTypeEditorControl) {
        SetObjectType(control, block, kTypeEditorControl);
    }
    control->design_visit = 1;
    control->user_data = user_data;
    SetPropertyField(block, kPropBorderStyle, uint32_t(border_style));
    // The same value that the read-only property handlers test, as kEditorListStyle, to recognize
    // an editor control.
    SetPropertyField(block, kPropListStyle, 3);
    SetPropertyField(block, kPropAutoSize, 0);
    SetPropertyField(block, kPropScaleMode, kScaleModePixels);
    SetPropertyField(block, kPropLeft, uint32_t(x));
    SetPropertyField(block, kPropTop, uint32_t(y));
    SetPropertyField(block, kPropWidth, uint32_t(width));
    SetPropertyField(block, kPropHeight, uint32_t(height));
    SetPropertyField(block, kPropScrollBars, 3);
    SetPropertyField(block, kPropVisible, visible != 0 ? 1 : 0);
    control->read_only_mode = kReadOnlyOn;
    SetPropertyBytes(block, kPropFontFace, kEditorControlFont.data(),
                     int32_t(kEditorControlFont.size()));
}

// The control shows the given buffer instead of the one made for it.
void ShowGivenBuffer(WindowRecord* control, BufferRecord* buffer) {
    // By now the control has a buffer of its own, which is released before the given one is
    // attached.
    ReleaseObjectBuffer(control);
    WindowRecord* previous = CurrentWindow();
    // The attach call has no window argument, so the control must be current while it runs.
    SetCurrentWindow(control);
    PositionRecord* view = nullptr;
    AttachBufferToWindow(HomePosition(buffer), buffer, &view, kAttachNewView, true);
    SetCurrentWindow(previous);
}

void RunEditModeMacro(int32_t id) {
    Interpreter* in = ApiInterpreter();
    if (in == nullptr) return;
    const int32_t index = FindCommandToRun(*in, kEditModeMacro, kNameProcedure | kNameCommand,
                                           false);
    // Without a procedure or command of that name the control simply stays as it was made.
    if (index == 0) return;
    const CallArgument argument{kArgInt, id, nullptr};
    CallIndexNested(*in, index, 1, &argument, false, false);
}

void PutEditorControlSlot(ApiTableEntry* table) {
    NX_PUT(table, NXCREATEEDITORCTL, &NXCREATEEDITORCTL);
}

}  // namespace

// With a reused record `buffer_id` has no effect: neither the buffer attach nor the macro runs.
int NXCREATEEDITORCTL(int window_id, uint32_t parent, int x, int y, int width, int height,
                      int border_style, int visible, int buffer_id, int user_data,
                      int host_window_id, int, int) {
    if (host_window_id != 0) return 0;
    Interpreter* in = ApiInterpreter();
    if (in == nullptr) return 0;
    const bool reused = window_id != 0;
    WindowRecord* control = reused ? GetWindowRecord(window_id) : NewParentlessRecord();
    if (control == nullptr) return 0;
    SetUpEditorControl(control, x, y, width, height, border_style, visible, user_data);
    // The parent window stands in for a parent object: nothing of it but its window is used.
    WindowRecord stand_in{};
    stand_in.client_handle = stand_in.frame_handle = parent;
    const int32_t rc = reused ? CreatePMWindowForObject(control, &stand_in, kWindowChild)
                              : CreateObjectWindow(*in, control, &stand_in, kWindowChild);
    if (rc < 0) {
        // Reached for a reused record as well, so after a return of 0 its id should not be used
        // again.
        DiscardObjectTree(control);
        return 0;
    }
    // Copied before the macro runs, because the macro could delete the control. The validity test
    // below uses this copy before `control` is read again.
    const int32_t id = control->id;
    if (!reused && buffer_id >= 0) {
        // Id 0 counts as a given buffer. An id that names no buffer is passed over: the control
        // keeps its own and the call still succeeds.
        if (IsBufferIdValid(buffer_id)) ShowGivenBuffer(control, BufferRecordByHandle(buffer_id));
    }
    SetCurrentWindow(control);
    if (!reused && buffer_id < 0) RunEditModeMacro(id);
    if (IsWindowIdValid(id) && control->current_view != nullptr) {
        MarkViewRefresh(control->current_view, kRefreshViewLines);
    }
    return id;
}

void RegisterEditorControlApiSlot() {
    AddApiSlotFiller(PutEditorControlSlot);
}

}  // namespace desktop
