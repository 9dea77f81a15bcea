// The fonts of the status line and of the command line, and the host callbacks through which
// the status line takes its font and colors.
//
// Both come from the default-font table: font 6 ("MS Sans Serif" 10 at start) is the status
// line's (its layout and message line), font 7 ("System" 10) the command line's. Changing
// either entry applies it again (NXSETDEFAULTFONT through the window system).
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/fonts/font_table.h"

namespace winsys {
struct FontAttrs;
}

namespace desktop {

inline constexpr int32_t kStatusLineFontNumber = 6;
inline constexpr int32_t kCommandLineFontNumber = 7;

// The font-table key of a default font (an empty key for a number the table does not have).
FontKey DefaultFontKey(int32_t number);

// The host's message-line font becomes the status-line font (found or added in the font
// table). 0, or the font table's error.
int NXGUIUPDATESTATUSFONT();
// The font-table index of the status-line font (its attributes are GetFontAttrs of it), or
// the font table's error.
int NXGUIQSTATUSHFONT();
// The command-line object (window record 4) takes the command-line font into its font
// properties, and the host's command line re-reads it (ResetCommandLine).
void ResetCommandLineFont();
// The host repaints its message line and takes the message line's colors (COLORREFs).
void ApplyStatusLineColors(uint32_t text, uint32_t background);

// Makes the status line the host's message line: SetMessageLineFont, SetMessageLineColors and
// RepaintMessageLine of the host callbacks act on it. Undone by RemoveStatusLineCallbacks.
void InstallStatusLineCallbacks();
void RemoveStatusLineCallbacks();

}  // namespace desktop
