// Where windows are and how big the screen is, for macros and extension libraries: the screen
// metrics (136 and 137 twips per pixel, 393 the font resolution, 388 and 389 the screen's height
// and width in pixels), the current object's rectangle (234) and moving and sizing it (235 and
// NXMOVEWINDOW).
//
// Rectangles are x, y, width, height in the object's scale mode. The option letter picks the
// rectangle: 'C' the current one, 'N' the normal-state one of a minimized or maximized window
// (234 also takes 'R', as 'N'). Another letter stops the macro with -3015.
//
// A move (MoveObjectWindow) goes: an API-hosted form that is not in the normal state may only
// be moved with 'N' (-3015 otherwise); the host window group is kept; the rectangle is set;
// unless the object is an editor control without parent or hosted through the API its
// normal-state rectangle is read back and remembered as the window values 133 to 136; an
// embedded form's host is told that its slot changed size ('S'). The answer is the rectangle
// set's: 1, or 0 when the window system refused.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { class Interpreter; }
namespace engine { struct WindowRecord; }

namespace desktop {

int32_t MoveObjectWindow(WindowRecord* object, const int32_t rect[4], char option);

// Window id (0: the current window), x, y, width, height, option letter (0: 'C'); the last word
// is not used. -2088 for an id that names no window, -3015 for a bad letter.
int NXMOVEWINDOW(int window_id, int x, int y, int width, int height, char option, int);

int TwipsPerPixelXBuiltin(Interpreter& in, int32_t argc);   // 136
int TwipsPerPixelYBuiltin(Interpreter& in, int32_t argc);   // 137
int FontResolutionBuiltin(Interpreter& in, int32_t argc);   // 393
int ScreenHeightBuiltin(Interpreter& in, int32_t argc);     // 388
int ScreenWidthBuiltin(Interpreter& in, int32_t argc);      // 389
// 234: x, y, width, height variables, [option "CNR"], [icon x variable], [icon y variable].
int ObjectRectangleBuiltin(Interpreter& in, int32_t argc);
// 235: x, y, width, height, [option "CN"], [icon x], [icon y]; rc the move's answer. The
// command line is refused (-2073); an icon coordinate given sets the minimized-icon position
// first.
int MoveObjectBuiltin(Interpreter& in, int32_t argc);

// Puts NXMOVEWINDOW into the API table.
void RegisterMoveWindowApiSlot();

}  // namespace desktop
