/*
 * Fills or empties the numbered form slots of an editor window. The built-in and the property
 * setter both end in AttachFormToEditorWindow, which sends template 0 to DetachForm and any other
 * index to Attach. Creating, loading and destroying a form can raise events, so a window or form
 * may be gone after such a step; records are therefore identified by pointer and id together and
 * checked again before further use. Both callers also compare the interpreter's level and frame
 * depth before and after the call. One flag bars nested attachments, and one host record receives
 * the slot notices.
 */
#include "desktop/objects/forms/embedded_forms.h"

#include "common/error_codes.h"
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/objects/forms/object_creation.h"
#include "desktop/objects/forms/object_destruction.h"
#include "desktop/objects/object_roles.h"
#include "desktop/objects/property_access.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/windows/object_window_state.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/editing/windows/window_switch.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "winsys/core/input.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// The slot used when the built-in gets no slot argument, and the one behind the property.
constexpr int32_t kDefaultSlot = 2;

EmbeddedFormHost g_host;
bool g_attaching = false;  // an attachment runs (its events may try another)

// Only compares the pointer and never reads through it, so it may be called with a record that has
// been destroyed. The id must have been saved while the record was alive.
bool StillExists(const WindowRecord* object, int32_t id) {
    return IsWindowIdValid(id) && WindowRecordByHandle(id) == object;
}

// An empty slot (0) and a negative creation error both give null, because the id must be positive
// before it is looked up.
WindowRecord* ExistingObject(int32_t id) {
    return id > 0 && IsWindowIdValid(id) ? WindowRecordByHandle(id) : nullptr;
}

// The current object when it is an MDI editor window, else null.
WindowRecord* CurrentEditorWindow() {
    WindowRecord* window = CurrentWindow();
    return window != nullptr && IsEditorWindowObject(window) ? window : nullptr;
}

void NotifySlot(WindowRecord* window, int32_t slot, char code) {
    if (g_host.slot_changed != nullptr) g_host.slot_changed(window, slot, code);
}

// Destroys the form as the current object; the window that was current before stays current
// when it still exists.
void DestroyForm(WindowRecord* form) {
    // The id is read before the destruction, since afterwards the previous window's record may no
    // longer be readable.
    WindowRecord* previous = CurrentWindow();
    const int32_t previous_id = previous != nullptr ? previous->id : 0;
    SetCurrentWindow(form);
    DestroyCurrentWindow();
    if (previous != form && StillExists(previous, previous_id)) SetCurrentWindow(previous);
}

bool WindowHolds(winsys::Hwnd outer, winsys::Hwnd inner) {
    return outer != 0 && inner != 0 && (inner == outer || winsys::IsChild(inner, outer));
}

// The new form is shown; a focus that landed in it goes back where it was.
void ShowAttachedForm(WindowRecord* form, winsys::Hwnd focus_before) {
    SetPropertyField(form->property_words, kPropVisible, 1);
    ShowObjectWindow(form, true);
    // The focus is moved only if it now lies inside the new form's frame. If it went anywhere
    // else, or there was none before, it is left alone.
    if (focus_before != 0 && WindowHolds(form->frame_handle, winsys::QueryFocus())) {
        winsys::SetFocus(focus_before);
    }
}

int32_t DetachForm(WindowRecord* window, int32_t slot) {
    const int32_t old_id = window->attached_forms[slot];
    // The slot is emptied before the form is destroyed, so code that reads the slot during the
    // destruction no longer finds the dying form's id.
    window->attached_forms[slot] = 0;
    if (WindowRecord* old = ExistingObject(old_id)) DestroyForm(old);
    NotifySlot(window, slot, 'D');
    return 0;
}

// Success and a creation that ended without a negative id both answer 0, so the status alone does
// not prove that the slot holds the new form.
int32_t Attach(Interpreter& in, WindowRecord* window, int32_t template_index, int32_t slot) {
    const int32_t window_id = window->id;
    const int32_t old_id = window->attached_forms[slot];
    const uint16_t old_template = window->template_index;
    const winsys::Hwnd focus_before = winsys::QueryFocus();
    const int32_t level = in.level_count;
    const int32_t depth = in.frames.depth;
    // The template index travels in the upper 16 bits: index 3 is passed as 0x30000.
    const int32_t id = CreateObjectFromTemplate(in, true, template_index << 16, 0,
                                                MdiFrameObject(), kCreateHidden, slot);
    WindowRecord* form = ExistingObject(id);
    // A valid id is not enough: a changed level or frame depth, or a lost editor window, also ends
    // the attachment here.
    if (id <= 0 || form == nullptr || in.level_count != level || in.frames.depth != depth ||
        !StillExists(window, window_id)) {
        if (StillExists(window, window_id)) {
            // Setting back the values read before the creation leaves the window with its old form
            // and template index, whatever the attempt wrote there.
            window->attached_forms[slot] = old_id;
            window->template_index = old_template;
        }
        return id < 0 ? id : 0;
    }
    // The slot names the new form before its events run, so a handler asking for the embedded
    // form's id gets this one. The old form is destroyed only after those events.
    window->attached_forms[slot] = id;
    RaiseCreateAndLoadEvents(in, form, {}, true);
    if (WindowRecord* old = ExistingObject(old_id); old != nullptr && old_id != id) {
        DestroyForm(old);
    }
    // The load events or the old form's destruction may have taken the editor window away; its
    // slot must not be reported then.
    if (!StillExists(window, window_id)) return 0;
    NotifySlot(window, slot, 'A');
    // The form is tested separately, as it can have vanished while the window stayed.
    if (StillExists(form, id)) ShowAttachedForm(form, focus_before);
    return 0;
}

}  // namespace

EmbeddedFormHost SetEmbeddedFormHost(EmbeddedFormHost host) {
    const EmbeddedFormHost old = g_host;
    g_host = host;
    // The previous host is handed back by value, so a caller can install it again later.
    return old;
}

const EmbeddedFormHost& CurrentEmbeddedFormHost() {
    return g_host;
}

int32_t AttachFormToEditorWindow(Interpreter& in, WindowRecord* window, int32_t template_index,
                                 int32_t slot) {
    if (g_attaching) return 0;
    if (slot < 0 || slot >= kAttachedFormSlots) return in.ReportMacroError(kErrInvalidArgument);
    if (int32_t rc = in.CheckBreakKey(); rc != 0) return rc;
    // Every early return stands before this line. One added between here and the reset would leave
    // the flag set and turn all later attachments into no-ops.
    g_attaching = true;
    const int32_t rc = template_index == 0 ? DetachForm(window, slot)
                                           : Attach(in, window, template_index, slot);
    g_attaching = false;
    return rc;
}

int EmbedFormBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    // The last argument is on top of the stack, so surplus ones are dropped first, then the slot
    // is popped, then the template.
    for (int32_t i = 2; i < argc; ++i) PopCell(vm);
    int32_t slot = kDefaultSlot;
    if (argc >= 2) {
        if (int status = PopInt(vm, &slot); status != 0) return status;
    }
    int32_t template_index = 0;
    if (argc >= 1) {
        if (int status = PopInt(vm, &template_index); status != 0) return status;
    }
    WindowRecord* window = CurrentEditorWindow();
    if (window == nullptr) return in.HaltMacroWithError(kErrNotAllowedOnObject);
    const int32_t level = in.level_count;
    const int32_t depth = in.frames.depth;
    const int32_t rc = AttachFormToEditorWindow(in, window, template_index, slot);
    // With another level or frame depth the value stack is no longer known to be as this call left
    // it, so no status is pushed.
    if (in.level_count != level || in.frames.depth != depth) return 0;
    return PushInt(vm, rc);
}

int EmbeddedFormIdBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    for (int32_t i = 1; i < argc; ++i) PopCell(vm);
    int32_t slot = 0;
    if (argc >= 1) {
        if (int status = PopInt(vm, &slot); status != 0) return status;
    }
    WindowRecord* window = CurrentEditorWindow();
    if (window == nullptr) return in.HaltMacroWithError(kErrNotAllowedOnObject);
    // The range test also guards the array access. Slot 0 can be filled through the attach call
    // but reads as 0 here.
    return PushInt(vm, slot >= 1 && slot <= 4 ? window->attached_forms[slot] : 0);
}

namespace {

int GetEmbeddedForm(Interpreter& in) {
    const WindowRecord* window = g_property_access.target_object;
    return PushInt(in.vm, window != nullptr ? window->attached_forms[kDefaultSlot] : 0);
}

// The value assigned is a template index, while the getter answers a form id, so reading the
// property does not return what was written. Assigning 0 empties the slot.
int SetEmbeddedForm(Interpreter& in) {
    WindowRecord* window = g_property_access.target_object;
    if (window == nullptr) return 0;
    const int32_t window_id = window->id;
    const int32_t level = in.level_count;
    const int32_t depth = in.frames.depth;
    const int32_t rc =
        AttachFormToEditorWindow(in, window, g_property_access.integer_value, kDefaultSlot);
    // The window becomes current again only if the macro context is unchanged and the window
    // outlived the events.
    if (in.level_count == level && in.frames.depth == depth && StillExists(window, window_id)) {
        MakeWindowCurrent(window);
    }
    return rc < 0 ? rc : 0;
}

}  // namespace

void InstallEmbeddedFormProperty() {
    SetPropertyHandlers(kPropEmbeddedForm, &GetEmbeddedForm, &SetEmbeddedForm);
}

}  // namespace desktop
