// Gauges (class nx_guage): a bar filled to the value's share of the range between the minimum
// (property 77) and the maximum (78), horizontal or vertical by the style (15), with the share
// as a percentage written across it for styles 0 and 1. The filled part shows the object's
// color 35 with the text in its color 31, the rest the reverse.
#pragma once

#include <cstdint>
#include <string>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace engine { struct WindowRecord; }

namespace desktop {

winsys::MResult GaugeWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                winsys::MParam mp2);

// What a gauge shows: the filled extent of its bar (pixels along the bar, which may pass its
// end when the value is beyond the maximum) and the text ("" for the styles without one).
struct GaugeFill {
    int32_t filled = 0;
    std::string text;
};
// `length` is the bar's length in pixels in the direction it fills.
GaugeFill ComputeGaugeFill(int32_t minimum, int32_t maximum, int32_t value, int32_t style,
                           int32_t length);

}  // namespace desktop
