/*
 * Reads and changes the state of windows through the window system, and finds windows by relation,
 * class or title. State letters and show codes are turned into SWP_ flags for a single
 * SetWindowPos call whose position and size arguments are zero. The searches start at the
 * desktop's top child and follow the next-window relation until a handle of 0 ends the list.
 * Nothing is kept between calls.
 */
#include "desktop/frontend/windows/window_state.h"

#include <string>
#include <vector>

#include "common/error_codes.h"
#include "winsys/controls/menu.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

char QueryWindowState(winsys::Hwnd window) {
    winsys::WindowPos pos;
    // A failed query reads as normal, so the answer 'N' alone does not prove that the window
    // exists.
    if (!winsys::QueryWindowPos(window, &pos)) return 'N';
    // Minimised is tested first and wins if both flags are set.
    if (pos.fl & winsys::SWP_MINIMIZE) return 'I';
    if (pos.fl & winsys::SWP_MAXIMIZE) return 'M';
    return 'N';
}

bool SetWindowState(winsys::Hwnd window, char state) {
    // Letters other than 'I' and 'M' restore, so what QueryWindowState answered can be passed back
    // here unchanged.
    uint32_t fl = state == 'I'   ? winsys::SWP_MINIMIZE
                  : state == 'M' ? winsys::SWP_MAXIMIZE
                                 : winsys::SWP_RESTORE;
    return winsys::SetWindowPos(window, 0, 0, 0, 0, 0, fl);
}

bool ShowWindowByCode(winsys::Hwnd window, int code) {
    // An unknown code keeps the flags at 0; SetWindowPos is still called and its answer returned.
    uint32_t fl = 0;
    switch (code) {
        case 0:
            fl = winsys::SWP_HIDE;
            break;
        case 1:
        case 9:
            fl = winsys::SWP_RESTORE;
            break;
        case 2:
            fl = winsys::SWP_MINIMIZE | winsys::SWP_ACTIVATE | winsys::SWP_SHOW;
            break;
        case 3:
            fl = winsys::SWP_MAXIMIZE | winsys::SWP_ACTIVATE | winsys::SWP_SHOW;
            break;
        case 4:
            fl = winsys::SWP_SHOW;
            break;
        case 5:
            fl = winsys::SWP_ACTIVATE | winsys::SWP_SHOW;
            break;
        default:
            break;
    }
    return winsys::SetWindowPos(window, winsys::HWND_TOP, 0, 0, 0, 0, fl);
}

bool IsTopLevelWindow(winsys::Hwnd window) {
    return window == 0 || window == winsys::kDesktop || winsys::GetParent(window) == 0;
}

winsys::Hwnd QueryParentWindow(winsys::Hwnd window) {
    return winsys::QueryWindow(window, winsys::Relation::kParent);
}

winsys::Hwnd QueryOwnerWindow(winsys::Hwnd window) {
    return winsys::QueryWindow(window, winsys::Relation::kOwner);
}

winsys::Hwnd GetTopChildWindow(winsys::Hwnd window) {
    return winsys::QueryWindow(window, winsys::Relation::kTop);
}

winsys::Hwnd GetFrameMenu(winsys::Hwnd frame) {
    return winsys::WindowFromId(frame, winsys::FID_MENU);
}

winsys::Hwnd QuerySystemMenu(winsys::Hwnd frame) {
    winsys::Hwnd sys = winsys::WindowFromId(frame, winsys::FID_SYSMENU);
    if (!sys) return 0;
    // The item query below goes by id, so position 0 is first turned into the id of the item that
    // stands there.
    uint32_t id = uint32_t(winsys::SendMsg(sys, winsys::MM_ITEMIDFROMPOSITION, 0, 0));
    winsys::MenuItem item;
    if (!winsys::SendMsg(sys, winsys::MM_QUERYITEM, winsys::MakeParam(id, 0),
                         winsys::MParam(&item)))
        return 0;
    return item.submenu;
}

winsys::MResult SendUpdateFrame(winsys::Hwnd frame) {
    return winsys::SendMsg(frame, winsys::WM_UPDATEFRAME, 0, 0);
}

winsys::Hwnd FindTopWindow(const char* className, const char* title) {
    for (winsys::Hwnd w = winsys::QueryWindow(winsys::kDesktop, winsys::Relation::kTop); w;
         w = winsys::QueryWindow(w, winsys::Relation::kNext)) {
        // IsTopLevelWindow accepts 0, so with a null class name a window without an owner passes
        // too.
        bool classOk = className ? (className[0] == '\0' || winsys::QueryClassName(w) == className)
                                 : IsTopLevelWindow(QueryOwnerWindow(w));
        if (!classOk) continue;
        // Null skips the title test, while an empty title is a real condition that a window with
        // any text fails.
        if (title && winsys::GetWindowText(w) != title) continue;
        return w;
    }
    return 0;
}

int ActivateTopWindow(const char* className, const char* title) {
    winsys::Hwnd w = FindTopWindow(className, title);
    if (!w) return 0;
    winsys::SetWindowPos(w, winsys::HWND_TOP, 0, 0, 0, 0,
                         winsys::SWP_ZORDER | winsys::SWP_ACTIVATE);
    // The focus goes to the client inside the frame; a frame without one is still activated and
    // still answers 1.
    if (winsys::Hwnd client = winsys::WindowFromId(w, winsys::FID_CLIENT)) winsys::SetFocus(client);
    return 1;
}

int ActivateTopWindowOrError(const char* className, const char* title) {
    return ActivateTopWindow(className, title) ? 0 : kErrStringNotFound;
}

int ActivateFrame(winsys::Hwnd frame) {
    // Without SWP_ZORDER this call does not ask for a new place in the stacking order, unlike
    // ActivateTopWindow.
    winsys::SetWindowPos(frame, 0, 0, 0, 0, 0, winsys::SWP_ACTIVATE);
    if (winsys::Hwnd client = winsys::WindowFromId(frame, winsys::FID_CLIENT))
        winsys::SetFocus(client);
    return 1;
}

winsys::Hwnd ApplicationWindow() {
    for (winsys::Hwnd w = winsys::QueryWindow(winsys::kDesktop, winsys::Relation::kTop); w;
         w = winsys::QueryWindow(w, winsys::Relation::kNext)) {
        winsys::Hwnd client = winsys::WindowFromId(w, winsys::FID_CLIENT);
        // The class is tested on the client, but the frame around it is what the caller gets.
        if (client && winsys::QueryClassName(client) == "Application") return w;
    }
    return 0;
}

}  // namespace desktop
