// The fonts of a help file's text styles, realised once per style and device (the screen, or
// the printer for the printing copy) through the viewer's font translations, and the measuring
// of text in them.
//
// A realised font keeps a table of 256 character widths when its widths add up (no kerning
// pairs, not italic, no overhang on "l"), so that measuring needs no presentation-space call.
#pragma once

#include <cstdint>

#include "desktop/controls/helpview/help_view_state.h"
#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// The slot of a style on the state's device, realised (a style outside the table uses style
// 0's slot, or the state's fallback slot when the file has no styles).
const HelpFontSlot& GetHelpStyleFont(HelpViewState& state, int32_t style);

// Selects the style's font into the state's paint context.
void SelectHelpStyleFont(HelpViewState& state, int32_t style);

// Width in pixels of `length` bytes of text at `text` in the style's font.
int32_t MeasureHelpText(HelpViewState& state, int32_t style, const char* text, int32_t length);

// Forgets the realised fonts of both devices (after a font translation changed).
void ForgetHelpFonts(HelpViewState& state);

}  // namespace desktop
