#include "pm/controls/pictures/windowless_children.h"

#include "common/object_types.h"
#include "engine/editing/window_record.h"
#include "pm/frontend/windows/paint_context.h"
#include "pm/objects/property_block.h"
#include "pm/objects/windows/control_layout.h"
#include "pm/objects/windows/object_coordinates.h"
#include "pm/objects/windows/windowless_objects.h"
#include "winsys/window.h"

namespace {

bool IsVisibleWindowless(const WindowRecord* child) {
    if (child->frame_handle != 0 || child->object_type != kTypeImage) return false;
    return child->design_mode ? child->design_visit != 0
                              : GetPropertyField(child->property_words, kPropVisible) != 0;
}

}  // namespace

WindowRecord* FindWindowlessChildAt(WindowRecord* object, int32_t x, int32_t y) {
    const pm::Hwnd client = pm::Hwnd(object->client_handle);
    WindowRecord* first = object->first_child;
    if (client == 0 || !pm::IsWindow(client) || first == nullptr) return nullptr;
    pm::Rect screen, window;
    pm::QueryWindowRect(pm::kDesktop, &screen);
    pm::QueryWindowRect(client, &window);
    pm::Point p{x, screen.Height() - 1 - y};
    pm::MapWindowPoints(pm::kDesktop, client, &p, 1);
    const int32_t cx = p.x, cy = window.Height() - 1 - p.y;  // top-down in the client
    WindowRecord* found = nullptr;
    WindowRecord* child = first;
    do {
        TopDownRect r;
        if (IsVisibleWindowless(child) && GetObjectRect(child, &r, true, object) &&
            cx >= r.left && cx < r.right && cy >= r.top && cy < r.bottom) {
            found = child;
        }
        child = child->sibling_next;
    } while (child != nullptr && child != first);
    return found;
}

void PaintWindowlessChildrenInSpace(WindowRecord* object, pm::Hps hps, const pm::Rect& clip) {
    PaintContext c;
    SetUpPS(&c, hps, pm::WindowOfPS(hps), false);
    const int32_t h = c.state->height;
    PaintWindowlessChildren(&c, object, clip.left, h - clip.top, clip.right, h - clip.bottom);
}
