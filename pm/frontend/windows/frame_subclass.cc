/*
 * Replaces the window procedures of standard frames and their parts, and keeps the replaced ones
 * in SavedFrameProcs. A mouse message is sent to the client's hit test together with a code for
 * the part it hit, while other messages fall through to the saved procedure. The frame's procedure
 * also passes title, activation and system command messages to the client. The client is looked up
 * by its id on each message, so the code holds no handle that could go stale.
 */
#include "pm/frontend/windows/frame_subclass.h"

#include "pm/frontend/input/input_wrappers.h"
#include "pm/frontend/input/mouse_routing.h"
#include "pm/frontend/windows/mdi.h"
#include "pm/frontend/windows/window_classes.h"
#include "pm/frontend/windows/window_state.h"
#include "winsys/frame.h"
#include "winsys/input.h"
#include "winsys/message_loop.h"
#include "winsys/window.h"

SavedFrameProcsRecord SavedFrameProcs;

namespace {

// Double-clicks count as well, because the second press of a quick pair arrives as a double-click
// message and not as a button-down.
bool IsPressOrDoubleClick(uint32_t msg) {
    switch (msg) {
        case pm::WM_BUTTON1DOWN:
        case pm::WM_BUTTON2DOWN:
        case pm::WM_BUTTON3DOWN:
        case pm::WM_BUTTON1DBLCLK:
        case pm::WM_BUTTON2DBLCLK:
        case pm::WM_BUTTON3DBLCLK:
            return true;
        default:
            return false;
    }
}

// Subclasses the frame's part `id` with `proc` (once), keeping the window system's procedure.
bool SubclassPart(pm::Hwnd frame, uint16_t id, pm::WindowProc proc, pm::WindowProc* slot) {
    pm::Hwnd part = pm::WindowFromId(frame, id);
    if (!part) return false;
    // Without this test a second call would store `proc` itself in the slot, and CallSaved would
    // then call the subclass procedure without end.
    if (pm::GetWindowProc(part) == proc) return true;
    pm::WindowProc previous = pm::SubclassWindow(part, proc);
    // The slot changes only on success, so a failed attempt keeps the procedure saved earlier for
    // the other windows of this kind.
    if (previous) *slot = previous;
    return previous != nullptr;
}

// Parts and client are siblings under the frame, hence the way up through the parent.
pm::Hwnd ClientOfPart(pm::Hwnd part) {
    return pm::WindowFromId(pm::GetParent(part), pm::FID_CLIENT);
}

// The window system's procedure behind a subclass: the saved one, else the class's own.
pm::MResult CallSaved(pm::WindowProc saved, pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1,
                      pm::MParam mp2) {
    // An empty slot falls back to the procedure registered for the window's class, and if there is
    // none, to the default one.
    if (saved) return saved(hwnd, msg, mp1, mp2);
    pm::ClassInfo info;
    if (pm::QueryClassInfo(pm::QueryClassName(hwnd), &info) && info.proc)
        return info.proc(hwnd, msg, mp1, mp2);
    return pm::DefWindowProc(hwnd, msg, mp1, mp2);
}

// A press on a menu clears MenuInitDone of the client, so that its next WM_INITMENU passes.
void ClearMenuInitOnPress(pm::Hwnd part, uint32_t msg) {
    if (!IsPressOrDoubleClick(msg)) return;
    if (pm::Hwnd client = ClientOfPart(part))
        SetWindowWord32(client, LayerWordOffset + kMenuInitDoneWord, 0);
}

// A command carrying the kMdiChildCommand bit is meant for the top MDI child. The bit is stripped
// first, so the child sees the plain 16-bit command. Without an MDI client or a child the command
// is dropped, and the answer is 0 in each case.
pm::MResult SysCommandToClient(pm::Hwnd frame, pm::Hwnd client, pm::MParam mp1, pm::MParam mp2) {
    if (mp1 & kMdiChildCommand) {
        pm::Hwnd mdi = GetFrameMdiClient(frame);
        pm::Hwnd child = mdi ? GetTopChildWindow(mdi) : 0;
        pm::WindowProc proc = child ? pm::GetWindowProc(child) : nullptr;
        if (proc) proc(child, pm::WM_SYSCOMMAND, mp1 & ~pm::MParam(kMdiChildCommand) & 0xFFFF, mp2);
        return 0;
    }
    if (pm::WindowProc proc = pm::GetWindowProc(client)) proc(client, pm::WM_SYSCOMMAND, mp1, mp2);
    return 0;
}

}  // namespace

bool SubclassStdFrame(pm::Hwnd frame) {
    // Guards the saved procedure as in SubclassPart: a repeated call must not save the subclass
    // procedure as its own predecessor.
    if (pm::GetWindowProc(frame) == StdFrameSubclassProc) return true;
    pm::WindowProc previous = pm::SubclassWindow(frame, StdFrameSubclassProc);
    if (previous) SavedFrameProcs.frame = previous;
    return previous != nullptr;
}

// This function and the ones below pair a part's id with its procedure and its slot. The three
// must match, or one kind of control would run another kind's saved procedure.
bool SubclassMenuBar(pm::Hwnd frame) {
    return SubclassPart(frame, pm::FID_MENU, MenuBarSubclassProc, &SavedFrameProcs.menuBar);
}
bool SubclassMinMax(pm::Hwnd frame) {
    return SubclassPart(frame, pm::FID_MINMAX, MinMaxSubclassProc, &SavedFrameProcs.minMax);
}
bool SubclassSysMenu(pm::Hwnd frame) {
    return SubclassPart(frame, pm::FID_SYSMENU, SysMenuSubclassProc, &SavedFrameProcs.sysMenu);
}
bool SubclassHorzScroll(pm::Hwnd frame) {
    return SubclassPart(frame, pm::FID_HORZSCROLL, HorzScrollSubclassProc,
                        &SavedFrameProcs.horzScroll);
}
bool SubclassVertScroll(pm::Hwnd frame) {
    return SubclassPart(frame, pm::FID_VERTSCROLL, VertScrollSubclassProc,
                        &SavedFrameProcs.vertScroll);
}
bool SubclassTitleBar(pm::Hwnd frame) {
    return SubclassPart(frame, pm::FID_TITLEBAR, TitleBarSubclassProc, &SavedFrameProcs.titleBar);
}

pm::MResult StdFrameSubclassProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    pm::WindowProc pmProc = SavedFrameProcs.frame;
    pm::Hwnd client = pm::WindowFromId(hwnd, pm::FID_CLIENT);
    pm::MResult routed;
    if (RouteFrameMouseMessage(hwnd, msg, mp1, mp2, &routed)) return 0;
    switch (msg) {
        case pm::WM_ADJUSTWINDOWPOS: {
            auto* swp = reinterpret_cast<pm::WindowPos*>(mp1);
            bool topLevel = IsTopLevelWindow(pm::GetParent(hwnd));
            // A disabled frame (one behind a message box) is neither raised nor activated.
            if (swp && topLevel && pm::QueryFocus() && !pm::IsWindowEnabled(hwnd) &&
                (swp->fl & pm::SWP_ZORDER) && swp->behind == pm::HWND_TOP) {
                // The order request is changed before the saved procedure sees it, and the
                // activate bit is then taken out of its answer; both are needed to keep a disabled
                // frame from being raised and activated.
                swp->behind = 0;
                return CallSaved(pmProc, hwnd, msg, mp1, mp2) & ~pm::MResult(pm::AWP_ACTIVATE);
            }
            return CallSaved(pmProc, hwnd, msg, mp1, mp2);
        }
        case pm::WM_SETWINDOWTEXT:
            // The client hears of the new title before the frame's own processing; the text
            // pointer moves from mp1 to mp2.
            if (client) pm::SendMsg(client, WM_FRAME_TITLE_SET, 0, mp1);
            return CallSaved(pmProc, hwnd, msg, mp1, mp2);
        case pm::WM_ACTIVATE:
            if (client) pm::SendMsg(client, WM_FRAME_ACTIVATE, mp1, mp2);
            return CallSaved(pmProc, hwnd, msg, mp1, mp2);
        case pm::WM_SYSCOMMAND:
            // With a client present the saved procedure is not called here, so the default effect
            // of a system command depends on what the client does with it.
            if (client) return SysCommandToClient(hwnd, client, mp1, mp2);
            return CallSaved(pmProc, hwnd, msg, mp1, mp2);
        case pm::WM_FOCUSCHANGE:
            // A frame inside another window also passes the focus change to its parent, then
            // handles it itself.
            if (!IsTopLevelWindow(pm::GetParent(hwnd)))
                pm::SendMsg(pm::GetParent(hwnd), msg, mp1, mp2);
            return CallSaved(pmProc, hwnd, msg, mp1, mp2);
        case pm::WM_QUERYTRACKINFO: {
            // The saved procedure fills in the structure first; only then is the minimum size
            // replaced by twice metrics 7 and 8. In the other order the replacement could be
            // overwritten.
            CallSaved(pmProc, hwnd, msg, mp1, mp2);
            if (auto* ti = reinterpret_cast<pm::TrackInfo*>(mp2))
                ti->ptlMinTrackSize = {2 * QuerySystemMetric(7), 2 * QuerySystemMetric(8)};
            return 1;
        }
        case pm::WM_ERASEBACKGROUND:
            return 0;
        default:
            return CallSaved(pmProc, hwnd, msg, mp1, mp2);
    }
}

pm::MResult DispatchFrameControlMessage(pm::Hwnd control, pm::Hwnd client, uint32_t msg,
                                        pm::MParam mp1, pm::MParam mp2, int32_t code,
                                        pm::WindowProc pmProc) {
    // A frame that has no client yet leaves the mouse to the control's saved procedure.
    if (pm::IsMouseMessage(msg) && client)
        return RouteMouseMessage(control, client, msg, mp1, mp2, code);
    return CallSaved(pmProc, control, msg, mp1, mp2);
}

pm::MResult MenuBarSubclassProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    // The flag is cleared before the press is passed on, so it is already 0 when the press leads
    // to WM_INITMENU.
    ClearMenuInitOnPress(hwnd, msg);
    return DispatchFrameControlMessage(hwnd, ClientOfPart(hwnd), msg, mp1, mp2, kHitMenuBar,
                                       SavedFrameProcs.menuBar);
}
pm::MResult SysMenuSubclassProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    ClearMenuInitOnPress(hwnd, msg);
    return DispatchFrameControlMessage(hwnd, ClientOfPart(hwnd), msg, mp1, mp2, kHitSysMenu,
                                       SavedFrameProcs.sysMenu);
}
pm::MResult MinMaxSubclassProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    // The control passes the one code kHitMinButton, whichever of its buttons lies under the
    // pointer.
    return DispatchFrameControlMessage(hwnd, ClientOfPart(hwnd), msg, mp1, mp2, kHitMinButton,
                                       SavedFrameProcs.minMax);
}
pm::MResult HorzScrollSubclassProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    return DispatchFrameControlMessage(hwnd, ClientOfPart(hwnd), msg, mp1, mp2, kHitHorzScroll,
                                       SavedFrameProcs.horzScroll);
}
pm::MResult VertScrollSubclassProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    return DispatchFrameControlMessage(hwnd, ClientOfPart(hwnd), msg, mp1, mp2, kHitVertScroll,
                                       SavedFrameProcs.vertScroll);
}
pm::MResult TitleBarSubclassProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    return DispatchFrameControlMessage(hwnd, ClientOfPart(hwnd), msg, mp1, mp2, kHitTitleBar,
                                       SavedFrameProcs.titleBar);
}

bool RouteFrameMouseMessage(pm::Hwnd frame, uint32_t msg, pm::MParam mp1, pm::MParam mp2,
                            pm::MResult* result) {
    // False leaves `result` unset, so callers may read it only after true. A mouse message counts
    // as handled even when there is no client; its result is then 0.
    if (!pm::IsMouseMessage(msg)) return false;
    pm::Hwnd client = pm::WindowFromId(frame, pm::FID_CLIENT);
    *result = client ? RouteMouseMessage(frame, client, msg, mp1, mp2, kHitFrameBorder) : 0;
    return true;
}

// Looks two levels down by id, first the client and then the MDI client within it; 0 when either
// is absent.
pm::Hwnd GetFrameMdiClient(pm::Hwnd frame) {
    pm::Hwnd client = pm::WindowFromId(frame, pm::FID_CLIENT);
    return client ? pm::WindowFromId(client, kMdiClientId) : 0;
}
