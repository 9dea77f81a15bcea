/*
 * Builds the controls' outlines, faces, arrows and check marks out of filled rectangles, with
 * FillSys as the common step that drops empty ones. Because right and top are exclusive, the last
 * column is right - 1 and the top row is top - 1. The two text helpers measure and draw nothing.
 */
#include "winsys/controls/control_paint.h"

#include <algorithm>

#include "winsys/base/constants.h"
#include "winsys/core/font.h"

namespace winsys {

void FillSys(Hps hps, const Rect& r, int32_t sysColor) {
    if (!r.Empty()) FillRect(hps, r, sysColor);
}

void OutlineSys(Hps hps, const Rect& r, int32_t sysColor) {
    if (r.Empty()) return;
    FillSys(hps, {r.left, r.bottom, r.right, r.bottom + 1}, sysColor);
    FillSys(hps, {r.left, r.top - 1, r.right, r.top}, sysColor);
    FillSys(hps, {r.left, r.bottom, r.left + 1, r.top}, sysColor);
    FillSys(hps, {r.right - 1, r.bottom, r.right, r.top}, sysColor);
}

void DottedOutlineSys(Hps hps, const Rect& r, int32_t sysColor) {
    if (r.Empty()) return;
    // Every other pixel along the edges, counted from the corner each edge starts at.
    for (int32_t x = r.left; x < r.right; x += 2) {
        FillSys(hps, {x, r.bottom, x + 1, r.bottom + 1}, sysColor);
        FillSys(hps, {x, r.top - 1, x + 1, r.top}, sysColor);
    }
    for (int32_t y = r.bottom; y < r.top; y += 2) {
        FillSys(hps, {r.left, y, r.left + 1, y + 1}, sysColor);
        FillSys(hps, {r.right - 1, y, r.right, y + 1}, sysColor);
    }
}

void DrawButtonFace(Hps hps, const Rect& r, bool pressed) {
    if (r.Empty()) return;
    FillSys(hps, r, SYSCLR_BUTTONMIDDLE);
    // Pressing swaps the two colors, so the light seems to fall on a sunken face. The dark strips
    // are drawn last and take the top right and bottom left corners, which they share with the
    // light ones.
    int32_t light = pressed ? SYSCLR_BUTTONDARK : SYSCLR_BUTTONLIGHT;
    int32_t dark = pressed ? SYSCLR_BUTTONLIGHT : SYSCLR_BUTTONDARK;
    FillSys(hps, {r.left, r.top - 1, r.right, r.top}, light);
    FillSys(hps, {r.left, r.bottom, r.left + 1, r.top}, light);
    FillSys(hps, {r.left, r.bottom, r.right, r.bottom + 1}, dark);
    FillSys(hps, {r.right - 1, r.bottom, r.right, r.top}, dark);
}

int32_t TextWidthOf(Hps hps, std::string_view text) {
    // The rectangle is far larger than a control's text needs, so its edges do not limit the
    // measured width.
    Rect r{0, 0, 1 << 20, 1 << 10};
    DrawText(hps, text, &r, 0, 0, DT_QUERYEXTENT | DT_MNEMONIC);
    return r.Width();
}

int32_t LineHeightOf(Hps hps) {
    FontMetrics m;
    // Without metrics a height of 12 is assumed, so callers still get a usable row height.
    if (!QueryFontMetrics(hps, &m)) return 12;
    return m.maxAscender + m.maxDescender;
}

void DrawArrow(Hps hps, const Rect& r, char direction, int32_t sysColor) {
    // A 16 by 16 rectangle gives 4 rows, 1, 3, 5 and 7 pixels wide; tiny rectangles still get 2
    // rows.
    int32_t size = std::max(2, std::min(r.Width(), r.Height()) / 4);
    int32_t cx = (r.left + r.right) / 2, cy = (r.bottom + r.top) / 2;
    for (int32_t i = 0; i < size; ++i) {
        // Row i of the triangle, from its point outwards: 2i + 1 pixels wide.
        switch (direction) {
            case 'U':
                FillSys(hps, {cx - i, cy + size / 2 - i, cx + i + 1, cy + size / 2 - i + 1},
                        sysColor);
                break;
            case 'D':
                FillSys(hps, {cx - i, cy - size / 2 + i, cx + i + 1, cy - size / 2 + i + 1},
                        sysColor);
                break;
            case 'L':
                FillSys(hps, {cx - size / 2 + i, cy - i, cx - size / 2 + i + 1, cy + i + 1},
                        sysColor);
                break;
            default:
                FillSys(hps, {cx + size / 2 - i, cy - i, cx + size / 2 - i + 1, cy + i + 1},
                        sysColor);
                break;
        }
    }
}

void DrawCheckMark(Hps hps, const Rect& r, int32_t sysColor) {
    // Only the centre of `r` counts; the mark's size is fixed. In a 13 pixel box at 0, x is 2 and
    // y is 5, so the mark covers columns 2 to 10 and rows 5 to 11, inside the outline.
    int32_t x = (r.left + r.right) / 2 - 4, y = (r.bottom + r.top) / 2 - 1;
    // The short stroke down to the right, then the long one up to the right; two pixels thick.
    for (int32_t i = 0; i < 3; ++i) FillSys(hps, {x + i, y + 2 - i, x + i + 1, y + 4 - i}, sysColor);
    for (int32_t i = 0; i < 6; ++i) FillSys(hps, {x + 3 + i, y + i, x + 4 + i, y + 2 + i}, sysColor);
}

}  // namespace winsys
