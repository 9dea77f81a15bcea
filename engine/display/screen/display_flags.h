// How a buffer asks to be shown: the flag bits of its display setting byte, and the flags of a
// window that override its current-line highlight. The coloring reads the first; the row
// builder and the refresh read them all.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

// Display flag bits of a buffer (its display setting byte).
inline constexpr uint8_t kDisplayColorCoding = 0x1;
inline constexpr uint8_t kDisplayModifiedLines = 0x2;
inline constexpr uint8_t kDisplayCurrentLine = 0x4;
// Window flags overriding the buffer's current-line highlight: 0x10 set, then 0x20 decides.
inline constexpr uint32_t kWindowHighlightOverride = 0x10;
inline constexpr uint32_t kWindowHighlightOn = 0x20;

}  // namespace engine
