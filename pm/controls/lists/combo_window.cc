#include "pm/controls/lists/combo_window.h"

#include "common/property_numbers.h"
#include "engine/editing/window_record.h"
#include "pm/controls/common_control_proc.h"
#include "pm/controls/common_control_proc_internal.h"
#include "pm/controls/design_mode.h"
#include "pm/controls/native_control_proc.h"
#include "pm/controls/view_window_proc.h"
#include "pm/frontend/host_windows.h"
#include "pm/frontend/windows/colors.h"
#include "pm/frontend/windows/paint_context.h"
#include "pm/frontend/windows/window_classes.h"
#include "pm/frontend/windows/window_geometry.h"
#include "pm/frontend/windows/window_tree.h"
#include "pm/objects/forms/default_button.h"
#include "pm/objects/object_property.h"
#include "pm/objects/object_tree.h"
#include "pm/objects/windows/control_fonts.h"
#include "pm/objects/windows/control_layout.h"
#include "pm/objects/windows/object_colours.h"
#include "pm/objects/windows/object_fonts.h"
#include "pm/objects/windows/object_window_ops.h"
#include "winsys/input.h"
#include "winsys/window.h"

namespace {

constexpr int32_t kListAlwaysShown = 1;
constexpr int32_t kFocusToText = 3;
constexpr int32_t kFrameGrowth = 2;

WindowRecord* Part(const WindowRecord* combo, int index) {
    return ObjectIfAlive(combo->combo_parts[index]);
}
WindowRecord* ButtonPart(const WindowRecord* combo) { return Part(combo, 0); }
WindowRecord* ListPart(const WindowRecord* combo) { return Part(combo, 1); }
WindowRecord* TextPart(const WindowRecord* combo) { return Part(combo, 2); }

void RebuildListGeometry(WindowRecord* list) {
    if (list->client_handle == 0) return;
    LayoutEditorViewWindow(pm::Hwnd(list->client_handle));
    pm::InvalidateRect(pm::Hwnd(list->client_handle), nullptr, true);
}

void FocusText(const WindowRecord* combo) {
    WindowRecord* text = TextPart(combo);
    if (text == nullptr || text->client_handle == 0) return;
    const pm::Hwnd window = pm::Hwnd(text->client_handle);
    if (pm::QueryFocus() != window) pm::SetFocus(window);
}

// Two hollow rectangles round the text part: the light one a pixel inside, the frame-coloured
// one over it.
void DrawSunkenFrame(PaintContext* c, const WindowRecord* combo) {
    const WindowRecord* text = TextPart(combo);
    TopDownRect r;
    if (text == nullptr || text->frame_handle == 0 ||
        !GetWindowRectInParent(pm::Hwnd(text->frame_handle), &r)) {
        return;
    }
    r = {r.left - kFrameGrowth, r.top - kFrameGrowth, r.right + kFrameGrowth,
         r.bottom + kFrameGrowth};
    const bool list_shown = Property(combo, kPropStyle) == kListAlwaysShown;
    BrushRecord hollow;
    const BrushRecord old_brush = SelectBrushRecord(c, *MakeSystemColorBrush(&hollow, 5));
    PenRecord pen;
    const PenRecord old_pen =
        SelectPenRecord(c, *MakePen(&pen, kPenSolid, 1, GetSysColorRef(pm::SYSCLR_BUTTONLIGHT)));
    if (list_shown) {
        DrawRectangle(c, r.left + 1, r.top + 1, r.right, r.bottom - 1);
    } else {
        DrawRectangle(c, r.left + 1, r.top + 1, r.right - 1, r.bottom);
    }
    SelectPenRecord(c, *MakePen(&pen, kPenSolid, 1, GetSysColorRef(pm::SYSCLR_WINDOWFRAME)));
    DrawRectangle(c, r.left, r.top, r.right - 1, r.bottom - 1);
    SelectPenRecord(c, old_pen);
    SelectBrushRecord(c, old_brush);
}

void PaintCombo(pm::Hwnd hwnd, WindowRecord* combo) {
    ControlProcState& s = ControlProcGlobals();
    pm::Rect update;
    pm::QueryUpdateRect(hwnd, &update);
    pm::InvalidateRect(hwnd, &update, true);
    const bool design = combo->design_mode && !s.design_paint_running;
    const int32_t id = combo->id;
    if (design) UpdateWindowTree(combo, combo);
    if ((combo = ObjectIfAlive(id)) == nullptr) return;
    PaintContext c;
    pm::Rect bottom_up;
    if (BeginPaintPS(&c, hwnd, &bottom_up) == 0) return;
    BrushRecord brush;
    FillRectWithBrush(&c, {bottom_up.left, bottom_up.bottom, bottom_up.right, bottom_up.top},
                      *MakeSolidBrush(&brush, GetDialogColor(combo->parent != nullptr ? combo->parent
                                                                                      : combo,
                                                             kPropBackground)));
    DrawSunkenFrame(&c, combo);
    EndPaintPS(&c, hwnd);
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
pm::MResult Relayout(WindowRecord* combo) {
    LayoutGuard guard(combo);
    if (!guard.entered()) return 0;
    const int32_t id = combo->id;
    const uint8_t modified = SubtreeModified(combo) ? 1 : 0;
    WindowRecord* text = TextPart(combo);
    WindowRecord* list = ListPart(combo);
    if (text != nullptr) CopyComboFont(text, combo);
    if (list != nullptr) CopyComboFont(list, combo);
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

pm::MResult ComboWindowProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    if (msg == pm::WM_CREATE) {
        AdoptCreatedObject(hwnd, mp1);
        return ViewWindowProc(hwnd, msg, mp1, mp2);
    }
    WindowRecord* combo = WindowObjectFromHwnd(hwnd);
    if (combo == nullptr) return ViewWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case pm::WM_ENABLE:
        if (WindowRecord* text = TextPart(combo); text != nullptr && text->client_handle != 0) {
            pm::InvalidateRect(pm::Hwnd(text->client_handle), nullptr, false);
        }
        return 0;
    case pm::WM_MOVE:
    case pm::WM_SIZE: {
        const WindowRecord* list = ListPart(combo);
        if (list == nullptr || list->frame_handle == 0) return 0;
        break;
    }
    case pm::WM_PAINT:
        if (PaintingSuppressed()) break;
        PaintCombo(hwnd, combo);
        return 0;
    case WM_MOUSE_ACTIVATE:
        FocusText(combo);
        if (pm::LowWord(mp2) <= 1) return kFocusToText;
        return DefaultWindowProc(hwnd, msg, mp1, mp2);
    case WM_FOCUS_GAINED: {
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
