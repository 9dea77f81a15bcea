// Where window objects lie: the conversion of positions and sizes between twips and pixels, the
// scale mode and coordinate parent of each kind of object, an object's rectangle on the screen,
// and the write-back of a window's new size and position into the object's properties.
//
// Positions and sizes are properties 40 (x), 41 (y), 39 (width) and 36 (height), given in the
// scale mode of the object that holds the object (property 47 of its parent; 1 twips, 3 pixels);
// the window system wants pixels. Any other scale-mode number leaves values unchanged. The
// twips-per-pixel factors are measured once at start (g_screen_metrics, 1440 divided by the font
// resolution).
//
// Pixels to twips multiplies. Twips to pixels divides with the quotient truncated towards zero
// and adds 1 when the remainder is at least half the factor rounded up ((factor + 1) / 2), so
// with 15 twips per pixel 22 twips give 1 pixel, 23 give 2, and -23 give -1 (the remainder -8
// is below 8). A product beyond 32 bits saturates instead of wrapping.
#pragma once

#include <cstdint>

#include "common/property_numbers.h"
#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/windows/paint_context.h"
#include "winsys/base/types.h"

namespace engine { class Interpreter; }
namespace engine { struct WindowRecord; }

namespace desktop {

inline constexpr int32_t kScaleModeTwips = 1;
inline constexpr int32_t kScaleModePixels = 3;
inline constexpr int32_t kOnResizeEvent = 65941;

// The twips per pixel of each axis (at least 1, so that an unmeasured screen converts 1:1).
int32_t TwipsPerPixelX();
int32_t TwipsPerPixelY();

int32_t PixelsToTwipsX(int32_t mode, int32_t x);
int32_t PixelsToTwipsY(int32_t mode, int32_t y);
// Either pointer may be null (that value is not converted).
void PixelsToTwips(int32_t mode, int32_t* x, int32_t* y);
int32_t TwipsToPixelsX(int32_t mode, int32_t x);
int32_t TwipsToPixelsY(int32_t mode, int32_t y);
void TwipsToPixels(int32_t mode, int32_t* x, int32_t* y);

// With 'S' the scale mode in which the object's position properties are given, with 'P' the id
// of the object whose coordinate space they are in (0 = the screen):
//   form: embedded 1 / its owner; host-owned 3 / 0; API-hosted or hidden 3 / the MDI frame
//         object; any other form 1 / 0
//   editor window: 3 / 0
//   the list part of a combo box whose style (15) is not 1: 1 / 0 (the list drops on the screen)
//   any other object with a parent: the parent's property 47 / the parent's id
//   parentless: the command-line object 1 / 0; the engine's type-22 records, host-owned
//         windows and editor controls 3 / 0; anything else is a fault of the caller: a
//         diagnostic box "GUI_XY: Should not get here!" titled "DEBUG", and 0.
int32_t GetObjectScaleMode(const WindowRecord* object, char which);

// Width and height of the screen in pixels.
void GetScreenSize(int32_t* width, int32_t* height);

// The object's rectangle in screen pixels (top-down): from its frame window when it has one,
// else from properties 40, 41, 39 and 36 converted in its scale mode and mapped from its
// coordinate parent's client to the screen. With `relative`, mapped into the client of
// `to_object` (null: the object's form). False when the window system cannot map the points.
bool GetObjectRect(WindowRecord* object, TopDownRect* rect, bool relative,
                   WindowRecord* to_object);

// After the window system sized an object's window (`client` is its client window): the state
// letter, the size written back into 39 and 36 (in the object's scale mode, compared in pixels;
// a change marks the object modified and re-lays out its view), ON-RESIZE with the argument 0,
// and a combo box's parts placed again. Nothing for a window that is no object's.
void HandleObjectResize(Interpreter& in, winsys::Hwnd client);
// After the window system moved an object's window: 40 and 41 written back (a change marks
// objects other than forms modified), ON-RESIZE with the argument 1, and a combo box's list
// placed again.
void HandleObjectMove(Interpreter& in, winsys::Hwnd client);

// The screen geometry of an object's view (list boxes, editor controls, editor windows) set up
// again after a size or font change; nothing for an object without a view.
void LayoutObjectView(WindowRecord* object);

}  // namespace desktop
