/*
 * Shows one small tip window at a time, clamped to the screen, and paints it from a state shared
 * by the whole process. ShowBubbleHelp checks focus and owner, stores text, colors, font and tab
 * columns, measures them and only then creates the window, whose procedure paints from the stored
 * values. Measuring and painting use the same font and margins, so a change to one has to be made
 * in the other. A click destroys the bubble before it is offered to the window underneath.
 */
#include "desktop/frontend/windows/bubble_help.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "desktop/frontend/fonts/font_table.h"
#include "desktop/frontend/windows/colors.h"
#include "desktop/frontend/windows/paint_context.h"
#include "desktop/frontend/windows/screen_metrics.h"
#include "desktop/frontend/windows/tabbed_text.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "winsys/core/font.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// Margins around the text, in twips.
constexpr int32_t kMarginTwipsX = 40;
// Converted by whole division: at 15 twips per pixel, 40 gives 2 pixels at each side and 20 gives
// 1 above and below.
constexpr int32_t kMarginTwipsY = 20;
constexpr int32_t kBubbleFontId = 1;

// The one bubble's data, kept between calls because painting happens later, when the caller's
// arguments may be gone.
struct BubbleState {
    winsys::Hwnd frame = 0;  // 0 while none is shown
    winsys::Hwnd client = 0;
    // One byte more than the capacity, for the closing zero.
    char class_name[kBubbleClassNameCapacity + 1] = "BBWin";
    bool class_registered = false;
    std::string text;  // at most kMaxBubbleText bytes
    uint32_t back_color = 0;
    uint32_t text_color = 0;
    int32_t font = -1;  // font-table index
    // Tab columns; a closing -1 marks that the last part runs on to the end of the text.
    std::vector<int32_t> widths;
    // Null means no restriction.
    BubbleHelpAllowedQuery allowed = nullptr;
};

BubbleState& Bubble() {
    static BubbleState state;
    return state;
}

bool IsButtonMessage(uint32_t msg) {
    switch (msg) {
    case winsys::WM_BUTTON1DOWN:
    case winsys::WM_BUTTON1UP:
    case winsys::WM_BUTTON2DOWN:
    case winsys::WM_BUTTON2UP:
    case winsys::WM_BUTTON3DOWN:
    case winsys::WM_BUTTON3UP:
        return true;
    default:
        return false;
    }
}

// The font-table index of a bubble's font; -1 when it cannot be had.
int32_t BubbleFont(std::string_view face, int32_t size, int32_t style) {
    if (face.empty()) face = kDefaultBubbleFace;
    if (size <= 0) size = kDefaultBubbleSize;
    FontKey key;
    // A longer face is cut, leaving room for a closing zero.
    const size_t n = std::min(face.size(), sizeof key.face - 1);
    std::memcpy(key.face, face.data(), n);
    // Rounds tenths to whole units, 84 to 8 and 85 to 9. Sizes below 5 would round to 0 and are
    // raised to 1.
    key.size = std::max(1, (size + 5) / 10);
    key.style = ((style & kBubbleBold) ? kFontStyleBold : 0u) |
                ((style & kBubbleItalic) ? kFontStyleItalic : 0u);
    const int32_t index = FindOrAddFont(key);
    return index >= 0 ? index : -1;
}

// Gives the outer size of the bubble, margins and border included. It measures on the desktop
// because the bubble's window does not exist yet. If no paint context can be had, only margins and
// border remain.
void MeasureWithFont(std::string_view text, int32_t font, const int32_t* widths, int32_t count,
                     int32_t* width, int32_t* height) {
    *width = 0;
    *height = 0;
    PaintContext c;
    if (GetWindowPS(&c, winsys::kDesktop)) {
        const winsys::FontAttrs* attrs = font >= 0 ? GetFontAttrs(font) : nullptr;
        winsys::FontAttrs previous;
        if (attrs) previous = SelectLogicalFont(&c, *attrs, kBubbleFontId);
        TextSize size;
        QueryTextExtent(&c, text.data(), int32_t(text.size()), &size);
        *width = size.width;
        *height = std::max(size.height, GetCharHeight(&c));
        // With columns, the plain extent says nothing about where tabs lead; the width is the last
        // part's offset plus its own width. Text without a tab keeps the plain extent.
        if (widths && count > 0 && text.find('\t') != std::string_view::npos) {
            std::string_view last;
            const int32_t offset = TabColumnOffset(text, widths, count, &last);
            *width = offset + GetTextWidth(&c, last.data(), int32_t(last.size()));
        }
        if (attrs) SelectLogicalFont(&c, previous, kBubbleFontId);
        ReleasePS(&c);
    }
    // The last 2 are the border, one pixel on each side. At 15 twips per pixel a text of 100 by 13
    // pixels gives 106 by 17. The lower limit of 1 prevents a division by zero.
    const ScreenMetricsRecord& m = g_screen_metrics;
    *width += 2 * (kMarginTwipsX / std::max(1, m.twipsPerPixelX)) + 2;
    *height += 2 * (kMarginTwipsY / std::max(1, m.twipsPerPixelY)) + 2;
}

void DestroyBubble() {
    BubbleState& b = Bubble();
    // The frame may already be gone by other means, hence the IsWindow test. Destroying it runs
    // WM_DESTROY in BubbleWindowProc, which also empties the stored widths.
    if (b.frame && winsys::IsWindow(b.frame)) winsys::DestroyWindow(b.frame);
    b.frame = 0;
    b.client = 0;
}

// Fills the background, draws the outline in the text color, then the text on top. The fonts,
// colors, pen and brush selected here are put back before the paint ends.
void PaintBubble(winsys::Hwnd hwnd) {
    BubbleState& b = Bubble();
    PaintContext c;
    if (!BeginPaintPS(&c, hwnd, nullptr)) return;
    TopDownRect r;
    GetWindowSizeRect(hwnd, &r);
    const winsys::FontAttrs* attrs = b.font >= 0 ? GetFontAttrs(b.font) : nullptr;
    winsys::FontAttrs previous;
    if (attrs) previous = SelectLogicalFont(&c, *attrs, kBubbleFontId);
    const uint32_t old_text = SetTextColorRef(&c, b.text_color);
    const uint32_t old_back = SetBackColorRef(&c, b.back_color);
    BrushRecord back;
    FillRectWithBrush(&c, r, *MakeSolidBrush(&back, b.back_color));
    PenRecord pen;
    const PenRecord old_pen = SelectPenRecord(&c, *MakePen(&pen, kPenSolid, 1, b.text_color));
    BrushRecord hollow;
    const BrushRecord old_brush = SelectBrushRecord(&c, *MakeSystemColorBrush(&hollow, 5));
    DrawRectangle(&c, r.left, r.top, r.right, r.bottom);
    SelectBrushRecord(&c, old_brush);
    SelectPenRecord(&c, old_pen);
    const int32_t margin_x = kMarginTwipsX / std::max(1, g_screen_metrics.twipsPerPixelX);
    const int32_t margin_y = kMarginTwipsY / std::max(1, g_screen_metrics.twipsPerPixelY);
    // Keeps the text off the one-pixel outline. It starts at 1 plus the margin, the same amounts
    // that MeasureWithFont added.
    const TopDownRect inside{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    DrawTabbedText(&c, b.text, false, inside, b.widths.empty() ? nullptr : b.widths.data(),
                   int32_t(b.widths.size()), 1 + margin_x, 1 + margin_y);
    SetTextColorRef(&c, old_text);
    SetBackColorRef(&c, old_back);
    if (attrs) SelectLogicalFont(&c, previous, kBubbleFontId);
    EndPaintPS(&c, hwnd);
}

// A click on the bubble closes it and goes to the window below, as that window wants it.
void PassClickOn(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1, winsys::MParam mp2) {
    // The position is relative to the bubble, so it is mapped to the desktop while the bubble
    // still exists.
    winsys::Point at{winsys::LowShort(mp1), winsys::HighShort(mp1)};
    winsys::MapWindowPoints(hwnd, winsys::kDesktop, &at, 1);
    // Has to come before the search, which would otherwise find the bubble itself under the
    // pointer.
    DestroyBubble();
    const winsys::Hwnd below = winsys::WindowFromPoint(winsys::kDesktop, at, true);
    // With nothing there, or only a window standing directly on the desktop, the click ends here.
    if (!below || winsys::GetParent(below) == winsys::kDesktop) return;
    const winsys::MResult how =
        winsys::SendMsg(below, WM_MOUSE_ACTIVATE, 0, winsys::MakeParam(uint16_t(kHitClient), msg));
    // The answer decides two things separately: 1 gives focus and click, 2 the focus only, 3 the
    // click only, and 4 neither.
    if (how <= 2) winsys::SetFocus(below);
    if (how == 0 || how == 1 || how == 3) {
        winsys::Point local = at;
        winsys::MapWindowPoints(winsys::kDesktop, below, &local, 1);
        winsys::SendMsg(below, msg, winsys::PointParam(local), mp2);
    }
}

}  // namespace

// To be called before the first bubble: the class is registered once, and a name set later would
// be used without being registered unless ResetBubbleHelp comes between. Names beyond the capacity
// are cut.
void SetBubbleClassName(std::string_view name) {
    BubbleState& b = Bubble();
    const size_t n = std::min(name.size(), kBubbleClassNameCapacity);
    std::memcpy(b.class_name, name.data(), n);
    b.class_name[n] = '\0';
}

void SetBubbleHelpAllowedQuery(BubbleHelpAllowedQuery query) {
    Bubble().allowed = query;
}

winsys::Hwnd GetBubbleHelpWindow() {
    return Bubble().frame;
}

// Closes the bubble and forgets that the class was registered, so the next bubble registers it
// again. The class name and the permission query are kept.
void ResetBubbleHelp() {
    DestroyBubble();
    BubbleState& b = Bubble();
    b.class_registered = false;
    b.text.clear();
    b.widths.clear();
    b.font = -1;
}

// The size a bubble with these arguments would get. The text is not cut to kMaxBubbleText here, as
// it is when shown.
void MeasureBubbleText(std::string_view text, int32_t* width, int32_t* height,
                       std::string_view face, int32_t size, int32_t style, const int32_t* widths,
                       int32_t count) {
    MeasureWithFont(text, BubbleFont(face, size, style), widths, count, width, height);
}

// Returns 0 when the bubble was shown, closed or not allowed, 1 when no window of this program has
// the focus, and -1 when the class or the window could not be made.
int32_t ShowBubbleHelp(char option, winsys::Hwnd owner, int32_t x, int32_t y, std::string_view text,
                       std::string_view face, int32_t size, int32_t style, int32_t text_color,
                       int32_t back_color, const int32_t* widths, int32_t count) {
    BubbleState& b = Bubble();
    const winsys::Hwnd focus = winsys::QueryFocus();
    const bool close = option == 'C' || option == 'c';
    // A bubble is closed also while another program has the focus: it must not stay on top.
    if (close) DestroyBubble();
    if (!focus) return 1;  // the focus belongs to another program
    if (close) return 0;
    // The owner must share its top-level window with the focus. A refusal leaves a bubble that is
    // already up unchanged.
    if ((b.allowed && !b.allowed()) || !owner ||
        TopLevelAncestor(owner) != TopLevelAncestor(focus))
        return 0;
    if (!b.class_registered) {
        if (!RegisterWindowClass(b.class_name, BubbleWindowProc, 0, kBubbleClassStyle)) return -1;
        b.class_registered = true;
    }
    // Negative means the default, taken from the system colors at each call.
    b.back_color = back_color < 0 ? GetSysColorRef(-4) : uint32_t(back_color);
    b.text_color = text_color < 0 ? GetSysColorRef(-5) : uint32_t(text_color);
    b.text.assign(text.substr(0, kMaxBubbleText));
    // Must come before the widths are stored, because the old window's WM_DESTROY empties them.
    DestroyBubble();
    b.font = BubbleFont(face, size, style);
    b.widths.clear();
    // {40, 60, -1, 80} is stored as 40, 60 and -1, while {40, 60} with count 2 gets no closing -1.
    for (int32_t i = 0; widths && i < count && widths[i] >= 0; ++i) b.widths.push_back(widths[i]);
    // A negative width ends the columns: the part there runs to the end of the text.
    if (widths && int32_t(b.widths.size()) < count) b.widths.push_back(-1);
    int32_t width = 0, height = 0;
    MeasureWithFont(b.text, b.font, b.widths.empty() ? nullptr : b.widths.data(),
                    int32_t(b.widths.size()), &width, &height);
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    GetScreenRect(&left, &top, &right, &bottom);
    // Moved inside the screen: with right edge 1920 and width 106, x 1900 becomes 1814. The left
    // and top limits are applied last, so a bubble larger than the screen shows its beginning.
    x = std::max(left, std::min(x, right - width));
    y = std::max(top, std::min(y, bottom - height));
    // A light frame (no border, no bars) around the bubble's client, not a frame of the desktop:
    // a window manager neither decorates it nor gives it the focus, so the window the tip is
    // about stays active. It is owned by the owner once it stands where it belongs.
    const winsys::Hwnd frame =
        CreateStdWindow(0, 0, {}, "", 0, x, y, width, height, 0, 0, nullptr, b.class_name);
    if (!frame) return -1;
    winsys::SetOwner(frame, owner);
    b.frame = frame;
    b.client = winsys::WindowFromId(frame, winsys::FID_CLIENT);
    // The zeros are not used, since the flags ask only for order and showing. Nothing here
    // activates the bubble.
    winsys::SetWindowPos(frame, winsys::HWND_TOP, 0, 0, 0, 0,
                         winsys::SWP_ZORDER | winsys::SWP_SHOW);
    return 0;
}

winsys::MResult BubbleWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                 winsys::MParam mp2) {
    if (IsButtonMessage(msg)) {
        PassClickOn(hwnd, msg, mp1, mp2);
        return 1;
    }
    switch (msg) {
    case winsys::WM_PAINT:
        PaintBubble(hwnd);
        return 0;
    case WM_MOUSE_ACTIVATE:
        return 3;  // a click on the bubble activates nothing
    case winsys::WM_DESTROY: {
        BubbleState& b = Bubble();
        b.widths.clear();
        // Handles are cleared only for the current bubble's client, so the end of another window
        // of this class does not erase them.
        if (b.client == hwnd) {
            b.frame = 0;
            b.client = 0;
        }
        return 0;
    }
    default:
        return DefaultWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace desktop
