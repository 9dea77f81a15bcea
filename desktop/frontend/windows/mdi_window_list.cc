// The numbered window list at the end of the Window menu.
//
// After the separator (id first) come at most nine items "~N <title>" (id first + N) naming
// the children with those ids, and "~More Windows..." (id first + 10) while some child is
// unlisted (id 11). The newest window always enters the list; the ninth makes room for it.
#include <string>
#include <vector>

#include "desktop/frontend/windows/mdi.h"
#include "desktop/frontend/windows/window_classes.h"
#include "winsys/controls/menu.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr int32_t kMaxListed = 9;

struct ListContext {
    winsys::Hwnd mdi = 0;
    winsys::Hwnd menu = 0;
    uint16_t first = 0;
};

bool ContextOf(winsys::Hwnd child, ListContext* out) {
    out->mdi = winsys::GetParent(child);
    out->menu = winsys::Hwnd(GetWindowWord32(out->mdi, kMdiWindowMenuWord));
    out->first = uint16_t(GetWindowWord32(out->mdi, kMdiFirstIdWord));
    return out->menu && winsys::IsWindow(out->menu);
}

bool Listed(const ListContext& c, uint16_t id) {
    return id > c.first && id <= c.first + kMaxListed;
}

bool HasItem(const ListContext& c, uint16_t id) {
    return int16_t(winsys::SendMsg(c.menu, winsys::MM_ITEMPOSITIONFROMID, id, 0)) >= 0;
}

void Append(const ListContext& c, uint16_t id, const std::string& text, uint16_t style,
            uint16_t attribute, int32_t position = winsys::MIT_END) {
    winsys::MenuItem it;
    it.position = int16_t(position);
    it.id = id;
    it.style = style;
    it.attribute = attribute;
    winsys::InsertMenuItem(c.menu, it, text);
}

std::string ItemText(int32_t number, winsys::Hwnd child) {
    return "~" + std::to_string(number) + " " + winsys::GetWindowText(child);
}

void SetChecked(const ListContext& c, uint16_t id, bool check) {
    winsys::SendMsg(c.menu, winsys::MM_SETITEMATTR, id,
                    winsys::MakeParam(winsys::MIA_CHECKED, check ? winsys::MIA_CHECKED : 0));
}

// Numbered items follow the separator while their text has a digit after the tilde.
int32_t CountNumbered(const ListContext& c) {
    int32_t sep = int16_t(winsys::SendMsg(c.menu, winsys::MM_ITEMPOSITIONFROMID, c.first, 0));
    if (sep < 0) return 0;
    int32_t total = int32_t(winsys::SendMsg(c.menu, winsys::MM_QUERYITEMCOUNT, 0, 0));
    int32_t n = 0;
    for (int32_t pos = sep + 1; pos < total; ++pos) {
        uint16_t id = uint16_t(winsys::SendMsg(c.menu, winsys::MM_ITEMIDFROMPOSITION, pos, 0));
        char text[8] = {};
        winsys::SendMsg(c.menu, winsys::MM_QUERYITEMTEXT, winsys::MakeParam(id, sizeof text),
                        winsys::MParam(text));
        if (text[0] != '~' || text[1] < '0' || text[1] > '9') break;
        ++n;
    }
    return n;
}

winsys::Hwnd FirstUnlisted(const ListContext& c) {
    for (winsys::Hwnd w = winsys::QueryWindow(c.mdi, winsys::Relation::kTop); w;
         w = winsys::QueryWindow(w, winsys::Relation::kNext))
        if (winsys::GetWindowId(w) == kMdiUnlistedId) return w;
    return 0;
}

// "~More Windows..." ends the list exactly while some child is unlisted. (Windows that existed
// before the list was named enter it one by one as they are activated: the last of them to
// enter takes the item away again.)
void ShowMoreWindowsWhileUnlisted(const ListContext& c) {
    const uint16_t more = uint16_t(c.first + 10);
    const bool unlisted = FirstUnlisted(c) != 0;
    if (unlisted && !HasItem(c, more)) Append(c, more, "~More Windows...", winsys::MIS_TEXT, 0);
    if (!unlisted && HasItem(c, more)) winsys::SendMsg(c.menu, winsys::MM_DELETEITEM, more, 0);
}

void Add(const ListContext& c, winsys::Hwnd child, bool check) {
    if (!HasItem(c, c.first)) Append(c, c.first, "", winsys::MIS_SEPARATOR, 0);
    uint16_t id = winsys::GetWindowId(child);
    if (Listed(c, id)) {
        SetChecked(c, id, check);
        return;
    }
    int32_t count = CountNumbered(c);
    int32_t number = count + 1;
    if (count >= kMaxListed) {
        // The ninth makes room: its window becomes unlisted and the new one takes its number.
        uint16_t ninth = uint16_t(c.first + kMaxListed);
        if (winsys::Hwnd w = winsys::WindowFromId(c.mdi, ninth))
            winsys::SetWindowId(w, kMdiUnlistedId);
        winsys::SendMsg(c.menu, winsys::MM_DELETEITEM, ninth, 0);
        number = kMaxListed;
    }
    int32_t sep = int16_t(winsys::SendMsg(c.menu, winsys::MM_ITEMPOSITIONFROMID, c.first, 0));
    uint16_t newId = uint16_t(c.first + number);
    Append(c, newId, ItemText(number, child), winsys::MIS_TEXT, check ? winsys::MIA_CHECKED : 0,
           sep + number);
    winsys::SetWindowId(child, newId);
    ShowMoreWindowsWhileUnlisted(c);
}

void Remove(const ListContext& c, winsys::Hwnd child) {
    uint16_t id = winsys::GetWindowId(child);
    if (!Listed(c, id)) return;
    int32_t count = CountNumbered(c);
    int32_t gone = id - c.first;
    // The child's item and every numbered item after it go; the followers come back one up.
    struct Follower {
        winsys::Hwnd window;
        bool checked;
    };
    std::vector<Follower> followers;
    for (int32_t n = gone; n <= count; ++n) {
        uint16_t itemId = uint16_t(c.first + n);
        bool checked =
            winsys::SendMsg(c.menu, winsys::MM_QUERYITEMATTR, itemId, winsys::MIA_CHECKED) != 0;
        winsys::Hwnd w = winsys::WindowFromId(c.mdi, itemId);
        winsys::SendMsg(c.menu, winsys::MM_DELETEITEM, itemId, 0);
        if (n > gone && w) followers.push_back({w, checked});
    }
    winsys::SetWindowId(child, 0);
    int32_t sep = int16_t(winsys::SendMsg(c.menu, winsys::MM_ITEMPOSITIONFROMID, c.first, 0));
    int32_t number = gone;
    for (const Follower& f : followers) {
        uint16_t newId = uint16_t(c.first + number);
        winsys::SetWindowId(f.window, newId);
        Append(c, newId, ItemText(number, f.window), winsys::MIS_TEXT,
               f.checked ? winsys::MIA_CHECKED : 0, sep + number);
        ++number;
    }
    if (winsys::Hwnd unlisted = FirstUnlisted(c)) Add(c, unlisted, false);
    bool others = false;
    for (winsys::Hwnd w = winsys::QueryWindow(c.mdi, winsys::Relation::kTop); w;
         w = winsys::QueryWindow(w, winsys::Relation::kNext))
        if (w != child && winsys::GetWindowId(w)) others = true;
    if (!others) winsys::SendMsg(c.menu, winsys::MM_DELETEITEM, c.first, 0);
    ShowMoreWindowsWhileUnlisted(c);
}

}  // namespace

void RelistWindowsInNewMenu(winsys::Hwnd mdiClient) {
    ListContext c{mdiClient, winsys::Hwnd(GetWindowWord32(mdiClient, kMdiWindowMenuWord)),
                  uint16_t(GetWindowWord32(mdiClient, kMdiFirstIdWord))};
    if (!c.menu || !winsys::IsWindow(c.menu) || HasItem(c, c.first)) return;
    // The children keep the numbers the list gave them; a new Window menu (the menu bar of the
    // window that showed it went with that window) names them again in that order, closing up
    // any gap, so the list never loses the windows that entered it before.
    std::vector<winsys::Hwnd> listed;
    for (int32_t n = 1; n <= kMaxListed; ++n)
        if (winsys::Hwnd w = winsys::WindowFromId(c.mdi, uint16_t(c.first + n)))
            listed.push_back(w);
    if (listed.empty()) return;
    Append(c, c.first, "", winsys::MIS_SEPARATOR, 0);
    const winsys::Hwnd active = winsys::Hwnd(GetWindowWord32(mdiClient, kMdiActiveWord));
    int32_t number = 0;
    for (winsys::Hwnd w : listed) {
        const uint16_t id = uint16_t(c.first + ++number);
        winsys::SetWindowId(w, id);
        Append(c, id, ItemText(number, w), winsys::MIS_TEXT, w == active ? winsys::MIA_CHECKED : 0);
    }
    ShowMoreWindowsWhileUnlisted(c);
}

void UpdateWindowList(winsys::Hwnd child, int add, int remove, int check) {
    ListContext c;
    if (!ContextOf(child, &c)) return;
    if (!add && !remove) {
        uint16_t id = winsys::GetWindowId(child);
        if (Listed(c, id)) SetChecked(c, id, check != 0);
        return;
    }
    if (add) Add(c, child, check != 0);
    if (remove) Remove(c, child);
}

}  // namespace desktop
