/*
 * Draws a spin control and computes its geometry. SpinWindowProc hands PaintSpin to the shared
 * procedure for self-painted controls. PaintSpin fills the background, gets the triangles and the
 * line from ComputeSpinShape, and draws them in the object's foreground color. ComputeSpinShape
 * does no drawing and works for both directions by exchanging the axes.
 */
#include "desktop/controls/simple/spin_window.h"

#include <algorithm>
#include <utility>

#include "common/property_numbers.h"
#include "desktop/controls/common_control_proc.h"
#include "desktop/controls/common_control_proc_internal.h"
#include "desktop/controls/native_control_proc.h"
#include "desktop/controls/view_window_proc.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/objects/object_property.h"
#include "desktop/objects/windows/auto_size.h"
#include "desktop/objects/windows/object_colors.h"
#include "engine/editing/window_record.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

void PaintSpin(winsys::Hwnd hwnd, WindowRecord* object) {
    PaintContext c;
    winsys::Rect update;
    if (BeginPaintPS(&c, hwnd, &update) == 0) return;
    BrushRecord brush;
    FillRectWithBrush(&c, {update.left, update.bottom, update.right, update.top},
                      *MakeSolidBrush(&brush, GetObjectColor(object, kPropBackground)));
    winsys::Rect window;
    winsys::QueryWindowRect(hwnd, &window);
    // The shape comes from the whole window, not from the update rectangle, so a partial repaint
    // puts the arrows in the same place.
    const SpinShape shape =
        ComputeSpinShape({0, 0, window.Width(), window.Height()}, Property(object, kPropStyle));
    const BrushRecord old =
        SelectBrushRecord(&c, *MakeSolidBrush(&brush, GetObjectColor(object, kPropForeground)));
    DrawPolygon(&c, shape.first.data(), 3);
    DrawPolygon(&c, shape.second.data(), 3);
    const TopDownPoint line[2] = {shape.line_from, shape.line_to};
    DrawPolyline(&c, line, 2);
    // The earlier brush is selected again before painting ends, so the space does not keep one
    // made from a local record.
    SelectBrushRecord(&c, old);
    EndPaintPS(&c, hwnd);
}

}  // namespace

SpinShape ComputeSpinShape(const TopDownRect& rect, bool sideways) {
    // Along: the axis the arrows point along (y, or x sideways); across: the other one.
    const int32_t near = sideways ? rect.left : rect.top;
    const int32_t far = sideways ? rect.right : rect.bottom;
    const int32_t low = sideways ? rect.top : rect.left;
    const int32_t high = sideways ? rect.bottom : rect.right;
    // Take an upright spin of 20 by 40: m is 20, h starts at 18 and the base at 35.
    const int32_t m = (near + far) / 2;
    int32_t h = m - near - 2;
    int32_t base = 2 * h - 1;
    // The base must fit across the control. In the 20 by 40 example 19 is less than 35, so h
    // becomes 10 and the base 19.
    if (high - low - 1 < base) {
        h = (high - low) / 2;
        base = 2 * h - 1;
    }
    const int32_t half = base / 2;
    // The gap centers the arrow in its half but is at least 2, which keeps it off the line. In the
    // example it is 6, so the first arrow reaches from y 5 to 14 within 0 to 19.
    const int32_t gap = std::max(2, (m - near - h) / 2 + 1);
    int32_t c = (low + high) / 2;
    // The far edge is exclusive, so with an even one the center moves back by one: in the example
    // 10 becomes 9, and the base runs from 0 to 18.
    if (high % 2 == 0) --c;
    const auto point = [sideways](int32_t across, int32_t along) {
        return sideways ? TopDownPoint{along, across} : TopDownPoint{across, along};
    };
    SpinShape shape;
    shape.first = {point(c - half, m - gap), point(c, m - gap - h + 1), point(c + half, m - gap)};
    shape.second = {point(c - half, m + gap), point(c, m + gap + h - 1), point(c + half, m + gap)};
    // The line starts one pixel before the edge and ends on the exclusive edge, so it crosses the
    // full width.
    shape.line_from = point(low - 1, m);
    shape.line_to = point(high, m);
    return shape;
}

winsys::MResult SpinWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                               winsys::MParam mp2) {
    return SelfPaintedControlProc(&PaintSpin, hwnd, msg, mp1, mp2);
}

}  // namespace desktop
