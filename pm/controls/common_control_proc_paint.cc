// Painting of frames and tab pages (their background and windowless children, the design-mode
// handles), and the pointer shape over a control.
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "engine/display/screen/edit_screen.h"
#include "engine/editing/window_record.h"
#include "pm/controls/common_control_proc.h"
#include "pm/controls/common_control_proc_internal.h"
#include "pm/controls/control_window_classes.h"
#include "pm/controls/design_mode.h"
#include "pm/frontend/input/mouse_pointer.h"
#include "pm/frontend/windows/colors.h"
#include "pm/frontend/windows/mdi_child_window.h"
#include "pm/frontend/windows/window_classes.h"
#include "pm/frontend/windows/window_tree.h"
#include "pm/objects/object_property.h"
#include "pm/objects/object_roles.h"
#include "pm/objects/object_tree.h"
#include "pm/objects/windows/object_colours.h"
#include "winsys/input.h"
#include "winsys/pres_space.h"
#include "winsys/window.h"

namespace {

// A control with a current view and this list style gets the text or margin pointer in RunPointer,
// but only while its window has the focus.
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

// These types fill their own background and paint windowless children in PaintControl, and in
// design mode they show the placing pointer while a tool is chosen.
bool IsContainerPage(int32_t type) {
    return type == kTypeFrame || type == kTypeTabPage;
}

// Fills the update area, brings the child windows up to date and paints the windowless
// children over the whole window. Answers the update rectangle.
void PaintContainerBackground(pm::Hwnd hwnd, WindowRecord* object) {
    pm::Rect update;
    pm::QueryUpdateRect(hwnd, &update);
    // The true flag marks the child windows in the area as well, so they paint again over the
    // background that is filled next.
    pm::InvalidateRect(hwnd, &update, true);
    // The background comes from the parent's colour, so a page blends into what holds it; an
    // object without a parent uses its own.
    FillWithDialogBackground(hwnd, object->parent != nullptr ? object->parent : object, update);
    UpdateWindowTree(object, object);
}

// Runs after the window's own painting, since anything painted later would cover these children.
// Without the hook nothing is drawn.
void PaintWindowless(pm::Hwnd hwnd, WindowRecord* object) {
    const ControlProcServices& hooks = ControlProcHooks();
    if (hooks.paint_windowless_children == nullptr) return;
    pm::Rect whole;
    pm::QueryWindowRect(hwnd, &whole);
    const pm::Hps hps = pm::GetPS(hwnd);
    hooks.paint_windowless_children(object, hps, whole);
    pm::ReleasePS(hps);
}

// Opposite handles share a pointer, so code 5 gives the same shape as code 1. Codes not listed,
// such as 4, give the west-east shape; the caller has already ruled out 0.
int32_t HandlePointer(int32_t code) {
    switch (code) {
    case 1: case 5: return kPointerSizeNwse;
    case 2: case 6: return kPointerSizeNs;
    case 3: case 7: return kPointerSizeNesw;
    default: return kPointerSizeWe;
    }
}

// The pointer in the window's coordinates, top-down.
pm::Point PointerInWindow(pm::Hwnd hwnd) {
    pm::Point p = pm::QueryPointerPos();
    pm::MapWindowPoints(pm::kDesktop, hwnd, &p, 1);
    pm::Rect r;
    pm::QueryWindowRect(hwnd, &r);
    // The window system counts y upwards from the bottom edge. In a window 100 high, y 99 becomes
    // 0 and y 0 becomes 99.
    return {p.x, r.Height() - 1 - p.y};
}

// Chooses the pointer in design mode by priority: a sizing handle first, then the placing pointer
// over a surface that takes new controls, then the arrow.
pm::MResult DesignPointer(pm::WindowProc next, pm::Hwnd hwnd, WindowRecord* object,
                          pm::MParam mp1, pm::MParam mp2) {
    WindowRecord* form = FindObjectForm(object);
    if (object->object_type == kTypeForm) {
        const pm::Point p = PointerInWindow(hwnd);
        pm::Rect r;
        pm::QueryWindowRect(hwnd, &r);
        // Outside the form's own rectangle the choice is left to the next procedure.
        if (p.x < 0 || p.y < 0 || p.x >= r.Width() || p.y >= r.Height()) {
            return PassOn(next, hwnd, WM_SET_POINTER, mp1, mp2);
        }
    }
    int32_t id = 0, count = 0, code = 0;
    // Handles are tested in the coordinates of the form's client window, whichever control
    // received the message. Without a form or client, code stays 0 and no handle is found.
    if (form != nullptr && form->client_handle != 0) {
        const pm::Point p = PointerInWindow(form->client_handle);
        code = HitTestSizingHandle(form, p.x, p.y, &id, &count);
    }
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

// A pointer set by property wins. Only when it is 0 does the kind of control suggest a shape, and
// if that leaves 0 as well, the next procedure decides.
pm::MResult RunPointer(pm::WindowProc next, pm::Hwnd hwnd, WindowRecord* object, pm::MParam mp1,
                       pm::MParam mp2) {
    // A tab page takes the pointer property of its parent when it has one; the later tests still
    // look at the page itself.
    const WindowRecord* owner =
        object->object_type == kTypeTabPage && object->parent ? object->parent : object;
    int32_t shape = Property(owner, kPropPointer);
    if (shape == 0) {
        if (object->current_view != nullptr && Property(object, kPropListStyle) == kEditorStyle &&
            pm::QueryFocus() == hwnd) {
            const int32_t margin = object->edit_screen != nullptr ? object->edit_screen->text_margin : 0;
            // With a margin of 20, x 12 gives the margin pointer and x 20 the text pointer.
            // Without an edit screen the margin is 0.
            shape = PointerInWindow(hwnd).x < margin ? kPointerMargin : kPointerText;
        } else if (object->object_type == kTypeTextBox) {
            const WindowRecord* combo = ComboOfPart(object);
            // The text part of a combo with style 2 shows the arrow in place of the next
            // procedure's choice.
            if (combo != nullptr && Property(combo, kPropStyle) == 2) shape = kPointerArrow;
        }
    }
    // The shape is set only if the message names this very window; for another window it is passed
    // on.
    if (pm::Hwnd(mp1) == hwnd && shape != 0) {
        SelectPointerShape(shape);
        return 0;
    }
    return PassOn(next, hwnd, WM_SET_POINTER, mp1, mp2);
}

}  // namespace

void FillWithDialogBackground(pm::Hwnd hwnd, const WindowRecord* colour_object,
                              const pm::Rect& area) {
    const pm::Hps hps = pm::GetPS(hwnd);
    // Must come before the fill, because the colour is handed over as an RGB value and not as a
    // palette index.
    pm::SetRgbMode(hps, true);
    pm::FillRect(hps, area, int32_t(ColorRefToRgb(GetDialogColor(colour_object, kPropBackground))));
    pm::ReleasePS(hps);
}

// Paints in layers: background, the control itself, windowless children, then the design handles.
// The next procedure can run handlers that destroy the object, so each branch that needs it
// afterwards looks it up again by id.
pm::MResult PaintControl(pm::WindowProc next, pm::Hwnd hwnd, WindowRecord* object,
                         pm::MParam mp1, pm::MParam mp2) {
    ControlProcState& s = ControlProcGlobals();
    const int32_t type = object->object_type;
    const int32_t id = object->id;
    if (object->design_mode) {
        if (IsContainerPage(type) && !s.design_paint_running) {
            // Paints that arrive while this is set take the branch below and draw no handles, so
            // the handles are drawn once, on top, when the container is done.
            s.design_paint_running = true;
            PaintContainerBackground(hwnd, object);
            const pm::MResult result = PassOn(next, hwnd, pm::WM_PAINT, mp1, mp2);
            if ((object = ObjectIfAlive(id)) != nullptr) PaintWindowless(hwnd, object);
            // Cleared even when the object has gone; otherwise later design paints would never
            // draw their handles.
            s.design_paint_running = false;
            if (object != nullptr) DrawSelectionHandles(FindObjectForm(object));
            return result;
        }
        // The handles are drawn once the control has painted itself; an outer design paint
        // keeps them held off until it ends.
        const bool outer = s.design_paint_running;
        s.design_paint_running = true;
        const pm::MResult result = PassOn(next, hwnd, pm::WM_PAINT, mp1, mp2);
        // Restores the earlier value instead of clearing it, so a nested paint does not end the
        // outer paint's hold.
        s.design_paint_running = outer;
        if ((object = ObjectIfAlive(id)) != nullptr && !outer) {
            DrawSelectionHandles(FindObjectForm(object));
        }
        return result;
    }
    if (IsContainerPage(type)) {
        PaintContainerBackground(hwnd, object);
        pm::MResult result = 0;
        if (type == kTypeFrame) {
            result = PassOn(next, hwnd, pm::WM_PAINT, mp1, mp2);
        } else {
            // A tab page does not pass the message on, so its update area must be cleared here, or
            // the window system would keep sending WM_PAINT.
            pm::ValidateRect(hwnd, nullptr, false);
        }
        if ((object = ObjectIfAlive(id)) != nullptr) PaintWindowless(hwnd, object);
        return result;
    }
    if (type == kTypeTabControl) {
        // Nothing is painted for the tab control itself; its area is only marked as done.
        pm::ValidateRect(hwnd, nullptr, false);
        return 0;
    }
    return PassOn(next, hwnd, pm::WM_PAINT, mp1, mp2);
}

pm::MResult SetControlPointer(pm::WindowProc next, pm::Hwnd hwnd, WindowRecord* object,
                              pm::MParam mp1, pm::MParam mp2) {
    if (object->design_mode) return DesignPointer(next, hwnd, object, mp1, mp2);
    return RunPointer(next, hwnd, object, mp1, mp2);
}

bool IsEditorViewProcedure(pm::WindowProc proc) {
    // Compares addresses, so a window whose procedure has been replaced by another one does not
    // count.
    return proc != nullptr && (proc == &MdiChildWindowProc || proc == &ListWindowProc);
}
