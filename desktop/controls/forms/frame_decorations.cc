/*
 * Draws and measures small frame details for forms and controls, and trims a frame's system menu.
 * The menu routine asks the menu for each item by position and lets a text comparison decide
 * whether it goes. The drawing routines work on the caller's paint context through brush and pen
 * records kept on the stack, so nothing is held between calls.
 */
#include "desktop/controls/forms/frame_decorations.h"

#include <string>
#include <string_view>

#include "desktop/frontend/windows/window_state.h"
#include "winsys/controls/menu.h"
#include "winsys/core/font.h"
#include "winsys/core/message_loop.h"

namespace desktop {

namespace {

constexpr int32_t kPointsPerInch = 72;
constexpr int32_t kLongestItemText = 64;

// The whole text must match, with the tilde, the tab and the key name, so an item that is worded
// differently stays in the menu.
bool IsRemoved(std::string_view text, bool minimize, bool maximize, bool sizing) {
    if (text == "~Restore\tAlt+F5") return !minimize && !maximize;
    if (text == "~Size\tAlt+F8") return !sizing;
    if (text == "Mi~nimize\tAlt+F9") return !minimize;
    if (text == "Ma~ximize\tAlt+F10") return !maximize;
    return text == "~Hide\tAlt+F11";
}

// The zero-filled buffer is one byte longer than the limit sent, so a menu that writes nothing
// yields an empty string.
std::string ItemText(winsys::Hwnd menu, uint16_t id) {
    char text[kLongestItemText + 1] = {};
    winsys::SendMsg(menu, winsys::MM_QUERYITEMTEXT, winsys::MakeParam(id, kLongestItemText),
                    winsys::MParam(text));
    return text;
}

}  // namespace

void TrimSystemMenu(winsys::Hwnd frame, bool minimize, bool maximize, bool sizing) {
    const winsys::Hwnd menu = QuerySystemMenu(frame);
    if (menu == 0) return;
    int32_t position = 0;
    // The count is asked for again on each pass because every deletion shortens the menu.
    while (position < int32_t(winsys::SendMsg(menu, winsys::MM_QUERYITEMCOUNT, 0, 0))) {
        const auto id = uint16_t(
            winsys::SendMsg(menu, winsys::MM_ITEMIDFROMPOSITION, winsys::MParam(position), 0));
        const std::string text = ItemText(menu, id);
        if (!text.empty() && IsRemoved(text, minimize, maximize, sizing)) {
            // The next item takes this position.
            winsys::SendMsg(menu, winsys::MM_DELETEITEM, winsys::MakeParam(id, 0), 0);
        } else {
            ++position;
        }
    }
}

void Draw3DFrame(PaintContext* c, const TopDownRect& r, uint32_t light, uint32_t dark,
                 int32_t width) {
    BrushRecord brush;
    // MakeSolidBrush fills the record here, and the left band below reuses it. For a 10 by 10
    // rectangle at 0,0 and width 2, the dark bands start at 2, so light keeps the corners at the
    // top right and bottom left.
    FillRectWithBrush(c, {r.left, r.top, r.right, r.top + width}, *MakeSolidBrush(&brush, light));
    FillRectWithBrush(c, {r.left, r.top, r.left + width, r.bottom}, brush);
    MakeSolidBrush(&brush, dark);
    FillRectWithBrush(c, {r.left + width, r.bottom - width, r.right, r.bottom}, brush);
    FillRectWithBrush(c, {r.right - width, r.top + width, r.right, r.bottom}, brush);
}

// At 96 dots per inch, 10 pixels give 720 / 96 = 7 with remainder 48; twice 48 reaches 96, so the
// result is 8. A negative length has a negative remainder and is cut toward zero: -10 gives -7. A
// resolution of zero or less gives 0.
int32_t PixelsToPoints(int32_t pixels, int32_t resolution) {
    if (resolution <= 0) return 0;
    const int64_t scaled = int64_t(pixels) * kPointsPerInch;
    int64_t points = scaled / resolution;
    if (scaled % resolution * 2 >= resolution) ++points;
    return int32_t(points);
}

int32_t PixelsToPoints(int32_t pixels) {
    return PixelsToPoints(pixels, winsys::kScreenFontResolution);
}

void CoverWithHalftone(PaintContext* c, const TopDownRect& rect, uint32_t color) {
    BrushRecord pattern;
    const BrushRecord old_brush = SelectBrushRecord(c, *MakePatternBrush(&pattern, kBrushHalftone,
                                                                          color));
    PenRecord none;
    const PenRecord old_pen = SelectPenRecord(c, *MakeStockPen(&none, 0));
    const int16_t old_mode = SetBackgroundMode(c, kBackgroundTransparent);
    FillRectTopDown(c, rect);
    SetBackgroundMode(c, old_mode);
    SelectPenRecord(c, old_pen);
    SelectBrushRecord(c, old_brush);
}

}  // namespace desktop
