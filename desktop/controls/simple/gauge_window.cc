/*
 * Draws a gauge entirely by itself, with no window-system control beneath. GaugeWindowProc gives
 * PaintGauge to the shared procedure for self-painted controls. PaintGauge reads the object's
 * properties on every paint and asks ComputeGaugeFill for the filled length and the text, so no
 * state is kept between paints. It then draws the two parts of the bar with exchanged colors.
 */
#include "desktop/controls/simple/gauge_window.h"

#include "common/property_numbers.h"
#include "desktop/controls/common_control_proc.h"
#include "desktop/controls/common_control_proc_internal.h"
#include "desktop/controls/native_control_proc.h"
#include "desktop/controls/view_window_proc.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/windows/paint_context.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/objects/object_property.h"
#include "desktop/objects/windows/auto_size.h"
#include "desktop/objects/windows/object_colors.h"
#include "engine/editing/window_record.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// The style holds two choices: 1 and 3 are vertical, 0 and 1 carry the percentage.
bool IsVertical(int32_t style) {
    return style == 1 || style == 3;
}

// Any other style gets only the outline rectangle, without bar or text.
bool HasBar(int32_t style) {
    return style >= 0 && style <= 3;
}

// One part of the bar in its colors, with the text clipped to it.
void DrawPart(PaintContext* c, const TopDownRect& part, const TopDownPoint& at,
              const std::string& text, uint32_t back, uint32_t fore) {
    // An empty or reversed part is skipped. This happens at 0 and at the full range, and also when
    // the fill passes the end of the bar, which puts the start of the empty part beyond its end.
    if (part.left >= part.right || part.top >= part.bottom) return;
    const uint32_t old_back = SetBackColorRef(c, back);
    const uint32_t old_text = SetTextColorRef(c, fore);
    if (text.empty()) {
        BrushRecord brush;
        FillRectWithBrush(c, part, *MakeSolidBrush(&brush, back));
    } else {
        // The opaque option paints the background of the whole part along with the text, so only a
        // part without text needs the brush fill.
        DrawTextAt(c, at.x, at.y, winsys::CHS_OPAQUE | winsys::CHS_CLIP, &part, text.data(),
                   int32_t(text.size()), nullptr);
    }
    SetTextColorRef(c, old_text);
    SetBackColorRef(c, old_back);
}

void PaintGauge(winsys::Hwnd hwnd, WindowRecord* object) {
    PaintContext c;
    if (BeginPaintPS(&c, hwnd, nullptr) == 0) return;
    winsys::Rect window;
    winsys::QueryWindowRect(hwnd, &window);
    const int32_t w = window.Width(), h = window.Height();
    const uint32_t filled_color = GetObjectColor(object, kPropForeground);
    const uint32_t empty_color = GetObjectColor(object, kPropBackground);

    BrushRecord hollow;
    const BrushRecord old_brush = SelectBrushRecord(&c, *MakeSystemColorBrush(&hollow, 5));
    DrawRectangle(&c, 0, 0, w, h);
    SelectBrushRecord(&c, old_brush);

    const int32_t style = Property(object, kPropStyle);
    if (HasBar(style)) {
        const int32_t bx = QuerySystemMetric(kMetricBorderWidth);
        const int32_t by = QuerySystemMetric(kMetricBorderHeight);
        // The bar lies inside the border, so its length is the window's less two border widths.
        const TopDownRect bar{bx, by, w - bx, h - by};
        const bool vertical = IsVertical(style);
        const GaugeFill fill = ComputeGaugeFill(
            Property(object, kPropMinimum), Property(object, kPropMaximum),
            Property(object, kPropValue), style,
            vertical ? bar.bottom - bar.top : bar.right - bar.left);
        TopDownRect filled = bar, empty = bar;
        if (vertical) {
            // A vertical bar grows upward from the bottom: with bottom 101 and 25 pixels filled,
            // the parts meet at 76.
            filled.top = empty.bottom = bar.bottom - fill.filled;
        } else {
            filled.right = empty.left = bar.left + fill.filled;
        }
        TextSize size;
        if (!fill.text.empty()) {
            QueryTextExtent(&c, fill.text.data(), int32_t(fill.text.size()), &size);
        }
        // The text is centered on the whole bar and drawn twice at this same point, each time
        // clipped to one part. A character that crosses the edge therefore changes color exactly
        // there.
        const TopDownPoint at{bar.left + (bar.right - bar.left - size.width) / 2,
                              bar.top + (bar.bottom - bar.top - size.height) / 2};
        DrawPart(&c, filled, at, fill.text, filled_color, empty_color);
        DrawPart(&c, empty, at, fill.text, empty_color, filled_color);
    }
    EndPaintPS(&c, hwnd);
}

}  // namespace

GaugeFill ComputeGaugeFill(int32_t minimum, int32_t maximum, int32_t value, int32_t style,
                           int32_t length) {
    // 64-bit numbers keep the differences of extreme 32-bit properties and the products below from
    // overflowing.
    int64_t range = int64_t(maximum) - minimum;
    int64_t position = int64_t(value) - minimum;
    // With a maximum not above the minimum the gauge shows 0%, and the range of 1 avoids a
    // division by zero.
    if (range <= 0) {
        range = 1;
        position = 0;
    }
    if (position < 0) position = 0;  // a position past the range is not limited
    GaugeFill out;
    if (!HasBar(style)) return out;
    // Minimum 10, maximum 50, value 20 and length 200 give range 40 and position 10, so 50 pixels
    // and "25%". Value 60 gives 250 pixels and "125%". Both divisions round down.
    out.filled = int32_t(position * length / range);
    if (style <= 1) out.text = std::to_string(position * 100 / range) + "%";
    return out;
}

winsys::MResult GaugeWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                winsys::MParam mp2) {
    return SelfPaintedControlProc(&PaintGauge, hwnd, msg, mp1, mp2);
}

}  // namespace desktop
