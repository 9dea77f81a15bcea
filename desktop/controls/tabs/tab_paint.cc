/*
 * Paints a tab control's window: captions, pictures, outlines, the cut edge of a scrolled row, and
 * the arrow buttons or grip. PaintTabWindow first lays the control out with the font measurer of
 * the current paint, then derives a StripGeometry that tells the drawing steps which tabs show.
 * Contents are drawn in real window coordinates, while outlines are worked out as if the tabs were
 * on top and mirrored by StripPainter for tabs at the bottom. The steps run in a fixed order,
 * because later ones cover parts of earlier ones. Painting also writes to the state, through the
 * layout and the flag for shortened captions.
 */
#include "desktop/controls/tabs/tab_paint.h"

#include <algorithm>
#include <string>

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/controls/common_control_proc_internal.h"
#include "desktop/controls/pictures/drawing_helpers.h"
#include "desktop/controls/pictures/picture_entry_bitmaps.h"
#include "desktop/controls/pictures/picture_record.h"
#include "desktop/controls/tabs/tab_control.h"
#include "desktop/frontend/windows/colors.h"
#include "desktop/frontend/windows/menus.h"
#include "desktop/frontend/windows/paint_context.h"
#include "desktop/objects/windows/control_fonts.h"
#include "desktop/objects/windows/object_colors.h"
#include "engine/editing/window_record.h"
#include "winsys/base/constants.h"
#include "winsys/core/font.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr uint32_t kHighlightTextSystemColor = 0x8000000E;
constexpr uint32_t kGreyTextSystemColor = 0x80000011;

// The colors of an embossed caption. The color table's mapping knows the highlight text but
// not the grey-text color number, which would come out nearly black: the button shadow
// color stands in for it.
uint32_t EmbossColor(uint32_t word) {
    return word == kGreyTextSystemColor ? GetSysColorRef(winsys::SYSCLR_BUTTONDARK)
                                   : MapSystemColor(word);
}
constexpr int32_t kZigZagStep = 3;
constexpr int32_t kCaptionGap = 3;
constexpr int32_t kDots = 3;
constexpr int32_t kEmptyTabWidth = 100;
constexpr int32_t kEmptyTabHeight = 30;

// Roles rather than colors; StripPainter::Color turns them into colors and may exchange them.
enum class Pen { kLight, kDefault, kDark };

// Draws in the coordinates of the top style. With `flip` every y is mirrored about the window's
// middle, and horizontal lines exchange their light and dark pens.
struct StripPainter {
    PaintContext* c;
    bool flip;
    int32_t height;  // window height
    uint32_t light, normal, dark;

    // The mirror is its own inverse: in a window 30 high, y 0 becomes 29 and 29 becomes 0.
    int32_t Y(int32_t y) const { return flip ? height - 1 - y : y; }
    uint32_t Color(Pen pen, bool horizontal) const {
        // Mirroring turns a top edge into a bottom edge, so light lines become dark and the other
        // two become light. Vertical lines keep their pens, as left and right do not change
        // places.
        if (flip && horizontal) {
            switch (pen) {
            case Pen::kLight: return dark;
            case Pen::kDefault: return light;
            case Pen::kDark: return light;
            }
        }
        return pen == Pen::kLight ? light : pen == Pen::kDefault ? normal : dark;
    }
    // Inclusive ends, in either order.
    void HLine(int32_t x1, int32_t x2, int32_t y, Pen pen) const {
        if (x2 < x1) std::swap(x1, x2);
        // The ends are inclusive but the call takes a length, so x from 3 to 7 is 5 wide.
        DrawLineInColor(c, x1, Y(y), x2 - x1 + 1, 1, Color(pen, true));
    }
    void VLine(int32_t x, int32_t y1, int32_t y2, Pen pen) const {
        // Mirroring reverses which end is higher, so the ends are put in order after the
        // conversion and not before.
        int32_t a = Y(y1), b = Y(y2);
        if (b < a) std::swap(a, b);
        DrawLineInColor(c, x, a, 1, b - a + 1, Color(pen, false));
    }
    void Pixel(int32_t x, int32_t y, Pen pen) const {
        // Counts as vertical, so corner pixels keep their pen when mirrored.
        DrawLineInColor(c, x, Y(y), 1, 1, Color(pen, false));
    }
    void Fill(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t color) const {
        int32_t a = Y(top), b = Y(bottom);
        if (b < a) std::swap(a, b);
        BrushRecord brush;
        // The brush rectangle ends before its right and bottom, so the inclusive corners grow by
        // one.
        FillRectWithBrush(c, {left, a, right + 1, b + 1}, *MakeSolidBrush(&brush, color));
    }
};

// A tab rectangle in top-style coordinates: the outer edge is `top`, the page side `bottom`.
TabRect TopStyleRect(const TabRect& r, bool flip, int32_t height) {
    // The same conversion works both ways. In a window 100 high, a bottom tab from y 70 to 99
    // becomes 0 to 29, so `bottom` is again the side that meets the page.
    if (!flip) return r;
    return {r.left, height - 1 - r.bottom, r.right, height - 1 - r.top};
}

// Worked out once per paint, after the layout, and shared by the drawing steps so that they agree
// on which tabs show.
struct StripGeometry {
    int32_t shown = 0;   // tabs painted: 0 .. shown - 1
    int32_t cut = -1;    // the partly visible tab, or -1
    int32_t near = 0;    // y where the rows meet the page (top style)
    TabRect area;        // the window, inclusive
};

StripGeometry GeometryOf(const TabControlState& s, const TabRect& area, bool flip,
                         int32_t height) {
    StripGeometry g;
    g.area = area;
    // With 8 tabs, visible_count 5 and a positive clip_x, tabs 0 to 4 are whole, tab 5 is cut and
    // tabs 6 and 7 are not painted.
    g.shown = s.scrolling ? s.visible_count : s.count;
    if (s.scrolling && s.clip_x > 0 && s.visible_count < s.count) g.cut = s.visible_count;
    // Needs a valid active index, so the caller must have dealt with a control without tabs.
    const TabRecord* active = s.items[size_t(s.active)];
    g.near = TopStyleRect(active->rect, flip, height).bottom;
    return g;
}

bool TabPainted(const StripGeometry& g, int32_t i) {
    return i < g.shown || i == g.cut;
}

void DrawPicture(PaintContext* c, int32_t picture, int32_t x, int32_t y) {
    Interpreter* in = PictureInterpreter();
    const PictureRecord* p = in != nullptr ? LoadPictureBitmap(*in, picture) : nullptr;
    // The bitmap holds two cells side by side, so a width of 32 gives cells of 16. A width below 2
    // would leave an empty cell.
    if (p == nullptr || p->width < 2) return;
    const int32_t cell = p->width / 2;
    // The mask (second cell) first, then the image (first cell) over it.
    BitBltRect(c, p->bitmap, x, y, cell, p->height, cell, 0, cell, p->height, 2);
    BitBltRect(c, p->bitmap, x, y, cell, p->height, 0, 0, cell, p->height, 1);
}

// The caption and picture of one tab.
void DrawTabContents(PaintContext* c, TabFontMeasurer& m, WindowRecord* control,
                     TabControlState& s, int32_t index, const StripGeometry& g, bool bottom,
                     uint32_t background) {
    TabRecord& t = *s.items[size_t(index)];
    const bool active = index == s.active;
    // The active tab has its own font, which must be selected before its text is measured or
    // drawn.
    m.Select(active);
    const int32_t w = t.rect.right - t.rect.left, h = t.rect.bottom - t.rect.top;
    std::string text = t.display_caption;
    if (s.no_captions || s.captions_dropped) {
        // Dropping the caption also marks the tab as shortened, a change to the record that
        // outlasts this paint.
        text.clear();
        t.caption_shortened = true;
    }
    bool picture = t.picture != 0 && t.picture_cell_width > 0;
    // The gap belongs to the caption: a 16 pixel picture takes 19 beside text and 16 alone.
    const int32_t g_width = t.picture_cell_width + (text.empty() ? 0 : kCaptionGap);
    int32_t text_width = t.display_width;
    int32_t x = 0;
    if (s.style == kTabStyleShorten) {
        // In this style the text is used as it stands, and picture and text are centered as one
        // group. With w 80, text 40 and picture part 19, the text starts at left + 29 and the
        // picture at left + 10.
        x = t.rect.left + g_width + (w - text_width - g_width) / 2;
    } else if (w - 3 < g_width + text_width) {
        t.caption_shortened = true;
        // Where even the picture part does not fit, the picture goes as well: with w 20, 17 is
        // less than 19.
        if (w - 3 < g_width) picture = false;
        const std::string plain = StripTabMnemonics(text);
        const int32_t room = w - g_width - 7;
        // Bytes are dropped from the end until the rest fits the room, 34 for w 60 and a picture
        // part of 19. The last three bytes left then become dots, so "Settings" cut to "Settin" is
        // drawn as "Set...", and two remaining bytes give "..". With no room at all the text ends
        // up empty.
        size_t n = plain.size();
        while (n > 0 && m.TextWidth(std::string_view(plain).substr(0, n), active) > room) --n;
        text = plain.substr(0, n);
        for (size_t i = 0; i < std::min<size_t>(kDots, text.size()); ++i)
            text[text.size() - 1 - i] = '.';
        // The dots change the width, so it is measured again before centering.
        text_width = m.TextWidth(text, active);
        x = t.rect.left + 1 + g_width + (w - text_width - g_width - 3) / 2;
    } else {
        x = t.rect.left + 1 + g_width + (w - text_width - g_width - 3) / 2;
    }
    // The left neighbor of the active tab is outlined without a right edge of its own, and its
    // contents sit one pixel further right.
    if (IsBesideActiveTab(s, index, 'L')) ++x;
    // Centers the line in the height left by the border. With h 24 and a font of 16, text starts 4
    // below the rectangle's top in the top style and 3 below it in the bottom style.
    const int32_t text_top = t.rect.top + (bottom ? 0 : 1) + (h - (bottom ? 2 : 1) - s.font_height) / 2;
    TopDownRect clip{t.rect.left, t.rect.top, t.rect.right, t.rect.bottom};
    // The cut tab may overrun clip_x slightly, because DrawCut later fills everything from clip_x
    // + 1 on.
    if (index == g.cut) clip.right = std::min(clip.right, s.clip_x + 2);
    if (!text.empty()) {
        SetBackColorRef(c, background);
        const int16_t old_mode = SetBackgroundMode(c, kBackgroundTransparent);
        const std::string drawn = ConvertMenuText(text.c_str());
        // Eight spare pixels follow the measured width, but never beyond the clip edge.
        TopDownRect r{x, text_top, std::min(clip.right, x + text_width + 8), text_top + s.font_height};
        if (t.enabled) {
            SetTextColorRef(c, GetLabelColor(control, kPropForeground));
            DrawTextInRect(c, drawn.data(), int32_t(drawn.size()), &r, 0);
        } else {
            // Disabled text is drawn twice: the highlight copy one pixel right and down, then the
            // grey copy over it. The reverse order would put the highlight on top.
            TopDownRect shadow{r.left + 1, r.top + 1, std::min(clip.right, r.right + 1), r.bottom + 1};
            SetTextColorRef(c, EmbossColor(kHighlightTextSystemColor));
            DrawTextInRect(c, drawn.data(), int32_t(drawn.size()), &shadow, 0);
            SetTextColorRef(c, EmbossColor(kGreyTextSystemColor));
            DrawTextInRect(c, drawn.data(), int32_t(drawn.size()), &r, 0);
        }
        SetBackgroundMode(c, old_mode);
    }
    if (picture) {
        const int32_t px = text.empty() ? t.rect.left + (w - t.picture_cell_width) / 2 : x - g_width;
        const int32_t py =
            t.rect.top + (bottom ? 0 : 1) + (h - (bottom ? 2 : 1) - t.picture_height) / 2;
        // In the cut tab a picture shows only if it fits whole before clip_x: at 100 with a width
        // of 16 it needs a clip_x of at least 116.
        if (index != g.cut || px + t.picture_cell_width <= s.clip_x) DrawPicture(c, t.picture, px, py);
    }
}

void DrawFocusMark(PaintContext* c, const TabControlState& s, bool bottom) {
    if (!s.focus_mark) return;
    // No mark is drawn on an active tab that is cut or scrolled out to the right.
    if (s.scrolling && s.clip_x > 0 && s.active >= s.visible_count) return;
    const TabRect& r = s.items[size_t(s.active)]->rect;
    const TopDownRect mark = bottom ? TopDownRect{r.left + 3, r.top, r.right - 2, r.bottom - 2}
                                    : TopDownRect{r.left + 3, r.top + 3, r.right - 2, r.bottom};
    DrawDottedRect(c, mark);
}

// The page frame and the tab outlines, in top-style coordinates.
void DrawOutlines(const StripPainter& p, const TabControlState& s, const StripGeometry& g) {
    const TabRect& a = g.area;
    const int32_t R = g.near;
    const TabRect active = TopStyleRect(s.items[size_t(s.active)]->rect, p.flip, p.height);
    const TabRecord& active_tab = *s.items[size_t(s.active)];
    const bool active_hidden = s.scrolling && s.clip_x > 0 && s.active >= s.visible_count;
    const bool active_cut = s.active == g.cut;
    // Light: the page's left and top edges, broken under the active tab.
    p.VLine(a.left, a.bottom - 1, R, Pen::kLight);
    // The first tab of the first row can start at the page's left edge, where there is no line to
    // draw before it.
    const bool first_of_first_row = active_tab.row == 0 && active_tab.position == 0;
    // With the active tab out of view there is nothing to open towards, so the page's edge runs
    // unbroken.
    if (active_hidden) {
        p.HLine(a.left, a.right - 1, R, Pen::kLight);
    } else {
        if (!first_of_first_row || active.left > a.left + 2) {
            p.HLine(a.left, active.left, R, Pen::kLight);
        }
        // In the rows style the last tab of a row leaves no stretch of page edge to its right.
        if (s.style != kTabStyleRows || !active_tab.last_in_row) {
            const int32_t from = active_cut ? s.clip_x + 3 : active.right;
            if (from <= a.right - 1) p.HLine(from, a.right - 1, R, Pen::kLight);
        }
    }
    // Default and dark: the page's bottom and right edges.
    p.HLine(a.left, a.right, a.bottom, Pen::kDefault);
    p.VLine(a.right, a.bottom, R, Pen::kDefault);
    // Right and bottom edges are two deep: the default pen outside and the dark one a pixel
    // further in.
    p.HLine(a.left + 1, a.right - 1, a.bottom - 1, Pen::kDark);
    p.VLine(a.right - 1, a.bottom - 1, R + 1, Pen::kDark);
    for (int32_t i = 0; i < s.count; ++i) {
        if (!TabPainted(g, i)) continue;
        const TabRect r = TopStyleRect(s.items[size_t(i)]->rect, p.flip, p.height);
        const int32_t right = r.right - 1;  // the tab's last column
        const bool is_active = i == s.active;
        const bool left_of_active = IsBesideActiveTab(s, i, 'L');
        const bool right_of_active = IsBesideActiveTab(s, i, 'R');
        // The top line ends at the cut, runs on to meet the active tab, or stops a pixel short to
        // leave the corner to the single pixel drawn below.
        const int32_t top_end = i == g.cut ? s.clip_x : left_of_active ? right + 1 : right - 1;
        // The active tab's right edge already separates the two, so the right neighbor gets a top
        // line and no left edge.
        if (right_of_active) {
            p.HLine(r.left, top_end, r.top, Pen::kLight);
        } else {
            const int32_t from = IsUnderActiveTabEdge(s, i, 'L') ? r.bottom - 3 : r.bottom - 1;
            p.VLine(r.left, from, r.top + 2, Pen::kLight);
            p.Pixel(r.left + 1, r.top + 1, Pen::kLight);
            p.HLine(r.left + 2, top_end, r.top, Pen::kLight);
        }
        // The active tab's left edge closes its neighbor, and the zigzag from DrawCut closes the
        // cut tab.
        if (left_of_active || i == g.cut) continue;
        // The active tab's side reaches the page's edge line, which joins it to the page. Other
        // tabs stop a pixel above, or three where the active tab's edge comes in the way.
        const int32_t end = is_active ? r.bottom
                            : IsUnderActiveTabEdge(s, i, 'R') ? r.bottom - 3
                                                              : r.bottom - 1;
        p.Pixel(right - 1, r.top + 1, Pen::kDefault);
        p.VLine(right, r.top + 2, end, Pen::kDefault);
        p.VLine(right - 1, r.top + 2, end, Pen::kDark);
    }
}

void DrawCut(const StripPainter& p, const TabControlState& s, const StripGeometry& g,
             uint32_t background) {
    if (g.cut < 0) return;
    const TabRect r = TopStyleRect(s.items[size_t(g.cut)]->rect, p.flip, p.height);
    // Clears what the contents and outlines left beyond the cut, so this has to run after both.
    p.Fill(s.clip_x + 1, r.top, r.right, r.bottom - 1, background);
    // The column swings around clip_x every three rows: for clip_x 200 it is 200, 201, 200, 199
    // and then repeats. The last piece is shortened to stay above the page line.
    static constexpr int32_t kOffsets[4] = {0, 1, 0, -1};
    for (int32_t y = r.top, step = 0; y < r.bottom; y += kZigZagStep, ++step) {
        const int32_t end = std::min(y + kZigZagStep - 1, r.bottom - 1);
        p.VLine(s.clip_x + kOffsets[step % 4], y, end, Pen::kDark);
    }
}

void DrawArrowButton(const StripPainter& p, const TabRect& box, bool pressed, bool enabled,
                     bool points_left) {
    const int32_t l = box.left, t = box.top, r = box.right - 1, b = box.bottom - 1;
    // Arrow buttons keep their own light from the top left in both styles.
    const StripPainter q{p.c, false, p.height, p.light, p.normal, p.dark};
    // A pressed button exchanges its light and dark sides, so that it looks sunk in.
    if (pressed) {
        q.HLine(l, r, t, Pen::kDefault);
        q.VLine(l, t, b, Pen::kDefault);
        q.HLine(l, r, b, Pen::kLight);
        q.VLine(r, t, b, Pen::kLight);
        q.HLine(l + 1, r - 1, t + 1, Pen::kDark);
        q.VLine(l + 1, t + 1, b - 1, Pen::kDark);
    } else {
        q.HLine(l, r - 1, t, Pen::kLight);
        q.VLine(l, t, b - 1, Pen::kLight);
        q.HLine(l, r, b, Pen::kDefault);
        q.VLine(r, t, b, Pen::kDefault);
        q.HLine(l + 1, r - 1, b - 1, Pen::kDark);
        q.VLine(r - 1, t + 1, b - 1, Pen::kDark);
    }
    const Pen pen = enabled ? Pen::kDefault : Pen::kDark;
    // Four columns, each two pixels shorter than the last, form the triangle. With l and t at 0
    // and r and b at 15, the left arrow starts at x 8 with rows 4 to 11 and ends in its tip at x 5
    // with rows 7 and 8.
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t x = points_left ? r - 7 - i : l + 6 + i;
        q.VLine(x, t + 4 + i, b - 4 - i, pen);
    }
}

void DrawGrip(const StripPainter& p, const TabControlState& s) {
    const StripPainter q{p.c, false, p.height, p.light, p.normal, p.dark};
    // Two raised bars, each three pixels wide: with the area's right at 199 they cover columns 192
    // to 194 and 196 to 198.
    for (const int32_t in : {7, 3}) {
        const int32_t x = s.area.right - in;
        const int32_t top = s.area.top + 2, bottom = s.area.bottom - 2;
        q.VLine(x, top, bottom, Pen::kLight);
        q.HLine(x, x + 2, top, Pen::kLight);
        q.VLine(x + 2, top + 1, bottom, Pen::kDefault);
        q.HLine(x + 1, x + 2, bottom, Pen::kDefault);
    }
}

void DrawEmptyOutline(PaintContext* c, const TabRect& a, bool bottom) {
    PenRecord pen;
    const PenRecord old =
        SelectPenRecord(c, *MakePen(&pen, kPenDot, 1, GetSysColorRef(winsys::SYSCLR_BUTTONDARK)));
    const int32_t w = a.right - a.left + 1, h = a.bottom - a.top + 1;
    // The sample tab shrinks with a small control: an area of 200 by 80 gives 50 by 20 instead of
    // 100 by 30.
    const int32_t tw = std::min(kEmptyTabWidth, w / 4), th = std::min(kEmptyTabHeight, h / 4);
    const int32_t l = a.left, r = a.right, t = a.top, b = a.bottom;
    // Seven points for six corners, as the last repeats the first to close the outline.
    TopDownPoint points[7];
    if (!bottom) {
        points[0] = {l, b}; points[1] = {l, t}; points[2] = {l + tw, t};
        points[3] = {l + tw, t + th}; points[4] = {r, t + th}; points[5] = {r, b}; points[6] = {l, b};
    } else {
        points[0] = {l, t}; points[1] = {l, b}; points[2] = {l + tw, b};
        points[3] = {l + tw, b - th}; points[4] = {r, b - th}; points[5] = {r, t}; points[6] = {l, t};
    }
    DrawPolyline(c, points, 7);
    SelectPenRecord(c, old);
}

void FillArea(PaintContext* c, const TabRect& a, uint32_t color) {
    BrushRecord brush;
    FillRectWithBrush(c, {a.left, a.top, a.right + 1, a.bottom + 1},
                      *MakeSolidBrush(&brush, color));
}

}  // namespace

void PaintTabWindow(winsys::Hwnd hwnd, WindowRecord* object) {
    WindowRecord* control = TabControlObjectOf(object);
    TabRecord* tab = TabRecordOf(object);
    if (control == nullptr || tab == nullptr || GetObjectFontIndex(control) < 0) {
        // No painting is started on this path, so the window is validated instead; otherwise its
        // update region would stay pending and ask for painting again.
        winsys::ValidateRect(hwnd, nullptr, false);
        return;
    }
    const uint32_t background = GetSysColorRef(winsys::SYSCLR_DIALOGBACKGROUND);
    PaintContext c;
    if (BeginPaintPS(&c, hwnd, nullptr) == 0) return;
    winsys::Rect window;
    winsys::QueryWindowRect(hwnd, &window);
    const TabRect area{0, 0, window.Width() - 1, window.Height() - 1};
    // A page draws only its background; the strip and frame belong to the control's window.
    if (!tab->is_control) {
        FillArea(&c, area, background);
        EndPaintPS(&c, hwnd);
        return;
    }
    TabControlState& s = *tab->state;
    const bool bottom = s.orientation == kTabOrientationBottom;
    TabFontMeasurer m(control, &c);
    // Must come before GeometryOf, which reads the active tab's record and would index an empty
    // list.
    if (s.items.empty() || !m.valid()) {
        FillArea(&c, area, background);
        DrawEmptyOutline(&c, area, bottom);
        EndPaintPS(&c, hwnd);
        return;
    }
    // Laying out here, with the measurer that also draws, lets values that setters stored without
    // a layout reach the screen, and makes the measured widths match the drawn text.
    RelayoutTabControl(control, &area, &m);
    FillArea(&c, area, background);
    const int32_t height = window.Height();
    const StripGeometry g = GeometryOf(s, area, bottom, height);
    for (int32_t i = 0; i < s.count; ++i)
        if (TabPainted(g, i)) DrawTabContents(&c, m, control, s, i, g, bottom, background);
    DrawFocusMark(&c, s, bottom);
    const StripPainter p{&c, bottom, height, GetSysColorRef(winsys::SYSCLR_BUTTONLIGHT),
                         GetSysColorRef(winsys::SYSCLR_BUTTONDEFAULT),
                         GetSysColorRef(winsys::SYSCLR_BUTTONDARK)};
    DrawOutlines(p, s, g);
    DrawCut(p, s, g, background);
    if (s.scrolling) {
        // The stored rectangle is the left button's; the right one has the same size and follows
        // directly.
        TabRect second = s.arrows;
        second.left += kTabArrowSize;
        second.right += kTabArrowSize;
        DrawArrowButton(p, s.arrows, s.arrow_pressed && s.last_arrow == 'L', s.can_scroll_left, true);
        DrawArrowButton(p, second, s.arrow_pressed && s.last_arrow == 'R', s.can_scroll_right, false);
    } else if (s.grip) {
        DrawGrip(p, s);
    }
    EndPaintPS(&c, hwnd);
}

}  // namespace desktop
