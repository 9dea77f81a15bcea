// The colours a colour search tests its candidates against. The colour coding belongs to the
// display, which is built above the editing layer; it implements this interface and installs
// it at start. Until then (and in an engine without a display) no text is coloured, so every
// character counts as plain text.
#pragma once

#include <cstdint>

#include "engine/editing/buffer_record.h"
#include "engine/editing/window_record.h"
#include "engine/storage/line_position.h"

// Bit of a colour set that names plain text (letter O).
inline constexpr uint32_t kColourSetPlainText = 0x1;

class SearchColours {
  public:
    virtual ~SearchColours() = default;
    // Before a colour search: brings the colours of the window's changed lines up to date and
    // marks the colours of the set (bit k: letter k of the colour letters) as the accepted ones.
    virtual void Begin(WindowRecord* window, uint32_t colour_set) = 0;
    // True when the colour at the 1-based column (tabs expanded) of the line is accepted.
    virtual bool Accepts(BufferRecord* buffer, const LinePosition& line, int32_t column) = 0;
    // After the search, on every way out.
    virtual void End(uint32_t colour_set) = 0;
};

// The installed colours, or the plain-text stand-in.
SearchColours& ActiveSearchColours();
// Installs `colours` (null: back to the stand-in).
void InstallSearchColours(SearchColours* colours);
