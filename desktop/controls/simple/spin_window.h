// Spin controls (class nx_spin): two arrows, up and down (or, with style 15 non-zero, left and
// right), split by a line. A click reaches the object as a mouse event through the common
// control procedure; the spin raises no event of its own.
#pragma once

#include <array>
#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/windows/paint_context.h"
#include "winsys/base/types.h"

namespace desktop {

winsys::MResult SpinWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                               winsys::MParam mp2);

// The two triangles (first the up or left one) and the dividing line of a spin drawn in the
// rectangle (top-down, right and bottom exclusive).
struct SpinShape {
    std::array<TopDownPoint, 3> first;
    std::array<TopDownPoint, 3> second;
    TopDownPoint line_from;
    TopDownPoint line_to;
};
SpinShape ComputeSpinShape(const TopDownRect& rect, bool sideways);

}  // namespace desktop
