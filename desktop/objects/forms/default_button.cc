/*
 * Looks through the focused object's form once, noting its default button and the object now
 * highlighted, then moves the highlight by changing flags. The old highlight is cleared before the
 * new one is set, and flags that are already right are not written again.
 */
#include "desktop/objects/forms/default_button.h"

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/frontend/windows/window_tree.h"
#include "desktop/objects/object_roles.h"
#include "desktop/objects/object_tree.h"
#include "desktop/objects/property_block.h"
#include "engine/editing/window_record.h"

namespace desktop {

namespace {

struct Found {
    WindowRecord* default_button = nullptr;
    WindowRecord* highlighted = nullptr;
};

// Returning 0 lets the search go on to the end, so a later match replaces an earlier one in Found.
intptr_t Note(WindowRecord* object, void* data) {
    Found& found = *static_cast<Found*>(data);
    if (GetPropertyField(object->property_words, kPropDefaultButton) != 0)
        found.default_button = object;
    if (object->default_highlight) found.highlighted = object;
    return 0;
}

void SetHighlight(WindowRecord* object, bool on) {
    object->default_highlight = on ? 1 : 0;
}

}  // namespace

void UpdateDefaultButton(WindowRecord* focus) {
    if (focus == nullptr || IsSpecialObject(focus)) return;
    Found found;
    FindInWindowTree(FindObjectForm(focus), &found, &Note, false, false);
    if (focus->object_type == kTypeCommandButton || IsImageButton(focus)) {
        if (found.highlighted != nullptr && found.highlighted != focus)
            SetHighlight(found.highlighted, false);
        if (!focus->default_highlight) SetHighlight(focus, true);
        return;
    }
    // A form without a default button ends up with this highlight cleared and no new one set.
    if (found.highlighted != nullptr && found.highlighted != found.default_button)
        SetHighlight(found.highlighted, false);
    if (found.default_button != nullptr && !found.default_button->default_highlight)
        SetHighlight(found.default_button, true);
}

}  // namespace desktop
