// The colors of the frames, borders, column lines and headers the painter draws (COLORREF
// layout: red in the low byte). They stand for the window system's window, button face, light
// edge, shadow and dark edge colors.
#pragma once

#include <cstdint>

#include "engine/display/screen/color_pool.h"  // kBlackRgb
#include "engine/storage/engine_namespace.h"

namespace engine {

inline constexpr int32_t kWindowRgb = 0xFFFFFF;
inline constexpr int32_t kButtonFaceRgb = 0xC0C0C0;
inline constexpr int32_t kLightEdgeRgb = 0xFFFFFF;
inline constexpr int32_t kShadowEdgeRgb = 0x808080;
inline constexpr int32_t kDarkEdgeRgb = 0x404040;
// Column lines and the guide line.
inline constexpr int32_t kGreyLineRgb = 0x808080;

}  // namespace engine
