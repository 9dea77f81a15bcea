#include "desktop/objects/properties/property_dispatch.h"

#include "common/error_codes.h"
#include "common/lstr.h"
#include "common/number_text.h"
#include "common/object_types.h"
#include "desktop/objects/property_access.h"
#include "desktop/objects/property_block.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/windows/window_switch.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/modules/form_template.h"
#include "engine/macro/modules/module_cache.h"

namespace desktop {

namespace {

// Sets that name these rows never mark an object modified: design mode, selected, modified,
// current window id, current view id.
constexpr int32_t kUnmarkedProperties[] = {kPropDesignMode, kPropSelected, kPropTreeModified,
                                          kPropWindowId, kPropCurrentView};

// The longest value an API set hands a setter; longer bytes are cut.
constexpr int32_t kApiWorkStringSize = 1024;

int32_t Refuse(Interpreter& in, int32_t code) {
    in.ReportMacroError(code);
    return code;
}

// The view and text-screen needs of the row and the type mask, for the target already set.
// `template_flag` is the row flag that allows the operation on a template record.
int32_t CheckTarget(Interpreter& in, const PropertyEntry& row, uint32_t template_flag) {
    PropertyAccess& access = g_property_access;
    access.target_view = nullptr;
    access.target_buffer = nullptr;
    if (WindowRecord* object = access.target_object) {
        if (row.flags & kPropView) {
            if (object->current_view == nullptr) return Refuse(in, kErrNotAllowedOnObject);
            access.target_view = object->current_view;
            access.target_buffer = object->current_view->buffer;
        } else if ((row.flags & kPropTextScreen) && object->edit_screen == nullptr) {
            return Refuse(in, kErrNotAllowedOnObject);
        }
    } else if (!(row.flags & template_flag)) {
        return Refuse(in, kErrNeedsDisplayedObject);
    }
    if (!(ObjectTypeBit(BlockObjectType(access.target_block)) & row.type_mask)) {
        return Refuse(in, kErrNotAllowedOnObject);
    }
    return 0;
}

// The checks of a set; a template's form is made resident first, so that the change stays in
// memory and is not paged in again from the state file.
int32_t CheckSet(Interpreter& in, int32_t property, PropertyHandler* setter) {
    if (!PropertyExists(property)) return Refuse(in, kErrNotAllowedOnObject);
    const PropertyEntry& row = PropertyRow(property);
    if (!(row.flags & kPropHasSetter)) return Refuse(in, kErrNotAllowedOnObject);
    if (const int32_t status = CheckTarget(in, row, kPropTemplateSet)) return status;
    *setter = InstalledPropertySetter(property);
    if (*setter == nullptr) return Refuse(in, kErrNotAllowedOnObject);
    if (g_property_access.target_object == nullptr) {
        MakeNameDataResident(in.names, g_property_access.template_names_index);
    }
    return 0;
}

bool IsUnmarkedProperty(int32_t property) {
    for (int32_t p : kUnmarkedProperties)
        if (p == property) return true;
    return false;
}

// After a set that a running macro made (the interpreter's frames reach above the current
// level's base), a window object in design mode is marked modified. The object is looked up
// again by id: the setter may have destroyed or replaced it.
void ApplyModifiedRule(Interpreter& in, int32_t property, int32_t target_id) {
    if (target_id == 0 || IsUnmarkedProperty(property)) return;
    if (in.frames.depth <= in.base_depth) return;
    WindowRecord* window = GetWindowRecord(target_id);
    if (window != nullptr && window->design_mode) window->modified = 1;
}

int32_t TargetId() {
    return g_property_access.target_object ? g_property_access.target_object->id : 0;
}

int32_t RunSetter(Interpreter& in, int32_t property, PropertyHandler setter) {
    const int32_t target_id = TargetId();
    g_property_access.property = property;
    const int32_t status = setter(in);
    ApplyModifiedRule(in, property, target_id);
    return status;
}

// The work string of the API's property values: each value text overwrites it, so a text it
// answered is valid until the next one (user-interface thread only).
struct ApiWorkStrings {
    LstrBuf<kApiWorkStringSize> work;
};
ApiWorkStrings g_api_work;

LstrBuf<kApiWorkStringSize>& ApiWorkString() {
    return g_api_work.work;
}

// Bytes (cut at 1024) or an integer's decimal text in the work string.
const lstr* ApiValueText(const char* bytes, int32_t value) {
    LstrBuf<kApiWorkStringSize>& work = ApiWorkString();
    if (bytes != nullptr) {
        work.assign({bytes, size_t(value > 0 ? value : 0)});
    } else {
        IntToLstr(value, work);
    }
    return work;
}

// Fills the one set-value slot of the row from an API value. A value cell taken for a
// by-reference row goes into *cell (0 when none was taken).
int32_t FillApiValue(Interpreter& in, const PropertyEntry& row, const char* bytes, int32_t value,
                     int32_t* cell) {
    PropertyAccess& access = g_property_access;
    access.string_value = nullptr;
    *cell = 0;
    if (row.flags & kPropStringValued) {
        access.string_value = ApiValueText(bytes, value);
    } else if (row.flags & kPropByReference) {
        *cell = AllocCell(in.vm);
        if (*cell == 0) return 0;
        if (bytes != nullptr) {
            SetCellBytes(in.vm, *cell, bytes, value > 0 ? value : 0);
        } else {
            SetCellInt(in.vm, *cell, value);
        }
        access.value_cell = *cell;
    } else if (row.flags & kPropNumeric) {
        if (bytes == nullptr) {
            access.numeric_value = value;
        } else if (const int32_t status =
                       NumberTextToInt(in.vm, ApiValueText(bytes, value), &access.numeric_value)) {
            return status;
        }
    } else {
        access.integer_value = bytes == nullptr ? value : LstrToInt(ApiValueText(bytes, value));
    }
    return 0;
}

// Takes the row's value from the stack top cell into the access record.
int32_t FillStackValue(Interpreter& in, const PropertyEntry& row, int32_t cell) {
    ValueMemory* vm = in.vm;
    PropertyAccess& access = g_property_access;
    access.string_value = nullptr;
    if (row.flags & kPropStringValued) {
        if (const int32_t status = ConvertCellToString(vm, cell)) return status;
        access.string_value = CellString(vm, cell);
    } else if (row.flags & kPropByReference) {
        access.value_cell = cell;
    } else if (row.flags & kPropNumeric) {
        const int32_t value_cell = Cell(vm, cell).type == kCellReference ? Cell(vm, cell).payload
                                                                          : cell;
        const ValueCell value = Cell(vm, value_cell);
        if (value.type == kCellInt) {
            access.numeric_value = value.payload;
        } else if (value.type == kCellString) {
            return NumberTextToInt(vm, CellString(vm, value_cell), &access.numeric_value);
        } else {
            return Refuse(in, kErrInvalidNumberArgument);
        }
    } else {
        if (const int32_t status = ConvertCellToInt(vm, cell)) return status;
        access.integer_value = Cell(vm, cell).payload;
    }
    return 0;
}

// Runs `operation` on the window of id `handle` made current, or on the template record it
// names; the previous current window is current again afterwards (when it still exists).
template <typename Operation>
int32_t WithHandleTarget(Interpreter& in, int32_t handle, bool current_allowed,
                         Operation operation) {
    if (IsTemplateHandle(handle)) {
        if (const int32_t status = TargetTemplateRecord(in, handle)) return status;
        return operation();
    }
    if (handle == 0 && current_allowed) {
        WindowRecord* current = CurrentWindow();
        if (current == nullptr) return Refuse(in, kErrInvalidObjectHandle);
        TargetWindowObject(current);
        return operation();
    }
    if (handle == 0 || !IsWindowIdValid(handle)) return Refuse(in, kErrInvalidObjectHandle);
    WindowRecord* window = GetWindowRecord(handle);
    int32_t saved = 0;
    SelectWindowRecord(window, &saved);
    TargetWindowObject(window);
    const int32_t status = operation();
    RestoreCurrentWindow(saved);
    return status;
}

}  // namespace

void TargetWindowObject(WindowRecord* window) {
    PropertyAccess& access = g_property_access;
    access.target_object = window;
    access.target_block = window->property_words;
    access.template_names_index = 0;
    access.target_view = nullptr;
    access.target_buffer = nullptr;
}

bool IsExistingTemplateHandle(Interpreter& in, int32_t handle) {
    if (!IsTemplateHandle(handle)) return false;
    if (!(IsValidNameIndex(in.names, handle >> 16) & kNameForm)) return false;
    int32_t count = 0;
    const uint8_t* record = GetFormControlRecord(in, handle, &count);
    return record != nullptr && BlockObjectType(reinterpret_cast<const uint32_t*>(record)) != 0;
}

int32_t TargetTemplateRecord(Interpreter& in, int32_t handle) {
    if (!IsExistingTemplateHandle(in, handle)) return Refuse(in, kErrInvalidObjectHandle);
    int32_t count = 0;
    PropertyAccess& access = g_property_access;
    access.target_object = nullptr;
    access.target_block = reinterpret_cast<uint32_t*>(GetFormControlRecord(in, handle, &count));
    access.template_names_index = handle >> 16;
    access.target_view = nullptr;
    access.target_buffer = nullptr;
    return 0;
}

int32_t DispatchPropertyGet(Interpreter& in, int32_t property) {
    if (!PropertyExists(property)) return Refuse(in, kErrNotAllowedOnObject);
    if (const int32_t status = CheckTarget(in, PropertyRow(property), kPropTemplateGet))
        return status;
    const PropertyHandler getter = InstalledPropertyGetter(property);
    if (getter == nullptr) return Refuse(in, kErrNotAllowedOnObject);
    g_property_access.property = property;
    return getter(in);
}

int32_t DispatchPropertySet(Interpreter& in, int32_t property, const char* bytes, int32_t value) {
    PropertyHandler setter = nullptr;
    if (const int32_t status = CheckSet(in, property, &setter)) return status;
    int32_t cell = 0;
    if (const int32_t status = FillApiValue(in, PropertyRow(property), bytes, value, &cell))
        return status;
    if ((PropertyRow(property).flags & kPropByReference) && cell == 0) return 0;
    const int32_t status = RunSetter(in, property, setter);
    // The setter keeps a copy of a by-reference value; the temporary cell goes.
    if (cell != 0) FreeCell(in.vm, cell);
    return status;
}

int32_t SetPropertyFromStack(Interpreter& in, int32_t property, bool keep) {
    PropertyHandler setter = nullptr;
    if (const int32_t status = CheckSet(in, property, &setter)) return status;
    if (in.StackTop() < 1) return Refuse(in, kErrInvalidArgument);
    const int32_t cell = StackTopCell(in.vm);
    if (const int32_t status = FillStackValue(in, PropertyRow(property), cell)) return status;
    if (!keep) PopCell(in.vm);
    return RunSetter(in, property, setter);
}

int32_t GetPropertyByHandle(Interpreter& in, int32_t handle, int32_t property,
                            bool current_allowed) {
    return WithHandleTarget(in, handle, current_allowed,
                            [&] { return DispatchPropertyGet(in, property); });
}

int32_t SetPropertyByHandle(Interpreter& in, int32_t handle, int32_t property, const char* bytes,
                            int32_t value) {
    return WithHandleTarget(in, handle, true,
                            [&] { return DispatchPropertySet(in, property, bytes, value); });
}

int32_t SelectWindowForApi(Interpreter* in, int32_t id, int32_t* saved) {
    *saved = 0;
    if (IsTemplateHandle(id)) {
        return in != nullptr && IsExistingTemplateHandle(*in, id) ? kErrNeedsDisplayedObject
                                                                  : kErrInvalidObjectHandle;
    }
    if (id == 0 || !IsWindowIdValid(id)) return kErrInvalidObjectHandle;
    return SelectWindowRecord(GetWindowRecord(id), saved);
}

}  // namespace desktop
