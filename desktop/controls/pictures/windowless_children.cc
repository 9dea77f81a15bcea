/*
 * Lets a control's window procedure treat images that have no window of their own as if they had
 * one. Hit testing turns the screen point into the client's top-down coordinates and compares it
 * with each sibling's rectangle. Painting wraps the caller's presentation space in a paint context
 * and hands the clip over in top-down form.
 */
#include "desktop/controls/pictures/windowless_children.h"

#include "common/object_types.h"
#include "desktop/frontend/windows/paint_context.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/windows/control_layout.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "desktop/objects/windows/windowless_objects.h"
#include "engine/editing/window_record.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// In design mode the visible property is ignored and design_visit decides, so an image hidden at
// run time can still be found.
bool IsVisibleWindowless(const WindowRecord* child) {
    if (child->frame_handle != 0 || child->object_type != kTypeImage) return false;
    return child->design_mode ? child->design_visit != 0
                              : GetPropertyField(child->property_words, kPropVisible) != 0;
}

}  // namespace

WindowRecord* FindWindowlessChildAt(WindowRecord* object, int32_t x, int32_t y) {
    const winsys::Hwnd client = winsys::Hwnd(object->client_handle);
    WindowRecord* first = object->first_child;
    if (client == 0 || !winsys::IsWindow(client) || first == nullptr) return nullptr;
    winsys::Rect screen, window;
    winsys::QueryWindowRect(winsys::kDesktop, &screen);
    winsys::QueryWindowRect(client, &window);
    // Window-system points count from the bottom: on a 1080-pixel screen, y 100 becomes 979.
    winsys::Point p{x, screen.Height() - 1 - y};
    winsys::MapWindowPoints(winsys::kDesktop, client, &p, 1);
    const int32_t cx = p.x, cy = window.Height() - 1 - p.y;  // top-down in the client
    WindowRecord* found = nullptr;
    WindowRecord* child = first;
    do {
        TopDownRect r;
        if (IsVisibleWindowless(child) && GetObjectRect(child, &r, true, object) &&
            cx >= r.left && cx < r.right && cy >= r.top && cy < r.bottom) {
            found = child;
        }
        // The loop ends at null or back at the first child, so both an open and a ring-shaped
        // sibling list work.
        child = child->sibling_next;
    } while (child != nullptr && child != first);
    return found;
}

void PaintWindowlessChildrenInSpace(WindowRecord* object, winsys::Hps hps,
                                    const winsys::Rect& clip) {
    PaintContext c;
    SetUpPS(&c, hps, winsys::WindowOfPS(hps), false);
    // A clip from bottom 50 to top 180 in a height of 200 becomes 20 to 150 top-down.
    const int32_t h = c.state->height;
    PaintWindowlessChildren(&c, object, clip.left, h - clip.top, clip.right, h - clip.bottom);
}

}  // namespace desktop
