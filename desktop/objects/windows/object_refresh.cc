#include "desktop/objects/windows/object_refresh.h"

#include <utility>

#include "common/object_types.h"
#include "desktop/frontend/windows/window_object_geometry.h"
#include "desktop/objects/object_roles.h"
#include "desktop/objects/windows/auto_size.h"
#include "desktop/objects/windows/object_window_ops.h"
#include "engine/editing/window_record.h"

namespace desktop {

namespace {

// Set by the controls' install at start; read by the refreshes below.
ObjectRefreshHooks g_hooks;

// The objects whose windows lay their lines out again when told of the font: setting their
// rectangle again would change nothing more.
bool RelaysOutOnFontNotice(const WindowRecord* object) {
    switch (object->object_type) {
    case kTypeForm:
    case kTypeTextBox:
    case kTypeList:
    case kTypeCombo:
    case kTypeEditorControl:
        return true;
    default:
        return false;
    }
}

// Drawn again with the rectangle set once more (automatic size and limits apply); a setting of
// the rectangle that the refresh makes is not a change of the user's.
void RefreshWindowObject(WindowRecord* object) {
    const uint8_t modified = object->modified;
    if (RelaysOutOnFontNotice(object)) {
        RepaintAndNotify(object);
    } else {
        RepaintObject(object);
        int32_t rect[4];
        GetObjectPosition(object, rect, 0);
        SetObjectRect(object, rect, 0);
        if (object->object_type == kTypeLabel) NotifyFontChanged(object);
    }
    object->modified = modified;
}

// An image is drawn by its parent: the area it leaves and the area it takes are drawn again.
void RefreshWindowlessObject(WindowRecord* object) {
    RepaintObject(object);
    AutoSizeObject(object, false);
    RepaintObject(object);
}

}  // namespace

ObjectRefreshHooks SetObjectRefreshHooks(const ObjectRefreshHooks& hooks) {
    return std::exchange(g_hooks, hooks);
}

const ObjectRefreshHooks& InstalledObjectRefreshHooks() {
    return g_hooks;
}

void RepaintAndNotify(WindowRecord* object) {
    RepaintObject(object);
    NotifyFontChanged(object);
}

void RefreshObject(WindowRecord* object, bool force) {
    if (HasRealWindow(object)) {
        if (object->design_mode || force) {
            object = ComboOrSelf(object);
            if (!object->redraw_off) RefreshWindowObject(object);
        } else if (!object->redraw_off) {
            RepaintObject(object);
            if (object->object_type != kTypePicture) NotifyFontChanged(object);
        }
        return;
    }
    if (object->object_type == kTypeImage && !object->redraw_off) RefreshWindowlessObject(object);
}

}  // namespace desktop
