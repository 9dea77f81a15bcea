// Files dropped from other X programs: the receiving side of the XDND protocol.
//
// Every top-level X window of the stand-in says it takes drops (XdndAware, version 5). While
// another program drags over one (XdndEnter, XdndPosition), the stand-in's window under it is
// asked with DM_DRAGOVER (drag.h) whether it takes what is offered: an item of kRenderFile
// when the offer includes "text/uri-list", else an item of the first type offered. The answer
// goes back as XdndStatus. On XdndDrop the list is fetched through the XdndSelection, its local
// file names (uri_list.h) become the items, in their order, of a DM_DROP; XdndFinished then
// tells whether any was taken.
//
// The action reported back is always a copy, whatever the other program proposed: a program
// told that its files were moved deletes them, and the editor only opens what is dropped.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>

#include "winsys/base/types.h"
#include "winsys/x11/selection.h"

namespace winsys {

class X11DropTarget {
  public:
    // `desktopPoint` maps root coordinates to the desktop's.
    X11DropTarget(Display* display, X11Selection* selection,
                  std::function<Point(int, int)> desktopPoint);
    // Marks a new top-level X window as one that takes drops.
    void MakeAware(Window xid);
    // Handles an XDND client message sent to `xid`, the X window of the top-level `top`;
    // false for any other message.
    bool HandleClientMessage(Hwnd top, Window xid, const XClientMessageEvent& event);
  private:
    void OnEnter(const XClientMessageEvent& event);
    void OnPosition(Hwnd top, Window xid, const XClientMessageEvent& event);
    void OnDrop(Hwnd top, Window xid, const XClientMessageEvent& event);
    void Reply(Window source, Atom type, long l1, long l2, long l3, long l4, Window xid);
    uint16_t OperationOf(Atom action) const;

    Display* display_;
    X11Selection* selection_;
    std::function<Point(int, int)> desktopPoint_;
    Atom aware_, enter_, position_, status_, leave_, drop_, finished_, xdndSelection_, typeList_,
        uriList_, actionCopy_, actionMove_, actionLink_;
    // The drag under way.
    Window source_ = 0;
    int version_ = 0;
    bool offersFiles_ = false;
    Atom firstType_ = 0;
    Point at_;
    Atom action_ = 0;
    bool accepted_ = false;
};

}  // namespace winsys
