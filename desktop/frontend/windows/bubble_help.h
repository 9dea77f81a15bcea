// Bubble help: the tip window that the status line and the controls show next to the pointer,
// its text in tab-separated columns (tabbed_text.h).
//
// At most one bubble exists. It never takes the focus and is kept on the screen: placed too
// far right or down it moves left or up until it ends at the screen's edge, and never starts
// left of or above the screen. A click on it closes it and reaches the window below, which is
// asked with WM_MOUSE_ACTIVATE how to take it (0 or 1: activate and pass on, 2: activate only,
// 3: pass on only).
//
// Whether bubble help may show now is the object model's answer: its menus install the query
// through SetBubbleHelpAllowedQuery (no bubble while a popup menu is open; none installed:
// allowed).
#pragma once

#include <cstdint>
#include <string_view>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace desktop {

inline constexpr char kDefaultBubbleClass[] = "BBWin";
inline constexpr size_t kBubbleClassNameCapacity = 60;
inline constexpr size_t kMaxBubbleText = 512;
inline constexpr char kDefaultBubbleFace[] = "MS Sans Serif";
inline constexpr int32_t kDefaultBubbleSize = 80;  // tenths of a point
inline constexpr uint32_t kBubbleClassStyle = 0x84000004;
// Style bits of a bubble's font.
inline constexpr int32_t kBubbleBold = 1;
inline constexpr int32_t kBubbleItalic = 2;

// Sets the class name (NXINIT): at most 60 bytes of it.
void SetBubbleClassName(std::string_view name);

using BubbleHelpAllowedQuery = int (*)();
void SetBubbleHelpAllowedQuery(BubbleHelpAllowedQuery query);

// Shows a bubble with its top-left corner at the screen point (x, y), top-down. Option 'C' (any
// case) closes the bubble. Colors are COLORREFs; a background below 0 is light yellow, a text
// color below 0 black. Face empty: "MS Sans Serif"; size 0 or less: 8 points; style bit 0
// bold, bit 1 italic. `widths` (pixels, `count` of them; a negative one ends the list) give the
// columns; they are copied.
// Answers 1 when the focus belongs to another program (nothing is shown), 0 when shown, closed
// or not wanted (bubble help switched off, or the owner's top-level window is not the one with
// the focus), -1 when the window cannot be made.
int32_t ShowBubbleHelp(char option, winsys::Hwnd owner, int32_t x, int32_t y, std::string_view text,
                       std::string_view face, int32_t size, int32_t style, int32_t text_color,
                       int32_t back_color, const int32_t* widths, int32_t count);
// The bubble's window (its frame), 0 when none is shown.
winsys::Hwnd GetBubbleHelpWindow();
// The bubble's outer size for a text, in pixels.
void MeasureBubbleText(std::string_view text, int32_t* width, int32_t* height,
                       std::string_view face, int32_t size, int32_t style, const int32_t* widths,
                       int32_t count);
winsys::MResult BubbleWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                 winsys::MParam mp2);
// Closes the bubble and forgets the registration (shut-down, and tests that start again).
void ResetBubbleHelp();

}  // namespace desktop
