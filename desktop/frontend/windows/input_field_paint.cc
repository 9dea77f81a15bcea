// Painting and measuring an input field's one row.
//
// The row: inside the border a 3-pixel margin, then the picture of property 57 (moved right by
// property 56's indent, scaled down to the row when taller, centred vertically), then the text,
// centred vertically and scrolled sideways by the field's scroll. What is shown is the text, or
// one '*' per byte in password mode, padded with blanks up to the caret and the anchor, so that
// positions past the end show and measure as blanks. Three runs are drawn: before the
// selection, the selection (in the highlight colors), after it.
//
// The caret is drawn by the field itself while it has the focus: a one-pixel bar in insert
// mode, an inverted block as wide as the character at the caret in overwrite mode. The text
// part of a drop-down-list combo box instead shows its whole row in the highlight colors with
// a dotted focus rectangle while it has the focus and its list is closed, and has no caret. A
// disabled field is greyed by a halftone overlay in its background color over the text area.
#include <algorithm>
#include <string>

#include "desktop/frontend/fonts/font_table.h"
#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/picture_source.h"
#include "desktop/frontend/windows/colors.h"
#include "desktop/frontend/windows/input_field_state.h"
#include "desktop/frontend/windows/paint_context.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "winsys/base/constants.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr int32_t kMargin = 3;      // pixels between the border and the row
constexpr int32_t kPictureGap = 3;  // pixels between the picture and the text
constexpr int32_t kWidestBorder = 2;
// The local font id under which a field's own font is selected while it is measured or drawn.
constexpr int32_t kFieldFontId = 12;
// The sunken border's colors, outside in: top and left, then bottom and right.
constexpr uint32_t kShadowOuter = 0x808080, kShadowInner = 0x404040;
constexpr uint32_t kLightOuter = 0xFFFFFF, kLightInner = 0xD4D0C8;

int32_t BorderWidth(FieldBorder border) {
    switch (border) {
        case FieldBorder::kPlain:
            return 1;
        case FieldBorder::kSunken:
            return 2;
        case FieldBorder::kNone:
            return 0;
    }
    return 0;
}

// Where the row's parts go, top-down in the window.
struct RowGeometry {
    TopDownRect inner;  // inside the border
    PictureImage picture;
    TopDownRect picture_box;  // empty without a picture
    int32_t text_left = 0;
    int32_t text_right = 0;
    int32_t text_top = 0;
    int32_t char_height = 0;
};

void SelectFieldFont(PaintContext* c, const FieldState& s) {
    if (s.font < 0) return;
    if (const winsys::FontAttrs* attrs = GetFontAttrs(s.font))
        SelectLogicalFont(c, *attrs, kFieldFontId);
}

bool FieldSpace(PaintContext* c, winsys::Hwnd hwnd, const FieldState& s) {
    if (!GetWindowPS(c, hwnd)) return false;
    SelectFieldFont(c, s);
    return true;
}

RowGeometry Layout(PaintContext* c, winsys::Hwnd hwnd, const InputFieldLook& look) {
    RowGeometry g;
    TopDownRect r;
    GetWindowSizeRect(hwnd, &r);
    const int32_t b = BorderWidth(look.border);
    g.inner = {r.left + b, r.top + b, r.right - b, r.bottom - b};
    g.char_height = GetCharHeight(c);
    g.text_top = g.inner.top + std::max(0, (g.inner.bottom - g.inner.top - g.char_height) / 2);
    g.text_left = g.inner.left + kMargin;
    if (look.picture != 0 && FindPictureImage(look.picture, &g.picture) && g.picture.width > 0 &&
        g.picture.height > 0) {
        const int32_t room = std::max(1, g.inner.bottom - g.inner.top);
        const int32_t height = std::min(g.picture.height, room);
        const int32_t width = std::max(1, g.picture.width * height / g.picture.height);
        const int32_t left = g.text_left + std::max(0, look.picture_indent);
        const int32_t top = g.inner.top + (room - height) / 2;
        g.picture_box = {left, top, left + width, top + height};
        g.text_left = g.picture_box.right + kPictureGap;
    }
    g.text_right = std::max(g.text_left + 1, g.inner.right - 1);
    return g;
}

// What the row shows: the text or its mask, padded with blanks up to `through`.
std::string Shown(const FieldState& s, const InputFieldLook& look, int32_t through) {
    std::string shown = look.password ? std::string(size_t(s.text.size()), '*') : s.text.text();
    if (through > int32_t(shown.size())) shown.append(size_t(through) - shown.size(), ' ');
    return shown;
}

int32_t Width(PaintContext* c, const std::string& shown, int32_t to) {
    to = std::min(to, int32_t(shown.size()));
    return to > 0 ? GetTextWidth(c, shown.data(), to) : 0;
}

// The end of the character at the caret (a blank past the end).
int32_t CaretCharEnd(const FieldState& s) {
    const int32_t at = s.text.CharStart(s.text.cursor());
    return at + s.text.CharLength(at);
}

bool ScrollInSpace(PaintContext* c, winsys::Hwnd hwnd, FieldState& s) {
    const InputFieldLook look = FieldLookOf(hwnd);
    const RowGeometry g = Layout(c, hwnd, look);
    const int32_t caret = s.text.CharStart(s.text.cursor());
    const std::string shown = Shown(s, look, CaretCharEnd(s));
    const int32_t before = Width(c, shown, caret);
    const int32_t old = s.scroll;
    if (before < s.scroll) {
        s.scroll = before;
    } else {
        const int32_t overflow =
            Width(c, shown, CaretCharEnd(s)) - (g.text_right - g.text_left) - s.scroll;
        if (overflow > 0) s.scroll += overflow;
    }
    return s.scroll != old;
}

void FillBox(PaintContext* c, const TopDownRect& r, uint32_t color) {
    if (r.left >= r.right || r.top >= r.bottom) return;
    BrushRecord brush;
    FillRectWithBrush(c, r, *MakeSolidBrush(&brush, color));
}

void DrawBorder(PaintContext* c, winsys::Hwnd hwnd, FieldBorder border) {
    TopDownRect r;
    GetWindowSizeRect(hwnd, &r);
    if (border == FieldBorder::kPlain) {
        FillBox(c, r, GetSysColorRef(winsys::SYSCLR_BUTTONDARK));
        return;
    }
    if (border != FieldBorder::kSunken) return;
    const uint32_t shadow[2] = {kShadowOuter, kShadowInner};
    const uint32_t light[2] = {kLightOuter, kLightInner};
    for (int32_t i = 0; i < 2; ++i) {
        const TopDownRect ring{r.left + i, r.top + i, r.right - i, r.bottom - i};
        FillBox(c, {ring.left, ring.bottom - 1, ring.right, ring.bottom}, light[i]);
        FillBox(c, {ring.right - 1, ring.top, ring.right, ring.bottom}, light[i]);
        FillBox(c, {ring.left, ring.top, ring.right - 1, ring.top + 1}, shadow[i]);
        FillBox(c, {ring.left, ring.top, ring.left + 1, ring.bottom - 1}, shadow[i]);
    }
}

void DrawPicture(PaintContext* c, const RowGeometry& g) {
    const TopDownRect& box = g.picture_box;
    if (box.left >= box.right) return;
    BitBltRect(c, g.picture.bitmap, box.left, box.top, box.right - box.left, box.bottom - box.top,
               0, 0, g.picture.width, g.picture.height, 0);
}

struct RowColors {
    uint32_t fore, back, selected_fore, selected_back;
};

void DrawText(PaintContext* c, const FieldState& s, const RowGeometry& g, const std::string& shown,
              const RowColors& colors, bool whole_row_selected) {
    const TopDownRect area{g.text_left, g.inner.top, g.text_right, g.inner.bottom};
    const int32_t x0 = g.text_left - s.scroll;
    const int32_t length = int32_t(shown.size());
    const int32_t from = s.text.CharStart(s.text.SelectionStart());
    const int32_t to = s.text.CharStart(s.text.SelectionEnd());
    const int32_t cuts[4] = {0, std::min(from, length), std::min(to, length), length};
    for (int run = 0; run < 3; ++run) {
        if (cuts[run + 1] <= cuts[run]) continue;
        const bool selected = run == 1 || whole_row_selected;
        SetTextColorRef(c, selected ? colors.selected_fore : colors.fore);
        SetBackColorRef(c, selected ? colors.selected_back : colors.back);
        const int32_t left = x0 + Width(c, shown, cuts[run]);
        const TopDownRect box{std::max(area.left, left), area.top,
                              std::min(area.right, x0 + Width(c, shown, cuts[run + 1])),
                              area.bottom};
        if (box.left >= box.right) continue;
        DrawTextAt(c, left, g.text_top, winsys::CHS_OPAQUE | winsys::CHS_CLIP, &box,
                   shown.data() + cuts[run], cuts[run + 1] - cuts[run], nullptr);
    }
}

void DrawCaret(PaintContext* c, const FieldState& s, const RowGeometry& g, const std::string& shown,
               uint32_t color) {
    const int32_t caret = s.text.CharStart(s.text.cursor());
    const int32_t x = g.text_left - s.scroll + Width(c, shown, caret);
    const int32_t bottom = std::min(g.inner.bottom, g.text_top + g.char_height);
    if (x < g.text_left - 1 || x >= g.text_right) return;
    if (s.text.insert_mode()) {
        FillBox(c, {x, g.text_top, x + 1, bottom}, color);
        return;
    }
    const int32_t right =
        std::min(g.text_right, g.text_left - s.scroll + Width(c, shown, CaretCharEnd(s)));
    InvertRectTopDown(c, {x, g.text_top, std::max(x + 1, right), bottom});
}

// The halftone overlay of a disabled field, in its background color.
void GreyOut(PaintContext* c, winsys::Hwnd hwnd, const InputFieldLook& look) {
    TopDownRect r;
    GetWindowSizeRect(hwnd, &r);
    const int32_t b = look.border == FieldBorder::kNone ? 0 : BorderWidth(look.border);
    const TopDownRect inside{r.left + b, r.top + b, r.right - b, r.bottom - b};
    const int16_t old_mode = SetBackgroundMode(c, kBackgroundTransparent);
    BrushRecord brush;
    FillRectWithBrush(c, inside, *MakePatternBrush(&brush, kBrushHalftone, look.background));
    SetBackgroundMode(c, old_mode);
}

}  // namespace

bool ScrollFieldToCaret(winsys::Hwnd field, FieldState& s) {
    PaintContext c;
    if (!FieldSpace(&c, field, s)) return false;
    const bool changed = ScrollInSpace(&c, field, s);
    ReleasePS(&c);
    return changed;
}

int32_t FieldColumnAtX(winsys::Hwnd field, FieldState& s, int32_t x, int32_t mode) {
    PaintContext c;
    if (!FieldSpace(&c, field, s)) return 0;
    const InputFieldLook look = FieldLookOf(field);
    int32_t target = x;
    if (mode != 0) {
        ScrollInSpace(&c, field, s);
        target = x - Layout(&c, field, look).text_left + s.scroll;
    }
    // Enough blanks past the end for any x inside the window.
    const int32_t blank = std::max(1, GetTextWidth(&c, " ", 1));
    const std::string shown = Shown(s, look, s.text.size() + std::max(0, target) / blank + 1);
    int32_t index = 0;
    int32_t left = 0;
    while (index < int32_t(shown.size())) {
        const int32_t next = index < s.text.size() ? index + s.text.CharLength(index) : index + 1;
        const int32_t right = Width(&c, shown, next);
        // Mode 0 answers the character under x; the others the nearest boundary.
        if (mode == 0 ? target < right : target < (left + right) / 2) break;
        if (mode != 0 && index >= s.text.size()) break;  // a click stays inside the text
        left = right;
        index = next;
    }
    ReleasePS(&c);
    return index;
}

void PaintField(winsys::Hwnd field, FieldState& s) {
    PaintContext c;
    winsys::Rect update;
    if (!BeginPaintPS(&c, field, &update)) return;
    SelectFieldFont(&c, s);
    const InputFieldLook look = FieldLookOf(field);
    ScrollInSpace(&c, field, s);
    const RowGeometry g = Layout(&c, field, look);
    const bool focused = QueryFocus() == field && !look.design_mode;
    const bool list_focus = focused && look.drop_down_list && !look.list_shown;
    const RowColors colors{look.foreground, look.background,
                             GetSysColorRef(winsys::SYSCLR_HILITEFOREGROUND),
                             GetSysColorRef(winsys::SYSCLR_HILITEBACKGROUND)};

    DrawBorder(&c, field, look.border);
    FillBox(&c, g.inner, list_focus ? colors.selected_back : colors.back);
    DrawPicture(&c, g);
    const std::string shown =
        Shown(s, look, std::max({s.text.cursor(), s.text.anchor(), CaretCharEnd(s)}));
    DrawText(&c, s, g, shown, colors, list_focus);
    if (list_focus) {
        DrawDottedRect(&c, {g.text_left - 1, g.inner.top, g.text_right, g.inner.bottom});
    } else if (focused && !look.drop_down_list) {
        DrawCaret(&c, s, g, shown, look.foreground);
    }
    if (!look.enabled) GreyOut(&c, field, look);
    EndPaintPS(&c, field);
}

int32_t FieldHeightFor(winsys::Hwnd field, const FieldState* s) {
    PaintContext c;
    if (!GetWindowPS(&c, field)) return 0;
    if (s != nullptr) SelectFieldFont(&c, *s);
    // Room for the widest border on both edges, whatever the border: a field's height (and the
    // status line's, which follows the command line's) does not change with its border.
    const int32_t height = GetCharHeight(&c) + GetFontLeading(&c) + 2 * kWidestBorder;
    ReleasePS(&c);
    return height;
}

}  // namespace desktop
