/*
 * Draws a view's border from its style bits by stacking one-pixel edges and solid frames, working
 * inwards from the outline of the client area. DrawViewBorder picks the style, Sunken and Raised
 * nest two DrawEdge calls, and Inset supplies the smaller rectangle for the next ring.
 */
#include "engine/display/painting/view_border.h"

#include "engine/display/painting/frame_colors.h"

namespace engine {

namespace {

PaintRect Inset(const PaintRect& r, int32_t n) {
    return {r.left + n, r.top + n, r.right - n, r.bottom - n};
}

void Sunken(PaintTarget& target, const PaintRect& r) {
    DrawEdge(target, r, kShadowEdgeRgb, kLightEdgeRgb);
    DrawEdge(target, Inset(r, 1), kDarkEdgeRgb, kButtonFaceRgb);
}

void Raised(PaintTarget& target, const PaintRect& r) {
    DrawEdge(target, r, kLightEdgeRgb, kDarkEdgeRgb);
    DrawEdge(target, Inset(r, 1), kButtonFaceRgb, kShadowEdgeRgb);
}

}  // namespace

void DrawEdge(PaintTarget& target, const PaintRect& r, int32_t top_left, int32_t bottom_right) {
    if (r.Empty()) return;
    target.FillRect({r.left, r.top, r.right, r.top + 1}, top_left);
    target.FillRect({r.left, r.top, r.left + 1, r.bottom}, top_left);
    // Painted after the left side, so the bottom-left pixel ends up in bottom_right; the right
    // side starts one row down, which leaves the top-right pixel in top_left.
    target.FillRect({r.left, r.bottom - 1, r.right, r.bottom}, bottom_right);
    target.FillRect({r.right - 1, r.top + 1, r.right, r.bottom}, bottom_right);
}

void DrawViewBorder(PaintTarget& target, int32_t border, int32_t width, int32_t height) {
    const PaintRect client{0, 0, width, height};
    if (client.Empty()) return;
    // The first matching bit in this order wins: 0x14 draws the 0x10 frame, 1 + 2 + 2 = 5 pixels
    // deep.
    if (border & 0x10) {
        target.FrameRect(client, 1, kDarkEdgeRgb);
        target.FrameRect(Inset(client, 1), 2, kButtonFaceRgb);
        Sunken(target, Inset(client, 3));
    } else if (border & 0x20) {
        target.FrameRect(client, 1, kDarkEdgeRgb);
        Sunken(target, Inset(client, 1));
    } else if (border & 0x4) {
        Sunken(target, client);
    } else if (border & 0x8) {
        Raised(target, client);
    } else if (border & 0x2) {
        target.FrameRect(client, 1, kBlackRgb);
    }
}

}  // namespace engine
