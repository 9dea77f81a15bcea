/*
 * Keeps a menu window's items and answers the messages that add, remove, look up and change them.
 * The window procedure first offers each message to the menu mode code, then handles creation,
 * destruction, painting and the MM_ requests itself. Requests that name an item by id go through
 * one search, which yields the menu holding the item and its index there, so a change may land in
 * a submenu. The item list and the highlighted index live in a state object reached through a
 * window word; it exists from WM_CREATE until WM_DESTROY.
 */
#include <algorithm>
#include <cstring>

#include "winsys/controls/menu_internal.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/session.h"
#include "winsys/core/window.h"

namespace winsys {

namespace {

constexpr uint32_t kStateWord = 0;

// Goes through intptr_t, as the positions do, so that a caller narrowing the answer to int32_t
// reads MIT_ERROR again.
MResult Fail() {
    return MResult(intptr_t(MIT_ERROR));
}

// Id and "search submenus" flag of the MM_ messages' first parameter.
uint16_t IdOf(MParam mp1) {
    return LowWord(mp1);
}
// Not for MM_QUERYITEMTEXT: there the high word carries the buffer size, and the search is deep
// regardless.
bool DeepOf(MParam mp1) {
    return HighWord(mp1) != 0;
}

int32_t Insert(Hwnd menu, const MenuItem& given, std::string_view text) {
    MenuState* m = MenuOf(menu);
    if (!m) return MIT_ERROR;
    MenuEntry e;
    e.item = given;
    // The highlight belongs to SetMenuHilite, which keeps this bit and the menu's `hilite` index
    // in step; a bit taken from the caller would break that.
    e.item.attribute &= uint16_t(~MIA_HILITED);
    if (!(given.style & (MIS_SEPARATOR | MIS_BITMAP))) e.text = std::string(text);
    int32_t count = int32_t(m->items.size());
    // A negative position or one past the end appends: with 3 items, both -1 and 7 give 3.
    int32_t pos = given.position < 0 || given.position > count ? count : given.position;
    e.item.position = int16_t(pos);
    m->items.insert(m->items.begin() + pos, std::move(e));
    // Keeps the highlight on the same item: with item 2 highlighted, an insert at 1 moves it to 3.
    // With no highlight (-1) nothing changes, as `pos` is at least 0.
    if (m->hilite >= pos) ++m->hilite;
    InvalidateRect(menu, nullptr, false);
    return pos;
}

// Removes the item; its submenu is destroyed too unless `keepSubmenu`.
MResult Delete(Hwnd menu, MParam mp1, bool keepSubmenu) {
    Hwnd holder;
    int32_t index;
    if (!FindMenuItem(menu, IdOf(mp1), DeepOf(mp1), &holder, &index)) return 0;
    MenuState* m = MenuOf(holder);
    // Read before the erase, which destroys the entry.
    Hwnd sub = m->items[size_t(index)].item.submenu;
    if (m->hilite == index) m->hilite = -1;
    if (m->hilite > index) --m->hilite;
    m->items.erase(m->items.begin() + index);
    InvalidateRect(holder, nullptr, false);
    if (sub && !keepSubmenu) DestroyWindow(sub);
    // The count answered is that of the menu asked, even when the item was removed from a submenu.
    // The state is looked up afresh because windows may have been destroyed since.
    m = MenuOf(menu);
    return m ? MResult(m->items.size()) : 0;
}

// Answers the length copied, without the terminator; with no buffer or no room, the full length.
// Text "Open" with room for 3 gives "Op" and 2.
MResult QueryText(Hwnd menu, MParam mp1, MParam mp2) {
    Hwnd holder;
    int32_t index;
    char* out = reinterpret_cast<char*>(mp2);
    uint16_t room = HighWord(mp1);
    if (out && room) out[0] = '\0';
    if (!FindMenuItem(menu, IdOf(mp1), true, &holder, &index)) return 0;
    const std::string& t = MenuOf(holder)->items[size_t(index)].text;
    if (!out || room == 0) return t.size();
    size_t n = std::min<size_t>(t.size(), size_t(room) - 1);
    std::memcpy(out, t.data(), n);
    out[n] = '\0';
    return n;
}

// The low word of `mp2` selects the bits to change, the high word gives their new values.
MResult SetAttr(Hwnd menu, MParam mp1, MParam mp2) {
    Hwnd holder;
    int32_t index;
    if (!FindMenuItem(menu, IdOf(mp1), DeepOf(mp1), &holder, &index)) return 0;
    uint16_t mask = LowWord(mp2), values = HighWord(mp2);
    if (mask & MIA_HILITED) SetMenuHilite(holder, (values & MIA_HILITED) ? index : -1);
    MenuEntry& e = MenuOf(holder)->items[size_t(index)];
    uint16_t keep = MIA_HILITED;
    // Bits outside the mask stay: attribute 5, mask 3, values 2 gives 4 | 2 = 6, when none of
    // these bits is MIA_HILITED. That bit is left as SetMenuHilite set it.
    e.item.attribute = uint16_t((e.item.attribute & (~mask | keep)) | (values & mask & ~keep));
    InvalidateRect(holder, nullptr, false);
    return 1;
}

}  // namespace

// Null for a window of another class, whose word must not be read as a MenuState, and for a menu
// whose state WM_DESTROY has already released.
MenuState* MenuOf(Hwnd menu) {
    if (QueryClassName(menu) != kMenuClass) return nullptr;
    return reinterpret_cast<MenuState*>(GetWindowPtr(menu, kStateWord));
}

bool IsActionBar(Hwnd menu) {
    return (GetWindowStyle(menu) & MS_ACTIONBAR) != 0;
}

// The pointer is good only until an item is inserted into or removed from the menu.
MenuEntry* MenuEntryAt(Hwnd menu, int32_t index) {
    MenuState* m = MenuOf(menu);
    if (!m || index < 0 || index >= int32_t(m->items.size())) return nullptr;
    return &m->items[size_t(index)];
}

// Searches the menu's own items first, then each submenu in item order, so the first match wins
// when an id occurs twice. Separators with id 0 are passed over. `holder` and `index` are set only
// on success.
bool FindMenuItem(Hwnd menu, uint16_t id, bool deep, Hwnd* holder, int32_t* index) {
    MenuState* m = MenuOf(menu);
    if (!m) return false;
    for (size_t i = 0; i < m->items.size(); ++i)
        if (m->items[i].item.id == id && !(m->items[i].item.style & MIS_SEPARATOR && id == 0)) {
            *holder = menu;
            *index = int32_t(i);
            return true;
        }
    if (!deep) return false;
    // Submenus form a tree; a menu that names itself (or an ancestor) is not walked twice.
    std::vector<Hwnd> subs;
    for (const MenuEntry& e : m->items)
        if (e.item.submenu && e.item.submenu != menu) subs.push_back(e.item.submenu);
    for (Hwnd s : subs)
        if (FindMenuItem(s, id, true, holder, index)) return true;
    return false;
}

// Disabled items count as selectable; only separators do not.
bool IsSelectable(const MenuEntry& e) {
    return !(e.item.style & MIS_SEPARATOR);
}

// Moves the highlight, repainting just the two items concerned. An index without an item, such as
// -1, leaves nothing highlighted.
void SetMenuHilite(Hwnd menu, int32_t index) {
    MenuState* m = MenuOf(menu);
    if (!m || m->hilite == index) return;
    if (MenuEntry* old = MenuEntryAt(menu, m->hilite)) {
        old->item.attribute &= uint16_t(~MIA_HILITED);
        Rect r = MenuItemRect(menu, m->hilite);
        InvalidateRect(menu, &r, false);
    }
    m->hilite = -1;
    if (MenuEntry* now = MenuEntryAt(menu, index)) {
        now->item.attribute |= MIA_HILITED;
        m->hilite = index;
        Rect r = MenuItemRect(menu, index);
        InvalidateRect(menu, &r, false);
    }
}

// The window is a child of the desktop and starts with no size, so it must be sized before it can
// be seen.
Hwnd CreateMenuWindow(Hwnd owner, uint32_t style, uint16_t id) {
    uint32_t ws = style & ~WS_VISIBLE;
    if (!(style & MS_ACTIONBAR)) ws |= WS_CLIPSIBLINGS | WS_SAVEBITS;
    return CreateWindow(kDesktop, kMenuClass, "", ws, 0, 0, 0, 0, owner, HWND_TOP, id, nullptr);
}

int32_t InsertMenuItem(Hwnd menu, const MenuItem& item, std::string_view text) {
    return Insert(menu, item, text);
}

MResult MenuProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2) {
    bool handled = false;
    // Runs before the switch, so it also sees WM_CREATE, when the window has no state yet.
    MResult r = MenuModeMessage(hwnd, msg, mp1, mp2, &handled);
    if (handled) return r;
    switch (msg) {
        case WM_CREATE:
            SetWindowPtr(hwnd, kStateWord, reinterpret_cast<uintptr_t>(new MenuState));
            return 0;
        case WM_DESTROY: {
            MenuState* m = MenuOf(hwnd);
            if (!m) return 0;
            // Menu mode has to end while the state still exists.
            if (m->mode.active) EndMenuMode(hwnd);
            m = MenuOf(hwnd);
            std::vector<Hwnd> subs;
            for (const MenuEntry& e : m->items)
                if (e.item.submenu && e.item.submenu != hwnd) subs.push_back(e.item.submenu);
            // Cleared before the delete, so that messages arriving while the submenus are
            // destroyed find no state instead of a dangling pointer.
            SetWindowPtr(hwnd, kStateWord, 0);
            delete m;
            // Submenus live on the desktop, not under the menu: they go with it explicitly.
            for (Hwnd s : subs) DestroyWindow(s);
            return 0;
        }
        case WM_PAINT:
            PaintMenu(hwnd);
            return 0;
        case MM_INSERTITEM: {
            const auto* item = reinterpret_cast<const MenuItem*>(mp1);
            if (!item) return Fail();
            const char* text = reinterpret_cast<const char*>(mp2);
            // A null text becomes "", since a string_view cannot be built from a null pointer.
            return MResult(intptr_t(Insert(hwnd, *item, text ? text : "")));
        }
        case MM_DELETEITEM:
            return Delete(hwnd, mp1, false);
        case MM_REMOVEITEM:
            return Delete(hwnd, mp1, true);
        case MM_QUERYITEM: {
            Hwnd holder;
            int32_t index;
            auto* out = reinterpret_cast<MenuItem*>(mp2);
            if (!out || !FindMenuItem(hwnd, IdOf(mp1), DeepOf(mp1), &holder, &index)) return 0;
            *out = MenuOf(holder)->items[size_t(index)].item;
            // Stored positions are not renumbered when other items come or go, so the current
            // index is answered instead.
            out->position = int16_t(index);
            return 1;
        }
        case MM_SETITEM: {
            const auto* in = reinterpret_cast<const MenuItem*>(mp2);
            Hwnd holder;
            int32_t index;
            // The id comes from the structure; `mp1` only says whether to search submenus.
            if (!in || !FindMenuItem(hwnd, in->id, DeepOf(mp1), &holder, &index)) return 0;
            MenuEntry& e = MenuOf(holder)->items[size_t(index)];
            uint16_t hilite = e.item.attribute & MIA_HILITED;
            e.item = *in;
            // The item stays where it is, whatever position the caller gives; its text and
            // highlight are kept too.
            e.item.position = int16_t(index);
            e.item.attribute = uint16_t((in->attribute & ~MIA_HILITED) | hilite);
            InvalidateRect(holder, nullptr, false);
            return 1;
        }
        case MM_QUERYITEMCOUNT: {
            MenuState* m = MenuOf(hwnd);
            return m ? m->items.size() : 0;
        }
        case MM_ITEMIDFROMPOSITION: {
            // Read as signed: 0xFFFF becomes -1, which has no entry and answers MIT_ERROR.
            MenuEntry* e = MenuEntryAt(hwnd, int32_t(int16_t(LowWord(mp1))));
            return e ? e->item.id : Fail();
        }
        case MM_ITEMPOSITIONFROMID: {
            Hwnd holder;
            int32_t index;
            if (!FindMenuItem(hwnd, IdOf(mp1), DeepOf(mp1), &holder, &index)) return Fail();
            return MResult(intptr_t(index));
        }
        case MM_QUERYITEMTEXT:
            return QueryText(hwnd, mp1, mp2);
        case MM_SETITEMTEXT: {
            Hwnd holder;
            int32_t index;
            const char* text = reinterpret_cast<const char*>(mp2);
            if (!FindMenuItem(hwnd, IdOf(mp1), true, &holder, &index)) return 0;
            MenuOf(holder)->items[size_t(index)].text = text ? text : "";
            InvalidateRect(holder, nullptr, false);
            return 1;
        }
        case MM_QUERYITEMATTR: {
            Hwnd holder;
            int32_t index;
            if (!FindMenuItem(hwnd, IdOf(mp1), DeepOf(mp1), &holder, &index)) return 0;
            return MenuOf(holder)->items[size_t(index)].item.attribute & LowWord(mp2);
        }
        case MM_SETITEMATTR:
            return SetAttr(hwnd, mp1, mp2);
        case MM_QUERYSELITEMID: {
            MenuEntry* e = MenuEntryAt(hwnd, MenuOf(hwnd) ? MenuOf(hwnd)->hilite : -1);
            return e ? e->item.id : Fail();
        }
        case MM_QUERYITEMRECT: {
            Hwnd holder;
            int32_t index;
            auto* out = reinterpret_cast<Rect*>(mp2);
            // The rectangle is worked out in the menu that holds the item, which may be a submenu
            // of the one asked.
            if (!out || !FindMenuItem(hwnd, IdOf(mp1), DeepOf(mp1), &holder, &index)) return 0;
            *out = MenuItemRect(holder, index);
            return 1;
        }
        case WM_CHAR: {
            uint16_t flags = LowWord(mp1);
            // Only key presses that carry a character are tried as mnemonics; releases would
            // otherwise trigger them a second time.
            if ((flags & KC_CHAR) && !(flags & KC_KEYUP) && LowWord(mp2))
                return MenuMnemonic(hwnd, LowWord(mp2)) ? 1 : 0;
            return 0;
        }
        default:
            return DefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace winsys
