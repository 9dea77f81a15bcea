/*
 * Connects a window's id with the current window: reading gives the target's id, writing looks up
 * the window with the given id and activates it. Both handlers take their input from the shared
 * property access.
 */
#include "desktop/objects/properties/current_window_property.h"

#include "common/error_codes.h"
#include "desktop/objects/properties/editor_property_target.h"
#include "desktop/objects/property_access.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/windows/window_switch.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"

namespace desktop {

namespace {

int GetWindowId(Interpreter& in) {
    const WindowRecord* window = TargetWindow();  // null for a template record
    return PushInt(in.vm, window != nullptr ? window->id : 0);
}

int SetCurrentWindowById(Interpreter& in) {
    // The window comes from the value alone; the object the property is set on plays no part.
    WindowRecord* window = GetWindowRecord(IntegerValue());
    if (window == nullptr) return ReportPropertyError(in, kErrInvalidArgument);
    if (window != CurrentWindow()) ActivateWindow(window, 0);
    return 0;
}

constexpr PropertyHandlerRow kRows[] = {
    {kPropWindowId, GetWindowId, SetCurrentWindowById},
};
static_assert(HandlerRowsFitPropertyTable(kRows));

}  // namespace

void InstallCurrentWindowPropertyHandlers() {
    SetPropertyHandlerRows(kRows);
}

}  // namespace desktop
