/*
 * Reads and changes the state of windows through SetWindowPos flags, and finds windows by walking
 * PM's child lists from the top sibling to the next. FindTopWindow does the search for
 * ActivateTopWindow, which ActivateTopWindowOrError wraps to turn success or failure into an error
 * code. No state is kept here: each call asks the window system afresh, so a handle found earlier
 * may be out of date by the time it is used.
 */
#include "pm/frontend/windows/window_state.h"

#include <string>
#include <vector>

#include "common/error_codes.h"
#include "winsys/input.h"
#include "winsys/menu.h"
#include "winsys/message_loop.h"
#include "winsys/window.h"

// The answer 'N' also covers a window whose position can't be read, so it doesn't prove that the
// window exists.
char QueryWindowState(pm::Hwnd window) {
    pm::WindowPos pos;
    if (!pm::QueryWindowPos(window, &pos)) return 'N';
    if (pos.fl & pm::SWP_MINIMIZE) return 'I';
    if (pos.fl & pm::SWP_MAXIMIZE) return 'M';
    return 'N';
}

// Any letter other than 'I' and 'M' restores the window, not just 'N'.
bool SetWindowState(pm::Hwnd window, char state) {
    uint32_t fl = state == 'I' ? pm::SWP_MINIMIZE : state == 'M' ? pm::SWP_MAXIMIZE : pm::SWP_RESTORE;
    return pm::SetWindowPos(window, 0, 0, 0, 0, 0, fl);
}

bool ShowWindowByCode(pm::Hwnd window, int code) {
    // An unknown code leaves this at 0, and SetWindowPos is still called, with no action
    // requested. No code adds SWP_ZORDER, so the HWND_TOP below asks for no change of order.
    uint32_t fl = 0;
    switch (code) {
        case 0:
            fl = pm::SWP_HIDE;
            break;
        case 1:
        case 9:
            fl = pm::SWP_RESTORE;
            break;
        case 2:
            fl = pm::SWP_MINIMIZE | pm::SWP_ACTIVATE | pm::SWP_SHOW;
            break;
        case 3:
            fl = pm::SWP_MAXIMIZE | pm::SWP_ACTIVATE | pm::SWP_SHOW;
            break;
        case 4:
            fl = pm::SWP_SHOW;
            break;
        case 5:
            fl = pm::SWP_ACTIVATE | pm::SWP_SHOW;
            break;
        default:
            break;
    }
    return pm::SetWindowPos(window, pm::HWND_TOP, 0, 0, 0, 0, fl);
}

bool IsTopLevelWindow(pm::Hwnd window) {
    return window == 0 || window == pm::kDesktop || pm::GetParent(window) == 0;
}

pm::Hwnd QueryParentWindow(pm::Hwnd window) {
    return pm::QueryWindow(window, pm::Relation::kParent);
}

pm::Hwnd QueryOwnerWindow(pm::Hwnd window) {
    return pm::QueryWindow(window, pm::Relation::kOwner);
}

pm::Hwnd GetTopChildWindow(pm::Hwnd window) {
    return pm::QueryWindow(window, pm::Relation::kTop);
}

pm::Hwnd GetFrameMenu(pm::Hwnd frame) {
    return pm::WindowFromId(frame, pm::FID_MENU);
}

// Takes two messages: the first turns position 0 into an item id, the second fills in the item
// with that id. The submenu is read only when the second succeeds, since item holds no answer
// before that.
pm::Hwnd QuerySystemMenu(pm::Hwnd frame) {
    pm::Hwnd sys = pm::WindowFromId(frame, pm::FID_SYSMENU);
    if (!sys) return 0;
    uint32_t id = uint32_t(pm::SendMsg(sys, pm::MM_ITEMIDFROMPOSITION, 0, 0));
    pm::MenuItem item;
    if (!pm::SendMsg(sys, pm::MM_QUERYITEM, pm::MakeParam(id, 0), pm::MParam(&item))) return 0;
    return item.submenu;
}

pm::Hwnd GetNonScrollChild(pm::Hwnd frame, uint16_t id) {
    if (id == pm::FID_HORZSCROLL || id == pm::FID_VERTSCROLL) return 0;
    return pm::WindowFromId(frame, id);
}

// The high word of *idWord is ignored on input: 0x30005 looks for id 5 and comes back as 0x10005.
// When no child matches, both outputs stay untouched.
bool FindChildById(pm::Hwnd window, uint32_t* idWord, pm::Hwnd* child) {
    uint16_t id = uint16_t(*idWord & 0xFFFF);
    for (pm::Hwnd c = pm::QueryWindow(window, pm::Relation::kTop); c;
         c = pm::QueryWindow(c, pm::Relation::kNext)) {
        if (pm::GetWindowId(c) != id) continue;
        *idWord = uint32_t(id) + 0x10000;
        *child = c;
        return true;
    }
    return false;
}

pm::MResult SendUpdateFrame(pm::Hwnd frame) {
    return pm::SendMsg(frame, pm::WM_UPDATEFRAME, 0, 0);
}

// A null class and an empty one differ: null keeps only windows whose owner is 0, the desktop or a
// window without parent, while an empty name accepts every class. A null title is not compared,
// but an empty title matches only windows without text.
pm::Hwnd FindTopWindow(const char* className, const char* title) {
    for (pm::Hwnd w = pm::QueryWindow(pm::kDesktop, pm::Relation::kTop); w;
         w = pm::QueryWindow(w, pm::Relation::kNext)) {
        bool classOk = className ? (className[0] == '\0' || pm::QueryClassName(w) == className)
                                 : IsTopLevelWindow(QueryOwnerWindow(w));
        if (!classOk) continue;
        if (title && pm::GetWindowText(w) != title) continue;
        return w;
    }
    return 0;
}

// The result tells whether a window was found, not whether PM then raised it. Focus goes to the
// frame's client, and is left alone when the frame has none.
int ActivateTopWindow(const char* className, const char* title) {
    pm::Hwnd w = FindTopWindow(className, title);
    if (!w) return 0;
    pm::SetWindowPos(w, pm::HWND_TOP, 0, 0, 0, 0, pm::SWP_ZORDER | pm::SWP_ACTIVATE);
    if (pm::Hwnd client = pm::WindowFromId(w, pm::FID_CLIENT)) pm::SetFocus(client);
    return 1;
}

int ActivateTopWindowOrError(const char* className, const char* title) {
    return ActivateTopWindow(className, title) ? 0 : kErrStringNotFound;
}

// Unlike ActivateTopWindow this asks for activation without SWP_ZORDER, and it returns 1 whatever
// happens.
int ActivateFrame(pm::Hwnd frame) {
    pm::SetWindowPos(frame, 0, 0, 0, 0, 0, pm::SWP_ACTIVATE);
    if (pm::Hwnd client = pm::WindowFromId(frame, pm::FID_CLIENT)) pm::SetFocus(client);
    return 1;
}

// The class is tested on the client, not on the frame, so frames without a client are passed over.
pm::Hwnd ApplicationWindow() {
    for (pm::Hwnd w = pm::QueryWindow(pm::kDesktop, pm::Relation::kTop); w;
         w = pm::QueryWindow(w, pm::Relation::kNext)) {
        pm::Hwnd client = pm::WindowFromId(w, pm::FID_CLIENT);
        if (client && pm::QueryClassName(client) == "Application") return w;
    }
    return 0;
}
