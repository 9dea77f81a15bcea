// What a property change shows on screen: the object drawn again and its window told that its
// font may have changed (the window then takes the font and lays itself out again), or, more
// thoroughly, the object refreshed: drawn again with its rectangle set once more, so that its
// automatic size and limits follow the change.
//
// Trees and tab controls live with the controls above this layer; a forced refresh through the
// redraw property reaches them through ObjectRefreshHooks, which the controls install at start.
// Without the hooks they are only drawn again.
//
// Nothing is drawn while the object's redraw (property 165) is off.
#pragma once

#include "desktop/frontend/desktop_namespace.h"

namespace engine { struct WindowRecord; }

namespace desktop {

struct ObjectRefreshHooks {
    // The tree's scroll bars and extent brought up to date; quiet: without invalidating it.
    void (*refresh_tree)(WindowRecord* tree, bool quiet) = nullptr;
    // The tab control's tabs laid out again and drawn.
    void (*relayout_tab_control)(WindowRecord* control) = nullptr;
};
// Installs the hooks (a null member: none); returns the previous set.
ObjectRefreshHooks SetObjectRefreshHooks(const ObjectRefreshHooks& hooks);
const ObjectRefreshHooks& InstalledObjectRefreshHooks();

// The object drawn again, then its window (the combo box's for a part of one) told that its font
// changed.
void RepaintAndNotify(WindowRecord* object);

// After a property change. An object with a window in design mode, or any with `force`, is drawn
// again and its rectangle set again (forms and the objects showing lines of text are told of the
// font instead); its modified flag stays as it was. Otherwise it is drawn again and, unless it is
// a picture, told of the font. A windowless image invalidates its area, takes its natural size
// and invalidates the new area.
void RefreshObject(WindowRecord* object, bool force);

}  // namespace desktop
