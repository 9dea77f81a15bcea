// Geometry and drawing of menus.
//
// An action bar lays its items out from the left edge, each as wide as its text plus padding;
// bitmap items are squares as high as the bar, and MIS_BUTTONSEPARATOR items stand at the right
// end. A pull-down stacks its items from the top inside a one-pixel border: a check column on
// the left, the text, the key hint (after a tab) and the submenu arrow on the right.
#include <algorithm>

#include "winsys/controls/control_paint.h"
#include "winsys/controls/menu_internal.h"
#include "winsys/core/font.h"
#include "winsys/core/pres_space.h"
#include "winsys/core/session.h"
#include "winsys/core/window.h"

namespace winsys {

namespace {

constexpr int32_t kBarPad = 8;        // on each side of an action-bar text
constexpr int32_t kCheckColumn = 18;  // left of a pull-down text
constexpr int32_t kArrowColumn = 16;  // right of a pull-down text
constexpr int32_t kHintGap = 24;      // between a text and its key hint
constexpr int32_t kSeparatorHeight = 7;

std::string_view MainText(const std::string& t) {
    size_t tab = t.find('\t');
    return std::string_view(t).substr(0, tab);
}
std::string_view HintText(const std::string& t) {
    size_t tab = t.find('\t');
    return tab == std::string::npos ? std::string_view() : std::string_view(t).substr(tab + 1);
}

// A space for measuring or drawing, in RGB mode.
struct MenuSpace {
    explicit MenuSpace(Hwnd menu) : hps(GetPS(menu)) { SetRgbMode(hps, true); }
    ~MenuSpace() { ReleasePS(hps); }
    Hps hps;
};

int32_t BarItemWidth(Hps hps, const MenuEntry& e, int32_t height) {
    if (e.item.style & MIS_SEPARATOR) return 0;
    if (e.item.style & MIS_BITMAP) return height;
    return TextWidthOf(hps, e.text) + 2 * kBarPad;
}

int32_t PullDownItemHeight(Hps hps, const MenuEntry& e) {
    if (e.item.style & MIS_SEPARATOR) return kSeparatorHeight;
    if (e.item.style & MIS_BITMAP) return std::max(LineHeightOf(hps) + 4, 20);
    return LineHeightOf(hps) + 4;
}

Rect ItemRectIn(Hwnd menu, Hps hps, int32_t index) {
    MenuState* m = MenuOf(menu);
    Rect all;
    QueryWindowRect(menu, &all);
    if (!m || index < 0 || index >= int32_t(m->items.size())) return {};
    if (IsActionBar(menu)) {
        int32_t h = all.Height();
        // Right-standing buttons fill from the right edge in their order.
        int32_t right = all.right;
        for (int32_t i = int32_t(m->items.size()) - 1; i >= 0; --i) {
            const MenuEntry& e = m->items[size_t(i)];
            if (!(e.item.style & MIS_BUTTONSEPARATOR)) continue;
            int32_t w = BarItemWidth(hps, e, h);
            if (i == index) return {right - w, 0, right, h};
            right -= w;
        }
        int32_t x = 0;
        for (int32_t i = 0; i < index; ++i)
            if (!(m->items[size_t(i)].item.style & MIS_BUTTONSEPARATOR))
                x += BarItemWidth(hps, m->items[size_t(i)], h);
        return {x, 0, x + BarItemWidth(hps, m->items[size_t(index)], h), h};
    }
    int32_t top = all.top - 1;
    for (int32_t i = 0; i < index; ++i) top -= PullDownItemHeight(hps, m->items[size_t(i)]);
    return {1, top - PullDownItemHeight(hps, m->items[size_t(index)]), all.right - 1, top};
}

// The symbol of a bitmap item without a bitmap of its own, by what the item does.
void DrawItemSymbol(Hps hps, const Rect& r, uint16_t id, bool pressed) {
    DrawButtonFace(hps, r, pressed);
    int32_t cx = (r.left + r.right) / 2, cy = (r.bottom + r.top) / 2;
    int32_t s = std::max(2, std::min(r.Width(), r.Height()) / 4);
    // A system command passed on to another window carries bit 0x4000 (a maximised child's
    // buttons in its main window's menu bar); it looks like the command itself.
    switch (uint16_t(id & ~0x4000)) {
        case SC_SYSMENU:
            FillSys(hps, {cx - s - 1, cy - 1, cx + s + 1, cy + 2}, SYSCLR_WINDOWFRAME);
            break;
        case SC_MINIMIZE:
            FillSys(hps, {cx - 2, cy - 2, cx + 2, cy + 2}, SYSCLR_WINDOWFRAME);
            break;
        case SC_MAXIMIZE:
            OutlineSys(hps, {cx - s, cy - s, cx + s, cy + s}, SYSCLR_WINDOWFRAME);
            FillSys(hps, {cx - s, cy + s - 2, cx + s, cy + s}, SYSCLR_WINDOWFRAME);
            break;
        case SC_RESTORE:
            OutlineSys(hps, {cx - s + 2, cy - s + 2, cx + s, cy + s}, SYSCLR_WINDOWFRAME);
            FillSys(hps, {cx - s, cy - s, cx + s - 2, cy + s - 2}, SYSCLR_BUTTONMIDDLE);
            OutlineSys(hps, {cx - s, cy - s, cx + s - 2, cy + s - 2}, SYSCLR_WINDOWFRAME);
            break;
        default:
            OutlineSys(hps, {cx - s, cy - s, cx + s, cy + s}, SYSCLR_WINDOWFRAME);
            break;
    }
}

void DrawBitmapItem(Hps hps, const MenuEntry& e, const Rect& r, bool hilited) {
    if (e.item.handle) {
        int32_t w = 0, h = 0;
        if (QueryBitmapSize(Hbitmap(e.item.handle), &w, &h)) {
            Point pts[4] = {{r.left, r.bottom}, {r.right - 1, r.top - 1}, {0, 0}, {w, h}};
            DrawBitmap(hps, Hbitmap(e.item.handle), pts, ROP_SRCCOPY);
            if (hilited) InvertRect(hps, r);
            return;
        }
    }
    DrawItemSymbol(hps, r, e.item.id, hilited);
}

// An item's text color: a disabled item stays grey when it is lit (the keys may light it), so
// that it never looks like one that can be chosen.
int32_t ItemTextColor(bool hilited, bool disabled) {
    if (disabled) return SYSCLR_MENUDISABLEDTEXT;
    return hilited ? SYSCLR_MENUHILITE : SYSCLR_MENUTEXT;
}

void DrawBarItem(Hps hps, const MenuEntry& e, const Rect& r) {
    bool hilited = e.item.attribute & MIA_HILITED;
    if (e.item.style & MIS_BITMAP) {
        DrawBitmapItem(hps, e, r, hilited);
        return;
    }
    if (e.item.style & MIS_SEPARATOR) return;
    bool disabled = e.item.attribute & MIA_DISABLED;
    FillSys(hps, r, hilited ? SYSCLR_MENUHILITEBGND : SYSCLR_MENU);
    int32_t fg = ItemTextColor(hilited, disabled);
    Rect t = r;
    DrawText(hps, MainText(e.text), &t, fg, 0, DT_CENTER | DT_VCENTER | DT_MNEMONIC);
}

void DrawPullDownItem(Hps hps, const MenuEntry& e, const Rect& r) {
    if (e.item.style & MIS_SEPARATOR) {
        int32_t y = (r.bottom + r.top) / 2;
        FillSys(hps, {r.left + 2, y, r.right - 2, y + 1}, SYSCLR_BUTTONDARK);
        FillSys(hps, {r.left + 2, y - 1, r.right - 2, y}, SYSCLR_BUTTONLIGHT);
        return;
    }
    bool hilited = e.item.attribute & MIA_HILITED;
    bool disabled = e.item.attribute & MIA_DISABLED;
    FillSys(hps, r, hilited ? SYSCLR_MENUHILITEBGND : SYSCLR_MENU);
    int32_t fg = ItemTextColor(hilited, disabled);
    if (e.item.attribute & MIA_CHECKED)
        DrawCheckMark(hps, {r.left, r.bottom, r.left + kCheckColumn, r.top}, fg);
    if (e.item.style & MIS_BITMAP) {
        DrawBitmapItem(hps, e, {r.left + kCheckColumn, r.bottom + 1, r.right - kArrowColumn, r.top - 1},
                       hilited);
    } else {
        Rect t{r.left + kCheckColumn, r.bottom, r.right - kArrowColumn, r.top};
        DrawText(hps, MainText(e.text), &t, fg, 0, DT_LEFT | DT_VCENTER | DT_MNEMONIC);
        Rect h = t;
        DrawText(hps, HintText(e.text), &h, fg, 0, DT_RIGHT | DT_VCENTER | DT_MNEMONIC);
    }
    if (e.item.style & MIS_SUBMENU)
        DrawArrow(hps, {r.right - kArrowColumn, r.bottom, r.right, r.top}, 'R', fg);
}

}  // namespace

Rect MenuItemRect(Hwnd menu, int32_t index) {
    MenuSpace s(menu);
    return ItemRectIn(menu, s.hps, index);
}

void MenuPreferredSize(Hwnd menu, int32_t* cx, int32_t* cy) {
    MenuState* m = MenuOf(menu);
    MenuSpace s(menu);
    int32_t width = 40, height = 2;
    if (m) {
        int32_t mainWidth = 0, hintWidth = 0;
        for (const MenuEntry& e : m->items) {
            height += PullDownItemHeight(s.hps, e);
            if (e.item.style & MIS_BITMAP) mainWidth = std::max(mainWidth, 20);
            if (e.item.style & (MIS_SEPARATOR | MIS_BITMAP)) continue;
            mainWidth = std::max(mainWidth, TextWidthOf(s.hps, MainText(e.text)));
            hintWidth = std::max(hintWidth, TextWidthOf(s.hps, HintText(e.text)));
        }
        width = std::max(width, 2 + kCheckColumn + mainWidth + (hintWidth ? kHintGap + hintWidth : 0) +
                                    kArrowColumn);
    }
    *cx = width;
    *cy = height;
}

int32_t MenuItemAt(Hwnd menu, Point p) {
    MenuState* m = MenuOf(menu);
    if (!m) return -1;
    MenuSpace s(menu);
    for (int32_t i = 0; i < int32_t(m->items.size()); ++i)
        if (ItemRectIn(menu, s.hps, i).Contains(p)) return i;
    return -1;
}

void PaintMenu(Hwnd menu) {
    Hps hps = BeginPaint(menu, 0, nullptr);
    SetRgbMode(hps, true);
    Rect all;
    QueryWindowRect(menu, &all);
    FillSys(hps, all, SYSCLR_MENU);
    MenuState* m = MenuOf(menu);
    bool bar = IsActionBar(menu);
    if (m) {
        for (int32_t i = 0; i < int32_t(m->items.size()); ++i) {
            Rect r = ItemRectIn(menu, hps, i);
            if (bar)
                DrawBarItem(hps, m->items[size_t(i)], r);
            else
                DrawPullDownItem(hps, m->items[size_t(i)], r);
        }
    }
    if (bar)
        FillSys(hps, {all.left, all.bottom, all.right, all.bottom + 1}, SYSCLR_BUTTONDARK);
    else
        OutlineSys(hps, all, SYSCLR_WINDOWFRAME);
    EndPaint(hps);
}

}  // namespace winsys
