/*
 * Handles the messages of a form's window. FormWindowProc finds the form from the window handle,
 * answers some messages itself and passes the others to ViewWindowProc, which also gets everything
 * when no form is found. Painting, activation and title bar hits have helpers of their own.
 * Handlers called on the way may end the form, so code that needs it afterwards looks it up again
 * by id. Window coordinates run bottom-up, while mouse points and the design grid run top-down, so
 * y values are flipped where the two meet.
 */
#include "desktop/controls/forms/form_window_proc.h"

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/controls/common_control_proc.h"
#include "desktop/controls/common_control_proc_internal.h"
#include "desktop/controls/design_mode.h"
#include "desktop/controls/lists/combo_list_window.h"
#include "desktop/controls/view_window_proc.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/windows/colors.h"
#include "desktop/frontend/windows/menu_dispatch.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/frontend/windows/window_tree.h"
#include "desktop/objects/object_property.h"
#include "desktop/objects/windows/object_colors.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "engine/editing/user_interface.h"
#include "engine/editing/window_record.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/core/interpreter.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/pres_space.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// The grip: two raised lines of 3 pixels, 2 and 6 pixels from the left edge.
constexpr int32_t kGripLeft = 2;
constexpr int32_t kGripGap = 4;
constexpr int32_t kGripWidth = 3;
constexpr int32_t kGripInset = 2;

// Gives HideDropDownList the signature that FindInWindowTree calls; the second argument is not
// used.
intptr_t HideDropDown(WindowRecord* object, void*) {
    return HideDropDownList(object);
}

winsys::MResult RunFormEditorCommand(WindowRecord* form, const char* macro) {
    // Without an interpreter nothing runs, yet the caller still gets 0 and the command goes no
    // further.
    if (Interpreter* in = ControlInterpreter()) CallNameInWindow(*in, form->id, macro, false, 0, nullptr);
    return 0;
}

// The point (screen, top-down in the low and high words) lies on the form frame's title bar.
bool OnTitleBar(WindowRecord* form, winsys::MParam mp2) {
    if (form->frame_handle == 0) return false;
    const winsys::Hwnd title = winsys::WindowFromId(form->frame_handle, winsys::FID_TITLEBAR);
    if (title == 0) return false;
    winsys::Rect desktop;
    winsys::QueryWindowRect(winsys::kDesktop, &desktop);
    // Flips y from top-down to bottom-up: on a desktop 1080 high, y = 10 becomes 1069. The casts
    // by LowShort and HighShort keep negative screen positions negative.
    winsys::Point p{winsys::LowShort(mp2), desktop.Height() - 1 - winsys::HighShort(mp2)};
    // QueryWindowRect gives the title bar's rectangle in its own coordinates, so the point has to
    // be mapped there before the two are compared.
    winsys::MapWindowPoints(winsys::kDesktop, title, &p, 1);
    winsys::Rect r;
    winsys::QueryWindowRect(title, &r);
    return r.Contains(p);
}

// The low word of mp2 selects the answer. For 0 it is 1 at once. For 1, a form in design mode
// takes the focus itself and an embedded form answers 3, both without ViewWindowProc. Other values
// get whatever ViewWindowProc returns.
winsys::MResult FormActivation(winsys::Hwnd hwnd, WindowRecord* form, winsys::MParam mp1,
                               winsys::MParam mp2) {
    switch (winsys::LowWord(mp2)) {
    case 0:
        return 1;
    case 1:
        if (form->design_mode) {
            if (winsys::QueryFocus() != hwnd) winsys::SetFocus(hwnd);
            return 1;
        }
        if (form->embedded_slot != 0) return 3;
        // Called only for its effects; the answer is 1 whatever it returns.
        ViewWindowProc(hwnd, WM_MOUSE_ACTIVATE, mp1, mp2);
        return 1;
    default:
        return ViewWindowProc(hwnd, WM_MOUSE_ACTIVATE, mp1, mp2);
    }
}

void DrawGrip(winsys::Hps hps, int32_t height) {
    const ControlProcServices& hooks = ControlProcHooks();
    for (int32_t x : {kGripLeft, kGripLeft + kGripGap}) {
        if (hooks.draw_raised_line != nullptr) {
            hooks.draw_raised_line(hps, x, kGripInset, height - kGripInset, kGripWidth);
        } else {
            // The least grip without the drawing helpers: a light and a dark line.
            winsys::FillRect(hps, {x, kGripInset, x + 1, height - kGripInset}, 0xFFFFFF);
            // The dark line is the last of the three pixels: the line at 2 is light at 2 and dark
            // at 4, the one at 6 is light at 6 and dark at 8.
            winsys::FillRect(hps,
                             {x + kGripWidth - 1, kGripInset, x + kGripWidth, height - kGripInset},
                             0x808080);
        }
    }
}

}  // namespace

// Paints in layers, each over the one before: background, windowless children, grip, design grid.
// The selection handles come last, after EndPaint, and so are drawn outside this paint's
// presentation space.
void PaintForm(winsys::Hwnd hwnd, WindowRecord* form) {
    ControlProcState& s = ControlProcGlobals();
    winsys::Rect update;
    const winsys::Hps hps = winsys::BeginPaint(hwnd, 0, &update);
    if (hps == 0) return;
    winsys::SetRgbMode(hps, true);
    winsys::Rect size;
    winsys::QueryWindowRect(hwnd, &size);
    const int32_t height = size.Height();
    // Read now because `form` may no longer be valid once the paint is over.
    const int32_t id = form->id;
    if (form->design_mode) {
        // The former value is put back instead of false, so a paint nested in another design paint
        // does not switch the flag off for the outer one.
        const bool outer = s.design_paint_running;
        s.design_paint_running = true;
        UpdateWindowTree(form, form);
        s.design_paint_running = outer;
    }
    // Background first, then the windowless children over it.
    winsys::FillRect(hps, update, int32_t(ColorRefToRgb(GetDialogColor(form, kPropBackground))));
    if (const auto paint = ControlProcHooks().paint_windowless_children) paint(form, hps, update);
    if (form->setting_byte_236 & kFormGripFlag) DrawGrip(hps, height);
    if (form->design_mode) {
        if (const auto grid = VisibleGridPixels(DesignGridSpacing(), TwipsPerPixelX(),
                                                TwipsPerPixelY())) {
            // The grid takes top-down coordinates: at height 400, an update area from 100 up to
            // 390 becomes top 10 and bottom 300.
            const TopDownRect top_down{update.left, height - update.top, update.right,
                                       height - update.bottom};
            DrawDesignGrid(hps, height, top_down, *grid);
        }
    }
    winsys::EndPaint(hps);
    // The form is looked up afresh and its design mode read again, since painting may have ended
    // the form or changed its mode.
    if (WindowRecord* still = ObjectIfAlive(id); still != nullptr && still->design_mode) {
        DrawSelectionHandles(still);
    }
}

winsys::MResult FormWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                               winsys::MParam mp2) {
    WindowRecord* form = WindowObjectFromHwnd(hwnd);
    if (form == nullptr) return ViewWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case winsys::WM_MOVE:
        // An open drop-down list is hidden before the move is passed on, so it is not left behind
        // at the old place.
        FindInWindowTree(form, nullptr, &HideDropDown, true, false);
        return ViewWindowProc(hwnd, msg, mp1, mp2);
    case winsys::WM_ACTIVATE: {
        // Whether the form is selected is noted before ViewWindowProc runs; the handles are drawn
        // afterwards, and only if the form is still alive.
        const bool handles = form->design_mode && IsDesignSelected(form);
        const int32_t id = form->id;
        const winsys::MResult result = ViewWindowProc(hwnd, msg, mp1, mp2);
        if (handles && (form = ObjectIfAlive(id)) != nullptr) DrawSelectionHandles(form);
        return result;
    }
    case winsys::WM_SYSCOMMAND:
        // Commands that have a form editor macro stop here; the others go on to ViewWindowProc.
        if (const char* macro = FormEditorCommandMacro(winsys::LowWord(mp1))) {
            return RunFormEditorCommand(form, macro);
        }
        return ViewWindowProc(hwnd, msg, mp1, mp2);
    case winsys::WM_PAINT:
        PaintForm(hwnd, form);
        return 0;
    case winsys::WM_SYSCOLORCHANGE:
        // The colors are loaded before the views are refreshed, so that the refresh can draw with
        // the new ones.
        LoadSystemColors();
        Ui().RefreshAllViews(form, 0);
        return ViewWindowProc(hwnd, msg, mp1, mp2);
    case winsys::WM_INITMENU:
        NXGUIINITMENU(form->id);
        return 0;
    case winsys::WM_MENUSELECT:
        NXGUIMENUSELECT(hwnd, mp1, winsys::Hwnd(mp2), 0, false);
        return 1;
    case winsys::WM_CHAR: {
        const uint16_t flags = winsys::LowWord(mp1);
        // True only when F10 goes down, not when it comes up. Unless the form binds
        // kFormMenuKeyEvent, the key skips ViewWindowProc and goes straight to the default
        // procedure.
        const bool f10 = (flags & winsys::KC_VIRTUALKEY) && !(flags & winsys::KC_KEYUP) &&
                         winsys::HighWord(mp2) == winsys::VK_F10;
        if (f10 && !ObjectBindsEvent(form, kFormMenuKeyEvent)) return DefaultWindowProc(hwnd, msg, mp1, mp2);
        return ViewWindowProc(hwnd, msg, mp1, mp2);
    }
    case WM_HIT_TEST:
        // The title bar test comes last because it has to query windows; design mode and the two
        // properties rule out other forms first.
        if (!form->design_mode && Property(form, kPropMovedByBody) != 0 &&
            Property(form, kPropBorderStyle) != 0 && OnTitleBar(form, mp2)) {
            return 1;
        }
        return ViewWindowProc(hwnd, msg, mp1, mp2);
    case WM_MOUSE_ACTIVATE:
        return FormActivation(hwnd, form, mp1, mp2);
    default:
        return ViewWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace desktop
