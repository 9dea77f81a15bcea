// What a view window of the controls (a list box, an editor control, the list of a combo box)
// keeps beside its object: the screen record its rows are built and painted in, the paint
// target over its window, and the column headers of a list box.
//
// The data lives from the window's WM_CREATE to its WM_DESTROY and hangs on the object
// (WindowRecord::control_data); while it lives, the object's edit_screen points to its screen.
// Editor windows of the front end keep their screens in the front end's own table instead.
#pragma once

#include <memory>
#include <vector>

#include "desktop/controls/column_headers.h"
#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/windows/window_paint_target.h"
#include "engine/display/screen/edit_screen.h"
#include "engine/display/screen/text_geometry.h"

namespace engine { struct WindowRecord; }

namespace desktop {

struct ListWindowScreen {
    EditScreen screen;
    WindowPaintTarget target{&screen};
    // The header chain in column order; empty for a list without headers.
    std::unique_ptr<ColumnHeaderNode> headers;
    // What the painter draws of the chain (rebuilt by SyncPaintedHeaders); the screen points
    // to `painted_list` while the chain is not empty.
    std::vector<ColumnHeader> painted;
    ColumnHeaderList painted_list;
};

// The window data of a view window; null when the object has none.
ListWindowScreen* ListScreenOf(const WindowRecord* object);
// Makes the data and sets the screen up over `window` with `inputs`. False (nothing made) when
// the screen cannot be set up.
bool AttachListScreen(WindowRecord* object, uint32_t window, const GeometryInputs& inputs);
// Frees the data (header chain, screen, target); nothing when the object has none.
void DetachListScreen(WindowRecord* object);
// Points the screen at the chain as the painter draws it (or at nothing when it is empty).
void SyncPaintedHeaders(ListWindowScreen* data);
// The paint target of a view window's screen, for the refresh (null when it has none).
PaintTarget* ListScreenPaintTarget(WindowRecord* object);

}  // namespace desktop
