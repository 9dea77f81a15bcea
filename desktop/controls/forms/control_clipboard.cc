/*
 * Copies the selected objects of a form to the clipboard and makes new objects from such a copy.
 * Copying gathers the selected top objects, flattens each with its children into a group of
 * records linked by indexes relative to the group, and writes them out as one block. Pasting reads
 * the block back, picks a container and builds each group recursively: record, place, name,
 * window, then children. Positions of top controls travel in pixels, relative to the selection's
 * top-left corner, so source and target may use different scale modes. The creation code works
 * through the engine's current window, which changes along the way.
 */
#include "desktop/controls/forms/control_clipboard.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/controls/forms/control_names.h"
#include "desktop/controls/forms/copied_controls.h"
#include "desktop/frontend/clipboard.h"
#include "desktop/frontend/windows/window_tree.h"
#include "desktop/objects/forms/object_events.h"
#include "desktop/objects/object_roles.h"
#include "desktop/objects/object_tree.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "desktop/objects/windows/object_window_ops.h"
#include "desktop/objects/windows/object_windows.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/editing/windows/mdi_windows.h"
#include "engine/macro/builtins/installed/form_editor_cells.h"
#include "engine/macro/builtins/selections/clipboard_builtins.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/value_cell.h"
#include "engine/macro/modules/form_template.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// Deeper nesting than any form has means damaged data; the paste stops instead of recursing on.
constexpr int32_t kDeepestPaste = 64;

// The position and size properties, x-like ones first.
constexpr int32_t kPlaceX[] = {kPropLeft, kPropWidth};
// The axes are kept apart because each has its own conversion between twips and pixels.
constexpr int32_t kPlaceY[] = {kPropTop, kPropHeight};

// Fields are stored unsigned; the cast brings back negative positions.
int32_t Prop(const uint32_t* block, int32_t property) {
    return int32_t(GetPropertyField(block, property));
}

// Objects that the form editor never copies: the engine's own, menus and the MDI frame.
bool TypeAllowsCopying(int32_t type) {
    return type >= kTypeForm && type <= kLastObjectType && type != kTypeMenu &&
           type != kTypeMenuItem && type != kTypeFixedEngine;
}

// The form of an object that may be copied from; null for the main frame, editor windows, the
// frame's own bars and anything outside a form.
WindowRecord* CopySourceForm(WindowRecord* object) {
    if (object == nullptr || IsSpecialObject(object)) return nullptr;
    // The frame's own bars are direct children of the MDI frame object, so the parent tells them
    // apart.
    if (object->parent != nullptr && IsMdiFrameObject(object->parent)) return nullptr;
    if (!TypeAllowsCopying(object->object_type)) return nullptr;
    WindowRecord* form = FindObjectForm(object);
    return IsFormObject(form) ? form : nullptr;
}

// ---- Copy.

struct SelectionWalk {
    // The roots of the copied groups, without duplicates and in the order the walk meets them.
    std::vector<WindowRecord*> tops;
};

// Walk callback that collects what to copy; the form is tested through the top object, not the one
// the walk met.
intptr_t NoteSelected(WindowRecord* object, void* parameter) {
    if (!object->design_selected) return 0;
    auto* walk = static_cast<SelectionWalk*>(parameter);
    WindowRecord* top = ComboOrSelf(object);
    // When the form itself is selected, its controls already come along as its children. Listing
    // them as tops as well would copy them twice.
    if (top->object_type != kTypeForm && FindObjectForm(top)->design_selected) return 0;
    // Several selected objects can lead to the same top object, which must start just one group.
    if (std::find(walk->tops.begin(), walk->tops.end(), top) == walk->tops.end())
        walk->tops.push_back(top);
    return 0;
}

// The children a copied object brings, in ring order.
std::vector<WindowRecord*> CopiedChildren(const WindowRecord* object) {
    std::vector<WindowRecord*> children;
    WindowRecord* first = object->first_child;
    // A combo is copied as a single record, without its child objects.
    if (first == nullptr || object->object_type == kTypeCombo) return children;
    WindowRecord* child = first;
    do {
        // A child in design mode is copied only if its design_visit is set, as CreatePasted does
        // for the objects it makes. Outside design mode the mark does not matter.
        if (!(child->design_mode && child->design_visit == 0)) children.push_back(child);
        // Siblings form a ring, so the walk ends on returning to the first child, not on a null
        // link.
        child = child->sibling_next;
    } while (child != first);
    return children;
}

// Adds the object's record and, in pre-order, its children's; the links count from `group`.
int32_t AddRecords(WindowRecord* object, int32_t group, CopiedControls* copied) {
    // Records are addressed by index throughout, since the recursive calls grow the vector and
    // would leave a reference or pointer into it dangling.
    const int32_t index = int32_t(copied->records.size());
    CopiedControl record;
    record.object_type = int16_t(object->object_type);
    // The header words stay behind; FillObject builds a new header from the object type.
    std::copy_n(object->property_words + kPropertyBlockHeaderWords, kCopiedBlockWords,
                record.words.begin());
    for (int32_t k = 0; k < kCopiedTextCount; ++k) {
        record.texts[size_t(k)] = std::string(GetPropertyString(object, kTextProperties[k]));
    }
    // Pushing before the recursion is what puts a parent ahead of its children.
    copied->records.push_back(std::move(record));
    int32_t first = -1, previous = -1;
    for (WindowRecord* child : CopiedChildren(object)) {
        const int32_t made = AddRecords(child, group, copied);
        if (first < 0) {
            first = made;
        } else {
            // With a group starting at record 4 and two children at 5 and 6, record 4 gets
            // first_child 1, record 5 gets next_sibling 2, and record 6 closes the ring with 1.
            copied->records[size_t(previous)].next_sibling = uint16_t(made - group);
        }
        previous = made;
    }
    if (first >= 0) {
        copied->records[size_t(index)].first_child = first - group;
        copied->records[size_t(previous)].next_sibling = uint16_t(first - group);  // the ring
    }
    return index;
}

// The top record's position relative to the smallest one, position and size in pixels.
void PlaceTopRecord(WindowRecord* object, int32_t min_x, int32_t min_y, CopiedControl* record) {
    // The property accessors work on a whole block, so the record's words are put behind an empty
    // header for the calculation and copied back at the end.
    uint32_t block[kPropertyBlockWords] = {};
    std::copy(record->words.begin(), record->words.end(), block + kPropertyBlockHeaderWords);
    // The scale mode comes from the source object, because the values in the record are still in
    // its units.
    const int32_t mode = GetObjectScaleMode(object, 'S');
    // Each value lies at or above the smallest one; the difference is taken in 64 bits.
    SetPropertyField(block, kPropLeft, uint32_t(int64_t(Prop(block, kPropLeft)) - min_x));
    // The smallest position is subtracted before the conversion, while both numbers are in the
    // units of the source block.
    SetPropertyField(block, kPropTop, uint32_t(int64_t(Prop(block, kPropTop)) - min_y));
    // Pixels free the record from the source's scale mode; PlaceTopObject turns them back using
    // the mode of the new object.
    for (int32_t p : kPlaceX) SetPropertyField(block, p, uint32_t(TwipsToPixelsX(mode, Prop(block, p))));
    for (int32_t p : kPlaceY) SetPropertyField(block, p, uint32_t(TwipsToPixelsY(mode, Prop(block, p))));
    std::copy(block + kPropertyBlockHeaderWords, block + kPropertyBlockWords, record->words.begin());
}

CopiedControls CollectCopy(const std::vector<WindowRecord*>& tops) {
    // The minima are taken separately for each axis. Controls at (300, 900) and (450, 600) give
    // (300, 600), so they are stored at (0, 300) and (150, 0) and keep their arrangement. Forms
    // take no part and keep their own position.
    int32_t min_x = INT_MAX, min_y = INT_MAX;
    for (const WindowRecord* top : tops) {
        if (top->object_type == kTypeForm) continue;
        min_x = std::min(min_x, Prop(top->property_words, kPropLeft));
        min_y = std::min(min_y, Prop(top->property_words, kPropTop));
    }
    CopiedControls copied;
    for (WindowRecord* top : tops) {
        const int32_t group = int32_t(copied.records.size());
        copied.tops.push_back(group);
        AddRecords(top, group, &copied);
        // A top object's siblings on the source form are not part of its group, so it carries no
        // link to them.
        copied.records[size_t(group)].next_sibling = 0;
        if (top->object_type != kTypeForm) {
            // Only tops are moved and converted; nested controls stay as they were copied,
            // relative to a parent that travels with them.
            PlaceTopRecord(top, min_x, min_y, &copied.records[size_t(group)]);
        }
    }
    return copied;
}

int32_t PutOnClipboard(const std::string& data) {
    if (!winsys::IsInitialized()) return kErrUnableToGetClipboardData;
    void* block = nullptr;
    uint32_t second = 0;
    if (const int32_t rc = AllocClipboardMemory(&block, &second, int64_t(data.size())); rc != 0) {
        return rc;
    }
    std::memcpy(block, data.data(), data.size());
    return WriteClipboardData(block, second, int64_t(data.size()), 0, kClipKindControls, nullptr);
}

// ---- Paste.

struct PasteState {
    Interpreter& in;
    // A reference: the copied data must outlive the paste, which it does as a local of PasteInto.
    const CopiedControls& copied;
    // Decided once, before the first object is made, so controls pasted earlier in the same run do
    // not influence it.
    bool renumber = false;
};

bool HoldsControls(const WindowRecord* object) {
    switch (object->object_type) {
    case kTypeForm:
    case kTypeFrame:
    case kTypePicture:
    case kTypeTabPage:
        return true;
    default:
        return false;
    }
}

intptr_t ClearSelected(WindowRecord* object, void*) {
    if (object->design_selected) {
        // Invalidation goes before the flag is cleared, because the handle code passes over
        // objects that are not selected.
        InvalidateSelectionFrame(object);
        object->design_selected = 0;
    }
    return 0;
}

// Looks at direct children only; controls nested deeper have an order of their own.
bool ChildHasTabIndex(const WindowRecord* container, uint32_t tab) {
    WindowRecord* first = container->first_child;
    if (first == nullptr) return false;
    const WindowRecord* child = first;
    do {
        if (GetPropertyField(child->property_words, kPropTabIndex) == tab) return true;
        child = child->sibling_next;
    } while (child != first);
    return false;
}

// Whether the pasted controls go to the end of the tab order: a record's tab index is taken in
// the container. A form record ends the scan (forms bring their own order).
bool MustRenumber(const CopiedControls& copied, const WindowRecord* container) {
    for (const CopiedControl& record : copied.records) {
        if (record.object_type == kTypeForm) return false;
        uint32_t block[kPropertyBlockWords] = {};
        std::copy(record.words.begin(), record.words.end(), block + kPropertyBlockHeaderWords);
        const uint32_t tab = GetPropertyField(block, kPropTabIndex);
        // Index 0 is never treated as a clash. One clash is enough to renumber every pasted top
        // control: if the container has an index 3 and a record brings 3, they all get free
        // indexes.
        if (tab != 0 && ChildHasTabIndex(container, tab)) return true;
    }
    return false;
}

// The record's block and texts into the new object.
int32_t FillObject(WindowRecord* object, const CopiedControl& record) {
    uint32_t* block = object->property_words;
    // The new object's header is cleared first and then given the record's type.
    block[0] = block[1] = 0;
    SetBlockObjectType(block, record.object_type);
    std::copy(record.words.begin(), record.words.end(), block + kPropertyBlockHeaderWords);
    object->object_type = record.object_type;
    // The copied words still hold the source object's values in the text fields. They are all
    // zeroed before any text is set, so a failure halfway leaves no field with a foreign value.
    for (int32_t k = 0; k < kCopiedTextCount; ++k) SetPropertyField(block, kTextProperties[k], 0);
    for (int32_t k = 0; k < kCopiedTextCount; ++k) {
        const std::string& text = record.texts[size_t(k)];
        // An empty text needs no storage; its field stays zero.
        if (text.empty()) continue;
        const int32_t rc = SetPropertyBytes(block, kTextProperties[k], text.data(), int32_t(text.size()));
        if (rc != 0) return rc;
    }
    return 0;
}

// A top-level control's position and size back from pixels into its scale mode.
void PlaceTopObject(WindowRecord* object) {
    // Reverses PlaceTopRecord's conversion. It runs before the window is made, so the window is
    // created at its final place.
    uint32_t* block = object->property_words;
    const int32_t mode = GetObjectScaleMode(object, 'S');
    for (int32_t p : kPlaceX) SetPropertyField(block, p, uint32_t(PixelsToTwipsX(mode, Prop(block, p))));
    for (int32_t p : kPlaceY) SetPropertyField(block, p, uint32_t(PixelsToTwipsY(mode, Prop(block, p))));
}

// The current window of before a failed creation, unless the failure took it.
void RestoreCurrent(int32_t previous_id) {
    // The caller keeps an id, not a pointer, because the record may have been freed in the
    // meantime; an id can still be checked.
    const bool valid = previous_id != 0 && IsWindowIdValid(previous_id);
    SetCurrentWindow(valid ? WindowRecordByHandle(previous_id) : nullptr);
}

struct Placement {
    // `group` is the index of the group's top record and `index` that of the record to make, both
    // counted over all records; for a top object they are equal.
    int32_t group;
    int32_t index;
    WindowRecord* parent;  // the container, or the object made for the parent record
    bool in_pasted_form;
    bool top;
    int32_t depth;
};

int32_t CreatePasted(PasteState& state, const Placement& at);

// The settings of step "names and tab order": a form's default form name, the other objects'
// unique names and, for renumbered top-level controls, a free tab index.
int32_t NameAndOrder(PasteState& state, WindowRecord* object, const Placement& at) {
    if (object->object_type == kTypeForm && at.top) {
        // A form pasted as a top gets a fresh default name and no longer refers to the template of
        // the form it was copied from.
        object->template_index = 0;
        return GiveDefaultFormName(state.in, object, {});
    }
    // Controls inside a pasted form keep their names and tab order, since the whole form is new
    // and they came from it together.
    if (at.in_pasted_form) return 0;
    if (at.top && state.renumber) {
        // The copied index is removed before a free one is sought, so the clashing value is gone
        // when GiveFreeTabIndex runs.
        SetPropertyField(object->property_words, kPropTabIndex, 0);
        GiveFreeTabIndex(object);
    }
    // An object copied without a name stays without one.
    if (GetPropertyString(object, kPropName).empty()) return 0;
    return GiveDefaultControlName(state.in, object, {});
}

int32_t CreateChildrenOf(PasteState& state, WindowRecord* object, const Placement& at) {
    std::vector<int32_t> children;
    // Links that cannot be followed mean damaged data, reported like an unreadable clipboard.
    if (!PastedGroupChildren(state.copied, at.group, at.index, &children)) {
        return kErrUnableToGetClipboardData;
    }
    // Once set, this passes down to all deeper levels, so controls in a frame on a pasted form
    // also keep their names.
    const bool in_form = at.in_pasted_form || (object->object_type == kTypeForm && at.top);
    for (int32_t child : children) {
        const int32_t rc =
            CreatePasted(state, {at.group, child, object, in_form, false, at.depth + 1});
        if (rc < 0) return rc;
    }
    return 0;
}

// Makes the object of one record and its children; 0 or a negative error (a top-level control
// takes down what it made).
int32_t CreatePasted(PasteState& state, const Placement& at) {
    // Tops start at depth 0, so depth 64 is still made and 65 ends the paste.
    if (at.depth > kDeepestPaste) return kErrUnableToGetClipboardData;
    const CopiedControl& record = state.copied.records[size_t(at.index)];
    const bool form_at_top = record.object_type == kTypeForm && at.top;
    if (!TypeAllowsCopying(record.object_type)) return kErrUnableToGetClipboardData;
    // A form at the top is made without a parent, whatever container the paste was aimed at.
    WindowRecord* parent = form_at_top ? nullptr : at.parent;
    const int32_t previous_id = CurrentWindow() != nullptr ? CurrentWindow()->id : 0;
    if (const int32_t rc = CreateChildWindowRecord(parent); rc != 0) return rc;
    // The new record is reached as the current window, so nothing that changes the current window
    // may come between creation and this line.
    WindowRecord* object = CurrentWindow();
    object->design_visit = 1;
    int32_t rc = FillObject(object, record);
    if (rc == 0) {
        if (at.top && !form_at_top) PlaceTopObject(object);
        // A pasted form, or an object without a parent, starts in design mode; any other object
        // takes over its parent's state.
        object->design_mode = form_at_top || parent == nullptr ? 1 : parent->design_mode;
        rc = NameAndOrder(state, object, at);
    }
    if (rc == 0) {
        const uint32_t flags = form_at_top ? kWindowTopLevel : kWindowChild;
        // The form's record has no parent, but its window is still created under the MDI frame.
        rc = CreateObjectWindow(state.in, object, form_at_top ? MdiFrameObject() : parent, flags);
    }
    // Children come after the window, because their own windows are created with this object as
    // parent.
    if (rc == 0) rc = CreateChildrenOf(state, object, at);
    // A nested object passes its result up without cleaning up; on failure the top call discards
    // the whole tree at once.
    if (!at.top) return rc;
    if (rc < 0) {
        DiscardObjectTree(object);
        RestoreCurrent(previous_id);
        return rc;
    }
    // Only tops become selected, so the paste leaves the new controls selected as a group, ready
    // to be moved.
    object->design_selected = 1;
    object->modified = 1;
    InvalidateSelectionFrame(object);
    SetCurrentWindow(object);
    const std::span<const CallArgument> none;
    // The events come last, when the object is complete, selected and current, because the macros
    // they run may change or remove it.
    RaiseCreateEvents(state.in, object, &none);
    return 0;
}

// The clipboard's copied controls; 0 or the clipboard's failure.
int32_t ReadCopied(CopiedControls* copied) {
    if (!winsys::IsInitialized()) return kErrUnableToGetClipboardData;
    const void* data = nullptr;
    uint32_t second = 0;
    int64_t length = 0;
    if (const int32_t rc = ReadClipboardData(&data, &second, &length, 0, kClipKindControls, false);
        rc != 0) {
        return rc;
    }
    // The bytes are copied before the read is ended, as the clipboard's block must not be used
    // after that.
    const std::string bytes(static_cast<const char*>(data), size_t(length));
    EndClipboardRead(data, second);
    return ReadCopiedControls(bytes, copied) ? 0 : kErrUnableToGetClipboardData;
}

int32_t PasteInto(Interpreter& in, WindowRecord* current) {
    CopiedControls copied;
    if (const int32_t rc = ReadCopied(&copied); rc != 0) return rc;
    // With a button selected inside a frame, the paste goes into the frame; with the frame itself
    // selected, also into the frame.
    WindowRecord* container = HoldsControls(current) || current->parent == nullptr
                                  ? current
                                  : current->parent;
    PasteState state{in, copied, MustRenumber(copied, container)};
    for (int32_t top : copied.tops) {
        // A pasted control's events may take the container away.
        if (!IsWindowIdValid(container->id) || WindowRecordByHandle(container->id) != container) {
            return kErrInvalidArgument;
        }
        const int32_t rc = CreatePasted(state, {top, top, container, false, true, 0});
        // Groups finished before a failing one stay on the form; only the failing group is taken
        // down.
        if (rc < 0) return rc;
    }
    return 0;
}

}  // namespace

int CopyControlsBuiltin(Interpreter& in, int32_t argc) {
    DropArguments(in.vm, argc);
    WindowRecord* form = CopySourceForm(CurrentWindow());
    // A wrong object halts the macro, while an empty selection or a clipboard failure is handed
    // back as a return code the macro can test.
    if (form == nullptr) return HaltValueError(in.vm, kErrNotAllowedOnObject);
    SelectionWalk walk;
    WalkObjectsInTabOrder(form, &walk, &NoteSelected, false);
    if (walk.tops.empty()) return SetMacroRc(in.vm, kErrNothingSelected);
    std::string data;
    if (!WriteCopiedControls(CollectCopy(walk.tops), &data)) {
        return SetMacroRc(in.vm, kErrNotEnoughMemory);
    }
    return SetMacroRc(in.vm, PutOnClipboard(data));
}

int PasteControlsBuiltin(Interpreter& in) {
    WindowRecord* current = CurrentWindow();
    if (current == nullptr || IsSpecialObject(current)) {
        return HaltValueError(in.vm, kErrNotAllowedOnObject);
    }
    // The old selection is cleared over the whole form before the clipboard is read, so it is gone
    // even if the paste then fails.
    FindInWindowTree(FindObjectForm(current), nullptr, &ClearSelected, true, false);
    return SetMacroRc(in.vm, PasteInto(in, current));
}

void InstallControlClipboardBuiltins() {
    SetFormEditorBuiltin(kOpCopyControls, &CopyControlsBuiltin);
    SetFormEditorBuiltin(kOpDefaultControlName, &DefaultControlNameBuiltin);
    SetFormEditorBuiltin(kOpFreeTabIndex, &FreeTabIndexBuiltin);
    // Paste is registered apart from the others, and its function takes no argument count.
    SetControlsPasteBuiltin(&PasteControlsBuiltin);
}

}  // namespace desktop
