// The colors of window objects. A color property (31 background, 35 foreground, ...) holds
// either a color in the program's COLORREF form (red in the low byte) or a system color number
// with the top bit set that follows the user's window-system color scheme:
//   0x80000005 window background   0x80000008 window text      0x8000000D highlight background
//   0x8000000E highlight text      0x8000000F button face      0x80000011 grey (disabled) text
//   0x80000020 and 0x80000021      treated as window text and window background
// Any other value is a COLORREF and is used as it is.
//
// The system color table is read from the window system on first use and again by
// LoadSystemColors (at start and when the window system reports a color change). Without a
// window system the usual colors stand in. Grey text is always 0x808080 and window text always
// black: the table's window-text entry is kept but no number maps to it.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { struct WindowRecord; }

namespace desktop {

inline constexpr uint32_t kSysColorWindow = 0x80000005;
inline constexpr uint32_t kSysColorWindowText = 0x80000008;
inline constexpr uint32_t kSysColorHighlight = 0x8000000D;
inline constexpr uint32_t kSysColorHighlightText = 0x8000000E;
inline constexpr uint32_t kSysColorButtonFace = 0x8000000F;
inline constexpr uint32_t kSysColorGreyText = 0x80000011;
inline constexpr uint32_t kSysColorAltWindowText = 0x80000020;
inline constexpr uint32_t kSysColorAltWindow = 0x80000021;
inline constexpr uint32_t kGreyTextColor = 0x808080;

// The window system's colors the objects use, as COLORREFs.
struct SystemColorTable {
    uint32_t highlight_background = 0;
    uint32_t highlight_foreground = 0;
    uint32_t window_text = 0;
    uint32_t window = 0;
    uint32_t button_face = 0;
    uint32_t dialog_background = 0;
    uint32_t entry_field = 0;
    uint32_t static_text = 0;
};

// The table, read on first use.
const SystemColorTable& GetSystemColorTable();

// Reads the table again and sets the display's color slots 7 and 11 to window text on window
// background and 9 and 10 to highlight text on highlight background (each slot keeps its font).
void LoadSystemColors();

// The COLORREF of a color value: 0x80000005 and 0x80000021 the entry-field background,
// 0x80000008 and 0x80000020 black, 0x8000000D and 0x8000000E the highlight colors,
// 0x8000000F the button face, 0x80000011 grey; any other value unchanged. (The object model's
// mapping; the default color table of the editor has its own, colors.h MapSystemColor.)
uint32_t MapObjectSystemColor(uint32_t value);
// The same with the defaults of dialog-like objects and of labels: 0x80000005 is the dialog
// background for both; 0x80000008 is black for dialogs and the static-text color for labels.
uint32_t GetDialogColor(const WindowRecord* object, int32_t property);
uint32_t GetLabelColor(const WindowRecord* object, int32_t property);
// The color of an object's color property: forms, check boxes, radio buttons and frames as
// dialogs, labels as labels, every other object by MapObjectSystemColor.
uint32_t GetObjectColor(const WindowRecord* object, int32_t property);

}  // namespace desktop
