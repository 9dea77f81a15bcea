/*
 * Draws borders, edges, picture button faces and the halftone that greys a disabled button, and
 * maps font face names. The drawing routines build on one another: the window variant of the frame
 * supplies a rectangle to the general one, and button faces are composed from filled rectangles,
 * edges, a bitmap and the halftone. Where a pen or brush is selected into the paint context, the
 * previous one is put back. The halftone brush is shared by all callers, and button colors and the
 * default point size come from the global screen metrics.
 */
#include "desktop/controls/pictures/drawing_helpers.h"

#include <cstring>
#include <utility>

#include "desktop/controls/pictures/picture_record.h"
#include "desktop/frontend/fonts/font_translation.h"
#include "desktop/frontend/windows/colors.h"
#include "desktop/frontend/windows/screen_metrics.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "winsys/base/constants.h"

namespace desktop {

namespace {

// A 1-pixel rectangle outline in the color, with a hollow brush; pen and brush restored.
void OutlineRect(PaintContext* c, int32_t left, int32_t top, int32_t right, int32_t bottom,
                 uint32_t color) {
    PenRecord pen;
    PenRecord oldPen = SelectPenRecord(c, *MakePen(&pen, kPenSolid, 1, color));
    BrushRecord hollow;
    BrushRecord oldBrush = SelectBrushRecord(c, *MakeSystemColorBrush(&hollow, 5));
    DrawRectangle(c, left, top, right, bottom);
    SelectBrushRecord(c, oldBrush);
    SelectPenRecord(c, oldPen);
}

// The halftone brush is made once (`made` set from then on): the dialog background color of the
// first greying is kept.
struct HalftoneBrushCache {
    BrushRecord brush;
    bool made = false;
};
HalftoneBrushCache g_halftone;

const BrushRecord& HalftoneBrush() {
    if (!g_halftone.made) {
        MakePatternBrush(&g_halftone.brush, kBrushHalftone,
                         GetSysColorRef(winsys::SYSCLR_DIALOGBACKGROUND));
        g_halftone.made = true;
    }
    return g_halftone.brush;
}

}  // namespace

// Compares the whole style value, so a style that matches none of the cases, 0 included, has no
// inset.
int32_t GetBorderInset(int32_t style) {
    switch (style) {
        case kBorderStyleLine:
            return 1;
        case kBorderStyleRaised:
        case kBorderStyleSunken:
            return 2;
        case kBorderStyleThick:
            return 5;
        case kBorderStyleEtched:
            return 3;
        default:
            return 0;
    }
}

TopDownRect BorderInnerRect(winsys::Hwnd window, int32_t style) {
    TopDownRect r;
    GetWindowSizeRect(window, &r);
    const int32_t inset = GetBorderInset(style);
    // Nothing is clamped: a window 8 wide with the thick border's inset of 5 yields a right side 2
    // less than the left.
    return {r.left + inset, r.top + inset, r.right - inset, r.bottom - inset};
}

void Draw3DFrame(PaintContext* c, const TopDownRect& rect, int32_t style) {
    if (style == 0) return;
    uint32_t first = GetSysColorRef(winsys::SYSCLR_WINDOWFRAME);
    if (style == kBorderStyleLine) {
        OutlineRect(c, rect.left, rect.top, rect.right, rect.bottom, first);
        return;
    }
    uint32_t second = GetSysColorRef(winsys::SYSCLR_BUTTONLIGHT);
    if (style & kBorderStyleSunken) std::swap(first, second);
    // Two outlines offset by one pixel make the frame. The one nearer the upper left is drawn
    // second and so wins where they cross; a sunken style only exchanges their colors.
    OutlineRect(c, rect.left + 1, rect.top + 1, rect.right, rect.bottom, second);
    OutlineRect(c, rect.left, rect.top, rect.right - 1, rect.bottom - 1, first);
}

void Draw3DFrameOfWindow(PaintContext* c, winsys::Hwnd window, int32_t style) {
    // Spares the window query when there is no border; Draw3DFrame repeats the test for its direct
    // callers.
    if (style == 0) return;
    TopDownRect r;
    GetWindowSizeRect(window, &r);
    Draw3DFrame(c, r, style);
}

void DrawLineInColor(PaintContext* c, int32_t x, int32_t y, int32_t dx, int32_t dy,
                     uint32_t color) {
    BrushRecord brush;
    // The line is a filled rectangle, so dx and dy are its extents, thickness included: a
    // horizontal line needs dy = 1, and 0 would leave it without height.
    FillRectWithBrush(c, {x, y, x + dx, y + dy}, *MakeSolidBrush(&brush, color));
}

// Left and top stop one pixel short, which gives the upper right and lower left corners to colorB.
// At 10 x 6 the top covers x 0 to 8 and the right edge takes x = 9. With kEdgeLeft alone, the
// lowest pixel of that side stays undrawn.
void DrawEdges(PaintContext* c, int32_t x, int32_t y, int32_t width, int32_t height,
               uint32_t colorA, uint32_t colorB, uint32_t flags) {
    if (flags & kEdgeLeft) DrawLineInColor(c, x, y, 1, height - 1, colorA);
    if (flags & kEdgeTop) DrawLineInColor(c, x, y, width - 1, 1, colorA);
    if (flags & kEdgeRight) DrawLineInColor(c, x + width - 1, y, 1, height, colorB);
    if (flags & kEdgeBottom) DrawLineInColor(c, x, y + height - 1, width, 1, colorB);
}

void DrawRectEdges(PaintContext* c, const TopDownRect& rect, uint32_t colorA, uint32_t colorB,
                   uint32_t flags) {
    DrawEdges(c, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, colorA,
              colorB, flags);
}

void FillHalftone(PaintContext* c, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    BrushRecord oldBrush = SelectBrushRecord(c, HalftoneBrush());
    PenRecord none;
    PenRecord oldPen = SelectPenRecord(c, *MakeStockPen(&none, 0));
    SetBackgroundMode(c, kBackgroundTransparent);
    FillRectTopDown(c, {left, top, right, bottom});
    // The mode is set to opaque, not back to an earlier value as brush and pen are; a caller that
    // needs another mode must set it again.
    SetBackgroundMode(c, kBackgroundOpaque);
    SelectBrushRecord(c, oldBrush);
    SelectPenRecord(c, oldPen);
}

// Paints in layers, so the order matters: face, edges, picture, then the halftone over everything
// when disabled. Pressed takes precedence over the other two flags in the choice of edges, and a
// disabled button that is not pressed gets none.
void DrawPictureButtonFace(PaintContext* c, const PictureRecord* picture, bool pressed,
                           bool enabled, bool raised, const TopDownRect& rect) {
    const uint32_t light = g_screen_metrics.buttonLight;
    const uint32_t dark = g_screen_metrics.buttonDark;
    const uint32_t face = g_screen_metrics.buttonMiddle;
    SetTextColorRef(c, 0);
    BrushRecord brush;
    FillRectWithBrush(c, rect, *MakeSolidBrush(&brush, face));

    if (pressed) {
        DrawRectEdges(c, rect, dark, light, kEdgeAll);
        if (!raised) {
            TopDownRect inner{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
            DrawRectEdges(c, inner, face, face, kEdgeAll);
        }
    } else if (raised && enabled) {
        DrawRectEdges(c, rect, light, dark, kEdgeAll);
    } else if (enabled) {
        DrawRectEdges(c, rect, face, face, kEdgeAll);
    }

    if (picture != nullptr && picture->bitmap != 0) {
        const int32_t shift = pressed ? 1 : 0;
        // Centers the picture at its own size, one pixel further right and down when pressed: 16
        // wide in a 24-wide button starts at 4, or at 5 pressed. A picture larger than the button
        // gets a negative offset and is not scaled.
        const int32_t x = rect.left + (rect.right - rect.left - picture->width) / 2 + shift;
        const int32_t y = rect.top + (rect.bottom - rect.top - picture->height) / 2 + shift;
        BitBltRect(c, picture->bitmap, x, y, picture->width, picture->height, 0, 0,
                   picture->width, picture->height, 0);
    }
    if (!enabled) FillHalftone(c, rect.left, rect.top, rect.right, rect.bottom);
}

// Answers 1 when the name was translated. Otherwise it answers 0 with face and size unchanged,
// though the flags are cleared either way.
int MapWindowsFontName(uint32_t* flags, char* face, int32_t* size) {
    *flags = 0;
    // Zero-filled and copied one byte short, so the name stays terminated even when a long one is
    // cut.
    char mapped[kFaceNameBytes] = {};
    std::strncpy(mapped, face, kFaceNameBytes - 1);
    bool proportional = false;
    if (!TranslateFontFaceName(mapped, &proportional)) return 0;
    if (proportional && g_screen_metrics.defaultPointSize > 0)
        *size = g_screen_metrics.defaultPointSize;
    // Writes the full kFaceNameBytes however short the name is, so the caller's buffer must be at
    // least that large.
    std::memcpy(face, mapped, kFaceNameBytes);
    return 1;
}

}  // namespace desktop
