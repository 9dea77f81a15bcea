// Small drawing operations that the controls, the screen layer and the main window share:
// border insets and 3-D frames by border style, colored edge lines, a greyed overlay, the face
// of a picture button, and the mapping of other platforms' system font names to ours.
//
// Everything draws through a PaintContext in window coordinates with y growing downwards;
// rectangles are left, top, right, bottom with right and bottom exclusive. Colors are
// COLORREFs; system colors are fetched through GetSysColorRef.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/windows/paint_context.h"
#include "winsys/base/types.h"

namespace desktop {

struct PictureRecord;

// Border styles are single bit values (a style with two bits set is no style).
inline constexpr int32_t kBorderStyleLine = 2;
inline constexpr int32_t kBorderStyleRaised = 4;
inline constexpr int32_t kBorderStyleSunken = 8;  // also swaps the two colors of a 3-D frame
inline constexpr int32_t kBorderStyleThick = 16;
inline constexpr int32_t kBorderStyleEtched = 32;

// The pixels a border of `style` takes on each side: 2 -> 1, 4 and 8 -> 2, 16 -> 5, 32 -> 3,
// any other value 0.
int32_t GetBorderInset(int32_t style);
// The window's rectangle (0, 0, width, height) shrunk on every side by the style's inset.
// Entry point of this interface; so far only its tests call it.
TopDownRect BorderInnerRect(winsys::Hwnd window, int32_t style);

// Style 0 draws nothing; style 2 one rectangle in the window-frame color (-19); any other style
// two 1-pixel rectangles: the second color (button light, -41) one pixel right and down, then
// the first (window frame, -19) over it one pixel short on the right and bottom. Style bit 8
// swaps the two colors.
void Draw3DFrame(PaintContext* c, const TopDownRect& rect, int32_t style);
// Draw3DFrame over the whole window.
void Draw3DFrameOfWindow(PaintContext* c, winsys::Hwnd window, int32_t style);

// Fills (x, y) .. (x + dx, y + dy) with the color: a line dx or dy pixels thick.
void DrawLineInColor(PaintContext* c, int32_t x, int32_t y, int32_t dx, int32_t dy, uint32_t color);

// Edge flags of DrawEdges: left and top take color a, right and bottom color b.
inline constexpr uint32_t kEdgeLeft = 1;
inline constexpr uint32_t kEdgeTop = 2;
inline constexpr uint32_t kEdgeRight = 4;
inline constexpr uint32_t kEdgeBottom = 8;
inline constexpr uint32_t kEdgeAll = 15;
// 1-pixel edges of the box at (x, y) of the given size. The left edge is height - 1 high and
// the top edge width - 1 wide, so that the right and bottom edges own the far corners.
void DrawEdges(PaintContext* c, int32_t x, int32_t y, int32_t width, int32_t height,
               uint32_t colorA, uint32_t colorB, uint32_t flags);
void DrawRectEdges(PaintContext* c, const TopDownRect& rect, uint32_t colorA, uint32_t colorB,
                   uint32_t flags);

// Greys the area: a halftone pattern in the dialog background color (-34) laid over it, the
// pixels between the pattern's dots left as they are. Brush, pen and background mode are
// restored.
void FillHalftone(PaintContext* c, int32_t left, int32_t top, int32_t right, int32_t bottom);

// The face of a picture button in the cached button colors (light, dark, face = middle):
// filled with the face color (the text color becomes black); a pressed button has dark left and top
// and light right and bottom edges (and, when not raised, a ring of the face color inside them); a
// raised enabled one the opposite; another enabled one face-colored edges; a disabled unpressed one
// none. The picture is centred (one pixel right and down when pressed) and a disabled face is
// greyed. A null picture draws the face alone.
void DrawPictureButtonFace(PaintContext* c, const PictureRecord* picture, bool pressed,
                           bool enabled, bool raised, const TopDownRect& rect);

// Clears *flags, then maps the system font names of other platforms (any case): the fixed ones
// ("OEM Fixed Font", "System Fixed Font", "Fixed-OEM", "ANSI Fixed Font", "Fixed-ANSI") to
// "System Monospaced" keeping the size, "System" and "MS Sans Serif" to "System Proportional"
// at the default screen font's size (tenths of a point). `face` is a buffer of 32 bytes. 1 when
// mapped, else 0.
// Entry point of this interface; so far only its tests call it.
int MapWindowsFontName(uint32_t* flags, char* face, int32_t* size);

}  // namespace desktop
