// The colors a color search tests its candidates against. The color coding belongs to the
// display, which is built above the editing layer; it implements this interface and installs
// it at start. Until then (and in an engine without a display) no text is colored, so every
// character counts as plain text.
#pragma once

#include <cstdint>

#include "engine/editing/buffer_record.h"
#include "engine/editing/window_record.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/line_position.h"

namespace engine {

// Bit of a color set that names plain text (letter O).
inline constexpr uint32_t kColorSetPlainText = 0x1;

class SearchColors {
  public:
    virtual ~SearchColors() = default;
    // Before a color search: brings the colors of the window's changed lines up to date and
    // marks the colors of the set (bit k: letter k of the color letters) as the accepted ones.
    virtual void Begin(WindowRecord* window, uint32_t color_set) = 0;
    // True when the color at the 1-based column (tabs expanded) of the line is accepted.
    virtual bool Accepts(BufferRecord* buffer, const LinePosition& line, int32_t column) = 0;
    // After the search, on every way out.
    virtual void End(uint32_t color_set) = 0;
};

// The installed colors, or the plain-text stand-in.
SearchColors& ActiveSearchColors();
// Installs `colors` (null: back to the stand-in).
void InstallSearchColors(SearchColors* colors);

}  // namespace engine
