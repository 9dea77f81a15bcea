#include "desktop/objects/properties/user_value_properties.h"

#include "common/error_codes.h"
#include "common/property_numbers.h"
#include "desktop/objects/property_access.h"
#include "engine/editing/window_record.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/value_cell.h"

namespace desktop {

namespace {

// The object's cell of the row being got or set (0 while it holds no value).
int32_t& UserValueCell() {
    const PropertyAccess& access = g_property_access;
    return access.target_object->value_cells[access.property == kPropUserValue1 ? 0 : 1];
}

int GetUserValue(Interpreter& in) {
    const int32_t cell = UserValueCell();
    if (cell == 0) return PushBytes(in.vm, "", 0);
    return PushCellCopy(in.vm, cell);
}

// The copy is made before the old value goes, so a failed copy keeps the old value.
int SetUserValue(Interpreter& in) {
    int32_t& kept = UserValueCell();
    const int32_t copy = AllocCell(in.vm);
    if (copy == 0) return kErrInsufficientMemory;
    if (const int status = AssignValue(in.vm, copy, g_property_access.value_cell)) {
        FreeCell(in.vm, copy);
        return status;
    }
    if (kept != 0) FreeCell(in.vm, kept);
    kept = copy;
    return 0;
}

constexpr PropertyHandlerRow kRows[] = {
    {kPropUserValue1, GetUserValue, SetUserValue},
    {kPropUserValue2, GetUserValue, SetUserValue},
};
static_assert(HandlerRowsFitPropertyTable(kRows));

}  // namespace

void InstallUserValueProperties() {
    SetPropertyHandlerRows(kRows);
}

void FreeObjectUserValues(ValueMemory* vm, WindowRecord* object) {
    for (int32_t& cell : object->value_cells) {
        // A memory already given back at shut-down holds no cell any more.
        if (IsLiveCell(vm, cell)) FreeCell(vm, cell);
        cell = 0;
    }
}

}  // namespace desktop
