// Menu mode: choosing from menus with the pointer and the keyboard.
//
// The root (the action bar, system menu or popup that started the mode) holds the pointer
// capture and the keyboard grab; every key and pointer message reaches it and is applied to
// the open menus of its chain, the deepest first. A menu is in at most one chain at a time.
#include <algorithm>

#include "common/chars.h"
#include "winsys/controls/menu_internal.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/session.h"
#include "winsys/core/window.h"

using namespace ::common;
using namespace ::platform;

namespace winsys {

namespace {

Hwnd OwnerOf(Hwnd root) {
    return QueryWindow(root, Relation::kOwner);
}

MenuMode* ModeOf(Hwnd root) {
    MenuState* m = MenuOf(root);
    return m && m->mode.active ? &m->mode : nullptr;
}

// The next selectable item from `from` in direction `step` (wrapping); -1 when there is none.
int32_t NextSelectable(Hwnd menu, int32_t from, int32_t step) {
    MenuState* m = MenuOf(menu);
    if (!m || m->items.empty()) return -1;
    int32_t n = int32_t(m->items.size());
    int32_t i = from;
    for (int32_t k = 0; k < n; ++k) {
        i = ((i + step) % n + n) % n;
        if (IsSelectable(m->items[size_t(i)])) return i;
    }
    return -1;
}

int32_t FirstSelectable(Hwnd menu) {
    return NextSelectable(menu, -1, 1);
}

// Where the keys start in a menu bar: its first selectable title, passing over the buttons that
// stand in it (the system-menu button of a maximised document), which Left still reaches; the
// first selectable item when there is no title.
int32_t FirstTitle(Hwnd menu) {
    const MenuState* m = MenuOf(menu);
    if (m != nullptr && IsActionBar(menu))
        for (int32_t i = 0; i < int32_t(m->items.size()); ++i)
            if (IsSelectable(m->items[size_t(i)]) && !(m->items[size_t(i)].item.style & MIS_BITMAP))
                return i;
    return FirstSelectable(menu);
}

// The item whose text marks `ch` as its mnemonic ("~" before it, any case); -1 for none.
int32_t MnemonicItem(Hwnd menu, uint16_t ch) {
    MenuState* m = MenuOf(menu);
    if (!m || ch == 0 || ch > 255) return -1;
    uint8_t want = UpperByte(uint8_t(ch));
    for (int32_t i = 0; i < int32_t(m->items.size()); ++i) {
        const std::string& t = m->items[size_t(i)].text;
        size_t tilde = t.find('~');
        if (tilde != std::string::npos && tilde + 1 < t.size() &&
            UpperByte(uint8_t(t[tilde + 1])) == want)
            return i;
    }
    return -1;
}

// Hides every open menu after `menu` in the root's chain.
void CloseAfter(Hwnd root, Hwnd menu) {
    MenuMode* mode = ModeOf(root);
    if (!mode) return;
    while (mode->chain.size() > 1 && mode->chain.back() != menu) {
        Hwnd sub = mode->chain.back();
        mode->chain.pop_back();
        if (MenuState* m = MenuOf(sub)) {
            SetMenuHilite(sub, -1);
            m->root = 0;
        }
        ShowWindow(sub, false);
        mode = ModeOf(root);
        if (!mode) return;
    }
}

// The desktop rectangle of `sub` opened from item `index` of `menu`.
Rect SubmenuPlace(Hwnd menu, int32_t index, Hwnd sub) {
    int32_t cx, cy;
    MenuPreferredSize(sub, &cx, &cy);
    Rect item = MenuItemRect(menu, index);
    Point corners[2] = {{item.left, item.bottom}, {item.right, item.top}};
    MapWindowPoints(menu, kDesktop, corners, 2);
    int32_t x, top;
    if (IsActionBar(menu)) {
        x = corners[0].x;
        top = corners[0].y;
    } else {
        x = corners[1].x - 2;
        top = corners[1].y + 1;
    }
    Rect screen;
    QueryWindowRect(kDesktop, &screen);
    x = std::max(0, std::min(x, screen.right - cx));
    int32_t y = std::max(0, std::min(top - cy, screen.top - cy));
    return {x, y, x + cx, y + cy};
}

void OpenSubmenu(Hwnd root, Hwnd menu, int32_t index, bool selectFirst) {
    MenuEntry* e = MenuEntryAt(menu, index);
    if (!e || !(e->item.style & MIS_SUBMENU) || (e->item.attribute & MIA_DISABLED)) return;
    Hwnd sub = e->item.submenu;
    uint16_t id = e->item.id;
    if (!MenuOf(sub) || MenuOf(sub)->root) return;
    CloseAfter(root, menu);
    SendMsg(OwnerOf(root), WM_INITMENU, id, sub);
    MenuMode* mode = ModeOf(root);
    MenuState* s = MenuOf(sub);
    if (!mode || !s || !MenuEntryAt(menu, index)) return;
    s->root = root;
    mode->chain.push_back(sub);
    Rect place = SubmenuPlace(menu, index, sub);
    SetWindowPos(sub, HWND_TOP, place.left, place.bottom, place.Width(), place.Height(),
                 SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW);
    const int32_t first = selectFirst ? FirstSelectable(sub) : -1;
    SetMenuHilite(sub, first);
    // The owner learns of the item the keys start on, as of every later one (its help shows).
    if (const MenuEntry* lit = MenuEntryAt(sub, first))
        SendMsg(OwnerOf(root), WM_MENUSELECT, MakeParam(lit->item.id, 0), sub);
}

// Highlights item `index` of `menu` (closing what was open beyond it) and tells the owner.
void Select(Hwnd root, Hwnd menu, int32_t index, bool open, bool selectFirst) {
    CloseAfter(root, menu);
    SetMenuHilite(menu, index);
    MenuEntry* e = MenuEntryAt(menu, index);
    if (!e) return;
    SendMsg(OwnerOf(root), WM_MENUSELECT, MakeParam(e->item.id, 0), menu);
    if (open) OpenSubmenu(root, menu, index, selectFirst);
}

// Chooses item `index` of `menu`: a submenu opens; a command ends the mode and goes out.
void Choose(Hwnd root, Hwnd menu, int32_t index, bool byPointer) {
    MenuEntry* e = MenuEntryAt(menu, index);
    if (!e || !IsSelectable(*e) || (e->item.attribute & MIA_DISABLED)) return;
    if (e->item.style & MIS_SUBMENU) {
        Select(root, menu, index, true, !byPointer);
        return;
    }
    uint16_t id = e->item.id;
    uint32_t command = (e->item.style & MIS_SYSCOMMAND) ? WM_SYSCOMMAND : WM_COMMAND;
    Hwnd owner = OwnerOf(root);
    MResult go = SendMsg(owner, WM_MENUSELECT, MakeParam(id, 1), menu);
    EndMenuMode(root);
    // Keys typed after the choice go to what the command opens: they wait until it is taken.
    if (go && owner)
        PostChosenCommand(owner, command, id, MakeParam(CMDSRC_MENU, byPointer ? 1 : 0));
}

Hwnd Deepest(Hwnd root) {
    MenuMode* mode = ModeOf(root);
    return mode && !mode->chain.empty() ? mode->chain.back() : root;
}

// The open menu of the chain under the desktop point `p`, the deepest first; 0 for none.
Hwnd MenuUnder(Hwnd root, Point p, int32_t* index) {
    MenuMode* mode = ModeOf(root);
    if (!mode) return 0;
    for (auto it = mode->chain.rbegin(); it != mode->chain.rend(); ++it) {
        Point local = p;
        MapWindowPoints(kDesktop, *it, &local, 1);
        Rect r;
        QueryWindowRect(*it, &r);
        if (!IsWindowVisible(*it) || !r.Contains(local)) continue;
        *index = MenuItemAt(*it, local);
        return *it;
    }
    return 0;
}

void KeyInMode(Hwnd root, MParam mp1, MParam mp2) {
    uint16_t flags = LowWord(mp1);
    uint16_t ch = LowWord(mp2), vk = HighWord(mp2);
    bool vkey = flags & KC_VIRTUALKEY;
    if (flags & KC_KEYUP) {
        if (vkey && vk == VK_ALT && (flags & KC_LONEKEY)) EndMenuMode(root);
        return;
    }
    Hwnd menu = Deepest(root);
    MenuState* m = MenuOf(menu);
    MenuMode* mode = ModeOf(root);
    if (!m || !mode) return;
    bool bar = IsActionBar(menu);
    // The menu bar item the open pull-down hangs from, for Left and Right inside it.
    auto barStep = [&](int32_t step) {
        Hwnd first = mode->chain.front();
        if (!IsActionBar(first)) return;
        int32_t i = NextSelectable(first, MenuOf(first)->hilite, step);
        bool wasOpen = mode->chain.size() > 1;
        Select(root, first, i, wasOpen, true);
    };
    if (vkey) {
        switch (vk) {
            case VK_ESC:
                // Esc closes the deepest open menu. A menu bar reached with the keys stays lit
                // for them once its last pull-down closes; one reached with the pointer does
                // not: the user's next keys belong to the window, not to a lit title nobody
                // asked for, where a letter would open another menu.
                if (mode->chain.size() > 2 ||
                    (mode->chain.size() == 2 && !(mode->byPointer && IsActionBar(root)))) {
                    CloseAfter(root, mode->chain[mode->chain.size() - 2]);
                } else {
                    EndMenuMode(root);
                }
                return;
            case VK_F10:
            case VK_ALT:
                if (vk == VK_F10) EndMenuMode(root);
                return;
            case VK_LEFT:
            case VK_RIGHT: {
                int32_t step = vk == VK_RIGHT ? 1 : -1;
                if (bar) {
                    barStep(step);
                } else if (step > 0 && MenuEntryAt(menu, m->hilite) &&
                           (MenuEntryAt(menu, m->hilite)->item.style & MIS_SUBMENU)) {
                    OpenSubmenu(root, menu, m->hilite, true);
                } else if (step < 0 && mode->chain.size() > 2) {
                    CloseAfter(root, mode->chain[mode->chain.size() - 2]);
                } else {
                    barStep(step);
                }
                return;
            }
            case VK_UP:
            case VK_DOWN:
                if (bar) {
                    if (vk == VK_DOWN) OpenSubmenu(root, menu, m->hilite, true);
                } else {
                    Select(root, menu, NextSelectable(menu, m->hilite, vk == VK_DOWN ? 1 : -1),
                           false, false);
                }
                return;
            case VK_ENTER:
            case VK_NEWLINE:
                Choose(root, menu, m->hilite, false);
                return;
            default:
                break;
        }
    }
    if (ch) {
        int32_t i = MnemonicItem(menu, ch);
        if (i >= 0) {
            Select(root, menu, i, false, false);
            Choose(root, menu, i, false);
        }
    }
}

void PointerInMode(Hwnd root, uint32_t msg, MParam mp1) {
    MenuMode* mode = ModeOf(root);
    if (!mode) return;
    Point p{LowShort(mp1), HighShort(mp1)};
    MapWindowPoints(root, kDesktop, &p, 1);
    int32_t index = -1;
    Hwnd menu = MenuUnder(root, p, &index);
    bool down = msg == WM_BUTTON1DOWN || msg == WM_BUTTON2DOWN || msg == WM_BUTTON3DOWN ||
                msg == WM_BUTTON1DBLCLK || msg == WM_BUTTON2DBLCLK || msg == WM_BUTTON3DBLCLK;
    bool up = msg == WM_BUTTON1UP || msg == WM_BUTTON2UP || msg == WM_BUTTON3UP;
    if (msg == WM_MOUSEMOVE) {
        if (!menu || index < 0) return;
        MenuState* m = MenuOf(menu);
        if (index == m->hilite) return;
        if (IsActionBar(menu)) {
            if (mode->chain.size() > 1 || mode->buttonDown) Select(root, menu, index, true, false);
        } else {
            Select(root, menu, index, true, false);
        }
        return;
    }
    if (down) {
        mode->buttonDown = true;
        if (!menu) {
            EndMenuMode(root);
            return;
        }
        MenuState* m = MenuOf(menu);
        if (IsActionBar(menu) && index >= 0 && index == m->hilite && mode->chain.size() > 1 &&
            mode->chain[1] == MenuEntryAt(menu, index)->item.submenu) {
            EndMenuMode(root);  // a second press on the open item closes the menu
            return;
        }
        if (index >= 0) Select(root, menu, index, true, false);
        return;
    }
    if (up) {
        mode->buttonDown = false;
        if (!menu || index < 0) return;
        MenuEntry* e = MenuEntryAt(menu, index);
        if (e->item.style & MIS_SUBMENU) return;  // it is open already
        Choose(root, menu, index, true);
    }
}

}  // namespace

bool InMenuMode(Hwnd menu) {
    if (menu) return ModeOf(menu) != nullptr;
    Session& s = S();
    return s.keyboardGrab && ModeOf(s.keyboardGrab);
}

void StartMenuMode(Hwnd root, int32_t index, bool openSubmenu, bool byButton) {
    MenuState* m = MenuOf(root);
    if (!m) return;
    if (!m->mode.active) {
        // Another menu mode ends first: there is one keyboard and one pointer.
        Session& s = S();
        if (s.keyboardGrab && s.keyboardGrab != root && ModeOf(s.keyboardGrab))
            EndMenuMode(s.keyboardGrab);
        m = MenuOf(root);
        if (!m) return;
        bool popup = m->mode.popup;
        m->mode = MenuMode{};
        m->mode.active = true;
        m->mode.popup = popup;
        m->mode.byPointer = byButton;
        m->mode.chain = {root};
        m->mode.previousCapture = QueryCapture();
        m->root = root;
        SetCapture(root);
        S().keyboardGrab = root;
        SendMsg(OwnerOf(root), WM_INITMENU, GetWindowId(root), root);
        m = MenuOf(root);
        if (!m || !m->mode.active) return;
    }
    m->mode.buttonDown = byButton;
    if (index >= 0) Select(root, root, index, openSubmenu, !byButton);
}

void EndMenuMode(Hwnd root) {
    MenuMode* mode = ModeOf(root);
    if (!mode) return;
    CloseAfter(root, root);
    SetMenuHilite(root, -1);
    mode = ModeOf(root);
    if (!mode) return;
    mode->active = false;
    Hwnd previousCapture = mode->previousCapture;
    bool popup = mode->popup;
    mode->popup = false;
    MenuOf(root)->root = 0;
    Session& s = S();
    if (s.keyboardGrab == root) s.keyboardGrab = 0;
    if (QueryCapture() == root) SetCapture(IsWindow(previousCapture) ? previousCapture : 0);
    if (popup) ShowWindow(root, false);
    SendMsg(OwnerOf(root), WM_MENUEND, GetWindowId(root), root);
}

bool MenuMnemonic(Hwnd menu, uint16_t ch) {
    int32_t i = MnemonicItem(menu, ch);
    if (i < 0) return false;
    StartMenuMode(menu, -1, false, false);
    Select(menu, menu, i, false, false);
    Choose(menu, menu, i, false);
    return true;
}

MResult MenuModeMessage(Hwnd menu, uint32_t msg, MParam mp1, MParam mp2, bool* handled) {
    *handled = false;
    MenuState* m = MenuOf(menu);
    if (!m) return 0;
    bool active = m->mode.active;
    if (msg == MM_STARTMENUMODE) {
        *handled = true;
        StartMenuMode(menu, FirstTitle(menu), mp1 != 0, false);
        return 1;
    }
    if (msg == MM_ENDMENUMODE) {
        *handled = true;
        EndMenuMode(m->root ? m->root : menu);
        return 1;
    }
    if (msg == MM_SELECTITEM) {
        *handled = true;
        Hwnd holder;
        int32_t index;
        if (!FindMenuItem(menu, LowWord(mp1), HighWord(mp1) != 0, &holder, &index)) return 0;
        if (holder != menu) return 0;
        StartMenuMode(menu, index, true, false);
        if (LowWord(mp2)) Choose(menu, menu, index, false);
        return 1;
    }
    if (active && msg == WM_CHAR) {
        *handled = true;
        KeyInMode(menu, mp1, mp2);
        return 1;
    }
    if (IsMouseMessage(msg)) {
        *handled = true;
        if (active) {
            PointerInMode(menu, msg, mp1);
        } else if ((msg == WM_BUTTON1DOWN || msg == WM_BUTTON1DBLCLK) && !m->root &&
                   IsActionBar(menu)) {
            int32_t index = MenuItemAt(menu, {LowShort(mp1), HighShort(mp1)});
            if (index >= 0 && IsWindowEnabled(menu))
                StartMenuMode(menu, index, true, true);
        }
        return 1;
    }
    return 0;
}

bool PopupMenu(Hwnd parent, Hwnd owner, Hwnd menu, int32_t x, int32_t y, uint16_t itemId,
               uint32_t flags) {
    MenuState* m = MenuOf(menu);
    if (!m || m->mode.active || m->root) return false;
    SetOwner(menu, owner);
    int32_t cx, cy;
    MenuPreferredSize(menu, &cx, &cy);
    Point at{x, y};
    MapWindowPoints(parent ? parent : kDesktop, kDesktop, &at, 1);
    Rect screen;
    QueryWindowRect(kDesktop, &screen);
    if (flags & PU_HCONSTRAIN) at.x = std::max(0, std::min(at.x, screen.right - cx));
    if (flags & PU_VCONSTRAIN) at.y = std::max(0, std::min(at.y, screen.top - cy));
    SetWindowPos(menu, HWND_TOP, at.x, at.y, cx, cy, SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW);
    m = MenuOf(menu);
    if (!m) return false;
    m->mode.popup = true;
    uint32_t buttons = flags & PU_MOUSEBUTTON3DOWN;
    int32_t index = -1;
    Hwnd holder;
    if ((flags & (PU_SELECTITEM | PU_POSITIONONITEM)) &&
        !FindMenuItem(menu, itemId, false, &holder, &index))
        index = -1;
    StartMenuMode(menu, index, false, buttons != 0);
    return true;
}

}  // namespace winsys
