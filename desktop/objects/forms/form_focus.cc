/*
 * Keeps one remembered control id per form: gaining focus writes it, and restoring reads it back,
 * checks it and focuses that control or the form itself.
 */
#include "desktop/objects/forms/form_focus.h"

#include "common/object_types.h"
#include "desktop/frontend/input/focus_events.h"
#include "desktop/objects/object_tree.h"
#include "desktop/objects/windows/object_window_ops.h"
#include "desktop/objects/windows/object_window_state.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"

namespace desktop {

namespace {

void FocusTopModalForm() {
    if (WindowRecord* top = FindModalForms().top) RestoreFormFocus(top);
}

}  // namespace

void RememberFormFocus(WindowRecord* object) {
    if (object == nullptr || object->object_type == kTypeForm) return;
    WindowRecord* form = FindObjectForm(object);
    if (form != nullptr && form != object) form->last_focus_id = object->id;
}

void RestoreFormFocus(WindowRecord* object) {
    if (object == nullptr) return;
    WindowRecord* form = FindObjectForm(object);
    if (form == nullptr) return;
    WindowRecord* target = form;
    // With form 12 remembering control 15, which now sits under form 20, FindObjectForm gives 20,
    // so the target stays form 12.
    if (WindowRecord* last = GetWindowRecord(form->last_focus_id);
        last != nullptr && last != form && FindObjectForm(last) == form) {
        target = last;
    }
    // Only the chosen target is tested: a remembered control without a window does not fall back
    // to the form.
    if (HasRealWindow(target)) FocusObjectWindow(target);
}

void ObjectWindowGainedFocus(WindowRecord* object) {
    if (object == nullptr) return;
    const WindowRecord* frame = MdiFrameObject();
    // Without an MDI frame object every parent qualifies; the focus event is noted in either case.
    if (frame == nullptr || object->parent != frame) RememberFormFocus(object);
    NoteFocusGained(object);
}

void InstallFormFocus() {
    SetModalFormFocusHook(&FocusTopModalForm);
}

}  // namespace desktop
