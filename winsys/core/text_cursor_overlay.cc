/*
 * Works out which desktop pixels the text cursor covers from the session's cursor record, marks
 * them for the next presentation and inverts them on a surface given by the caller.
 */
#include "winsys/core/text_cursor_overlay.h"

#include "winsys/core/session.h"
#include "winsys/core/window.h"

namespace winsys {

Region ShownCursorRegion() {
    const CursorRec& c = S().cursor;
    if (!c.hwnd || c.showLevel < 1) return {};
    const WindowRec* w = FindWindow(c.hwnd);
    if (!w) return {};
    const Rect window = DesktopRectOf(*w);
    Region shown = VisibleRegion(c.hwnd, true, true);
    shown.Intersect(c.rect.Offset(window.left, window.bottom));
    return shown;
}

Hwnd CursorTopLevel() {
    const CursorRec& c = S().cursor;
    return c.hwnd ? TopLevelOf(c.hwnd) : 0;
}

uint32_t CursorStyle() {
    return S().cursor.flags;
}

void InvertCursorPixels(Surface* surface, const Region& area, uint32_t style) {
    const bool halftone = (style & kCursorStyleHalftone) != 0;
    for (const Rect& r : area.Rects()) {
        const Rect in = r.Intersect(surface->Bounds());
        for (int32_t y = in.bottom; y < in.top; ++y) {
            for (int32_t x = in.left; x < in.right; ++x) {
                // Half-tone keeps the pixels whose x + y is even: (2, 4) is inverted, (3, 4) is
                // not.
                if (halftone && ((x + y) & 1)) continue;
                // The mask spares the top byte: 0xFF000080 becomes 0xFFFFFF7F.
                surface->Set(x, y, surface->Get(x, y) ^ 0x00FFFFFF);
            }
        }
    }
}

void MarkCursorDirty() {
    MarkDirty(ShownCursorRegion().Bounds());
}

}  // namespace winsys
