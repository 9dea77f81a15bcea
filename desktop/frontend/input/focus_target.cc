#include "desktop/frontend/input/focus_target.h"

#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// Combo links: the parts' ids in a combo box; in a part, the first link holds its combo box.
constexpr int kComboLinkOfPart = 0;
constexpr int kComboTextPart = 2;
// Parents are followed at most this far (a broken ring must not hang the focus).
constexpr int32_t kMaxParentSteps = 256;

const WindowRecord* LiveObject(int32_t id) {
    return id > 0 && IsWindowIdValid(id) ? WindowRecordByHandle(id) : nullptr;
}

// The combo box a list box or a picture belongs to; null for any other object.
const WindowRecord* ComboOfListOrPicture(const WindowRecord* object) {
    if (object->object_type != kTypeList && object->object_type != kTypePicture) {
        return nullptr;
    }
    const WindowRecord* combo = LiveObject(object->combo_parts[kComboLinkOfPart]);
    return combo != nullptr && combo->object_type == kTypeCombo ? combo : nullptr;
}

// The nearest form or editor window among the object's ancestors; the topmost one when none is.
const WindowRecord* FormOf(const WindowRecord* object) {
    const WindowRecord* w = object->parent;
    for (int32_t steps = 0; w != nullptr && steps < kMaxParentSteps; ++steps) {
        if (w->object_type == kTypeForm || w->object_type == kTypeMdiEditor) return w;
        if (w->parent == nullptr) return w;
        w = w->parent;
    }
    return w;
}

winsys::Hwnd ClientOf(const WindowRecord* object) {
    if (object == nullptr || object->client_handle == 0) return 0;
    const winsys::Hwnd client = winsys::Hwnd(object->client_handle);
    return winsys::IsWindow(client) ? client : 0;
}

winsys::Hwnd ComboFocusWindow(const WindowRecord* combo) {
    if (const winsys::Hwnd text = ClientOf(LiveObject(combo->combo_parts[kComboTextPart]))) {
        return text;
    }
    return ClientOf(combo);
}

}  // namespace

winsys::Hwnd ObjectFocusWindow(const WindowRecord* object) {
    if (object == nullptr) return 0;
    if (const WindowRecord* combo = ComboOfListOrPicture(object)) return ComboFocusWindow(combo);
    switch (object->object_type) {
    case kTypeCombo:
        return ComboFocusWindow(object);
    case kTypeImage:
        return ClientOf(FormOf(object));
    default:
        // A text box's client window is its entry field.
        return ClientOf(object);
    }
}

}  // namespace desktop
