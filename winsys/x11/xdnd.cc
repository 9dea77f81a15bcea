/*
 * Turns the XDND client messages that another X program sends to a top-level window into drag
 * messages for the window inside it, and sends the replies the protocol expects.
 * HandleClientMessage sorts the messages by type. An enter records the source window, its protocol
 * version and the offered types; each position asks the target and keeps the point, action and
 * answer; the drop relies on what the last position left behind. One drag is tracked at a time,
 * and positions, leaves and drops from a window other than the recorded source have no effect.
 */
#include "winsys/x11/xdnd.h"

#include <X11/Xatom.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "winsys/base/drag.h"
#include "winsys/base/uri_list.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace winsys {

namespace {

constexpr long kXdndVersion = 5;

std::string HostName() {
    // The zeroed buffer and the length one short keep a final zero byte even if gethostname fills
    // its space without terminating a cut-off name.
    char name[256] = "";
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

// The window that takes drops for a top-level window: its client, when it is a frame.
Hwnd DropWindowOf(Hwnd top) {
    Hwnd client = WindowFromId(top, FID_CLIENT);
    return client ? client : top;
}

}  // namespace

X11DropTarget::X11DropTarget(Display* display, X11Selection* selection,
                             std::function<Point(int, int)> desktopPoint)
    : display_(display), selection_(selection), desktopPoint_(std::move(desktopPoint)) {
    // False as the last argument makes the server create a missing atom, so these comparisons work
    // even if no other program has used the names yet.
    aware_ = XInternAtom(display_, "XdndAware", False);
    enter_ = XInternAtom(display_, "XdndEnter", False);
    position_ = XInternAtom(display_, "XdndPosition", False);
    status_ = XInternAtom(display_, "XdndStatus", False);
    leave_ = XInternAtom(display_, "XdndLeave", False);
    drop_ = XInternAtom(display_, "XdndDrop", False);
    finished_ = XInternAtom(display_, "XdndFinished", False);
    xdndSelection_ = XInternAtom(display_, "XdndSelection", False);
    typeList_ = XInternAtom(display_, "XdndTypeList", False);
    uriList_ = XInternAtom(display_, "text/uri-list", False);
    actionCopy_ = XInternAtom(display_, "XdndActionCopy", False);
    actionMove_ = XInternAtom(display_, "XdndActionMove", False);
    actionLink_ = XInternAtom(display_, "XdndActionLink", False);
}

void X11DropTarget::MakeAware(Window xid) {
    // Xlib takes format 32 data as an array of longs, not of 32-bit integers, so the version must
    // sit in a long-sized Atom.
    Atom version = kXdndVersion;
    XChangeProperty(display_, xid, aware_, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&version), 1);
}

bool X11DropTarget::HandleClientMessage(Hwnd top, Window xid, const XClientMessageEvent& event) {
    // The handlers read data.l, which is only meaningful for format 32.
    if (event.format != 32) return false;
    const Atom type = event.message_type;
    if (type == enter_) {
        OnEnter(event);
    } else if (type == position_) {
        OnPosition(top, xid, event);
    } else if (type == leave_) {
        // A leave from another source changes nothing, yet still counts as handled.
        if (Window(event.data.l[0]) == source_) {
            source_ = 0;
            accepted_ = false;
            SendMsg(DropWindowOf(top), DM_DRAGLEAVE, 0, 0);
        }
    } else if (type == drop_) {
        OnDrop(top, xid, event);
    } else {
        return false;
    }
    return true;
}

void X11DropTarget::OnEnter(const XClientMessageEvent& event) {
    source_ = Window(event.data.l[0]);
    // The top byte holds the version and bit 0 says that the types are in a property: 0x05000001
    // gives version 5 and reads the list from the source window. Without the bit, up to three
    // types come in the message itself, zero marking an unused slot.
    version_ = int((unsigned long)event.data.l[1] >> 24);
    accepted_ = false;
    std::vector<Atom> types;
    if (event.data.l[1] & 1) {
        Atom actual = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, source_, typeList_, 0, 1024, False, XA_ATOM, &actual,
                               &format, &items, &after, &data) == Success &&
            data && format == 32) {
            const auto* atoms = reinterpret_cast<const Atom*>(data);
            types.assign(atoms, atoms + items);
        }
        XFree(data);
    } else {
        for (int i = 2; i < 5; ++i)
            if (event.data.l[i]) types.push_back(Atom(event.data.l[i]));
    }
    offersFiles_ = false;
    for (Atom t : types) offersFiles_ = offersFiles_ || t == uriList_;
    firstType_ = types.empty() ? None : types.front();
}

uint16_t X11DropTarget::OperationOf(Atom action) const {
    if (action == actionCopy_) return DO_COPY;
    if (action == actionMove_) return DO_MOVE;
    if (action == actionLink_) return DO_LINK;
    return DO_DEFAULT;
}

// The source is both the destination and the event's window, while l[0] names our window so that
// the source can tell who answers. The flush sends the reply at once, since the source may be
// waiting for it.
void X11DropTarget::Reply(Window source, Atom type, long l1, long l2, long l3, long l4,
                          Window xid) {
    XEvent reply{};
    reply.xclient.type = ClientMessage;
    reply.xclient.display = display_;
    reply.xclient.window = source;
    reply.xclient.message_type = type;
    reply.xclient.format = 32;
    reply.xclient.data.l[0] = long(xid);
    reply.xclient.data.l[1] = l1;
    reply.xclient.data.l[2] = l2;
    reply.xclient.data.l[3] = l3;
    reply.xclient.data.l[4] = l4;
    XSendEvent(display_, source, False, NoEventMask, &reply);
    XFlush(display_);
}

void X11DropTarget::OnPosition(Hwnd top, Window xid, const XClientMessageEvent& event) {
    const Window source = Window(event.data.l[0]);
    if (source != source_) return;  // a position without its enter
    const unsigned long packed = (unsigned long)event.data.l[2];
    // Root x is in the high 16 bits and y in the low: 0x012C00C8 is x 300, y 200.
    at_ = desktopPoint_(int((packed >> 16) & 0xFFFF), int(packed & 0xFFFF));
    // Sources before version 2 send no action, so copy is assumed.
    action_ = version_ >= 2 ? Atom(event.data.l[4]) : actionCopy_;
    DragInfo info;
    info.operation = OperationOf(action_);
    DragItem item;
    if (offersFiles_) {
        item.rendering = std::string(kRenderFile);
    } else if (firstType_ != None) {
        char* name = XGetAtomName(display_, firstType_);
        if (name) item.rendering = name;
        XFree(name);
    }
    info.items.push_back(std::move(item));
    // Cleared first, so that a failed allocation is answered as a refusal.
    accepted_ = false;
    if (Hdraginfo handle = AllocDragInfo(std::move(info))) {
        MResult answer = SendMsg(DropWindowOf(top), DM_DRAGOVER, handle, PointParam(at_));
        FreeDragInfo(handle);
        accepted_ = LowWord(answer) == DOR_DROP;
    }
    // Positions keep coming (bit 1) so that each window under the pointer is asked.
    Reply(source, status_, (accepted_ ? 1 : 0) | 2, 0, 0, accepted_ ? long(actionCopy_) : 0,
          xid);
}

void X11DropTarget::OnDrop(Hwnd top, Window xid, const XClientMessageEvent& event) {
    const Window source = Window(event.data.l[0]);
    if (source != source_) return;
    // The drag ends here, before the fetch and the messages below, so further positions are
    // ignored until a new enter.
    source_ = 0;
    bool taken = false;
    std::string list;
    const Time time = version_ >= 1 ? Time(event.data.l[2]) : CurrentTime;
    // The data must be fetched before XdndFinished goes out, because the source may discard it
    // after that.
    if (accepted_ && selection_->FetchTarget(xdndSelection_, uriList_, time, &list)) {
        DragInfo info;
        info.operation = OperationOf(action_);
        for (const std::string& path : FilePathsFromUriList(list, HostName(), kMaxDragName))
            info.items.push_back(FileDragItem(path));
        if (!info.items.empty()) {
            if (Hdraginfo handle = AllocDragInfo(std::move(info))) {
                SendMsg(DropWindowOf(top), DM_DROP, handle, PointParam(at_));
                // The outcome is read from the handle, so this comes before the free.
                taken = TakeDragOutcome(handle);
                FreeDragInfo(handle);
            }
        }
    }
    accepted_ = false;
    // Sent for a refused or failed drop too, with zero for result and action, so the source is not
    // left waiting.
    Reply(source, finished_, taken ? 1 : 0, taken ? long(actionCopy_) : 0, 0, 0, xid);
}

}  // namespace winsys
