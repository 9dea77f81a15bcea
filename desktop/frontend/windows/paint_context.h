// The presentation-space wrapper through which the program draws.
//
// Callers draw in top-down coordinates (y counted downwards from the top of the window or page;
// rectangles are left, top, right, bottom with right and bottom exclusive) with COLORREF colors
// (0x00BBGGRR), raster-op codes 1..16, and pen and brush records. The wrapper turns that into
// the window system's bottom-up pixels, RGB colors, mixes and attribute bundles, and keeps the
// drawing state beside the presentation space: every state setter answers the previous value so
// that callers restore exactly what they changed, and a window with a class-private space keeps
// its state (pen, brush, colors, font) between paints.
//
// A `PaintContext` lives for one drawing job: obtain (GetWindowPS, GetCachedPS, BeginPaintPS),
// set state, draw, restore, release (ReleasePS, EndPaintPS).
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/core/font.h"
#include "winsys/core/pres_space.h"

namespace desktop {

// Pen styles.
inline constexpr int32_t kPenSolid = 0;
inline constexpr int32_t kPenDash = 1;
inline constexpr int32_t kPenDot = 2;
inline constexpr int32_t kPenDashDot = 3;
inline constexpr int32_t kPenDashDotDot = 4;
inline constexpr int32_t kPenNone = 5;
inline constexpr int32_t kPenInsideFrame = 6;

struct PenRecord {
    int32_t style = kPenSolid;
    int32_t width = 1;   // pixels
    uint32_t color = 0;  // COLORREF
    uint8_t flag = 0;    // MakePen: 1 for the empty style; MakeStockPen: 1 for white and black
};

// Brush styles: 100 solid; 0 horizontal, 1 vertical, 2 forward diagonal, 3 backward diagonal
// hatches; 18 halftone; any other value the system's default pattern.
inline constexpr uint8_t kBrushSolid = 100;
inline constexpr uint8_t kBrushHalftone = 18;
// Box control and mix codes of a brush.
inline constexpr int32_t kBoxOutlineAndFill = 3;
inline constexpr int32_t kBoxOutlineOnly = 2;
inline constexpr int16_t kBrushMixNormal = 13;
inline constexpr int16_t kBrushMixLeaveAlone = 11;

struct BrushRecord {
    uint32_t color = 0;  // COLORREF
    int32_t box = kBoxOutlineOnly;
    int16_t mix = kBrushMixLeaveAlone;
    uint8_t flag = 0;  // 1, or 0 for the empty brush
    uint8_t style = kBrushSolid;
};

// Background modes.
inline constexpr int16_t kBackgroundTransparent = 1;
inline constexpr int16_t kBackgroundOpaque = 2;

struct PaintState {
    winsys::Hps ps = 0;
    int32_t maxAscender = 0;  // of the current font, pixels
    int32_t height = 0;       // H: the window's height, or the page height without a window
    PenRecord pen;
    BrushRecord brush;
    winsys::FontAttrs font;
    uint8_t rop = 13;        // raster-op code 1..16
    uint32_t textColor = 0;  // COLORREF
    uint32_t backColor = 0xFFFFFF;
    int16_t backgroundMode = kBackgroundOpaque;
};

struct PaintContext {
    uint8_t privateFlag = 0;      // 1 when `state` belongs to a window's private space
    PaintState* state = nullptr;  // the state in use
    PaintState own;               // used when the space is not a private one
};

struct TextMetricsRecord {
    int32_t height = 0;  // ascent + descent
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t internalLeading = 0;
    int32_t externalLeading = 0;
    int32_t avgCharWidth = 0;
    int32_t maxCharWidth = 0;
    int32_t weight = 400;  // 700 for bold faces
    int32_t overhang = 0;
    int32_t xResolution = 0;
    int32_t yResolution = 0;
    uint16_t firstChar = 0, lastChar = 0, defaultChar = 0, breakChar = 0;
    uint8_t italic = 0, underline = 0, strikeOut = 0;
    uint8_t pitchAndFamily = 0;  // family class << 4, plus 1 when not fixed-pitch
};

// ---- Coordinates
// ---------------------------------------------------------------------------------- The window
// system's y of a top-down y on a surface of height h.
inline int32_t FlipY(const PaintContext* c, int32_t y) {
    return c->state->height - y - 1;
}
// The same against the screen height.
int32_t FlipScreenY(int32_t y);

// ---- Obtaining and releasing
// ---------------------------------------------------------------------- window 1 is the screen. A
// window with a private space hands out its own state.
winsys::Hps GetWindowPS(PaintContext* c, winsys::Hwnd window);
winsys::Hps GetCachedPS(PaintContext* c, winsys::Hwnd window);
// `update` receives the update rectangle, top-down.
winsys::Hps BeginPaintPS(PaintContext* c, winsys::Hwnd window, winsys::Rect* update);
bool EndPaintPS(PaintContext* c, winsys::Hwnd window);
bool ReleasePS(PaintContext* c);
// Sets the context up over `ps` (or, for a private space being created, over a new space for
// `window`); see the algorithm in paint_context.cc.
void SetUpPS(PaintContext* c, winsys::Hps ps, winsys::Hwnd window, bool privateSpace);
void DestroyPrivatePS(PaintState* state);
// The state of a window's class-private space; null when the window has none.
PaintState* PrivateStateOf(winsys::Hwnd window);

// ---- Drawing state (each answers the previous value)
// ----------------------------------------------
uint32_t SetTextColorRef(PaintContext* c, uint32_t color);
uint32_t SetBackColorRef(PaintContext* c, uint32_t color);
int16_t SetBackgroundMode(PaintContext* c, int16_t mode);
uint8_t SetDrawMixMode(PaintContext* c, uint8_t rop);
PenRecord SelectPenRecord(PaintContext* c, const PenRecord& pen);
BrushRecord SelectBrushRecord(PaintContext* c, const BrushRecord& brush);
// Realises the attributes under the logical-font id (below 1 means 1) and selects them (see
// font_selection.cc). Answers the previously selected attributes, so that a caller can put
// them back exactly; the state changes only on success.
winsys::FontAttrs SelectLogicalFont(PaintContext* c, const winsys::FontAttrs& attrs, int32_t id);
// The state's maximum ascender, read again from its space's current font.
void RefreshAscender(PaintState* s);

winsys::LineType PenStyleToLineType(int32_t style);
winsys::Mix RasterOpToMix(int32_t rop);

// ---- Record makers
// --------------------------------------------------------------------------------
PenRecord* MakePen(PenRecord* pen, int32_t style, int32_t width, uint32_t color);
PenRecord* MakeStockPen(PenRecord* pen, int32_t code);  // 6 white, 7 black, other: empty
BrushRecord* MakeSolidBrush(BrushRecord* brush, uint32_t color);
BrushRecord* MakePatternBrush(BrushRecord* brush, uint8_t style, uint32_t color);
// 0 white, 1 button middle, 2 grey, 3 dark grey, 4 black, 5 hollow.
BrushRecord* MakeSystemColorBrush(BrushRecord* brush, int32_t code);

// ---- Drawing (top-down)
// ---------------------------------------------------------------------------
struct TopDownRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const TopDownRect&, const TopDownRect&) = default;
};
struct TopDownPoint {
    int32_t x = 0, y = 0;
};

void FillRectTopDown(PaintContext* c, const TopDownRect& r);
void FillRectWithBrush(PaintContext* c, const TopDownRect& r, const BrushRecord& brush);
void DrawRectangle(PaintContext* c, int32_t left, int32_t top, int32_t right, int32_t bottom);
int DrawPolyline(PaintContext* c, const TopDownPoint* points, int32_t count);
int DrawPolygon(PaintContext* c, const TopDownPoint* points, int32_t count);
// Text whose cell top is at y. `options` are CHS_* flags; `increments` adds CHS_VECTOR.
bool DrawTextAt(PaintContext* c, int32_t x, int32_t y, uint32_t options, const TopDownRect* clip,
                const char* text, int32_t length, const int32_t* increments);
int32_t DrawTextInRect(PaintContext* c, const char* text, int32_t length, TopDownRect* rect,
                       uint32_t flags);
void DrawWrappedText(PaintContext* c, const char* text, int32_t length, TopDownRect* rect,
                     uint32_t flags);
void DrawDottedRect(PaintContext* c, const TopDownRect& r);
void DrawXorFrame(PaintContext* c, int32_t left, int32_t top, int32_t right, int32_t bottom);
void InvertRectTopDown(PaintContext* c, const TopDownRect& r);
// Copies part of a bitmap (`sourceHeight` rows of it, cut `sourceY` rows from the top).
// Copy codes: 0 copy, 1 OR (paint), 2 AND.
bool BitBltRect(PaintContext* c, winsys::Hbitmap picture, int32_t x, int32_t y, int32_t width,
                int32_t height, int32_t sourceX, int32_t sourceY, int32_t sourceWidth,
                int32_t sourceHeight, int32_t copyCode);
// Entry point of this interface; nothing in the editor calls it yet.
winsys::Hrgn MakeRectRegion(PaintContext* c, int32_t left, int32_t top, int32_t right,
                            int32_t bottom);
void ExcludeClipRectTopDown(PaintContext* c, int32_t left, int32_t top, int32_t right,
                            int32_t bottom);

// ---- Measuring
// --------------------------------------------------------------------------------------
struct TextSize {
    int32_t width = 0, height = 0;
};
void QueryTextExtent(PaintContext* c, const char* text, int32_t length, TextSize* out);
int32_t GetTextWidth(PaintContext* c, const char* text, int32_t length);
int32_t GetCharHeight(PaintContext* c);
int32_t QueryTextBoxWidths(PaintContext* c, const char* text, int32_t length, int32_t* overhang);
int32_t TextWidthNoMnemonic(PaintContext* c, const char* text, int32_t length);
void QueryTextMetrics(PaintContext* c, TextMetricsRecord* out);
int32_t GetFontLeading(PaintContext* c);
int GetCharWidthTable(PaintContext* c, int32_t widths[256]);
int32_t GetKerningPairCount(PaintContext* c);

}  // namespace desktop
