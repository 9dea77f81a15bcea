/*
 * Puts procedures in front of the window system's own for a frame and for its title bar, menus,
 * min/max control and scroll bars. The Subclass functions install them and store the displaced
 * procedure in g_saved_frame_procs, which has one slot per kind of window. From then on a mouse
 * message goes to RouteMouseMessage with the frame's client and a hit code, while a part's other
 * messages reach the stored procedure through CallSaved. StdFrameSubclassProc also passes titles,
 * activation and system commands to the client. The client is looked up by its id at each message,
 * so no window handle is kept here.
 */
#include "desktop/frontend/windows/frame_subclass.h"

#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/input/mouse_routing.h"
#include "desktop/frontend/windows/mdi.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/frontend/windows/window_state.h"
#include "winsys/controls/frame.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

SavedFrameProcsRecord g_saved_frame_procs;

namespace {

// Releases and moves answer false, so ClearMenuInitOnPress acts only at the start of a click.
bool IsPressOrDoubleClick(uint32_t msg) {
    switch (msg) {
        case winsys::WM_BUTTON1DOWN:
        case winsys::WM_BUTTON2DOWN:
        case winsys::WM_BUTTON3DOWN:
        case winsys::WM_BUTTON1DBLCLK:
        case winsys::WM_BUTTON2DBLCLK:
        case winsys::WM_BUTTON3DBLCLK:
            return true;
        default:
            return false;
    }
}

// Subclasses the frame's part `id` with `proc` (once), keeping the window system's procedure.
bool SubclassPart(winsys::Hwnd frame, uint16_t id, winsys::WindowProc proc,
                  winsys::WindowProc* slot) {
    winsys::Hwnd part = winsys::WindowFromId(frame, id);
    // A frame may lack this part; the slot then keeps what it had.
    if (!part) return false;
    // Subclassing twice would store `proc` as its own predecessor, and CallSaved would then call
    // it without end.
    if (winsys::GetWindowProc(part) == proc) return true;
    winsys::WindowProc previous = winsys::SubclassWindow(part, proc);
    // A failed attempt must not clear the slot, because windows of this kind subclassed earlier
    // still depend on it.
    if (previous) *slot = previous;
    return previous != nullptr;
}

// The parts and the client are children of the same frame, so the way leads up to the parent and
// down again by id.
winsys::Hwnd ClientOfPart(winsys::Hwnd part) {
    return winsys::WindowFromId(winsys::GetParent(part), winsys::FID_CLIENT);
}

// The window system's procedure behind a subclass: the saved one, else the class's own.
winsys::MResult CallSaved(winsys::WindowProc saved, winsys::Hwnd hwnd, uint32_t msg,
                          winsys::MParam mp1, winsys::MParam mp2) {
    if (saved) return saved(hwnd, msg, mp1, mp2);
    // Reached while the slot for this kind is null. DefWindowProc is the last resort, for a class
    // that is not found or has no procedure.
    winsys::ClassInfo info;
    if (winsys::QueryClassInfo(winsys::QueryClassName(hwnd), &info) && info.proc)
        return info.proc(hwnd, msg, mp1, mp2);
    return winsys::DefWindowProc(hwnd, msg, mp1, mp2);
}

// A press on a menu clears MenuInitDone of the client, so that its next WM_INITMENU passes.
void ClearMenuInitOnPress(winsys::Hwnd part, uint32_t msg) {
    if (!IsPressOrDoubleClick(msg)) return;
    if (winsys::Hwnd client = ClientOfPart(part))
        SetWindowWord32(client, g_window_words.layer_offset + kMenuInitDoneWord, 0);
}

// Hands a system command to the client, or to the top MDI child when the kMdiChildCommand bit is
// set. The receiver's window procedure is called directly and its answer is dropped: the result is
// 0 in each case, also when there was nobody to call.
winsys::MResult SysCommandToClient(winsys::Hwnd frame, winsys::Hwnd client, winsys::MParam mp1,
                                   winsys::MParam mp2) {
    if (mp1 & kMdiChildCommand) {
        winsys::Hwnd mdi = GetFrameMdiClient(frame);
        winsys::Hwnd child = mdi ? GetTopChildWindow(mdi) : 0;
        winsys::WindowProc proc = child ? winsys::GetWindowProc(child) : nullptr;
        // The marker bit is taken out and the rest cut to 16 bits, so the child sees a plain
        // command, as if it had been meant for it from the start.
        if (proc)
            proc(child, winsys::WM_SYSCOMMAND, mp1 & ~winsys::MParam(kMdiChildCommand) & 0xFFFF,
                 mp2);
        return 0;
    }
    if (winsys::WindowProc proc = winsys::GetWindowProc(client))
        proc(client, winsys::WM_SYSCOMMAND, mp1, mp2);
    return 0;
}

}  // namespace

// Does for the frame itself what SubclassPart does for a part, with the same guard against storing
// the subclass procedure as its own predecessor.
bool SubclassStdFrame(winsys::Hwnd frame) {
    if (winsys::GetWindowProc(frame) == StdFrameSubclassProc) return true;
    winsys::WindowProc previous = winsys::SubclassWindow(frame, StdFrameSubclassProc);
    if (previous) g_saved_frame_procs.frame = previous;
    return previous != nullptr;
}

// In this and the following wrappers the part id, the procedure and the slot must be of one kind;
// a mixed-up slot would send a control's messages to another control's procedure.
bool SubclassMenuBar(winsys::Hwnd frame) {
    return SubclassPart(frame, winsys::FID_MENU, MenuBarSubclassProc, &g_saved_frame_procs.menuBar);
}
bool SubclassMinMax(winsys::Hwnd frame) {
    return SubclassPart(frame, winsys::FID_MINMAX, MinMaxSubclassProc, &g_saved_frame_procs.minMax);
}
bool SubclassSysMenu(winsys::Hwnd frame) {
    return SubclassPart(frame, winsys::FID_SYSMENU, SysMenuSubclassProc,
                        &g_saved_frame_procs.sysMenu);
}
bool SubclassHorzScroll(winsys::Hwnd frame) {
    return SubclassPart(frame, winsys::FID_HORZSCROLL, HorzScrollSubclassProc,
                        &g_saved_frame_procs.horzScroll);
}
bool SubclassVertScroll(winsys::Hwnd frame) {
    return SubclassPart(frame, winsys::FID_VERTSCROLL, VertScrollSubclassProc,
                        &g_saved_frame_procs.vertScroll);
}
bool SubclassTitleBar(winsys::Hwnd frame) {
    return SubclassPart(frame, winsys::FID_TITLEBAR, TitleBarSubclassProc,
                        &g_saved_frame_procs.titleBar);
}

winsys::MResult StdFrameSubclassProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                     winsys::MParam mp2) {
    winsys::WindowProc winsys_proc = g_saved_frame_procs.frame;
    winsys::Hwnd client = winsys::WindowFromId(hwnd, winsys::FID_CLIENT);
    winsys::MResult routed;
    // Mouse messages end here with the answer 0, with or without a client, so the cases below
    // never see one.
    if (RouteFrameMouseMessage(hwnd, msg, mp1, mp2, &routed)) return 0;
    switch (msg) {
        case winsys::WM_ADJUSTWINDOWPOS: {
            auto* swp = reinterpret_cast<winsys::WindowPos*>(mp1);
            // It is the parent that is tested here, not the frame.
            bool topLevel = IsTopLevelWindow(winsys::GetParent(hwnd));
            // A disabled frame (one behind a message box) is neither raised nor activated.
            if (swp && topLevel && winsys::QueryFocus() && !winsys::IsWindowEnabled(hwnd) &&
                (swp->fl & winsys::SWP_ZORDER) && swp->behind == winsys::HWND_TOP) {
                // The record is changed in place before the saved procedure runs, so that
                // procedure no longer finds a request for the top. Afterwards the activate bit is
                // removed from its answer, while the other bits pass through.
                swp->behind = 0;
                return CallSaved(winsys_proc, hwnd, msg, mp1, mp2) &
                       ~winsys::MResult(winsys::AWP_ACTIVATE);
            }
            return CallSaved(winsys_proc, hwnd, msg, mp1, mp2);
        }
        case winsys::WM_SETWINDOWTEXT:
            // The client hears of the new title before the frame's procedure does, and gets the
            // text as the second parameter, not the first.
            if (client) winsys::SendMsg(client, WM_FRAME_TITLE_SET, 0, mp1);
            return CallSaved(winsys_proc, hwnd, msg, mp1, mp2);
        case winsys::WM_ACTIVATE:
            if (client) winsys::SendMsg(client, WM_FRAME_ACTIVATE, mp1, mp2);
            return CallSaved(winsys_proc, hwnd, msg, mp1, mp2);
        case winsys::WM_SYSCOMMAND:
            // With a client the frame's own procedure never sees a system command; it serves only
            // frames without one.
            if (client) return SysCommandToClient(hwnd, client, mp1, mp2);
            return CallSaved(winsys_proc, hwnd, msg, mp1, mp2);
        case winsys::WM_FOCUSCHANGE:
            // The change is passed up to a parent that is not top-level and is still processed
            // here afterwards.
            if (!IsTopLevelWindow(winsys::GetParent(hwnd)))
                winsys::SendMsg(winsys::GetParent(hwnd), msg, mp1, mp2);
            return CallSaved(winsys_proc, hwnd, msg, mp1, mp2);
        case winsys::WM_QUERYTRACKINFO: {
            // The saved procedure has to run first: it may fill in the whole record, and would
            // then overwrite a minimum set before it.
            CallSaved(winsys_proc, hwnd, msg, mp1, mp2);
            // Only the minimum size is replaced, by twice the two metrics: values of 4 and 20
            // would give 8 by 40.
            if (auto* ti = reinterpret_cast<winsys::TrackInfo*>(mp2))
                ti->ptlMinTrackSize = {2 * QuerySystemMetric(7), 2 * QuerySystemMetric(8)};
            return 1;
        }
        case winsys::WM_ERASEBACKGROUND:
            // The saved procedure is not called, so any erasing it would do is left out.
            return 0;
        default:
            return CallSaved(winsys_proc, hwnd, msg, mp1, mp2);
    }
}

winsys::MResult DispatchFrameControlMessage(winsys::Hwnd control, winsys::Hwnd client, uint32_t msg,
                                            winsys::MParam mp1, winsys::MParam mp2, int32_t code,
                                            winsys::WindowProc winsys_proc) {
    // Without a client there is no hit test to ask, so even mouse messages then go to the
    // control's own procedure.
    if (winsys::IsMouseMessage(msg) && client)
        return RouteMouseMessage(control, client, msg, mp1, mp2, code);
    return CallSaved(winsys_proc, control, msg, mp1, mp2);
}

winsys::MResult MenuBarSubclassProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                    winsys::MParam mp2) {
    // Done before the dispatch, so that the word is already clear if handling the press opens a
    // menu.
    ClearMenuInitOnPress(hwnd, msg);
    return DispatchFrameControlMessage(hwnd, ClientOfPart(hwnd), msg, mp1, mp2, kHitMenuBar,
                                       g_saved_frame_procs.menuBar);
}
winsys::MResult SysMenuSubclassProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                    winsys::MParam mp2) {
    ClearMenuInitOnPress(hwnd, msg);
    return DispatchFrameControlMessage(hwnd, ClientOfPart(hwnd), msg, mp1, mp2, kHitSysMenu,
                                       g_saved_frame_procs.sysMenu);
}
winsys::MResult MinMaxSubclassProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                   winsys::MParam mp2) {
    // One hit code stands for the whole min/max control; the buttons are not told apart here.
    return DispatchFrameControlMessage(hwnd, ClientOfPart(hwnd), msg, mp1, mp2, kHitMinButton,
                                       g_saved_frame_procs.minMax);
}
winsys::MResult HorzScrollSubclassProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                       winsys::MParam mp2) {
    // The slot is read at each message, so a value stored by a later subclassing counts for the
    // horizontal scroll bars already subclassed too.
    return DispatchFrameControlMessage(hwnd, ClientOfPart(hwnd), msg, mp1, mp2, kHitHorzScroll,
                                       g_saved_frame_procs.horzScroll);
}
winsys::MResult VertScrollSubclassProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                       winsys::MParam mp2) {
    return DispatchFrameControlMessage(hwnd, ClientOfPart(hwnd), msg, mp1, mp2, kHitVertScroll,
                                       g_saved_frame_procs.vertScroll);
}
winsys::MResult TitleBarSubclassProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                     winsys::MParam mp2) {
    return DispatchFrameControlMessage(hwnd, ClientOfPart(hwnd), msg, mp1, mp2, kHitTitleBar,
                                       g_saved_frame_procs.titleBar);
}

bool RouteFrameMouseMessage(winsys::Hwnd frame, uint32_t msg, winsys::MParam mp1,
                            winsys::MParam mp2, winsys::MResult* result) {
    // `result` is left unwritten in this case, so a caller may read it only after true.
    if (!winsys::IsMouseMessage(msg)) return false;
    // A frame without a client still consumes the message and answers 0, unlike a part, whose own
    // procedure gets it.
    winsys::Hwnd client = winsys::WindowFromId(frame, winsys::FID_CLIENT);
    *result = client ? RouteMouseMessage(frame, client, msg, mp1, mp2, kHitFrameBorder) : 0;
    return true;
}

winsys::Hwnd GetFrameMdiClient(winsys::Hwnd frame) {
    winsys::Hwnd client = winsys::WindowFromId(frame, winsys::FID_CLIENT);
    // Both lookups must succeed; a frame without a client gives 0 and skips the second one.
    return client ? winsys::WindowFromId(client, kMdiClientId) : 0;
}

}  // namespace desktop
