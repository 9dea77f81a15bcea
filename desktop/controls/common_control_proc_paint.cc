// Painting of frames and tab pages (their background and windowless children, the design-mode
// handles), and the pointer shape over a control.
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/controls/common_control_proc.h"
#include "desktop/controls/common_control_proc_internal.h"
#include "desktop/controls/control_window_classes.h"
#include "desktop/controls/design_mode.h"
#include "desktop/frontend/input/mouse_pointer.h"
#include "desktop/frontend/windows/colors.h"
#include "desktop/frontend/windows/mdi_child_window.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/frontend/windows/window_tree.h"
#include "desktop/objects/object_property.h"
#include "desktop/objects/object_roles.h"
#include "desktop/objects/object_tree.h"
#include "desktop/objects/windows/object_colors.h"
#include "engine/display/screen/edit_screen.h"
#include "engine/editing/window_record.h"
#include "winsys/core/input.h"
#include "winsys/core/pres_space.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// Paints controls and picks the mouse pointer over them, with separate paths for design mode and
// run time. PaintControl fills the background of frames and tab pages, has their child windows
// painted, and then draws the windowless children on top. In design mode the selection handles
// come last, and design_paint_running in the shared state keeps nested paints from drawing them
// early. SetControlPointer leads to DesignPointer, which goes by sizing handles and the tool being
// placed, or to RunPointer, which goes by the object's pointer property and its text area.
constexpr int32_t kEditorStyle = 3;

// Pointer indexes of SelectPointerShape.
constexpr int32_t kPointerArrow = 1;
constexpr int32_t kPointerPlacing = 2;
constexpr int32_t kPointerText = 3;
constexpr int32_t kPointerSizeNesw = 6;
constexpr int32_t kPointerSizeNs = 7;
constexpr int32_t kPointerSizeNwse = 8;
constexpr int32_t kPointerSizeWe = 9;
constexpr int32_t kPointerMargin = 254;

bool IsContainerPage(int32_t type) {
    return type == kTypeFrame || type == kTypeTabPage;
}

// Fills the update area, brings the child windows up to date and paints the windowless
// children over the whole window. Answers the update rectangle.
void PaintContainerBackground(winsys::Hwnd hwnd, WindowRecord* object) {
    // The order matters: the update area is read before painting can change it, then invalidated
    // together with the child windows so that they redraw over the fresh fill. UpdateWindowTree
    // paints them at once, before the caller draws the windowless children.
    winsys::Rect update;
    winsys::QueryUpdateRect(hwnd, &update);
    winsys::InvalidateRect(hwnd, &update, true);
    FillWithDialogBackground(hwnd, object->parent != nullptr ? object->parent : object, update);
    UpdateWindowTree(object, object);
}

// Does nothing while no painter is connected. The space is obtained and released here, so the
// painter must not keep it after the call.
void PaintWindowless(winsys::Hwnd hwnd, WindowRecord* object) {
    const ControlProcServices& hooks = ControlProcHooks();
    if (hooks.paint_windowless_children == nullptr) return;
    winsys::Rect whole;
    winsys::QueryWindowRect(hwnd, &whole);
    const winsys::Hps hps = winsys::GetPS(hwnd);
    hooks.paint_windowless_children(object, hps, whole);
    winsys::ReleasePS(hps);
}

// Opposite handles share a pointer: codes 1 and 5 both give kPointerSizeNwse. The default serves
// the remaining codes, such as 4 and 8; the caller has already ruled out 0, which means no handle
// was hit.
int32_t HandlePointer(int32_t code) {
    switch (code) {
    case 1: case 5: return kPointerSizeNwse;
    case 2: case 6: return kPointerSizeNs;
    case 3: case 7: return kPointerSizeNesw;
    default: return kPointerSizeWe;
    }
}

// The pointer in the window's coordinates, top-down.
winsys::Point PointerInWindow(winsys::Hwnd hwnd) {
    winsys::Point p = winsys::QueryPointerPos();
    winsys::MapWindowPoints(winsys::kDesktop, hwnd, &p, 1);
    winsys::Rect r;
    winsys::QueryWindowRect(hwnd, &r);
    // The window system counts y upwards from the bottom edge, so it is turned over: in a window
    // 200 high, y 0 becomes 199 and y 199 becomes 0.
    return {p.x, r.Height() - 1 - p.y};
}

winsys::MResult DesignPointer(winsys::WindowProc next, winsys::Hwnd hwnd, WindowRecord* object,
                              winsys::MParam mp1, winsys::MParam mp2) {
    WindowRecord* form = FindObjectForm(object);
    if (object->object_type == kTypeForm) {
        const winsys::Point p = PointerInWindow(hwnd);
        winsys::Rect r;
        winsys::QueryWindowRect(hwnd, &r);
        // Outside the form's own rectangle `next` chooses the pointer.
        if (p.x < 0 || p.y < 0 || p.x >= r.Width() || p.y >= r.Height()) {
            return PassOn(next, hwnd, WM_SET_POINTER, mp1, mp2);
        }
    }
    int32_t id = 0, count = 0, code = 0;
    // Handles are tested in the coordinates of the form's client, whichever control the pointer is
    // over. Without a form or a client the code stays 0 and no sizing pointer is chosen.
    if (form != nullptr && form->client_handle != 0) {
        const winsys::Point p = PointerInWindow(form->client_handle);
        code = HitTestSizingHandle(form, p.x, p.y, &id, &count);
    }
    // A handle wins over a tool being placed, and the placing pointer shows only over objects
    // listed here; other controls get the arrow.
    if (code != 0) {
        SelectPointerShape(HandlePointer(code));
    } else if (ControlProcGlobals().placing_tool != 0 &&
               (object->object_type == kTypeForm || object->object_type == kTypePicture ||
                IsContainerPage(object->object_type))) {
        SelectPointerShape(kPointerPlacing);
    } else {
        SelectPointerShape(kPointerArrow);
    }
    return 0;
}

winsys::MResult RunPointer(winsys::WindowProc next, winsys::Hwnd hwnd, WindowRecord* object,
                           winsys::MParam mp1, winsys::MParam mp2) {
    // A tab page takes its pointer property from its parent. A nonzero property settles the shape,
    // and the tests for text and combos below are not made.
    const WindowRecord* owner =
        object->object_type == kTypeTabPage && object->parent ? object->parent : object;
    int32_t shape = Property(owner, kPropPointer);
    if (shape == 0) {
        if (object->current_view != nullptr && Property(object, kPropListStyle) == kEditorStyle &&
            winsys::QueryFocus() == hwnd) {
            // With a text_margin of 20, x 12 gives kPointerMargin and x 20 gives kPointerText.
            // Without an edit screen the margin is 0, so every x from 0 up counts as text.
            const int32_t margin = object->edit_screen != nullptr ? object->edit_screen->text_margin : 0;
            shape = PointerInWindow(hwnd).x < margin ? kPointerMargin : kPointerText;
        } else if (object->object_type == kTypeTextBox) {
            const WindowRecord* combo = ComboOfPart(object);
            if (combo != nullptr && Property(combo, kPropStyle) == 2) shape = kPointerArrow;
        }
    }
    // The shape is set only when mp1 names this very window; otherwise, or with no shape chosen,
    // `next` decides.
    if (winsys::Hwnd(mp1) == hwnd && shape != 0) {
        SelectPointerShape(shape);
        return 0;
    }
    return PassOn(next, hwnd, WM_SET_POINTER, mp1, mp2);
}

}  // namespace

void FillWithDialogBackground(winsys::Hwnd hwnd, const WindowRecord* color_object,
                              const winsys::Rect& area) {
    const winsys::Hps hps = winsys::GetPS(hwnd);
    // FillRect is given an RGB value, so the space must be in RGB mode first; otherwise the number
    // would be taken as a color index.
    winsys::SetRgbMode(hps, true);
    winsys::FillRect(hps, area,
                     int32_t(ColorRefToRgb(GetDialogColor(color_object, kPropBackground))));
    winsys::ReleasePS(hps);
}

winsys::MResult PaintControl(winsys::WindowProc next, winsys::Hwnd hwnd, WindowRecord* object,
                             winsys::MParam mp1, winsys::MParam mp2) {
    ControlProcState& s = ControlProcGlobals();
    const int32_t type = object->object_type;
    const int32_t id = object->id;
    if (object->design_mode) {
        // Painting the children from here can bring their own paint messages back into this
        // method. With the flag set, a nested container takes the path below: it passes the
        // message on without filling its background or drawing handles.
        if (IsContainerPage(type) && !s.design_paint_running) {
            s.design_paint_running = true;
            PaintContainerBackground(hwnd, object);
            const winsys::MResult result = PassOn(next, hwnd, winsys::WM_PAINT, mp1, mp2);
            // Painting may have destroyed the object, so it is looked up again by id. The flag is
            // cleared either way; left set, it would hold back the handles in every later design
            // paint.
            if ((object = ObjectIfAlive(id)) != nullptr) PaintWindowless(hwnd, object);
            s.design_paint_running = false;
            if (object != nullptr) DrawSelectionHandles(FindObjectForm(object));
            return result;
        }
        // The handles are drawn once the control has painted itself; an outer design paint
        // keeps them held off until it ends.
        const bool outer = s.design_paint_running;
        s.design_paint_running = true;
        const winsys::MResult result = PassOn(next, hwnd, winsys::WM_PAINT, mp1, mp2);
        s.design_paint_running = outer;
        if ((object = ObjectIfAlive(id)) != nullptr && !outer) {
            DrawSelectionHandles(FindObjectForm(object));
        }
        return result;
    }
    if (IsContainerPage(type)) {
        PaintContainerBackground(hwnd, object);
        winsys::MResult result = 0;
        if (type == kTypeFrame) {
            result = PassOn(next, hwnd, winsys::WM_PAINT, mp1, mp2);
        } else {
            // No further procedure paints a tab page, so its update area is validated here;
            // otherwise the window system would keep sending WM_PAINT.
            winsys::ValidateRect(hwnd, nullptr, false);
        }
        if ((object = ObjectIfAlive(id)) != nullptr) PaintWindowless(hwnd, object);
        return result;
    }
    if (type == kTypeTabControl) {
        // Nothing is drawn for the tab control at this level; validating ends the paint request.
        winsys::ValidateRect(hwnd, nullptr, false);
        return 0;
    }
    return PassOn(next, hwnd, winsys::WM_PAINT, mp1, mp2);
}

winsys::MResult SetControlPointer(winsys::WindowProc next, winsys::Hwnd hwnd, WindowRecord* object,
                                  winsys::MParam mp1, winsys::MParam mp2) {
    if (object->design_mode) return DesignPointer(next, hwnd, object, mp1, mp2);
    return RunPointer(next, hwnd, object, mp1, mp2);
}

bool IsEditorViewProcedure(winsys::WindowProc proc) {
    return proc != nullptr && (proc == &MdiChildWindowProc || proc == &ListWindowProc);
}

}  // namespace desktop
