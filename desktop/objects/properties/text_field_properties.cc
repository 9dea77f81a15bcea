#include "desktop/objects/properties/text_field_properties.h"

#include <algorithm>
#include <cstdlib>

#include "desktop/frontend/status/command_line_ops.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "desktop/objects/properties/editor_property_target.h"
#include "desktop/objects/properties/stored_property_handlers.h"
#include "desktop/objects/property_access.h"
#include "engine/editing/window_record.h"
#include "engine/macro/commands/command_line_control.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"

namespace desktop {

namespace {

int GetSelectionLength(Interpreter& in) {
    int32_t start = 1, end = 1;
    GetCmdLineSelection(TargetWindow(), &start, &end);
    return PushInt(in.vm, std::abs(end - start));
}

int SetSelectionLength(Interpreter&) {
    WindowRecord* field = TargetWindow();
    const int32_t length = std::max(0, IntegerValue());
    int32_t start = 1, end = 1;
    GetCmdLineSelection(field, &start, &end);
    start = std::min(start, end);
    SetCmdLineSelection(field, start, start + length);
    return 0;
}

// Password mode is a flag. On a window the field at once shows the mask (or the text again):
// an insert of no text makes it redraw, and drops an active selection as typing would.
int SetPasswordMode(Interpreter& in) {
    WindowRecord* field = g_property_access.target_object;
    g_property_access.integer_value = g_property_access.integer_value != 0 ? 1 : 0;
    if (const int status = SetStoredProperty(in); status != 0) return status;
    if (field == nullptr || field->client_handle == 0) return 0;
    InsertTextFieldText(field, {});
    InvalidateWindowRect(winsys::Hwnd(field->client_handle), nullptr);
    return 0;
}

constexpr PropertyHandlerRow kRows[] = {
    {kPropSelectionLength, GetSelectionLength, SetSelectionLength},
    {kPropPassword, GetStoredProperty, SetPasswordMode},
};
static_assert(HandlerRowsFitPropertyTable(kRows));

}  // namespace

void InstallTextFieldPropertyHandlers() {
    SetPropertyHandlerRows(kRows);
}

}  // namespace desktop
