// The status line's font and colours handed to the host's callbacks.
#pragma once

#include <cstdint>

// The face the status line is drawn in.
inline constexpr char kStatusLineFace[] = "MS Sans Serif";
inline constexpr int32_t kStatusLinePoints = 8;

// The host's message-line font becomes the status-line face (found or added in the font
// table). 0, or the font table's error.
int NXGUIUPDATESTATUSFONT();
// The font-table index of the status-line face (its attributes are GetFontAttrs of it), or
// the font table's error.
int NXGUIQSTATUSHFONT();
// The host repaints its message line and takes the message line's colours (COLORREFs).
void ApplyStatusLineColors(uint32_t text, uint32_t background);
