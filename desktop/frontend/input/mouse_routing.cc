/*
 * Takes a mouse message in the coordinates of the window it reached, asks the client what lies
 * under the point, and hands the message to the window that answer names. RouteMouseMessage
 * decides whether the message goes on at all: disabled windows, an empty or swallowing hit and the
 * activation answer can each stop it. Deliver then picks the receiver and maps the original point
 * into its coordinates. It calls saved procedures directly where sending would lead back into the
 * routing.
 */
#include "desktop/frontend/input/mouse_routing.h"

#include "desktop/frontend/windows/frame_subclass.h"
#include "desktop/frontend/windows/paint_context.h"
#include "desktop/frontend/windows/window_classes.h"
#include "winsys/base/constants.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// Releases are the messages whose point is not converted: both the hit test and the receiver get
// it as it arrived.
bool IsRelease(uint32_t m) {
    return m == winsys::WM_BUTTON1UP || m == winsys::WM_BUTTON2UP || m == winsys::WM_BUTTON3UP;
}

winsys::MParam Remap(winsys::Hwnd from, winsys::Hwnd to, winsys::MParam mp1) {
    winsys::Point p{winsys::LowShort(mp1), winsys::HighShort(mp1)};
    winsys::MapWindowPoints(from, to, &p, 1);
    return winsys::PointParam(p);
}

// The part a hit code names and the window system's procedure of its kind.
uint16_t FramePartId(int32_t hit, winsys::WindowProc* proc) {
    // Both buttons share one window, hence one id. For other codes the result is 0 and `proc`
    // stays as the caller set it.
    switch (hit) {
        case kHitTitleBar:
            *proc = g_saved_frame_procs.titleBar;
            return winsys::FID_TITLEBAR;
        case kHitSysMenu:
            *proc = g_saved_frame_procs.sysMenu;
            return winsys::FID_SYSMENU;
        case kHitMenuBar:
            *proc = g_saved_frame_procs.menuBar;
            return winsys::FID_MENU;
        case kHitHorzScroll:
            *proc = g_saved_frame_procs.horzScroll;
            return winsys::FID_HORZSCROLL;
        case kHitVertScroll:
            *proc = g_saved_frame_procs.vertScroll;
            return winsys::FID_VERTSCROLL;
        case kHitMinButton:
        case kHitMaxButton:
            *proc = g_saved_frame_procs.minMax;
            return winsys::FID_MINMAX;
        default:
            return 0;
    }
}

// Delivers to the target the hit code names; 0 when there is none. Frame parts get the window
// system's procedure of their kind directly: their own (subclassed) procedure would route the
// message here again.
winsys::MResult Deliver(winsys::Hwnd source, winsys::Hwnd client, int32_t hit, uint32_t msg,
                        winsys::MParam mp1, winsys::MParam mp2) {
    if (hit == kHitClient) {
        if (source != client && !IsRelease(msg)) mp1 = Remap(source, client, mp1);
        // Calling the real procedure passes over the subclass, which would route the message
        // again; a client without one is simply sent it.
        winsys::WindowProc real = RealProcOf(client);
        return real ? real(client, msg, mp1, mp2) : winsys::SendMsg(client, msg, mp1, mp2);
    }
    if (hit == kHitFrameBorder) {
        winsys::Hwnd frame = winsys::GetParent(client);
        if (!frame) return 0;
        if (source != frame && !IsRelease(msg)) mp1 = Remap(source, frame, mp1);
        // A frame's own procedure would route the message here again: the window system's
        // frame procedure takes it, also for a frame subclassed once more (a document's frame),
        // so that its border sizes it; a control frame gets the default procedure.
        winsys::WindowProc proc = g_saved_frame_procs.frame;
        if (proc && winsys::QueryClassName(frame) == winsys::kFrameClass)
            return proc(frame, msg, mp1, mp2);
        return winsys::DefWindowProc(frame, msg, mp1, mp2);
    }
    winsys::WindowProc proc = nullptr;
    uint16_t id = FramePartId(hit, &proc);
    if (!id) return 0;
    winsys::Hwnd part = winsys::WindowFromId(FrameOfClient(client), id);
    if (!part) return 0;
    if (source != part && !IsRelease(msg)) mp1 = Remap(source, part, mp1);
    // A part whose current procedure is the saved one is not subclassed, so sending cannot loop;
    // with no saved procedure, sending is the only way left.
    if (!proc || winsys::GetWindowProc(part) == proc) return winsys::SendMsg(part, msg, mp1, mp2);
    return proc(part, msg, mp1, mp2);
}

}  // namespace

winsys::MResult RouteMouseMessage(winsys::Hwnd source, winsys::Hwnd client, uint32_t msg,
                                  winsys::MParam mp1, winsys::MParam mp2, int32_t code) {
    // Moves skip this check, so a disabled client is still hit-tested and can still set the
    // pointer.
    if (msg != winsys::WM_MOUSEMOVE) {
        winsys::Hwnd parent = winsys::GetParent(client);
        if (!winsys::IsWindowEnabled(client) || (parent && !winsys::IsWindowEnabled(parent)))
            return 0;
    }
    // Only the hit test sees `where`, a screen point with its y flipped after the mapping to the
    // desktop. `mp1` stays in the source's coordinates, because Deliver maps from there.
    winsys::MParam where = mp1;
    if (!IsRelease(msg)) {
        winsys::Point p{winsys::LowShort(mp1), winsys::HighShort(mp1)};
        winsys::MapWindowPoints(source, client, &p, 1);
        winsys::MapWindowPoints(client, winsys::kDesktop, &p, 1);
        p.y = FlipScreenY(p.y);
        where = winsys::PointParam(p);
    }
    int32_t hit = int32_t(winsys::SendMsg(client, WM_HIT_TEST, winsys::MParam(code), where));
    // While a window has the capture, the pointer is left alone.
    if (msg == winsys::WM_MOUSEMOVE && hit == kHitClient && !winsys::QueryCapture()) {
        if (winsys::WindowProc real = RealProcOf(client)) real(client, WM_SET_POINTER, client, 1);
    }
    if (hit == 0 || hit == kHitSwallow) return 0;
    if (msg == winsys::WM_MOUSEMOVE || IsRelease(msg))
        return Deliver(source, client, hit, msg, mp1, mp2);
    // The second parameter packs the hit code and the message as two 16-bit halves.
    int32_t activate = int32_t(winsys::SendMsg(client, WM_MOUSE_ACTIVATE, 0,
                                               winsys::MakeParam(uint16_t(hit), uint16_t(msg))));
    // Answer 1 activates and delivers, 2 activates and drops the press, 3 delivers without
    // activating; other answers do neither.
    if (activate == 1 || activate == 2) {
        winsys::Hwnd top = TopLevelAncestor(client);
        winsys::Hwnd focus = winsys::QueryFocus();
        // A focus already inside this top-level window stays put, so a press does not pull it from
        // one child to the frame's client.
        if (focus != top && !winsys::IsChild(focus, top)) {
            winsys::Hwnd target = winsys::WindowFromId(top, winsys::FID_CLIENT);
            winsys::SetFocus(target ? target : top);
        }
    }
    if (activate == 1 || activate == 3) return Deliver(source, client, hit, msg, mp1, mp2);
    return 0;
}

}  // namespace desktop
