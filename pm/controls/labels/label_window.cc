#include "pm/controls/labels/label_window.h"

#include <algorithm>

#include "common/property_numbers.h"
#include "engine/editing/window_record.h"
#include "pm/controls/common_control_proc.h"
#include "pm/controls/common_control_proc_internal.h"
#include "pm/controls/forms/frame_decorations.h"
#include "pm/controls/labels/html_text_caption.h"
#include "pm/controls/labels/label_segments.h"
#include "pm/controls/native_control_proc.h"
#include "pm/controls/pictures/drawing_helpers.h"
#include "pm/controls/view_window_proc.h"
#include "pm/frontend/host_windows.h"
#include "pm/frontend/windows/window_classes.h"
#include "pm/frontend/windows/window_object_geometry.h"
#include "pm/objects/forms/object_destruction.h"
#include "pm/objects/object_property.h"
#include "pm/objects/object_roles.h"
#include "pm/objects/windows/auto_size.h"
#include "pm/objects/windows/control_layout.h"
#include "pm/objects/windows/object_colours.h"
#include "pm/objects/windows/object_coordinates.h"
#include "winsys/window.h"

namespace {

constexpr int32_t kBorderLine = 1;
constexpr int32_t kBorderRaised = 4;
// The caption keeps this much room (twips) from a border, plus a pixel or two.
constexpr int32_t kBorderMarginXTwips = 45;
constexpr int32_t kBorderMarginYTwips = 24;
constexpr int32_t kActivateAndDrop = 2;

bool IsEnabled(const WindowRecord* label) {
    if (Property(label, kPropEnabled) == 0) return false;
    const WindowRecord* combo = ComboOfPart(label);
    return combo == nullptr || Property(combo, kPropEnabled) != 0;
}

// The border (property 16) drawn round the window; answers the rectangle left for the text.
TopDownRect DrawBorder(PaintContext* c, pm::Hwnd hwnd, const WindowRecord* label,
                       TopDownRect text) {
    const int32_t border = Property(label, kPropBorderStyle);
    int32_t extra = 0;
    if (border == kBorderLine) {
        BrushRecord hollow;
        const BrushRecord old = SelectBrushRecord(c, *MakeSystemColorBrush(&hollow, 5));
        DrawRectangle(c, text.left, text.top, text.right, text.bottom);
        SelectBrushRecord(c, old);
        extra = 1;
    } else if (border == kBorderRaised) {
        Draw3DFrameOfWindow(c, hwnd, kBorderStyleRaised);
        extra = 2;
    } else {
        return text;
    }
    const int32_t dx = kBorderMarginXTwips / std::max(1, TwipsPerPixelX()) + extra;
    const int32_t dy = kBorderMarginYTwips / std::max(1, TwipsPerPixelY()) + extra;
    return {text.left + dx, text.top + dy, text.right - dx, text.bottom - dy};
}

void PaintLabel(pm::Hwnd hwnd, WindowRecord* label) {
    PaintContext c;
    pm::Rect update;
    if (BeginPaintPS(&c, hwnd, &update) == 0) {
        ViewWindowProc(hwnd, pm::WM_PAINT, 0, 0);
        return;
    }
    const uint32_t background = GetLabelColor(label, kPropBackground);
    BrushRecord brush;
    FillRectWithBrush(&c, {update.left, update.bottom, update.right, update.top},
                      *MakeSolidBrush(&brush, background));
    SelectLabelFont(label, &c);
    SetBackColorRef(&c, background);
    SetTextColorRef(&c, GetLabelColor(label, kPropForeground));
    if (HasLabelSegments(label)) {
        DrawLabelSegments(label, &c);  // the caption is not shown
    } else {
        pm::Rect window;
        pm::QueryWindowRect(hwnd, &window);
        const TopDownRect text = DrawBorder(&c, hwnd, label, {0, 0, window.Width(), window.Height()});
        DrawLabelCaption(label, &c, text);
        if (!IsEnabled(label)) CoverWithHalftone(&c, text, background);
    }
    EndPaintPS(&c, hwnd);
}

void LayOutSegments(pm::Hwnd hwnd, WindowRecord* label) {
    if (!HasLabelSegments(label)) return;
    PaintContext c;
    if (GetWindowPS(&c, hwnd) == 0) return;
    SelectLabelFont(label, &c);
    LayoutLabelSegments(label, &c);
    ReleasePS(&c);
}

pm::MResult AutoSize(pm::Hwnd hwnd, WindowRecord* label) {
    LayoutGuard guard(label);
    if (!guard.entered()) return 0;
    const uint8_t modified = label->modified;
    int32_t width = Property(label, kPropWidth);
    int32_t height = Property(label, kPropHeight);
    ComputeAutoSize(label, &width, &height, true);
    pm::InvalidateRect(hwnd, nullptr, false);
    MoveObjectWindow(label);
    label->modified = modified;
    return 0;
}

}  // namespace

pm::MResult LabelWindowProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    if (msg == pm::WM_CREATE) {
        AdoptCreatedObject(hwnd, mp1);
        return ViewWindowProc(hwnd, msg, mp1, mp2);
    }
    WindowRecord* label = WindowObjectFromHwnd(hwnd);
    if (label == nullptr) return ViewWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case pm::WM_ENABLE:
        pm::InvalidateRect(hwnd, nullptr, false);
        return 0;
    case pm::WM_SIZE:
        LayOutSegments(hwnd, label);
        return 0;
    case pm::WM_DESTROY:
        FreeLabelSegments(label);
        FreeWindowObject(label);
        return 0;
    case WM_MOUSE_ACTIVATE:
        if (label->design_mode) return ViewWindowProc(hwnd, msg, mp1, mp2);
        if (const int32_t answer = OwnActivationAnswer(label)) return answer;
        return kActivateAndDrop;
    case WM_OBJECT_LAYOUT:
        return AutoSize(hwnd, label);
    case pm::WM_PAINT:
        if (PaintingSuppressed()) break;
        PaintLabel(hwnd, label);
        return 0;
    default:
        break;
    }
    return ViewWindowProc(hwnd, msg, mp1, mp2);
}
