/*
 * Turns the records of a form template into live objects with windows, and puts a displayed form
 * back to its template's values. CreateObjectsBuiltin reads the macro's arguments and goes either
 * to ReinitialiseForm or to CreateObjectFromTemplate, which makes one object and, through
 * CreateChildren, calls itself for the child records. Failures travel up as negative results, and
 * the top call alone takes the partial tree down, restores the current window and sets the macro's
 * return code. Events come last; macros run from them can destroy objects or unwind the
 * interpreter, so ids, interpreter level and frame depth are checked again before objects or stack
 * cells are used.
 */
#include "desktop/objects/forms/object_creation.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/frontend/windows/window_object_geometry.h"
#include "desktop/objects/editor/insert_state.h"
#include "desktop/objects/forms/embedded_forms.h"
#include "desktop/objects/forms/first_focus.h"
#include "desktop/objects/forms/object_events.h"
#include "desktop/objects/object_name_table.h"
#include "desktop/objects/object_property.h"
#include "desktop/objects/object_roles.h"
#include "desktop/objects/object_tree.h"
#include "desktop/objects/properties/property_dispatch.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "desktop/objects/windows/object_window_state.h"
#include "desktop/objects/windows/object_windows.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/editing/windows/mdi_windows.h"
#include "engine/macro/builtins/installed/object_creation_cells.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/core/containers.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/value_cell.h"
#include "engine/macro/modules/form_template.h"

namespace desktop {

namespace {

// A handle is form index << 16 | record index, and form indexes start at 1, so form 1, record 0
// gives the smallest valid handle.
constexpr int32_t kFirstTemplateHandle = 0x10000;
// Arguments past this count are popped unread. Target, parent and letters take the first three
// places, so at most 21 creation arguments can be given directly.
constexpr int32_t kMaxBuiltinArguments = 24;
constexpr int32_t kOnLoadEvent = 65974;

// The links of a control record (little-endian u16 fields at 2 and 4).
int32_t NextSiblingOf(const uint8_t* record) {
    // Put together byte by byte, so neither the record's alignment nor the host's byte order
    // matters: bytes 0x05, 0x01 give 0x0105 = 261.
    return record[2] | record[3] << 8;
}
int32_t FirstChildOf(const uint8_t* record) {
    return record[4] | record[5] << 8;
}

// The pointer is only compared, not followed, so it may already be dangling. Comparing it with the
// record now found under the id also rejects an id that has passed to another record.
bool StillExists(const WindowRecord* object, int32_t id) {
    return IsWindowIdValid(id) && WindowRecordByHandle(id) == object;
}

// The current window of before a failed creation, unless the destruction took it.
void RestoreCurrent(int32_t previous_id) {
    // CreateObjectFromTemplate notes 0 when no window was current. It hands over an id and not a
    // pointer because the id can still be tested after the failed tree was destroyed.
    if (previous_id == 0) {
        SetCurrentWindow(nullptr);
    } else if (IsWindowIdValid(previous_id)) {
        SetCurrentWindow(WindowRecordByHandle(previous_id));
    }
}

// A new window record, the parent's last child (top-level when the parent is the MDI frame
// object); the current window is left as it was.
WindowRecord* NewChildRecord(WindowRecord* parent) {
    WindowRecord* previous = CurrentWindow();
    const int32_t rc = CreateChildWindowRecord(parent == MdiFrameObject() ? nullptr : parent);
    // CreateChildWindowRecord delivers the new record by making it the current window, so it must
    // be picked up here, before the next line puts the previous window back.
    WindowRecord* made = rc == 0 ? CurrentWindow() : nullptr;
    SetCurrentWindow(previous);
    if (made != nullptr) DiscardFormNameTable(made);  // the form gains an object
    return made;
}

// The record's block and texts into the object: the names-heap handles of the text fields
// become strings of the object's own string space.
void CopyRecordIntoObject(Interpreter& in, const uint8_t* record, WindowRecord* object) {
    uint32_t* block = object->property_words;
    std::memcpy(block, record, kPropertyBlockBytes);
    // Bytes 2 to 7 include the next-sibling and first-child indexes, which mean something only
    // inside the template; the live tree is linked through the WindowRecord pointers instead.
    std::memset(reinterpret_cast<uint8_t*>(block) + 2, 0, 6);  // the template links
    object->object_type = BlockObjectType(block);
    for (int32_t property : kTextProperties) {
        const std::string text(GetControlStringProp(in, record, property));
        // The copied field still holds a names-heap handle, which means nothing in the object's
        // own string space. It is cleared even when the text is empty, so no such handle stays
        // behind in the block.
        SetPropertyField(block, property, 0);
        if (!text.empty()) SetPropertyBytes(block, property, text.data(), int32_t(text.size()));
    }
}

// The form settings of step "forms": border and position of a child form, the design and
// embedded flags, the frame extents of a form with a frame of its own.
void SetUpForm(WindowRecord* form, int32_t form_index, uint32_t flags, int32_t slot) {
    uint32_t* block = form->property_words;
    if (flags & kCreateChildForm) {
        // This border value lasts only while the window is made: CreateObjectFromTemplate read the
        // template's border before calling here and writes it back after CreateObjectWindow.
        SetPropertyField(block, kPropBorderStyle, (flags & kCreateNoBorder) ? 0 : 1);
        SetPropertyField(block, kPropLeft, 0);
        SetPropertyField(block, kPropTop, 0);
    } else if (slot != 0) {
        SetPropertyField(block, kPropBorderStyle, 0);
    }
    form->design_mode = (flags & kCreateDesign) ? 1 : 0;
    form->embedded_slot = uint8_t(slot);
    // MatchingRecord and ReinitialiseForm find the template again through this index, long after
    // the creation is over.
    form->template_index = uint16_t(form_index);
    if (flags & kCreateChildForm) return;
    if (slot != 0) {
        // An embedded form gets its place from the host, if the host has set a callback for it.
        // Neither it nor a child form has the frame extents below added.
        if (CurrentEmbeddedFormHost().place_form != nullptr) {
            CurrentEmbeddedFormHost().place_form(form, slot);
        }
        return;
    }
    int32_t x = 0, y = 0;
    GetObjectFrameExtent(form, &x, &y);
    // The template's size leaves out the frame, so the frame's extents are added: a recorded width
    // of 400 with an x extent of 8 becomes 408.
    SetPropertyField(block, kPropWidth, uint32_t(Property(form, kPropWidth)) + uint32_t(x));
    SetPropertyField(block, kPropHeight, uint32_t(Property(form, kPropHeight)) + uint32_t(y));
}

// A tab page whose tab control makes its pages' children on demand gets none now.
bool SkipsChildren(const WindowRecord* object, uint32_t flags) {
    if (object->object_type != kTypeTabPage || object->design_mode) return false;
    // With S the page is the parent to be filled, so its children are just what is asked for. The
    // flags go down the recursion unchanged, so pages of tab controls nested inside it get their
    // children at once too.
    if (flags & kCreateIntoParent) return false;
    const WindowRecord* tabs = object->parent;
    return tabs != nullptr && tabs->object_type == kTypeTabControl &&
           Property(tabs, kPropLazyPages) != 0;
}

// Creates the children of record `index` into `object`, following the ring of the record's
// children. A child index must lie past its parent's and inside the template, so a damaged
// ring cannot loop for ever.
int32_t CreateChildren(Interpreter& in, int32_t form_handle, int32_t index, WindowRecord* object,
                       uint32_t flags, int32_t slot) {
    int32_t count = 0;
    const uint8_t* record = GetFormControlRecord(in, form_handle | index, &count);
    if (record == nullptr) return 0;
    const int32_t first = FirstChildOf(record);
    // A record without children ends here as well: for record 3 a first-child index of 0 is not
    // past 3. As each level must move to a higher index, the recursion cannot go deeper than the
    // template has records.
    if (first <= index || first >= count) return 0;
    int32_t child = first;
    // The bound on the number of rounds catches a ring that never comes back to its first child.
    // With first child 5 and links 5, 6, 7, 6, 7 each index is in range, yet 5 never returns; the
    // loop then ends after count rounds.
    for (int32_t made = 0; made < count; ++made) {
        const int32_t rc =
            CreateObjectFromTemplate(in, false, form_handle, child, object, flags, slot);
        // Siblings made before the failure stay in place here; the top call discards them together
        // with the rest of the tree.
        if (rc < 0) return rc;
        const uint8_t* child_record = GetFormControlRecord(in, form_handle | child, &count);
        if (child_record == nullptr) return 0;
        child = NextSiblingOf(child_record);
        if (child == first || child <= index || child >= count) break;
    }
    return 0;
}

// Takes back what a failed top-level creation made: the whole new tree, or with S only the
// children added to the parent after `last_before` (null: the parent had none).
void DiscardCreated(WindowRecord* root, bool into_parent, WindowRecord* last_before) {
    if (!into_parent) {
        DiscardObjectTree(root);
        return;
    }
    // The new children are gathered before the first is discarded, because the walk follows
    // sibling links that would go away with the discarded records.
    std::vector<WindowRecord*> added;
    WindowRecord* first = root->first_child;
    // Siblings form a ring, so the first child's sibling_prev is the last child; if that is still
    // last_before, nothing was added. With A and B there before and C and D added, last_before is
    // B and the walk takes C and D and stops at A. With last_before null it takes the whole ring.
    if (first != nullptr && last_before != first->sibling_prev) {
        WindowRecord* w = last_before != nullptr ? last_before->sibling_next : first;
        do {
            added.push_back(w);
            w = w->sibling_next;
        } while (w != first);
    }
    for (WindowRecord* w : added) DiscardObjectTree(w);
}

// The object of the same name in the form's template (record 0 for the form itself); null when
// unnamed, missing or of another type.
const uint8_t* MatchingRecord(Interpreter& in, WindowRecord* form, WindowRecord* object) {
    int32_t count = 0;
    const int32_t form_handle = int32_t(form->template_index) << 16;
    if (object == form) return GetFormControlRecord(in, form_handle, &count);
    const std::string_view name = GetPropertyString(object, kPropName);
    if (name.empty()) return nullptr;
    const int32_t index = FindControlByName(in, name, form->template_index);
    // Index 0 is the form's own record, which belongs to the form object alone and so cannot stand
    // for a control.
    if (index <= 0) return nullptr;
    const uint8_t* record = GetFormControlRecord(in, form_handle | index, &count);
    if (record == nullptr) return nullptr;
    const auto* block = reinterpret_cast<const uint32_t*>(record);
    // A control of the same name but another type counts as having no record, since its fields
    // would be read as values of the wrong kind. The caller then falls back to the defaults.
    return BlockObjectType(block) == object->object_type ? record : nullptr;
}

// Sets an integer property through the property interface when its value differs.
void SetIfDifferent(Interpreter& in, WindowRecord* object, int32_t property, uint32_t value) {
    // The object already has its window, so a change goes through the property interface, whereas
    // CopyRecordIntoObject writes the block directly before a window exists. The comparison is on
    // the raw 32 bits, so a stored -1 equals 0xFFFFFFFF.
    if (uint32_t(Property(object, property)) == value) return;
    SetPropertyByHandle(in, object->id, property, nullptr, int32_t(value));
}

// The properties reset per type (each from the record, or to 1 without one): those every record
// resets, and those only a record resets.
struct ResetList {
    std::vector<int32_t> always;
    std::vector<int32_t> from_record;
};

// A type without a case of its own resets only its enabled and visible properties. Text boxes and
// combo boxes are among these; ResetObjectFromRecord handles their text separately.
ResetList ResetPropertiesOf(int32_t type) {
    switch (type) {
    case kTypeCheckBox:
        return {{kPropEnabled, kPropVisible, kPropValue}, {kPropStyle}};
    case kTypeRadioButton:
        return {{kPropEnabled, kPropVisible, kPropValue}, {}};
    case kTypeList:
    case kTypeEditorControl:
        return {{kPropEnabled, kPropVisible, kPropValue}, {kPropStyle}};
    case kTypeHScroll:
    case kTypeVScroll:
        return {{kPropEnabled, kPropVisible, kPropValue}, {kPropMinimum, kPropMaximum}};
    case kTypePicture:
    case kTypeImage:
        return {{kPropEnabled, kPropVisible},
                {kPropStyle, kPropValue, kPropPicture, kPropCellCount}};
    case kTypeGauge:
        return {{kPropEnabled, kPropVisible},
                {kPropStyle, kPropValue, kPropMinimum, kPropMaximum}};
    case kTypeSpin:
        return {{kPropEnabled, kPropVisible},
                {kPropSpinSetting, kPropMinimum, kPropMaximum, kPropHoverDelay}};
    default:
        return {{kPropEnabled, kPropVisible}, {}};
    }
}

// Resets one object from its record (null: the record is missing).
void ResetObjectFromRecord(Interpreter& in, WindowRecord* object, const uint8_t* record) {
    object->value_cells[0] = object->value_cells[1] = 0;
    // Null when there is no record, so each use of block below must stay behind a check of record.
    const auto* block = reinterpret_cast<const uint32_t*>(record);
    if (record != nullptr) {
        // Without a record there is no position to return to, so the object stays where it is, at
        // its present size.
        for (int32_t property : {kPropLeft, kPropTop, kPropWidth, kPropHeight}) {
            SetIfDifferent(in, object, property, GetPropertyField(block, property));
        }
    }
    // The text is set even if it is unchanged, and an object without a record ends up with an
    // empty one.
    if (object->object_type == kTypeTextBox || object->object_type == kTypeCombo) {
        const std::string text =
            record != nullptr ? std::string(GetControlStringProp(in, record, kPropText)) : "";
        SetPropertyByHandle(in, object->id, kPropText, text.c_str(), int32_t(text.size()));
    }
    const ResetList list = ResetPropertiesOf(object->object_type);
    for (int32_t property : list.always) {
        SetIfDifferent(in, object, property,
                       record != nullptr ? GetPropertyField(block, property) : 1);
    }
    if (record == nullptr) return;
    for (int32_t property : list.from_record) {
        SetIfDifferent(in, object, property, GetPropertyField(block, property));
    }
    switch (object->object_type) {
    case kTypeCheckBox:
    case kTypeRadioButton:
    case kTypeCommandButton:
    case kTypeFrame:
    case kTypeLabel: {
        const std::string caption(GetControlStringProp(in, record, kPropCaption));
        // An empty caption in the record leaves the object's present caption as it is.
        if (!caption.empty()) {
            SetPropertyByHandle(in, object->id, kPropCaption, caption.c_str(),
                                int32_t(caption.size()));
        }
        break;
    }
    default:
        break;
    }
}

void ReinitialiseObject(Interpreter& in, WindowRecord* form, WindowRecord* object, bool reset) {
    // With the marks cleared, the objects count as not yet having had their create and resize
    // events, so the events CreateObjectsBuiltin raises afterwards can reach them again.
    object->window_flags &= ~(kWindowCreateEventsSent | kWindowResizeEventsSent);
    if (reset) ResetObjectFromRecord(in, object, MatchingRecord(in, form, object));
    if (object->object_type == kTypeCombo) return;  // its parts keep their state
    WindowRecord* first = object->first_child;
    if (first == nullptr) return;
    // The object is done before its children, and the sibling ring is followed until it returns to
    // the first child.
    WindowRecord* child = first;
    do {
        ReinitialiseObject(in, form, child, reset);
        child = child->sibling_next;
    } while (child != first);
}

// ---- Built-in 292.

// The argument cell at position n (1-based) of argc on the stack; references followed.
int32_t ArgumentCell(Interpreter& in, int32_t argc, int32_t n) {
    // Holds only while the arguments are the topmost cells and argc is their exact number: with
    // the top at slot 10 and argc 4, argument 1 is slot 7 and argument 4 is slot 10.
    return Deref(in.vm, in.SlotCell(in.StackTop() - argc + n));
}

CallArgument CellArgument(Interpreter& in, int32_t cell) {
    CallArgument a;
    a.kind = kArgCellCopy;
    // Array elements and the caller's argument slots arrive here with their references not yet
    // followed.
    a.value = Deref(in.vm, cell);
    return a;
}

// The creation arguments of A: the caller's arguments n to its last.
int32_t CallerArguments(Interpreter& in, int32_t extra_cell, std::vector<CallArgument>* out) {
    ValueCell& cell = Cell(in.vm, extra_cell);
    if (cell.type != kCellInt || cell.payload < 1) return kErrInvalidArgument;
    const ArgFrame& args = in.frame->args;
    // The cell holds the number of the first argument to pass on: 3 in a macro called with five
    // arguments passes its arguments 3, 4 and 5. A number past the last one passes none and is no
    // error.
    for (int32_t n = cell.payload; n <= args.arg_count && out->size() < kMaxCreationArguments;
         ++n) {
        out->push_back(CellArgument(in, in.SlotCell(args.arg_base + n)));
    }
    return 0;
}

// The creation arguments of Y: the first elements of an array (none for an empty variable).
int32_t ArrayArguments(Interpreter& in, int32_t extra_cell, std::vector<CallArgument>* out) {
    if (Cell(in.vm, extra_cell).type == kCellEmpty) return 0;
    const ArrayBlock* array = ArrayOf(in.vm, extra_cell);
    if (array == nullptr) return kErrInvalidArgument;
    int32_t index = -1;
    // Elements beyond kMaxCreationArguments are left out without an error.
    while (out->size() < kMaxCreationArguments) {
        const int32_t element = NextArrayElement(in.vm, array, &index);
        if (element == 0) break;
        out->push_back(CellArgument(in, element));
    }
    return 0;
}

// What ReadArguments found on the stack. With A or Y, creation stays empty until the object
// exists; CreateObjectsBuiltin fills it then from the fourth argument.
struct BuiltinArguments {
    int32_t target = 0;
    WindowRecord* parent = nullptr;
    uint32_t flags = 0;
    std::vector<CallArgument> creation;
};

// Reads the arguments (left on the stack); a refusal is reported and returned.
int32_t ReadArguments(Interpreter& in, int32_t argc, BuiltinArguments* out) {
    ValueMemory* vm = in.vm;
    if (argc < 1) return in.ReportMacroError(kErrInvalidArgument);
    const int32_t target_cell = ArgumentCell(in, argc, 1);
    if (Cell(vm, target_cell).type != kCellInt) return in.ReportMacroError(kErrInvalidArgument);
    out->target = Cell(vm, target_cell).payload;
    // Without a parent argument the new object becomes a top-level one, since NewChildRecord
    // treats the MDI frame object as no parent.
    out->parent = MdiFrameObject();
    if (argc >= 2) {
        const int32_t parent_cell = ArgumentCell(in, argc, 2);
        const ValueCell& cell = Cell(vm, parent_cell);
        WindowRecord* parent = cell.type == kCellInt ? GetWindowRecord(cell.payload) : nullptr;
        if (parent == nullptr) return in.ReportMacroError(kErrInvalidArgument);
        // The id of a combo box's inner part stands for the combo box itself, so new objects are
        // not hung below a part.
        if (WindowRecord* combo = ComboOfPart(parent)) parent = combo;
        out->parent = parent;
    }
    if (argc >= 3) {
        const lstr* letters = nullptr;
        const int32_t letters_cell = in.SlotCell(in.StackTop() - argc + 3);
        if (CellAsString(vm, letters_cell, &letters) != 0) {
            return in.ReportMacroError(kErrInvalidArgument);
        }
        const int32_t bits = OptionLettersToBits(letters, kCreateLetters);
        if (bits < 0) return in.ReportMacroError(kErrInvalidArgument);
        out->flags = uint32_t(bits);
        const uint32_t extra = out->flags & (kCreateCallerArgs | kCreateArrayArgs);
        // A and Y exclude each other, and each needs exactly one argument after the letters: "HA"
        // with four arguments passes, while "AY", or "A" with three or five arguments, is refused.
        if (extra != 0 && (extra == (kCreateCallerArgs | kCreateArrayArgs) || argc != 4)) {
            return in.ReportMacroError(kErrInvalidArgument);
        }
    }
    if (!(out->flags & (kCreateCallerArgs | kCreateArrayArgs))) {
        for (int32_t n = 4; n <= argc; ++n) {
            out->creation.push_back(CellArgument(in, ArgumentCell(in, argc, n)));
        }
    }
    return 0;
}

// argc must be the count still on the stack, after CreateObjectsBuiltin has dropped the surplus,
// or cells of the calling macro would be popped or left over.
void ReplaceArguments(Interpreter& in, int32_t argc, int32_t result) {
    for (int32_t i = 0; i < argc; ++i) PopCell(in.vm);
    PushInt(in.vm, result);
}

}  // namespace

int32_t CreateObjectFromTemplate(Interpreter& in, bool top, int32_t template_handle,
                                 int32_t record_index, WindowRecord* parent, uint32_t flags,
                                 int32_t slot) {
    int32_t count = 0;
    // Handle 0x20003 splits into form_handle 0x20000 and, at the top, record 3; there the
    // record_index passed in is overwritten. Recursive calls pass a handle whose low half is
    // already 0.
    const int32_t form_handle = template_handle & ~0xFFFF;
    if (top) {
        record_index = template_handle & 0xFFFF;
        if (template_handle < kFirstTemplateHandle ||
            GetFormControlRecord(in, template_handle, &count) == nullptr) {
            in.ReportMacroError(kErrInvalidArgument);
            return 0;
        }
    }
    const uint8_t* record = GetFormControlRecord(in, form_handle | record_index, &count);
    // Below the top a missing record is passed over and not treated as a failure, so the rest of
    // the tree is still made.
    if (record == nullptr) return 0;
    const bool into_parent = top && (flags & kCreateIntoParent);
    WindowRecord* previous_current = CurrentWindow();
    const int32_t previous_id = previous_current != nullptr ? previous_current->id : 0;
    WindowRecord* last_before = nullptr;
    WindowRecord* object = parent;
    if (into_parent) {
        // The parent's last child before the creation marks where DiscardCreated has to begin if
        // something fails.
        if (parent->first_child != nullptr) last_before = parent->first_child->sibling_prev;
    } else {
        object = NewChildRecord(parent);
        if (object == nullptr) {
            if (top) SetRcOrReport(in.vm, kErrNotEnoughMemory);
            return kErrNotEnoughMemory;
        }
        CopyRecordIntoObject(in, record, object);
        object->design_visit = 1;
        object->design_mode = (flags & kCreateDesign) ? 1 : 0;
        object->embedded_slot = uint8_t(slot);
        // Read before SetUpForm changes it for the window's creation, and written back below, so
        // the object reports its template's border style.
        const uint32_t border = Property(object, kPropBorderStyle);
        if (object->object_type == kTypeForm) SetUpForm(object, form_handle >> 16, flags, slot);
        uint32_t window_flags = kWindowChild;
        // Only a form that is neither embedded nor made with P gets a top-level window, whatever
        // parent it was given.
        if (object->object_type == kTypeForm && slot == 0 && !(flags & kCreateChildForm)) {
            window_flags = kWindowTopLevel;
        }
        // H affects the root alone; the children keep the visibility of their records.
        if (top && (flags & kCreateHidden)) {
            SetPropertyField(object->property_words, kPropVisible, 0);
            if (object->design_mode) window_flags |= kWindowHiddenInDesign;
        }
        const int32_t rc = CreateObjectWindow(in, object, parent, window_flags);
        SetPropertyField(object->property_words, kPropBorderStyle, border);
        if (rc < 0) {
            // The record is already linked below its parent, so the top call's discard reaches it
            // and nothing needs undoing at this level.
            if (!top) return rc;
            DiscardObjectTree(object);
            RestoreCurrent(previous_id);
            SetRcOrReport(in.vm, rc);
            return rc;
        }
    }
    const int32_t id = object->id;
    int32_t rc = 0;
    if (!SkipsChildren(object, flags)) {
        rc = CreateChildren(in, form_handle, record_index, object, flags, slot);
    }
    if (!top) return rc;
    if (rc < 0) {
        DiscardCreated(object, into_parent, last_before);
        RestoreCurrent(previous_id);
        SetRcOrReport(in.vm, rc);
        return rc;
    }
    SetTreeModified(object, 0);
    // A root that is not visible, for example one made with H, does not become the current window;
    // the earlier one is put back.
    SetCurrentWindow(Property(object, kPropVisible) != 0 ? object : previous_current);
    return id;
}

void RaiseCreateAndLoadEvents(Interpreter& in, WindowRecord* object,
                              std::span<const CallArgument> arguments, bool focus_and_load) {
    // Taken before any event runs, because a create event's macro may destroy the object, after
    // which its record must not be read.
    const int32_t id = object->id;
    RaiseCreateEvents(in, object, &arguments);
    if (!focus_and_load || !StillExists(object, id) || object->object_type != kTypeForm) return;
    if (WindowRecord* focus = FindFirstFocusObject(object, true)) FocusObjectWindow(focus);
    // Giving the focus can run macros as well, so the form's existence is tested a second time
    // before ON-LOAD.
    if (StillExists(object, id)) CallEventCommand(in, id, kOnLoadEvent, false, 0, nullptr);
}

int32_t ReinitialiseForm(Interpreter& in, WindowRecord* form, bool reset) {
    if (form == nullptr || form->object_type != kTypeForm) {
        in.HaltMacroWithError(kErrInvalidArgument);
        return kErrInvalidArgument;
    }
    int32_t count = 0;
    // Index 0 means the form was not made from a template, as template indexes start at 1.
    if (form->template_index == 0 ||
        GetFormControlRecord(in, int32_t(form->template_index) << 16, &count) == nullptr) {
        in.ReportMacroError(kErrInvalidArgument);
        return 0;
    }
    ReinitialiseObject(in, form, form, reset);
    return form->id;
}

int CreateObjectsBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    // One short of the polling interval, so that the check on the next line really looks for the
    // break key now.
    in.break_polls = kBreakPollInterval - 1;
    if (int32_t rc = in.CheckBreakKey(); rc != 0) return rc;
    // argc goes down with each popped cell, so the positions ArgumentCell works out stay right.
    for (; argc > kMaxBuiltinArguments; --argc) PopCell(vm);
    const int32_t level = in.level_count;
    const int32_t depth = in.frames.depth;
    // An error or an event's macro may unwind the interpreter. If level or frame depth has
    // changed, the arguments are no longer where argc says, so the stack must not be touched and
    // no result is pushed.
    const auto still_running = [&] { return in.level_count == level && in.frames.depth == depth; };
    BuiltinArguments args;
    if (ReadArguments(in, argc, &args) != 0) {
        if (still_running()) ReplaceArguments(in, argc, kErrInvalidArgument);
        return 0;
    }
    int32_t result = 0;
    if (args.flags & kCreateReinitialise) {
        WindowRecord* form = GetWindowRecord(args.target);
        if (form == nullptr || form->object_type != kTypeForm) {
            return in.HaltMacroWithError(kErrInvalidArgument);
        }
        result = ReinitialiseForm(in, form, (args.flags & kCreateReset) != 0);
    } else {
        result = CreateObjectFromTemplate(in, true, args.target, 0, args.parent, args.flags, 0);
    }
    // A result of 0 or a negative error names no object, so the events are skipped and the value
    // goes to the macro as it is.
    if (result > 0 && still_running() && !(args.flags & kCreateOnly)) {
        if (args.flags & (kCreateCallerArgs | kCreateArrayArgs)) {
            // The fourth argument is still on the stack, since nothing is popped before the end. A
            // wrong one is noticed only here, when the object already exists, and halts the macro.
            const int32_t extra = ArgumentCell(in, argc, 4);
            const int32_t rc = (args.flags & kCreateCallerArgs)
                                   ? CallerArguments(in, extra, &args.creation)
                                   : ArrayArguments(in, extra, &args.creation);
            if (rc < 0) return in.HaltMacroWithError(rc);
        }
        // With S the result is the parent's id, so the events are raised on the parent and not
        // just on the added children.
        if (WindowRecord* object = GetWindowRecord(result)) {
            RaiseCreateAndLoadEvents(in, object, args.creation, !(args.flags & kCreateDesign));
        }
    }
    if (still_running()) ReplaceArguments(in, argc, result);
    return 0;
}

void InstallObjectCreationBuiltins() {
    // All seven entries are filled in before the table is handed over in one call; a further
    // built-in of this group needs its entry set here too.
    ObjectCreationBuiltins builtins;
    builtins.create_objects = &CreateObjectsBuiltin;
    builtins.embed_form = &EmbedFormBuiltin;
    builtins.embedded_form_id = &EmbeddedFormIdBuiltin;
    builtins.is_text_field = &IsTextFieldBuiltin;
    builtins.insert_state = &InsertStateBuiltin;
    builtins.toggle_insert_state = &ToggleInsertStateBuiltin;
    builtins.read_only_mode = &ReadOnlyModeBuiltin;
    SetObjectCreationBuiltins(builtins);
}

}  // namespace desktop
