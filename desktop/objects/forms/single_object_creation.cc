/*
 * Makes one object from the arguments of a macro call. The arguments are read into a Request and
 * checked in two steps: CheckRequest looks at the values alone, CheckParent at the parent once it
 * is current. Then a record is made, the request is written into its property block, and the
 * window is created from that record. Bad arguments halt the macro, while a failure to make the
 * record or window only sets the macro's return code.
 */
#include "desktop/objects/forms/single_object_creation.h"

#include <string>

#include "common/error_codes.h"
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/object_name_table.h"
#include "desktop/objects/object_roles.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "desktop/objects/windows/object_windows.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/editing/windows/mdi_windows.h"
#include "engine/editing/windows/window_switch.h"
#include "engine/macro/builtins/builtin_argument_cells.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/value_cell.h"

namespace desktop {

namespace {

constexpr int32_t kMaxArguments = 9;
constexpr int32_t kMenuTypes[] = {18, 19};

constexpr uint32_t kFlagClippedChild = 0x40;  // kWindowChild
constexpr uint32_t kFlagOwnWindow = 0x80;     // kWindowTopLevel

struct FlagProperty {
    uint32_t flag;
    int32_t property;
    uint32_t value;
};
// In this order: a later flag of the same property wins.
constexpr FlagProperty kFlagProperties[] = {
    {0x01, kPropMaxButton, 0}, {0x02, kPropMinButton, 0},     {0x04, kPropSystemMenu, 0},
    {0x08, kPropVisible, 0},   {0x1000, kPropDefaultButton, 1}, {0x400, kPropAlignment, 0},
    {0x200, kPropAlignment, 1}, {0x800, kPropAlignment, 2},   {0x40000, kPropMacroFlag, 1},
};
// Applied to combo boxes only. With both bits set (0xC000) the style is first 1 and then 2, so 2
// stays.
constexpr FlagProperty kComboFlagProperties[] = {
    {0x4000, kPropStyle, 1},
    {0x8000, kPropStyle, 2},
};
constexpr uint32_t kFlagDesignMode = 0x2000;

// The initial values here are the defaults for arguments the caller leaves out.
struct Request {
    int32_t type = 0;
    int32_t parent_id = 0;
    std::string caption;
    int32_t rect[4] = {-1, -1, -1, -1};  // x, y, width, height
    uint32_t flags = 0;
    int32_t border = -1;
};

bool IsMenuType(int32_t type) {
    for (int32_t t : kMenuTypes)
        if (t == type) return true;
    return false;
}

// The argument checks that need no current object; 0 or the error.
int32_t CheckRequest(const Request& r) {
    if (r.type < kTypeMdiEditor || r.type > kLastObjectType || IsMenuType(r.type)) {
        return kErrInvalidArgument;
    }
    if (r.type == kTypeMdiEditor) return kErrCannotCreateMdiForm;
    const bool clipped = (r.flags & kFlagClippedChild) != 0;
    if (r.type == kTypeForm && clipped) return kErrFormCannotBeClippedChild;
    if (r.type != kTypeForm && !clipped) return kErrControlNeedsParent;
    // Only a form can fail here: other types without 0x40 were turned away above. A form with
    // flags 0 ends here, one with 0x80 passes.
    if ((r.flags & (kFlagClippedChild | kFlagOwnWindow)) == 0) return kErrInvalidArgument;
    if (!IsWindowIdValid(r.parent_id)) return kErrInvalidArgument;
    return 0;
}

// -2079 for a parent that cannot hold the new object; else 0.
int32_t CheckParent(const WindowRecord* parent, int32_t type) {
    const WindowRecord* mdi = MdiFrameObject();
    if (parent == mdi && type != kTypeForm) return kErrInvalidParentWindow;
    if (IsEditorWindowObject(parent)) return kErrInvalidParentWindow;
    // Without the null test, a parent that has no parent itself would match a missing MDI frame
    // object and be refused.
    if (mdi != nullptr && parent->parent == mdi) return kErrInvalidParentWindow;
    if (IsCommandLineObject(parent)) return kErrInvalidParentWindow;
    return 0;
}

void ApplyFlags(WindowRecord* object, uint32_t flags) {
    uint32_t* block = object->property_words;
    // Table order settles conflicts: flags 0x600 set the alignment to 0 through 0x400 and then to
    // 1 through 0x200, so 1 stays.
    for (const FlagProperty& f : kFlagProperties) {
        if (flags & f.flag) SetPropertyField(block, f.property, f.value);
    }
    if (object->object_type == kTypeCombo) {
        for (const FlagProperty& f : kComboFlagProperties) {
            if (flags & f.flag) SetPropertyField(block, f.property, f.value);
        }
    }
    if (flags & kFlagDesignMode) object->design_mode = 1;
}

void ApplyRequest(WindowRecord* object, const Request& r) {
    // The type comes first because ApplyFlags looks at the object's type to decide on the combo
    // box flags.
    SetObjectType(object, object->property_words, r.type);
    ApplyFlags(object, r.flags);
    uint32_t* block = object->property_words;
    // The fields are unsigned words, so a default of -1 is stored as 0xFFFFFFFF.
    SetPropertyField(block, kPropLeft, uint32_t(r.rect[0]));
    SetPropertyField(block, kPropTop, uint32_t(r.rect[1]));
    SetPropertyField(block, kPropWidth, uint32_t(r.rect[2]));
    SetPropertyField(block, kPropHeight, uint32_t(r.rect[3]));
    // A negative border or an empty caption leaves the property as it was set up before.
    if (r.border >= 0) SetPropertyField(block, kPropBorderStyle, uint32_t(r.border));
    if (!r.caption.empty()) SetPropertyStringZ(object, kPropCaption, r.caption.c_str());
}

// Reads the arguments; false (the error in *error) for a number that is none.
bool ReadRequest(ValueMemory* vm, int32_t argc, const int32_t* cells, Request* r, int32_t* error) {
    *error = kErrInvalidNumberArgument;
    if (argc < 2) {
        *error = kErrInvalidArgument;
        return false;
    }
    if (CellNumber(vm, cells[0], &r->type) != 0) return false;
    if (CellNumber(vm, cells[1], &r->parent_id) != 0) return false;
    if (argc >= 3) r->caption = CellText(vm, cells[2]);
    for (int32_t i = 0; i < 4; ++i) {
        // With argc 5 only cells 3 and 4 are read, giving x and y; width and height keep -1.
        if (argc > 3 + i && CellNumber(vm, cells[3 + i], &r->rect[i]) != 0) return false;
    }
    // Cells yield signed numbers, so the flags go through a signed variable and are then converted
    // to the bit mask.
    int32_t flags = 0;
    if (argc >= 8 && CellNumber(vm, cells[7], &flags) != 0) return false;
    r->flags = uint32_t(flags);
    if (argc >= 9 && CellNumber(vm, cells[8], &r->border) != 0) return false;
    return true;
}

}  // namespace

int CreateSingleObjectBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    int32_t cells[kMaxArguments] = {};
    PopArgumentCells(vm, argc, cells, kMaxArguments);
    if (const int32_t rc = in.CheckBreakKey(); rc != 0) return rc;
    Request request;
    int32_t error = 0;
    if (!ReadRequest(vm, argc, cells, &request, &error)) return HaltValueError(vm, error);
    if (const int32_t rc = CheckRequest(request); rc != 0) return HaltValueError(vm, rc);
    // CheckRequest has already validated this id, so the lookup must stay after it.
    WindowRecord* parent = WindowRecordByHandle(request.parent_id);
    // This happens before the parent is checked, so a refused parent is left as the current
    // window.
    MakeWindowCurrent(parent);
    if (const int32_t rc = CheckParent(parent, request.type); rc != 0) {
        return HaltValueError(vm, rc);
    }
    // For the MDI frame object a null parent is handed on, both for the record and for the window.
    WindowRecord* winsys_parent = parent == MdiFrameObject() ? nullptr : parent;
    if (const int32_t rc = CreateChildWindowRecord(winsys_parent); rc != 0) {
        SetMacroRc(vm, rc);
        return 0;
    }
    // The new record is picked up as the current window, so nothing may change the current window
    // between its creation and this line.
    WindowRecord* object = CurrentWindow();
    object->design_visit = 1;
    ApplyRequest(object, request);
    DiscardFormNameTable(object);  // the form gains an object
    // Only the two window kind bits go on to window creation: flags 0x2048 pass 0x40, while 0x2000
    // and 0x08 have already been applied to the record.
    const uint32_t window_flags = request.flags & (kWindowChild | kWindowTopLevel);
    const int32_t rc = CreateObjectWindow(in, object, winsys_parent, window_flags);
    // Only a negative result is a failure here, unlike the record step above, where any nonzero
    // result is. The half-made tree is discarded and the parent becomes current again, so the
    // current window does not refer to a discarded record.
    if (rc < 0) {
        DiscardObjectTree(object);
        MakeWindowCurrent(parent);
        SetMacroRc(vm, rc);
        return 0;
    }
    MakeWindowCurrent(object);
    SetMacroRc(vm, object->id);
    return 0;
}

}  // namespace desktop
