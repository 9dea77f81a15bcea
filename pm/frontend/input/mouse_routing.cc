#include "pm/frontend/input/mouse_routing.h"

#include "pm/frontend/windows/frame_subclass.h"
#include "pm/frontend/windows/paint_context.h"
#include "pm/frontend/windows/window_classes.h"
#include "winsys/input.h"
#include "winsys/message_loop.h"
#include "winsys/pm_constants.h"
#include "winsys/window.h"

namespace {

bool IsRelease(uint32_t m) {
    return m == pm::WM_BUTTON1UP || m == pm::WM_BUTTON2UP || m == pm::WM_BUTTON3UP;
}

pm::MParam Remap(pm::Hwnd from, pm::Hwnd to, pm::MParam mp1) {
    pm::Point p{pm::LowShort(mp1), pm::HighShort(mp1)};
    pm::MapWindowPoints(from, to, &p, 1);
    return pm::PointParam(p);
}

// The part a hit code names and the window system's procedure of its kind.
uint16_t FramePartId(int32_t hit, pm::WindowProc* proc) {
    switch (hit) {
        case kHitTitleBar:
            *proc = SavedFrameProcs.titleBar;
            return pm::FID_TITLEBAR;
        case kHitSysMenu:
            *proc = SavedFrameProcs.sysMenu;
            return pm::FID_SYSMENU;
        case kHitMenuBar:
            *proc = SavedFrameProcs.menuBar;
            return pm::FID_MENU;
        case kHitHorzScroll:
            *proc = SavedFrameProcs.horzScroll;
            return pm::FID_HORZSCROLL;
        case kHitVertScroll:
            *proc = SavedFrameProcs.vertScroll;
            return pm::FID_VERTSCROLL;
        case kHitMinButton:
        case kHitMaxButton:
            *proc = SavedFrameProcs.minMax;
            return pm::FID_MINMAX;
        default:
            return 0;
    }
}

// Delivers to the target the hit code names; 0 when there is none. Frame parts get the window
// system's procedure of their kind directly: their own (subclassed) procedure would route the
// message here again.
pm::MResult Deliver(pm::Hwnd source, pm::Hwnd client, int32_t hit, uint32_t msg, pm::MParam mp1,
                    pm::MParam mp2) {
    if (hit == kHitClient) {
        if (source != client && !IsRelease(msg)) mp1 = Remap(source, client, mp1);
        pm::WindowProc real = RealProcOf(client);
        return real ? real(client, msg, mp1, mp2) : pm::SendMsg(client, msg, mp1, mp2);
    }
    if (hit == kHitFrameBorder) {
        pm::Hwnd frame = pm::GetParent(client);
        if (!frame) return 0;
        if (source != frame && !IsRelease(msg)) mp1 = Remap(source, frame, mp1);
        // A frame's own procedure would route the message here again: the window system's
        // frame procedure takes it, also for a frame subclassed once more (a document's frame),
        // so that its border sizes it; a control frame gets the default procedure.
        pm::WindowProc proc = SavedFrameProcs.frame;
        if (proc && pm::QueryClassName(frame) == pm::kFrameClass)
            return proc(frame, msg, mp1, mp2);
        return pm::DefWindowProc(frame, msg, mp1, mp2);
    }
    pm::WindowProc proc = nullptr;
    uint16_t id = FramePartId(hit, &proc);
    if (!id) return 0;
    pm::Hwnd part = pm::WindowFromId(FrameOfClient(client), id);
    if (!part) return 0;
    if (source != part && !IsRelease(msg)) mp1 = Remap(source, part, mp1);
    if (!proc || pm::GetWindowProc(part) == proc) return pm::SendMsg(part, msg, mp1, mp2);
    return proc(part, msg, mp1, mp2);
}

}  // namespace

pm::MResult RouteMouseMessage(pm::Hwnd source, pm::Hwnd client, uint32_t msg, pm::MParam mp1,
                              pm::MParam mp2, int32_t code) {
    if (msg != pm::WM_MOUSEMOVE) {
        pm::Hwnd parent = pm::GetParent(client);
        if (!pm::IsWindowEnabled(client) || (parent && !pm::IsWindowEnabled(parent))) return 0;
    }
    pm::MParam where = mp1;
    if (!IsRelease(msg)) {
        pm::Point p{pm::LowShort(mp1), pm::HighShort(mp1)};
        pm::MapWindowPoints(source, client, &p, 1);
        pm::MapWindowPoints(client, pm::kDesktop, &p, 1);
        p.y = FlipScreenY(p.y);
        where = pm::PointParam(p);
    }
    int32_t hit = int32_t(pm::SendMsg(client, WM_HIT_TEST, pm::MParam(code), where));
    if (msg == pm::WM_MOUSEMOVE && hit == kHitClient && !pm::QueryCapture()) {
        if (pm::WindowProc real = RealProcOf(client)) real(client, WM_SET_POINTER, client, 1);
    }
    if (hit == 0 || hit == kHitSwallow) return 0;
    if (msg == pm::WM_MOUSEMOVE || IsRelease(msg))
        return Deliver(source, client, hit, msg, mp1, mp2);
    int32_t activate = int32_t(
        pm::SendMsg(client, WM_MOUSE_ACTIVATE, 0, pm::MakeParam(uint16_t(hit), uint16_t(msg))));
    if (activate == 1 || activate == 2) {
        pm::Hwnd top = TopLevelAncestor(client);
        pm::Hwnd focus = pm::QueryFocus();
        if (focus != top && !pm::IsChild(focus, top)) {
            pm::Hwnd target = pm::WindowFromId(top, pm::FID_CLIENT);
            pm::SetFocus(target ? target : top);
        }
    }
    if (activate == 1 || activate == 3) return Deliver(source, client, hit, msg, mp1, mp2);
    return 0;
}
