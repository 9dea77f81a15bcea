/*
 * Turns a change of a field's text into an event command on its object. NotifyFieldChanged sends
 * the field a message, and RaiseDeferredOnEvent picks the event code and calls the command at
 * once. A command that changes a field again therefore nests, and a depth count shared by all
 * fields limits this.
 */
#include "desktop/frontend/windows/input_field_change.h"

#include "common/error_codes.h"
#include "desktop/frontend/host_windows.h"
#include "engine/editing/window_record.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/core/interpreter.h"
#include "winsys/core/message_loop.h"

namespace desktop {

namespace {

constexpr int32_t kComboBoxType = 12;

// The deferred change events that run (user-interface thread only): `depth` is how many run
// inside one another, 0 when none does.
struct DeferredChanges {
    int32_t depth = 0;
};
DeferredChanges g_deferred_changes;

int32_t& DeferredChangeDepth() {
    return g_deferred_changes.depth;
}

bool IsComboPart(const WindowRecord* object) {
    return object->object_type != kComboBoxType && object->combo_parts[0] != 0;
}

}  // namespace

void NotifyFieldChanged(winsys::Hwnd field) {
    winsys::SendMsg(field, WM_DEFERRED_EVENT, 0, winsys::MParam(kOnChangeEvent));
}

winsys::MResult RaiseDeferredOnEvent(Interpreter& in, winsys::Hwnd window, int32_t event) {
    if (event != kOnChangeEvent) return 0;
    const WindowRecord* object = WindowObjectFromHwnd(window);
    if (object == nullptr) return 0;
    // Twenty events may run inside one another; the twenty-first is reported as an error and not
    // run.
    if (DeferredChangeDepth() >= kDeferredChangeDepthMax) {
        in.ReportMacroError(kErrRecursionTooDeep);
        return 0;
    }
    const int32_t code = IsComboPart(object) ? kOnChange2Event : kOnChangeEvent;
    ++DeferredChangeDepth();
    CallEventCommand(in, object->id, code, false, 0, nullptr);
    // Must match the increment, or the limit would shrink for good.
    --DeferredChangeDepth();
    return 0;
}

}  // namespace desktop
