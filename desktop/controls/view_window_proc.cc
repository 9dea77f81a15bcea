/*
 * Gives control windows the behaviour of a view: creating its screen record, painting it, and
 * deciding what a click does to the focus. Creation ties object and window together and sizes the
 * screen from ViewGeometryInputs; painting relies on that screen and falls back to the common
 * procedure when there is none. The list windows share a single color entry, so its colors are set
 * again for the window at hand before its rows are built or painted. Messages not answered here go
 * to CommonControlWindowProc along with the caller's `next` procedure.
 */
#include "desktop/controls/view_window_proc.h"

#include <algorithm>

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/controls/common_control_proc.h"
#include "desktop/controls/list_window_screen.h"
#include "desktop/frontend/fonts/editor_font_set.h"
#include "desktop/frontend/fonts/font_table.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/program_termination.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/frontend/windows/window_tree.h"
#include "desktop/objects/object_property.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/windows/control_fonts.h"
#include "desktop/objects/windows/control_layout.h"
#include "desktop/objects/windows/object_colors.h"
#include "desktop/objects/windows/object_fonts.h"
#include "engine/display/painting/compare_paint.h"
#include "engine/display/screen/color_pool.h"
#include "engine/display/screen/edit_screen.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/settings/default_options.h"
#include "engine/editing/window_record.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr int32_t kEditorStyle = 3;
constexpr int32_t kGuideColumnOption = 3;
constexpr int32_t kRowFrameOption = 15;
constexpr uint32_t kNoInitialRepaint = 0x1;

// Answers of the mouse-activation request.
constexpr winsys::MResult kActivateClick = 1;
constexpr winsys::MResult kActivateAndPass = 4;

// The list windows' colors: `slot` is their one color entry, 0 until made (or when the pool
// had none).
struct ListWindowColors {
    int32_t slot = 0;
};
ListWindowColors g_list_colors;

// Separates the two kinds of view: editor style uses the editor's fonts and colors, any other
// style the list geometry and the shared color entry.
bool IsEditorStyle(const WindowRecord* object) {
    return Property(object, kPropListStyle) == kEditorStyle;
}

// The objects whose clicks this level answers: list boxes (with combo lists), editor controls
// and trees. The other classes keep the common procedure's activation (pictures, gauges and
// spins never take the focus; a form brings back its own focus control).
bool IsViewObject(const WindowRecord* object) {
    return object->object_type == kTypeList || object->object_type == kTypeEditorControl ||
           object->object_type == kTypeTree;
}

// Does nothing when the window already has the focus, so no needless focus change is set off.
void TakeFocus(winsys::Hwnd hwnd) {
    if (winsys::QueryFocus() != hwnd) winsys::SetFocus(hwnd);
}

winsys::MResult CreateView(winsys::WindowProc next, winsys::Hwnd hwnd, winsys::MParam mp1,
                           winsys::MParam mp2) {
    auto* object =
        const_cast<WindowRecord*>(static_cast<const WindowRecord*>(g_window_creation.data));
    // The window carries no object until its screen is ready. Messages that come in meanwhile
    // therefore do not reach a half-made view through the window; the id is set near the end.
    SetWindowObjectId(hwnd, nullptr);
    // A window created without an object is left wholly to the common procedure; one that has an
    // object does not get the common WM_CREATE handling from here.
    if (object == nullptr) return CommonControlWindowProc(next, hwnd, winsys::WM_CREATE, mp1, mp2);
    object->frame_handle = uint32_t(FrameOfClient(hwnd));
    object->client_handle = uint32_t(hwnd);
    if (object->current_view != nullptr) {
        if (!AttachListScreen(object, uint32_t(hwnd), ViewGeometryInputs(object))) {
            return winsys::MResult(-1);
        }
        EditScreen* screen = object->edit_screen;
        if (IsEditorStyle(object)) {
            FontKey key;
            BuildObjectFontKey(object, &key);
            // The screen was attached before the editor fonts were set up, so its geometry is
            // worked out a second time with the font indexes that now hold.
            if (SetupEditorWindowFonts(object, key) != nullptr) {
                SetupEditScreenGeometry(screen, ViewGeometryInputs(object));
            }
            SetGuideLineColumn(screen, QueryDefaultOption(kGuideColumnOption));
        }
        // Copied only after the geometry is final, so that the object's rows and columns agree
        // with its screen.
        object->text_rows = screen->visible_rows;
        object->text_columns = screen->visible_columns;
        MarkViewRefresh(object->current_view, 0x103f);
    }
    SetWindowObjectId(hwnd, object);
    if (!(object->window_flags & kNoInitialRepaint)) InvalidateWindowObject(object);
    return 0;
}

winsys::MResult PaintView(winsys::WindowProc next, winsys::Hwnd hwnd, winsys::MParam mp1,
                          winsys::MParam mp2) {
    WindowRecord* object = WindowObjectFromHwnd(hwnd);
    if (object == nullptr) return DefaultWindowProc(hwnd, winsys::WM_PAINT, mp1, mp2);
    // Cleared before the early returns below, so later repaint requests are not held back by a
    // paint that drew nothing.
    object->repaint_pending = 0;
    if (IsTerminating()) return DefaultWindowProc(hwnd, winsys::WM_PAINT, mp1, mp2);
    if (object->current_view == nullptr || object->edit_screen == nullptr) {
        return CommonControlWindowProc(next, hwnd, winsys::WM_PAINT, mp1, mp2);
    }
    // The entry still holds the colors of whichever list was prepared last. Without this call two
    // lists with different colors would be painted alike.
    if (!IsEditorStyle(object)) PrepareListColorSlot(object);
    PaintEditorWindow(hwnd, false);
    // In design mode the common procedure paints as well, after the view's own content.
    if (object->design_mode) return CommonControlWindowProc(next, hwnd, winsys::WM_PAINT, mp1, mp2);
    return 0;
}

// The pointer position in the window (bottom-up), for a click handed on.
winsys::MParam PointerParam(winsys::Hwnd hwnd) {
    winsys::Point p = winsys::QueryPointerPos();
    winsys::MapWindowPoints(winsys::kDesktop, hwnd, &p, 1);
    // Each coordinate is cut to 16 bits, so one left of or below the window wraps: -3 is packed as
    // 65533 and has to be read back as a signed word.
    return winsys::MakeParam(uint16_t(p.x), uint16_t(p.y));
}

winsys::MResult ViewMouseActivation(winsys::WindowProc next, winsys::Hwnd hwnd,
                                    WindowRecord* object, winsys::MParam mp1, winsys::MParam mp2) {
    const auto pass = [&] { return CommonControlWindowProc(next, hwnd, WM_MOUSE_ACTIVATE, mp1, mp2); };
    const uint16_t hit = winsys::LowWord(mp2);
    // Trees and list boxes not in editor style. Editor controls and editor-style lists are
    // excluded and take the longer path in the client case.
    const bool plain_list = (object->object_type == kTypeList && !IsEditorStyle(object)) ||
                            object->object_type == kTypeTree;
    switch (hit) {
    case 0:
        if (winsys::QueryFocus() == hwnd) return pass();
        winsys::SetFocus(hwnd);
        return kActivateAndPass;
    case kHitClient:
        // These windows take the focus themselves and answer kActivateClick; the object's own
        // activation answer is not consulted for them.
        if (plain_list || object->design_mode) {
            TakeFocus(hwnd);
            return kActivateClick;
        }
        if (winsys::QueryFocus() == hwnd) return pass();
        winsys::SetFocus(hwnd);
        // The object's own answer (property 201) when it shows a view and set one.
        if (object->current_view != nullptr && object->mouse_activation != 0) {
            return object->mouse_activation;
        }
        return kActivateAndPass;
    case kHitHorzScroll:
    case kHitVertScroll:
        TakeFocus(hwnd);
        if (!object->design_mode) return kActivateClick;
        // In design mode a click on a scroll bar stands for a press on the control itself. It is
        // posted, not sent, so it is handled only after this request has been answered.
        winsys::PostMsg(hwnd, winsys::WM_BUTTON1DOWN, PointerParam(hwnd), 0);
        return kActivateAndPass;
    default:
        return pass();
    }
}

}  // namespace

GeometryInputs ViewGeometryInputs(const WindowRecord* object) {
    const bool editor_view = IsEditorStyle(object);
    GeometryInputs in;
    in.text_margin = object->left_margin_pixels;
    // A negative index, meaning no font was found, becomes font 0; the row font is treated the
    // same way.
    in.font = std::max(0, GetObjectFontIndex(object));
    in.row_font = std::max(0, GetEditorControlBoldFontIndex(object));
    in.list_picture = Property(object, kPropPicture);
    in.design_size = Property(object, kPropDesignSize);
    in.indent_step = Property(object, kPropIndentStep);
    in.spacing = Property(object, kPropRowSpacing);
    // The reverse of the editor style: 1 for list rows, 0 for an editor view.
    in.list_mode = editor_view ? 0 : 1;
    in.frame_option = QueryDefaultOption(kRowFrameOption) != 0;
    return in;
}

int32_t PrepareListColorSlot(const WindowRecord* object) {
    // The kept entry is checked on every call and replaced if the pool no longer knows it. A
    // failed allocation is stored as 0, so the next call tries again.
    if (g_list_colors.slot <= 0 || !IsValidColorIndex(g_list_colors.slot)) {
        g_list_colors.slot = std::max(AllocColorIndex(), 0);
    }
    if (g_list_colors.slot > 0) {
        // Runs on every call, not only when the entry is made, because the entry passes from one
        // list window to the next.
        SetColorEntry(g_list_colors.slot, int32_t(GetObjectColor(object, kPropForeground)),
                      int32_t(GetObjectColor(object, kPropBackground)), 0);
    }
    return g_list_colors.slot;
}

uint8_t ListRowColor(WindowRecord* window) {
    if (window == nullptr || window->object_type != kTypeList || IsEditorStyle(window)) {
        return kColorText;
    }
    const int32_t slot = PrepareListColorSlot(window);
    // Row images keep color indexes in a byte; without a slot that fits, the text color.
    return slot > 0 && slot <= UINT8_MAX ? uint8_t(slot) : kColorText;
}

// Only the view objects get their own mouse activation; for other types, or a window without an
// object, the request falls through to the common procedure. The re-layout request ends here and
// never reaches `next`.
winsys::MResult ViewWindowProc(winsys::WindowProc next, winsys::Hwnd hwnd, uint32_t msg,
                               winsys::MParam mp1, winsys::MParam mp2) {
    switch (msg) {
    case winsys::WM_CREATE:
        return CreateView(next, hwnd, mp1, mp2);
    case winsys::WM_PAINT:
        return PaintView(next, hwnd, mp1, mp2);
    case WM_MOUSE_ACTIVATE:
        if (WindowRecord* object = WindowObjectFromHwnd(hwnd); object != nullptr && IsViewObject(object)) {
            return ViewMouseActivation(next, hwnd, object, mp1, mp2);
        }
        break;
    case WM_RELAYOUT_OBJECT:
        LayoutEditorViewWindow(hwnd);
        return 0;
    default:
        break;
    }
    return CommonControlWindowProc(next, hwnd, msg, mp1, mp2);
}

winsys::MResult ViewWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                               winsys::MParam mp2) {
    return ViewWindowProc(&DefaultWindowProc, hwnd, msg, mp1, mp2);
}

}  // namespace desktop
