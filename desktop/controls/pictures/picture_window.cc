/*
 * Paints and sizes picture windows and handles their messages. PictureWindowProc ties the window
 * to its object on creation, then sends painting, activation and layout to the functions here and
 * passes other messages to ViewWindowProc. Painting first gathers the object's properties into a
 * PictureLook, then draws either a button face, one cell of a strip, or a plain background with
 * docking decorations. Painting and resizing can run other code, so the object is looked up again
 * by its id afterwards.
 */
#include "desktop/controls/pictures/picture_window.h"

#include <algorithm>

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/controls/common_control_proc.h"
#include "desktop/controls/common_control_proc_internal.h"
#include "desktop/controls/design_mode.h"
#include "desktop/controls/forms/frame_decorations.h"
#include "desktop/controls/native_control_proc.h"
#include "desktop/controls/pictures/drawing_helpers.h"
#include "desktop/controls/pictures/picture_entry_bitmaps.h"
#include "desktop/controls/pictures/picture_record.h"
#include "desktop/controls/view_window_proc.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/windows/colors.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/frontend/windows/window_object_geometry.h"
#include "desktop/frontend/windows/window_tree.h"
#include "desktop/objects/object_property.h"
#include "desktop/objects/object_roles.h"
#include "desktop/objects/object_tree.h"
#include "desktop/objects/windows/auto_size.h"
#include "desktop/objects/windows/object_colors.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "desktop/objects/windows/windowless_objects.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "winsys/core/input.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr int32_t kPictureButton = 1;
constexpr int32_t kMostCells = 200;
constexpr int32_t kButtonInnerColor = 0xCCCCCC;
constexpr int32_t kVerticalSplitter = 7;
constexpr int32_t kHorizontalSplitter = 8;
constexpr uint8_t kGripFlag = 0x2;
constexpr int32_t kGripThickness = 3;
constexpr int32_t kFocusToText = 3;

void FillWith(PaintContext* c, const TopDownRect& r, uint32_t color) {
    BrushRecord brush;
    FillRectWithBrush(c, r, *MakeSolidBrush(&brush, color));
}

// An object without a parent supplies its own background color.
uint32_t ParentBackground(const WindowRecord* object) {
    return GetDialogColor(object->parent != nullptr ? object->parent : object, kPropBackground);
}

// Only the size of the window is used; the result always starts at 0, 0, as the drawing functions
// expect window coordinates.
TopDownRect WindowRect(winsys::Hwnd window) {
    winsys::Rect r;
    winsys::QueryWindowRect(window, &r);
    return {0, 0, r.Width(), r.Height()};
}

void DrawPictureButton(PaintContext* c, WindowRecord* object, winsys::Hwnd window,
                       const PictureLook& look) {
    const TopDownRect r = WindowRect(window);
    Draw3DFrameOfWindow(c, window, kBorderStyleRaised);
    // The raised frame takes 2 pixels on each side; the fill and the greying both stay inside it.
    const TopDownRect inner{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    FillWith(c, inner, kButtonInnerColor);
    const PictureRecord& p = *look.picture;
    // Doubles as the pixel offset that moves the picture right and down while the button is
    // pressed.
    const int32_t pressed = Property(object, kPropValue) != 0 ? 1 : 0;
    if (look.stretch) {
        BitBltRect(c, p.bitmap, 2 + pressed, 2 + pressed, r.right - 3, r.bottom - 3, 0, 0,
                   p.width, p.height, 0);
    } else {
        // Centres the picture but never starts it on the frame. A 16-pixel picture in a 24-pixel
        // window starts at 4, or 5 when pressed; one wider than the window starts at 2 or 3.
        const int32_t x = std::max(2, (r.right - p.width) / 2) + pressed;
        const int32_t y = std::max(2, (r.bottom - p.height) / 2) + pressed;
        BitBltRect(c, p.bitmap, x, y, p.width, p.height, 0, 0, p.width, p.height, 0);
    }
    // Drawn after the picture so that the pressed edges lie over it: light down the right side,
    // the frame color along the left and top.
    if (pressed) {
        DrawLineInColor(c, r.right - 2, 2, 1, r.bottom - 4,
                        GetSysColorRef(winsys::SYSCLR_BUTTONLIGHT));
        const uint32_t frame = GetSysColorRef(winsys::SYSCLR_WINDOWFRAME);
        DrawLineInColor(c, 1, 1, 1, r.bottom - 2, frame);
        DrawLineInColor(c, 1, 1, r.right - 2, 1, frame);
    }
    if (Property(object, kPropEnabled) == 0) CoverWithHalftone(c, inner, 0xFFFFFF);
}

void DrawPictureStrip(PaintContext* c, WindowRecord* object, winsys::Hwnd window,
                      const PictureLook& look) {
    const PictureRecord& p = *look.picture;
    // Whole-number division: a 100-pixel bitmap with 3 cells has cells of 33 pixels, and its last
    // column is never shown. look.cells must not be 0, which LookOf ensures.
    const int32_t cell_width = p.width / look.cells;
    const int32_t cell = PictureCellOf(Property(object, kPropValue), look.cells);
    const TopDownRect r = WindowRect(window);
    // Stretching scales the one cell to the whole window; otherwise the cell is drawn in its own
    // size from the top left corner.
    const int32_t width = look.stretch ? r.right : cell_width;
    const int32_t height = look.stretch ? r.bottom : p.height;
    BitBltRect(c, p.bitmap, 0, 0, width, height, cell * cell_width, 0, cell_width, p.height, 0);
}

// Three-pixel bars with all four 3-D edges, across the docking direction.
void DrawGrip(PaintContext* c, const TopDownRect& r, int32_t side) {
    const uint32_t light = GetSysColorRef(winsys::SYSCLR_BUTTONLIGHT);
    const uint32_t dark = GetSysColorRef(winsys::SYSCLR_BUTTONDARK);
    const bool horizontal = side == 1 || side == 3;
    // With a thickness of 3 the bars cover pixels 2 to 4 and 6 to 8, leaving one pixel free
    // between them.
    for (const int32_t offset : {2, 6}) {
        if (horizontal) {
            DrawEdges(c, r.left + 2, r.top + offset, r.right - r.left - 4, kGripThickness, light,
                      dark, kEdgeAll);
        } else {
            DrawEdges(c, r.left + offset, r.top + 2, kGripThickness, r.bottom - r.top - 4, light,
                      dark, kEdgeAll);
        }
    }
}

void DrawFormDecorations(PaintContext* c, WindowRecord* form, winsys::Hwnd window) {
    if (form->object_type != kTypeForm || form->setting_byte_236 == 0) return;
    const int32_t side = form->embedded_slot;
    const TopDownRect r = WindowRect(window);
    // Any other slot value gets no border, yet the grip below depends on its flag alone.
    if (side >= 1 && side <= 4) {
        const uint32_t edges = DockedFormEdges(form, side);
        uint32_t flags = 0;
        // The dock bits and the drawing flags are separate sets of constants, so they are
        // translated one by one rather than passed through.
        if (edges & kDockEdgeLeft) flags |= kEdgeLeft;
        if (edges & kDockEdgeTop) flags |= kEdgeTop;
        if (edges & kDockEdgeRight) flags |= kEdgeRight;
        if (edges & kDockEdgeBottom) flags |= kEdgeBottom;
        DrawRectEdges(c, r, GetSysColorRef(winsys::SYSCLR_BUTTONLIGHT),
                      GetSysColorRef(winsys::SYSCLR_BUTTONDARK), flags);
    }
    if (form->setting_byte_236 & kGripFlag) DrawGrip(c, r, side);
}

PictureLook LookOf(WindowRecord* object) {
    PictureLook look;
    look.style = Property(object, kPropStyle);
    look.auto_size = Property(object, kPropAutoSize) != 0;
    look.stretch = Property(object, kPropStretch) != 0;
    const int32_t cells = Property(object, kPropCellCount);
    // A count outside 1 to 200 falls back to a single cell instead of being limited: 250 gives 1,
    // not 200. A picture button has one cell whatever its count says.
    look.cells = cells >= 1 && cells <= kMostCells && look.style != kPictureButton ? cells : 1;
    const int32_t picture = Property(object, kPropPicture);
    if (picture != 0) {
        // The record stays owned by the entry's cache, so the look only borrows it and must not
        // free it.
        if (Interpreter* in = PictureInterpreter()) look.picture = LoadPictureBitmap(*in, picture);
    }
    return look;
}

void PaintPicture(winsys::Hwnd hwnd, WindowRecord* object) {
    ControlProcState& s = ControlProcGlobals();
    // Child windows under the update area (an embedded form's controls) paint again after it.
    winsys::Rect invalid;
    // The update area has to be read before painting begins, because beginning to paint validates
    // it.
    winsys::QueryUpdateRect(hwnd, &invalid);
    winsys::InvalidateRect(hwnd, &invalid, true);
    PaintContext c;
    winsys::Rect bottom_up;
    if (BeginPaintPS(&c, hwnd, &bottom_up) == 0) {
        ViewWindowProc(hwnd, winsys::WM_PAINT, 0, 0);
        return;
    }
    const TopDownRect update{bottom_up.left, bottom_up.bottom, bottom_up.right, bottom_up.top};
    const PictureLook look = LookOf(object);
    const int32_t id = object->id;
    // The flag is shared by all controls. Paints set off by UpdateWindowTree find it set and skip
    // this step, so only the outermost paint updates the tree and draws the handles.
    const bool design = object->design_mode && !s.design_paint_running;
    if (design) {
        s.design_paint_running = true;
        UpdateWindowTree(object, object);
    }
    // Updating the tree may have run other code, so the object pointer is renewed from its id
    // before it is used.
    if ((object = ObjectIfAlive(id)) != nullptr) {
        // The windowless children come before the picture, which is then kept off their areas; the
        // other way round it would be painted and covered again.
        PaintWindowlessChildren(&c, object, update.left, update.top, update.right, update.bottom);
        DrawPictureWindow(&c, object, hwnd, update, look);
    }
    // Reached even when the object is gone, so that each successful begin has its matching end.
    EndPaintPS(&c, hwnd);
    if (design) {
        s.design_paint_running = false;
        // The handles come last, after the paint has ended, so that they lie on top of the
        // finished picture. The object may have gone during the drawing, hence another lookup.
        if ((object = ObjectIfAlive(id)) != nullptr) DrawSelectionHandles(FindObjectForm(object));
    }
}

bool IsComboButton(const WindowRecord* object, WindowRecord** combo) {
    *combo = ComboOfPart(object);
    // ComboOfPart can answer for other parts as well; only the part in slot 0 is the button.
    // *combo may be set even when the result is false.
    return *combo != nullptr && (*combo)->combo_parts[0] == object->id;
}

winsys::MResult Activation(winsys::Hwnd hwnd, WindowRecord* object, winsys::MParam mp1,
                           winsys::MParam mp2) {
    // Outside design mode a non-zero answer from the object settles the matter, before the combo
    // and common handling.
    if (!object->design_mode) {
        if (const int32_t answer = OwnActivationAnswer(object)) return answer;
    }
    const uint16_t hit = winsys::LowWord(mp2);
    WindowRecord* combo = nullptr;
    if (IsComboButton(object, &combo)) {
        if (hit > 1) return DefaultWindowProc(hwnd, WM_MOUSE_ACTIVATE, mp1, mp2);
        // A click on the combo's button moves the focus to the part in slot 2, if it still exists
        // and has a window, and not to the button itself.
        if (WindowRecord* text = ObjectIfAlive(combo->combo_parts[2])) {
            if (text->client_handle != 0) winsys::SetFocus(winsys::Hwnd(text->client_handle));
        }
        return kFocusToText;
    }
    // Hit values 0 and 1 go through the common control handling; higher ones get the default
    // answer directly.
    if (hit <= 1) return CommonControlWindowProc(&DefaultWindowProc, hwnd, WM_MOUSE_ACTIVATE, mp1, mp2);
    return DefaultWindowProc(hwnd, WM_MOUSE_ACTIVATE, mp1, mp2);
}

// The window fits its picture (a button is 4 pixels wider than it; a strip one cell plus the
// border); it keeps its place.
winsys::MResult AutoSize(WindowRecord* object) {
    // A stretched picture follows the window's size, so the window cannot follow the picture's as
    // well.
    if (Property(object, kPropAutoSize) == 0 || Property(object, kPropStretch) != 0) return 0;
    const PictureLook look = LookOf(object);
    if (look.picture == nullptr) return 0;
    // The guard lasts until the function returns; if it could not be entered, the window is left
    // as it is.
    LayoutGuard guard(object);
    if (!guard.entered()) return 0;
    // Kept and put back at the end, so that fitting the window to its picture does not change the
    // object's modified state.
    const uint8_t modified = object->modified;
    const int32_t id = object->id;
    const winsys::Hwnd frame = winsys::Hwnd(object->frame_handle);
    winsys::WindowPos pos;
    if (frame != 0 && winsys::QueryWindowPos(frame, &pos)) {
        // A button keeps this height, as only its width is fitted; a strip replaces both values.
        int32_t width = 0, height = pos.cy;
        if (look.style == kPictureButton) {
            width = look.picture->width + 4;
        } else {
            const bool border = Property(object, kPropBorderStyle) != 0;
            const int32_t bx = border ? QuerySystemMetric(kMetricBorderWidth) : 0;
            const int32_t by = border ? QuerySystemMetric(kMetricBorderHeight) : 0;
            // The border counts on both sides: a 64-pixel bitmap with 4 cells and a 1-pixel border
            // gives 16 + 2 = 18.
            width = look.picture->width / look.cells + 2 * bx;
            height = look.picture->height + 2 * by;
        }
        // Bottom-up: the top edge stays where it was.
        winsys::SetWindowPos(frame, 0, pos.x, pos.y + pos.cy - height, width, height,
                             winsys::SWP_MOVE | winsys::SWP_SIZE);
        winsys::InvalidateRect(frame, nullptr, true);
    }
    if ((object = ObjectIfAlive(id)) != nullptr) object->modified = modified;
    return 0;
}

}  // namespace

int32_t PictureCellOf(int32_t value, int32_t cells) {
    if (cells <= 1) return 0;
    // With 4 cells a value of -1 shows cell 0 and a value of 9 shows cell 3, so the source
    // rectangle stays within the bitmap.
    return std::clamp(value, 0, cells - 1);
}

void DrawPictureWindow(PaintContext* c, WindowRecord* object, winsys::Hwnd window,
                       const TopDownRect& update, const PictureLook& look) {
    if (look.picture == nullptr) {
        // Without a picture only the update area is filled, but the decorations are drawn for the
        // whole window.
        FillWith(c, update, ParentBackground(object));
        DrawFormDecorations(c, object, window);
        return;
    }
    // An auto-sized window gets no background fill here; the picture or button face is drawn
    // straight onto it.
    if (!look.auto_size) FillWith(c, update, ParentBackground(object));
    if (look.style == kPictureButton) {
        DrawPictureButton(c, object, window, look);
    } else {
        DrawPictureStrip(c, object, window, look);
    }
}

// Starts with all four edges and takes away those at the parent's start or against a splitter. A
// side outside 1 to 4 therefore keeps them all.
uint32_t DockedFormEdges(WindowRecord* form, int32_t side) {
    constexpr uint32_t kAll = kDockEdgeLeft | kDockEdgeTop | kDockEdgeRight | kDockEdgeBottom;
    const bool across = side == 1 || side == 3;  // docked along the top or bottom
    const bool along = side == 2 || side == 4;
    const int32_t x = Property(form, kPropLeft), y = Property(form, kPropTop);
    const int32_t w = Property(form, kPropWidth), h = Property(form, kPropHeight);
    uint32_t edges = kAll;
    if (across && x == 0) edges &= ~kDockEdgeLeft;
    if (along && y == 0) edges &= ~kDockEdgeTop;
    WindowRecord* parent = form->parent;
    if (parent == nullptr || parent->first_child == nullptr) return edges;
    // The siblings may form a ring, so the walk ends on coming back to the first child as well as
    // on null.
    WindowRecord* sibling = parent->first_child;
    do {
        if (sibling != form && sibling->object_type == kTypeImage) {
            const int32_t style = Property(sibling, kPropStyle);
            const int32_t sx = Property(sibling, kPropLeft), sy = Property(sibling, kPropTop);
            const int32_t sw = Property(sibling, kPropWidth), sh = Property(sibling, kPropHeight);
            if (across && style == kVerticalSplitter) {
                // The positions must match exactly: a splitter at 60 with width 40 ends at 100 and
                // drops the left edge of a form at 100. One that starts where the form ends drops
                // the right edge.
                if (sx + sw == x) {
                    edges &= ~kDockEdgeLeft;
                } else if (sx == x + w) {
                    edges &= ~kDockEdgeRight;
                }
            }
            if (along && style == kHorizontalSplitter) {
                // Above the form the splitter is expected to overlap it by one pixel. At 15 twips
                // per pixel, one at 0 with height 315 meets a form at 300.
                if (sy + sh - TwipsPerPixelY() == y) {
                    edges &= ~kDockEdgeTop;
                } else if (sy == y + h) {
                    edges &= ~kDockEdgeBottom;
                }
            }
        }
        sibling = sibling->sibling_next;
    } while (sibling != nullptr && sibling != parent->first_child);
    return edges;
}

winsys::MResult PictureWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                  winsys::MParam mp2) {
    if (msg == winsys::WM_CREATE) {
        // Must come first, since every later message finds its object through the window handle.
        AdoptCreatedObject(hwnd, mp1);
        return ViewWindowProc(hwnd, msg, mp1, mp2);
    }
    WindowRecord* object = WindowObjectFromHwnd(hwnd);
    // Messages that arrive while no object belongs to the window get the general handling only.
    if (object == nullptr) return ViewWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case winsys::WM_ENABLE:
        winsys::InvalidateRect(hwnd, nullptr, false);
        return 0;
    case winsys::WM_SIZE:
        // The whole window is repainted because centring, stretching and the edges depend on its
        // size; the message then still goes on to ViewWindowProc.
        winsys::InvalidateRect(hwnd, nullptr, false);
        break;
    case winsys::WM_PAINT:
        // While painting is suppressed the message is left to ViewWindowProc, and nothing is drawn
        // here.
        if (PaintingSuppressed()) break;
        PaintPicture(hwnd, object);
        return 0;
    case WM_MOUSE_ACTIVATE:
        return Activation(hwnd, object, mp1, mp2);
    case WM_OBJECT_LAYOUT:
        return AutoSize(object);
    default:
        break;
    }
    return ViewWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace desktop
