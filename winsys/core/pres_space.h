// Presentation spaces: drawing into the desktop surface or into bitmaps.
//
// A presentation space (a handle) draws for a window (clipped to the window's visible part, to
// its update region while painting, and to its own clip region), for the whole screen
// (unclipped), or into a bitmap selected into a memory space. Coordinates are bottom-up
// pixels of the window, screen or bitmap; points given to Line, Box and the bit-block
// transfers are inclusive. Colors are 0x00RRGGBB in RGB mode, or indexes (CLR_*) of the
// default color table otherwise; system colors (SYSCLR_*) are accepted in both.
//
// Attributes come in three bundles (lines, areas, characters), each with a color, a back
// color, a mix and a back mix. A mix combines the color S with the pixel D.
#pragma once

#include <cstdint>
#include <string_view>

#include "winsys/base/region.h"
#include "winsys/base/types.h"

namespace winsys {

using Hps = uint32_t;
using Hbitmap = uint32_t;
using Hrgn = uint32_t;

// The sixteen mixes (bitwise on 24-bit RGB).
enum class Mix : uint8_t {
    kZero,         // 0
    kNotMergeSrc,  // ~(S | D)
    kSubtract,     // ~S & D
    kNotCopySrc,   // ~S
    kMaskSrcNot,   // S & ~D
    kInvert,       // ~D
    kXor,          // S ^ D
    kNotMaskSrc,   // ~(S & D)
    kAnd,          // S & D
    kNotXorSrc,    // ~(S ^ D)
    kLeaveAlone,   // D
    kMergeNotSrc,  // ~S | D
    kOverpaint,    // S
    kMergeSrcNot,  // S | ~D
    kOr,           // S | D
    kOne,          // all ones
};
uint32_t ApplyMix(Mix mix, uint32_t src, uint32_t dst);  // on 0x00RRGGBB values

// Index colors of the default color table.
inline constexpr int32_t CLR_FALSE = -5;
inline constexpr int32_t CLR_TRUE = -4;
inline constexpr int32_t CLR_DEFAULT = -3;
inline constexpr int32_t CLR_WHITE = -2;
inline constexpr int32_t CLR_BLACK = -1;
inline constexpr int32_t CLR_BACKGROUND = 0;
inline constexpr int32_t CLR_BLUE = 1;
inline constexpr int32_t CLR_RED = 2;
inline constexpr int32_t CLR_PINK = 3;
inline constexpr int32_t CLR_GREEN = 4;
inline constexpr int32_t CLR_CYAN = 5;
inline constexpr int32_t CLR_YELLOW = 6;
inline constexpr int32_t CLR_NEUTRAL = 7;
inline constexpr int32_t CLR_DARKGRAY = 8;
inline constexpr int32_t CLR_DARKBLUE = 9;
inline constexpr int32_t CLR_DARKRED = 10;
inline constexpr int32_t CLR_DARKPINK = 11;
inline constexpr int32_t CLR_DARKGREEN = 12;
inline constexpr int32_t CLR_DARKCYAN = 13;
inline constexpr int32_t CLR_BROWN = 14;
inline constexpr int32_t CLR_PALEGRAY = 15;

enum class LineType : uint8_t {
    kSolid,
    kDot,
    kShortDash,
    kDashDot,
    kDoubleDot,
    kLongDash,
    kDashDoubleDot,
    kInvisible,
    kAlternate,  // every other pixel
};

enum class Pattern : uint8_t {
    kSolid,
    kBlank,  // nothing in the foreground: only the back mix paints
    kHorizontal,
    kVertical,
    kDiagonal1,  // rising to the right
    kDiagonal2,  // falling to the right
    kHalftone,
    kDense1,  // 7/8 set ... kDense8 1/8 set
    kDense2,
    kDense3,
    kDense4,
    kDense5,
    kDense6,
    kDense7,
    kDense8,
};

struct LineBundle {
    int32_t color = CLR_DEFAULT;
    int32_t backColor = CLR_DEFAULT;
    Mix mix = Mix::kOverpaint;
    Mix backMix = Mix::kLeaveAlone;
    LineType type = LineType::kSolid;
    int32_t geomWidth = 1;  // width of stroked paths
};
struct AreaBundle {
    int32_t color = CLR_DEFAULT;
    int32_t backColor = CLR_DEFAULT;
    Mix mix = Mix::kOverpaint;
    Mix backMix = Mix::kLeaveAlone;
    Pattern pattern = Pattern::kSolid;
};
struct CharBundle {
    int32_t color = CLR_DEFAULT;
    int32_t backColor = CLR_DEFAULT;
    Mix mix = Mix::kOverpaint;
    Mix backMix = Mix::kLeaveAlone;  // kOverpaint paints the character cell in the back color
};

// ---- Obtaining and releasing ------------------------------------------------------------------
// A cached space for the window (kDesktop: the desktop window, clipped by its children).
Hps GetPS(Hwnd hwnd);
// A space over the whole screen, not clipped by windows.
Hps GetScreenPS();
// Releases a space from GetPS, GetScreenPS or BeginPaint.
bool ReleasePS(Hps hps);
// Starts painting: the space (a new cached one, or `hps` when given, which must belong to the
// window) is clipped to the update region, which is then validated. `update` receives its
// bounding rectangle. EndPaint ends it (and releases a cached space).
Hps BeginPaint(Hwnd hwnd, Hps hps, Rect* update);
bool EndPaint(Hps hps);
// A space that lives with the window until DestroyPS (the window's own space).
Hps CreateWindowPS(Hwnd hwnd);
// A space for drawing into bitmaps (SetBitmap), of the given page size.
Hps CreateMemoryPS(int32_t width, int32_t height);
bool DestroyPS(Hps hps);
Hwnd WindowOfPS(Hps hps);
// Page size: the window's size, the screen's, or the selected bitmap's (else the page size).
bool QueryPSSize(Hps hps, int32_t* width, int32_t* height);

// ---- Colors and attributes ---------------------------------------------------------------------
bool SetRgbMode(Hps hps, bool rgb);  // false: index colors (the initial mode)
// The 0x00RRGGBB a color value means in the space (CLR_DEFAULT: black for foregrounds).
uint32_t ResolveColor(Hps hps, int32_t color, bool background);
uint32_t ResolveIndexColor(int32_t index);  // the default color table
// All bundles at once.
bool SetColor(Hps hps, int32_t color);
bool SetBackColor(Hps hps, int32_t color);
bool SetMix(Hps hps, Mix mix);
bool SetBackMix(Hps hps, Mix mix);
LineBundle QueryLineBundle(Hps hps);
bool SetLineBundle(Hps hps, const LineBundle& b);
AreaBundle QueryAreaBundle(Hps hps);
bool SetAreaBundle(Hps hps, const AreaBundle& b);
CharBundle QueryCharBundle(Hps hps);
bool SetCharBundle(Hps hps, const CharBundle& b);

// ---- Lines, boxes and paths ---------------------------------------------------------------------
bool Move(Hps hps, Point to);
// From the current position to `to`, both ends drawn; `to` becomes current. Inside a path the
// line is recorded instead of drawn.
bool Line(Hps hps, Point to);
bool PolyLine(Hps hps, const Point* points, int32_t count);
inline constexpr uint32_t kBoxOutline = 1;
inline constexpr uint32_t kBoxFill = 2;
// The rectangle between the current position and `corner`, both corners inside. The fill
// uses the area bundle, the outline the line bundle (drawn after the fill).
bool Box(Hps hps, Point corner, uint32_t control);
bool BeginPath(Hps hps);
bool EndPath(Hps hps);
// Strokes the path with the geometric line width (flat ends half a pixel past each end
// point) and fills the stroke with the area bundle, as wide lines are; the path is consumed.
bool StrokePath(Hps hps);
// Fills the closed figures of the path with the area bundle; `winding` false is alternate.
bool FillPath(Hps hps, bool winding);
// Fills a rectangle (exclusive right/top) with a color, overpainting.
bool FillRect(Hps hps, const Rect& r, int32_t color);
// Inverts the colors of a rectangle (exclusive right/top).
bool InvertRect(Hps hps, const Rect& r);

// ---- Clipping and regions -----------------------------------------------------------------------
Hrgn CreateRegion(Hps hps, const Rect* rects, int32_t count);
bool DestroyRegion(Hrgn hrgn);
Region* RegionOf(Hrgn hrgn);
// The space takes the region (it must not be destroyed while selected); 0 removes the clip
// region. `old` receives the previous one, which the caller owns again.
bool SetClipRegion(Hps hps, Hrgn hrgn, Hrgn* old);
bool ExcludeClipRect(Hps hps, const Rect& r);

// ---- Bitmaps ------------------------------------------------------------------------------------
// `argbTopDown` none: filled black. Width and height must be positive.
Hbitmap CreateBitmap(int32_t width, int32_t height, const uint32_t* argbTopDown);
bool DeleteBitmap(Hbitmap hbm);
bool QueryBitmapSize(Hbitmap hbm, int32_t* width, int32_t* height);
const class Surface* BitmapSurface(Hbitmap hbm);

// Raster operations: 8-bit codes; bit (P << 2 | S << 1 | D) of the code is the result for
// pattern bit P, source bit S, destination bit D. The pattern is the area color.
inline constexpr uint8_t ROP_SRCCOPY = 0xCC;
inline constexpr uint8_t ROP_SRCPAINT = 0xEE;
inline constexpr uint8_t ROP_SRCAND = 0x88;
inline constexpr uint8_t ROP_SRCINVERT = 0x66;
inline constexpr uint8_t ROP_SRCERASE = 0x44;
inline constexpr uint8_t ROP_NOTSRCCOPY = 0x33;
inline constexpr uint8_t ROP_NOTSRCERASE = 0x11;
inline constexpr uint8_t ROP_MERGECOPY = 0xC0;
inline constexpr uint8_t ROP_MERGEPAINT = 0xBB;
inline constexpr uint8_t ROP_PATCOPY = 0xF0;
inline constexpr uint8_t ROP_PATPAINT = 0xFB;
inline constexpr uint8_t ROP_PATINVERT = 0x5A;
inline constexpr uint8_t ROP_DSTINVERT = 0x55;
inline constexpr uint8_t ROP_ZERO = 0x00;
inline constexpr uint8_t ROP_ONE = 0xFF;
uint32_t ApplyRop(uint8_t rop, uint32_t pattern, uint32_t src, uint32_t dst);

// points[0..1]: target corners (inclusive); points[2..3]: source corners (exclusive upper
// corner). A source of another size is stretched (nearest pixel).
bool DrawBitmap(Hps target, Hbitmap source, const Point points[4], uint8_t rop);

}  // namespace winsys
