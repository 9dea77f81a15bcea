/*
 * Runs the outer window of a combo box and sends every message it does not finish itself to
 * ViewWindowProc. The window finds its record through WindowObjectFromHwnd and the three parts
 * through the ids in combo_parts, so a part that is gone reads as null and is skipped. Focus and
 * mouse activation are turned over to the text part, painting fills the background and frames the
 * text part, and WM_OBJECT_LAYOUT gives the parts the combo's font and places them again. Calls
 * that can run other window procedures are followed by a fresh lookup by id where the record is
 * still needed.
 */
#include "desktop/controls/lists/combo_window.h"

#include "common/property_numbers.h"
#include "desktop/controls/common_control_proc.h"
#include "desktop/controls/common_control_proc_internal.h"
#include "desktop/controls/design_mode.h"
#include "desktop/controls/native_control_proc.h"
#include "desktop/controls/view_window_proc.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/windows/colors.h"
#include "desktop/frontend/windows/paint_context.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "desktop/frontend/windows/window_tree.h"
#include "desktop/objects/forms/default_button.h"
#include "desktop/objects/object_property.h"
#include "desktop/objects/object_tree.h"
#include "desktop/objects/windows/control_fonts.h"
#include "desktop/objects/windows/control_layout.h"
#include "desktop/objects/windows/object_colors.h"
#include "desktop/objects/windows/object_fonts.h"
#include "desktop/objects/windows/object_window_ops.h"
#include "engine/editing/window_record.h"
#include "winsys/core/input.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// The value of kPropStyle for a list that stays open: Relayout then leaves the button alone, and
// the frame's light rectangle is shaped differently.
constexpr int32_t kListAlwaysShown = 1;
// The answer to WM_MOUSE_ACTIVATE once FocusText has placed the focus.
constexpr int32_t kFocusToText = 3;
constexpr int32_t kFrameGrowth = 2;

// The index is fixed by position: 0 is the button, 1 the list, 2 the text. The result may be null
// at any time, so callers test it before use.
WindowRecord* Part(const WindowRecord* combo, int index) {
    return ObjectIfAlive(combo->combo_parts[index]);
}
WindowRecord* ButtonPart(const WindowRecord* combo) { return Part(combo, 0); }
WindowRecord* ListPart(const WindowRecord* combo) { return Part(combo, 1); }
WindowRecord* TextPart(const WindowRecord* combo) { return Part(combo, 2); }

void RebuildListGeometry(WindowRecord* list) {
    if (list->client_handle == 0) return;
    LayoutEditorViewWindow(winsys::Hwnd(list->client_handle));
    winsys::InvalidateRect(winsys::Hwnd(list->client_handle), nullptr, true);
}

// Sets the focus only when it is elsewhere, so that a text part which already has it gets no
// needless focus messages. A part without a window is left alone.
void FocusText(const WindowRecord* combo) {
    WindowRecord* text = TextPart(combo);
    if (text == nullptr || text->client_handle == 0) return;
    const winsys::Hwnd window = winsys::Hwnd(text->client_handle);
    if (winsys::QueryFocus() != window) winsys::SetFocus(window);
}

// Two hollow rectangles round the text part: the light one a pixel inside, the frame-colored
// one over it.
void DrawSunkenFrame(PaintContext* c, const WindowRecord* combo) {
    const WindowRecord* text = TextPart(combo);
    TopDownRect r;
    if (text == nullptr || text->frame_handle == 0 ||
        !GetWindowRectInParent(winsys::Hwnd(text->frame_handle), &r)) {
        return;
    }
    // With a growth of 2, a text part at (10, 10)-(110, 30) gives (8, 8)-(112, 32). The light
    // rectangle is then (9, 9)-(111, 32) for a drop-down list or (9, 9)-(112, 31) for a list
    // always shown, and the frame-colored one is (8, 8)-(111, 31).
    r = {r.left - kFrameGrowth, r.top - kFrameGrowth, r.right + kFrameGrowth,
         r.bottom + kFrameGrowth};
    const bool list_shown = Property(combo, kPropStyle) == kListAlwaysShown;
    BrushRecord hollow;
    const BrushRecord old_brush = SelectBrushRecord(c, *MakeSystemColorBrush(&hollow, 5));
    PenRecord pen;
    const PenRecord old_pen = SelectPenRecord(
        c, *MakePen(&pen, kPenSolid, 1, GetSysColorRef(winsys::SYSCLR_BUTTONLIGHT)));
    if (list_shown) {
        DrawRectangle(c, r.left + 1, r.top + 1, r.right, r.bottom - 1);
    } else {
        DrawRectangle(c, r.left + 1, r.top + 1, r.right - 1, r.bottom);
    }
    // The pen returned here is the light one, so it is dropped; old_pen already holds the one to
    // restore.
    SelectPenRecord(c, *MakePen(&pen, kPenSolid, 1, GetSysColorRef(winsys::SYSCLR_WINDOWFRAME)));
    DrawRectangle(c, r.left, r.top, r.right - 1, r.bottom - 1);
    // The caller goes on using the context after this function, while pen and hollow end with it,
    // so the pen and brush found on entry go back in.
    SelectPenRecord(c, old_pen);
    SelectBrushRecord(c, old_brush);
}

void PaintCombo(winsys::Hwnd hwnd, WindowRecord* combo) {
    ControlProcState& s = ControlProcGlobals();
    winsys::Rect update;
    winsys::QueryUpdateRect(hwnd, &update);
    winsys::InvalidateRect(hwnd, &update, true);
    // Decided once, before other windows are updated, so that the tree update before painting and
    // the selection handles after it go together.
    const bool design = combo->design_mode && !s.design_paint_running;
    const int32_t id = combo->id;
    if (design) UpdateWindowTree(combo, combo);
    // Updating the tree can run other window procedures, so the record is taken again by the id
    // saved above.
    if ((combo = ObjectIfAlive(id)) == nullptr) return;
    PaintContext c;
    winsys::Rect bottom_up;
    if (BeginPaintPS(&c, hwnd, &bottom_up) == 0) return;
    BrushRecord brush;
    FillRectWithBrush(&c, {bottom_up.left, bottom_up.bottom, bottom_up.right, bottom_up.top},
                      *MakeSolidBrush(&brush, GetDialogColor(combo->parent != nullptr ? combo->parent
                                                                                      : combo,
                                                             kPropBackground)));
    DrawSunkenFrame(&c, combo);
    EndPaintPS(&c, hwnd);
    // The handles come after EndPaintPS, when the background and the frame are already on the
    // window and can no longer cover them.
    if (design) DrawSelectionHandles(FindObjectForm(combo));
}

bool SubtreeModified(WindowRecord* combo) {
    if (combo->modified) return true;
    for (int i = 0; i < 3; ++i) {
        if (WindowRecord* part = Part(combo, i); part != nullptr && part->modified) return true;
    }
    return false;
}

// The parts take the combo box's font and are placed again.
winsys::MResult Relayout(WindowRecord* combo) {
    LayoutGuard guard(combo);
    if (!guard.entered()) return 0;
    const int32_t id = combo->id;
    // Taken before anything changes, because the steps below may mark the parts as modified.
    // SetTreeModified at the end gets this one value for the whole combo, so a single modified
    // part is enough to make it 1.
    const uint8_t modified = SubtreeModified(combo) ? 1 : 0;
    WindowRecord* text = TextPart(combo);
    WindowRecord* list = ListPart(combo);
    if (text != nullptr) CopyComboFont(text, combo);
    if (list != nullptr) CopyComboFont(list, combo);
    // Invalidated while the combo still has its old place, before the moves below.
    if (combo->design_mode && combo->design_selected) InvalidateSelectionFrame(combo);
    if (text != nullptr) {
        MoveObjectWindow(text);
        ApplyObjectFont(text);
        RepaintObject(text);
    }
    if ((list = ListPart(combo)) != nullptr) {
        MoveObjectWindow(list);
        RebuildListGeometry(list);
        RepaintObject(list);
    }
    // The moves and repaints above reach other windows, so the combo is looked up again before it
    // is laid out.
    if ((combo = ObjectIfAlive(id)) == nullptr) return 0;
    LayoutComboParts(combo);
    MoveObjectWindow(combo);
    if (Property(combo, kPropStyle) != kListAlwaysShown) {
        if (WindowRecord* button = ButtonPart(combo)) MoveObjectWindow(button);
    }
    SetTreeModified(combo, modified);
    return 0;
}

}  // namespace

// Messages answered with a return here never reach the view level; those that break out of the
// switch do.
winsys::MResult ComboWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                winsys::MParam mp2) {
    // Comes before the lookup below: the window has no object until AdoptCreatedObject ties the
    // record from mp1 to it.
    if (msg == winsys::WM_CREATE) {
        AdoptCreatedObject(hwnd, mp1);
        return ViewWindowProc(hwnd, msg, mp1, mp2);
    }
    WindowRecord* combo = WindowObjectFromHwnd(hwnd);
    if (combo == nullptr) return ViewWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case winsys::WM_ENABLE:
        if (WindowRecord* text = TextPart(combo); text != nullptr && text->client_handle != 0) {
            winsys::InvalidateRect(winsys::Hwnd(text->client_handle), nullptr, false);
        }
        return 0;
    case winsys::WM_MOVE:
    case winsys::WM_SIZE: {
        // Until the list part has its frame window the combo is still incomplete, so moves and
        // size changes are swallowed instead of reaching the view level.
        const WindowRecord* list = ListPart(combo);
        if (list == nullptr || list->frame_handle == 0) return 0;
        break;
    }
    case winsys::WM_PAINT:
        if (PaintingSuppressed()) break;
        PaintCombo(hwnd, combo);
        return 0;
    case WM_MOUSE_ACTIVATE:
        FocusText(combo);
        // The low word of mp2 selects the answer: 0 and 1 give kFocusToText, any higher code goes
        // to the default procedure. The text part has been offered the focus in both cases.
        if (winsys::LowWord(mp2) <= 1) return kFocusToText;
        return DefaultWindowProc(hwnd, msg, mp1, mp2);
    case WM_FOCUS_GAINED: {
        // UpdateDefaultButton may run code that ends the combo, so the id is saved first and the
        // focus moves on only if the record is still there.
        const int32_t id = combo->id;
        if (!combo->design_mode) {
            if (WindowRecord* text = TextPart(combo)) UpdateDefaultButton(text);
        }
        if ((combo = ObjectIfAlive(id)) != nullptr) FocusText(combo);
        return 0;
    }
    case WM_OBJECT_LAYOUT:
        return Relayout(combo);
    default:
        break;
    }
    return ViewWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace desktop
