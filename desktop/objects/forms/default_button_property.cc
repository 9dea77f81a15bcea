#include "desktop/objects/forms/default_button_property.h"

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/windows/window_tree.h"
#include "desktop/objects/forms/default_button.h"
#include "desktop/objects/object_tree.h"
#include "desktop/objects/properties/stored_property_handlers.h"
#include "desktop/objects/property_access.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/windows/object_window_ops.h"
#include "engine/editing/window_record.h"
#include "winsys/core/input.h"

namespace desktop {

namespace {

// A command button other than `keep` gives up being the default button, and outside design
// mode its highlight.
intptr_t TakeDefaultFrom(WindowRecord* object, void* keep) {
    if (object == keep || object->object_type != kTypeCommandButton) return 0;
    SetPropertyField(object->property_words, kPropDefaultButton, 0);
    if (!object->design_mode && object->default_highlight) {
        object->default_highlight = 0;
        RepaintObject(object);
    }
    return 0;
}

// The object whose focus the highlight follows: the button when it has the focus, else the
// object of the focus window, else the button's form.
WindowRecord* FocusObject(WindowRecord* button) {
    const winsys::Hwnd focus = winsys::QueryFocus();
    if (focus != 0 && focus == winsys::Hwnd(button->client_handle)) return button;
    if (WindowRecord* owner = focus != 0 ? WindowObjectFromHwnd(focus) : nullptr) return owner;
    return FindObjectForm(button);
}

int SetDefaultButton(Interpreter&) {
    const PropertyAccess access = g_property_access;
    const bool on = access.integer_value != 0;
    SetPropertyField(access.target_block, kPropDefaultButton, on ? 1 : 0);
    WindowRecord* button = access.target_object;
    if (button == nullptr) return 0;
    if (on) FindInWindowTree(FindObjectForm(button), button, &TakeDefaultFrom, true, false);
    UpdateDefaultButton(FocusObject(button));
    return 0;
}

}  // namespace

void InstallDefaultButtonProperty() {
    SetPropertyHandlers(kPropDefaultButton, GetStoredProperty, SetDefaultButton);
}

}  // namespace desktop
