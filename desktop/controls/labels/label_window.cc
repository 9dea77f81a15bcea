/*
 * Runs the window of a label: it handles creation, activation, sizing, painting and destruction
 * and hands other messages to ViewWindowProc. After creation, each message first looks up the
 * label's record from the window. Painting fills the background and selects font and colors, then
 * takes one of two paths: the text segments, or the border with the caption inside it. Segment
 * rectangles are worked out again when the window changes size, and the segments are freed with
 * the window, ahead of the record that holds them.
 */
#include "desktop/controls/labels/label_window.h"

#include <algorithm>

#include "common/property_numbers.h"
#include "desktop/controls/common_control_proc.h"
#include "desktop/controls/common_control_proc_internal.h"
#include "desktop/controls/forms/frame_decorations.h"
#include "desktop/controls/labels/html_text_caption.h"
#include "desktop/controls/labels/label_segments.h"
#include "desktop/controls/native_control_proc.h"
#include "desktop/controls/pictures/drawing_helpers.h"
#include "desktop/controls/view_window_proc.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/frontend/windows/window_object_geometry.h"
#include "desktop/objects/forms/object_destruction.h"
#include "desktop/objects/object_property.h"
#include "desktop/objects/object_roles.h"
#include "desktop/objects/windows/auto_size.h"
#include "desktop/objects/windows/control_layout.h"
#include "desktop/objects/windows/object_colors.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "engine/editing/window_record.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr int32_t kBorderLine = 1;
constexpr int32_t kBorderRaised = 4;
// The caption keeps this much room (twips) from a border, plus a pixel or two.
constexpr int32_t kBorderMarginXTwips = 45;
constexpr int32_t kBorderMarginYTwips = 24;
constexpr int32_t kActivateAndDrop = 2;

// A label that is part of a combo box counts as disabled when either it or the combo box is.
bool IsEnabled(const WindowRecord* label) {
    if (Property(label, kPropEnabled) == 0) return false;
    const WindowRecord* combo = ComboOfPart(label);
    return combo == nullptr || Property(combo, kPropEnabled) != 0;
}

// The border (property 16) drawn round the window; answers the rectangle left for the text.
TopDownRect DrawBorder(PaintContext* c, winsys::Hwnd hwnd, const WindowRecord* label,
                       TopDownRect text) {
    const int32_t border = Property(label, kPropBorderStyle);
    int32_t extra = 0;
    if (border == kBorderLine) {
        BrushRecord hollow;
        // The brush in use before is kept and selected again after the rectangle, so that the
        // context does not go on using the local `hollow`.
        const BrushRecord old = SelectBrushRecord(c, *MakeSystemColorBrush(&hollow, 5));
        DrawRectangle(c, text.left, text.top, text.right, text.bottom);
        SelectBrushRecord(c, old);
        extra = 1;
    } else if (border == kBorderRaised) {
        Draw3DFrameOfWindow(c, hwnd, kBorderStyleRaised);
        extra = 2;
    } else {
        // Without one of the two borders above, the text gets the whole rectangle with no margin.
        return text;
    }
    // At 15 twips per pixel a line border takes 45 / 15 + 1 = 4 pixels at the left and right and
    // 24 / 15 + 1 = 2 at the top and bottom; a raised one takes 5 and 3. The lower bound of 1
    // keeps the division from failing on a zero scale.
    const int32_t dx = kBorderMarginXTwips / std::max(1, TwipsPerPixelX()) + extra;
    const int32_t dy = kBorderMarginYTwips / std::max(1, TwipsPerPixelY()) + extra;
    return {text.left + dx, text.top + dy, text.right - dx, text.bottom - dy};
}

void PaintLabel(winsys::Hwnd hwnd, WindowRecord* label) {
    PaintContext c;
    winsys::Rect update;
    // With no paint context there is nothing to end, so the message goes to the general procedure
    // and the function leaves before EndPaintPS.
    if (BeginPaintPS(&c, hwnd, &update) == 0) {
        ViewWindowProc(hwnd, winsys::WM_PAINT, 0, 0);
        return;
    }
    const uint32_t background = GetLabelColor(label, kPropBackground);
    BrushRecord brush;
    FillRectWithBrush(&c, {update.left, update.bottom, update.right, update.top},
                      *MakeSolidBrush(&brush, background));
    // Font and colors are set ahead of the branch because both ways of drawing rely on them;
    // DrawLabelSegments expects them in the context.
    SelectLabelFont(label, &c);
    SetBackColorRef(&c, background);
    SetTextColorRef(&c, GetLabelColor(label, kPropForeground));
    if (HasLabelSegments(label)) {
        DrawLabelSegments(label, &c);  // the caption is not shown
    } else {
        winsys::Rect window;
        winsys::QueryWindowRect(hwnd, &window);
        const TopDownRect text = DrawBorder(&c, hwnd, label, {0, 0, window.Width(), window.Height()});
        DrawLabelCaption(label, &c, text);
        // The disabled look is laid over the finished caption, so it has to come after it. It
        // covers the rectangle left inside the border, not the border itself.
        if (!IsEnabled(label)) CoverWithHalftone(&c, text, background);
    }
    EndPaintPS(&c, hwnd);
}

// Runs outside painting, so it needs a context of its own, with the label's font selected because
// segment widths can depend on measured text.
void LayOutSegments(winsys::Hwnd hwnd, WindowRecord* label) {
    if (!HasLabelSegments(label)) return;
    PaintContext c;
    if (GetWindowPS(&c, hwnd) == 0) return;
    SelectLabelFont(label, &c);
    LayoutLabelSegments(label, &c);
    ReleasePS(&c);
}

winsys::MResult AutoSize(winsys::Hwnd hwnd, WindowRecord* label) {
    LayoutGuard guard(label);
    // A layout request that arrives while this label is already being laid out is answered at
    // once, which stops the two from recursing.
    if (!guard.entered()) return 0;
    // Saved here and put back at the end, so that automatic sizing does not leave the label marked
    // as modified.
    const uint8_t modified = label->modified;
    int32_t width = Property(label, kPropWidth);
    int32_t height = Property(label, kPropHeight);
    ComputeAutoSize(label, &width, &height, true);
    winsys::InvalidateRect(hwnd, nullptr, false);
    MoveObjectWindow(label);
    label->modified = modified;
    return 0;
}

}  // namespace

winsys::MResult LabelWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                winsys::MParam mp2) {
    // Creation comes before the lookup below, so it does not depend on a record being found for
    // the window.
    if (msg == winsys::WM_CREATE) {
        AdoptCreatedObject(hwnd, mp1);
        return ViewWindowProc(hwnd, msg, mp1, mp2);
    }
    WindowRecord* label = WindowObjectFromHwnd(hwnd);
    if (label == nullptr) return ViewWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case winsys::WM_ENABLE:
        // The caption is painted differently when disabled, so a change of state needs a full
        // repaint.
        winsys::InvalidateRect(hwnd, nullptr, false);
        return 0;
    case winsys::WM_SIZE:
        LayOutSegments(hwnd, label);
        return 0;
    case winsys::WM_DESTROY:
        // The list hangs on the record, so it has to be freed while the record still exists.
        FreeLabelSegments(label);
        FreeWindowObject(label);
        return 0;
    case WM_MOUSE_ACTIVATE:
        // In design mode the general procedure decides. Otherwise a non-zero answer of the label's
        // own wins, and zero falls through to the fixed answer.
        if (label->design_mode) return ViewWindowProc(hwnd, msg, mp1, mp2);
        if (const int32_t answer = OwnActivationAnswer(label)) return answer;
        return kActivateAndDrop;
    case WM_OBJECT_LAYOUT:
        return AutoSize(hwnd, label);
    case winsys::WM_PAINT:
        // While painting is suppressed the message leaves the switch and goes to ViewWindowProc
        // instead of being drawn here.
        if (PaintingSuppressed()) break;
        PaintLabel(hwnd, label);
        return 0;
    default:
        break;
    }
    return ViewWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace desktop
