// The source side of an XDND drag, as a file manager speaks it, for tests: on a connection of
// its own it tells the target window that a drag entered (offering one type), where the pointer
// is, and that the user let go; it answers the target's request for the dragged data while it
// waits for the target's answers, and reports what the target said.
// GoogleTest first where both are used: Xlib defines None, True and Status as macros.
#pragma once

// clang-format off
#include <X11/Xatom.h>
#include <X11/Xlib.h>
// clang-format on
#include <poll.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/tests/xvfb_server.h"

namespace xvfb {

// What the other program saw of the drag.
struct SourceReport {
    bool aware = false;         // the window says it takes drops
    bool statusSeen = false;
    bool accepted = false;      // XdndStatus accepted the drop
    Atom statusAction = 0;
    bool finished = false;
    bool taken = false;         // XdndFinished says the drop was taken
    Atom finishedAction = 0;
    bool listAsked = false;     // the list was fetched
};

// Drags `list` (offered as `type`) to the root point (x, y) over `target`, as an XDND source
// on its own connection.
class XdndSource {
  public:
    XdndSource(const std::string& displayName, Window target, int x, int y, std::string type,
               std::string list)
        : target_(target), x_(x), y_(y), type_(std::move(type)), list_(std::move(list)) {
        d_ = XOpenDisplay(displayName.c_str());
    }
    ~XdndSource() {
        if (d_) XCloseDisplay(d_);
    }
    SourceReport Run() {
        SourceReport r;
        if (!d_) return r;
        Atom A = Intern("XdndAware");
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d_, target_, A, 0, 1, False, XA_ATOM, &type, &format, &items,
                               &after, &data) == Success &&
            data && items == 1)
            r.aware = *reinterpret_cast<Atom*>(data) >= 5;
        XFree(data);
        window_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(d_, Intern("XdndSelection"), window_, CurrentTime);
        const Atom offered = Intern(type_.c_str());
        Send("XdndEnter", 5L << 24, long(offered), long(Intern("text/plain;charset=utf-8")), 0);
        Send("XdndPosition", 0, (long(x_) << 16) | long(y_), CurrentTime,
             long(Intern("XdndActionMove")));
        XEvent e;
        if (Await([&](const XEvent& ev) { return IsMessage(ev, "XdndStatus"); }, &e, &r)) {
            r.statusSeen = true;
            r.accepted = e.xclient.data.l[1] & 1;
            r.statusAction = Atom(e.xclient.data.l[4]);
        }
        Send("XdndDrop", 0, CurrentTime, 0, 0);
        if (Await([&](const XEvent& ev) { return IsMessage(ev, "XdndFinished"); }, &e, &r)) {
            r.finished = true;
            r.taken = e.xclient.data.l[1] & 1;
            r.finishedAction = Atom(e.xclient.data.l[2]);
        }
        return r;
    }

  private:
    Atom Intern(const char* name) { return XInternAtom(d_, name, False); }
    bool IsMessage(const XEvent& e, const char* name) {
        return e.type == ClientMessage && e.xclient.message_type == Intern(name);
    }
    void Send(const char* name, long l1, long l2, long l3, long l4) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = target_;
        e.xclient.message_type = Intern(name);
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(window_);
        e.xclient.data.l[1] = l1;
        e.xclient.data.l[2] = l2;
        e.xclient.data.l[3] = l3;
        e.xclient.data.l[4] = l4;
        XSendEvent(d_, target_, False, NoEventMask, &e);
        XFlush(d_);
    }
    // Waits for an event `wanted` takes, answering requests for the list meanwhile.
    bool Await(const std::function<bool(const XEvent&)>& wanted, XEvent* out, SourceReport* r) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
        while (std::chrono::steady_clock::now() < deadline) {
            while (XPending(d_) > 0) {
                XNextEvent(d_, out);
                if (out->type == SelectionRequest) {
                    Answer(out->xselectionrequest);
                    r->listAsked = true;
                    continue;
                }
                if (wanted(*out)) return true;
            }
            pollfd p{ConnectionNumber(d_), POLLIN, 0};
            poll(&p, 1, 50);
        }
        return false;
    }
    void Answer(const XSelectionRequestEvent& q) {
        XEvent n{};
        n.xselection.type = SelectionNotify;
        n.xselection.requestor = q.requestor;
        n.xselection.selection = q.selection;
        n.xselection.target = q.target;
        n.xselection.time = q.time;
        n.xselection.property = None;
        if (q.target == Intern(type_.c_str())) {
            XChangeProperty(d_, q.requestor, q.property, q.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(list_.data()),
                            int(list_.size()));
            n.xselection.property = q.property;
        }
        XSendEvent(d_, q.requestor, False, NoEventMask, &n);
        XFlush(d_);
    }

    Display* d_ = nullptr;
    Window window_ = 0, target_;
    int x_, y_;
    std::string type_, list_;
};

}  // namespace xvfb

