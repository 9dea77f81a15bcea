/*
 * Lets macros read and set the length of a command line field's selection as property 138, through
 * one getter and setter row.
 */
#include "pm/objects/text_field_properties.h"

#include <algorithm>
#include <cstdlib>

#include "engine/macro/command_line_control.h"
#include "engine/macro/eval_stack.h"
#include "engine/macro/interpreter.h"
#include "pm/objects/editor_property_target.h"
#include "pm/objects/property_access.h"

namespace {

int GetSelectionLength(Interpreter& in) {
    int32_t start = 1, end = 1;
    GetCmdLineSelection(TargetWindow(), &start, &end);
    // The ends may come in either order, so the sign is dropped.
    return PushInt(in.vm, std::abs(end - start));
}

int SetSelectionLength(Interpreter&) {
    WindowRecord* field = TargetWindow();
    // A negative length counts as 0 and collapses the selection.
    const int32_t length = std::max(0, IntegerValue());
    int32_t start = 1, end = 1;
    GetCmdLineSelection(field, &start, &end);
    // The lower end stays put: 7 to 3 with length 2 becomes 3 to 5.
    start = std::min(start, end);
    SetCmdLineSelection(field, start, start + length);
    return 0;
}

const PropertyHandlerRow kRows[] = {
    {138, GetSelectionLength, SetSelectionLength},
};

}  // namespace

void InstallTextFieldPropertyHandlers() {
    SetPropertyHandlerRows(kRows);
}
