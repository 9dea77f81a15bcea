// The "ctlframe" class: a light frame around a control's client that carries the control's own
// scroll bars and a thin or sunken border.
#include <algorithm>

#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/windows/colors.h"
#include "desktop/frontend/windows/frame_subclass.h"
#include "desktop/frontend/windows/paint_context.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "winsys/controls/scroll_bar.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

TopDownRect WindowRect(winsys::Hwnd w) {
    TopDownRect r;
    GetWindowSizeRect(w, &r);
    return r;
}

// A frame narrower or lower than a scroll bar gives an empty or inverted rectangle, which counts
// as no room for the bar.
bool Has(const TopDownRect& r) {
    return r.right > r.left && r.bottom > r.top;
}

// Places (creating or destroying as the style asks) the scroll bar `id` at `r`.
void PlaceBar(winsys::Hwnd ctlframe, uint16_t id, bool wanted, const TopDownRect& r) {
    winsys::Hwnd bar = winsys::WindowFromId(ctlframe, id);
    if (!wanted) {
        // A bar that lost its style bit or its room is destroyed, not hidden; a later layout that
        // wants it again takes the creation path below.
        if (bar) winsys::DestroyWindow(bar);
        return;
    }
    if (bar) {
        SetWindowRectInParent(bar, r.left, r.top, r.right - r.left, r.bottom - r.top, 1);
        return;
    }
    // CreateWindow takes the bottom edge counted up from the parent's bottom, so the top-down
    // rectangle is turned over: in a frame 200 high, a bar whose bottom is 180 gets y 20. Using
    // `bottom` as the height relies on the size rectangle starting at 0.
    int32_t h = WindowRect(ctlframe).bottom;
    uint32_t style = winsys::WS_VISIBLE | winsys::SBS_AUTOSIZE |
                     (id == winsys::FID_VERTSCROLL ? winsys::SBS_VERT : winsys::SBS_HORZ);
    winsys::CreateWindow(ctlframe, winsys::kScrollBarClass, "", style, r.left, h - r.bottom,
                         r.right - r.left, r.bottom - r.top, ctlframe, winsys::HWND_TOP, id,
                         nullptr);
    // Reached just for a bar made in this call, since the path that moves an existing bar has
    // returned already; a bar is therefore not subclassed again on later layouts.
    if (id == winsys::FID_VERTSCROLL)
        SubclassVertScroll(ctlframe);
    else
        SubclassHorzScroll(ctlframe);
}

// Works from the window's present style bits and size, with no remembered state. After a change of
// the style bits, a WM_CTLFRAME_LAYOUT message is enough to add or remove bars and refit the
// client.
void LayOut(winsys::Hwnd ctlframe) {
    uint32_t style = winsys::GetWindowStyle(ctlframe) & 0xFFFF;
    TopDownRect client, vbar, hbar;
    ComputeCtlFrameLayout(WindowRect(ctlframe), style, &client, &vbar, &hbar);
    bool thin = style & kCtlFrameThinBorder;
    // The style tests must stand before Has: the layout fills a bar rectangle only when its style
    // bit is set, and neither of them for a thin border.
    PlaceBar(ctlframe, winsys::FID_VERTSCROLL, !thin && (style & kCtlFrameVertScroll) && Has(vbar),
             vbar);
    PlaceBar(ctlframe, winsys::FID_HORZSCROLL, !thin && (style & kCtlFrameHorzScroll) && Has(hbar),
             hbar);
    if (winsys::Hwnd c = winsys::WindowFromId(ctlframe, winsys::FID_CLIENT))
        SetWindowRectInParent(c, client.left, client.top, client.right - client.left,
                              client.bottom - client.top, 1);
}

void Paint(winsys::Hwnd ctlframe) {
    uint32_t style = winsys::GetWindowStyle(ctlframe) & 0xFFFF;
    PaintContext c;
    winsys::Rect update;
    BeginPaintPS(&c, ctlframe, &update);
    int32_t w = QuerySystemMetric(5), h = QuerySystemMetric(6);
    TopDownRect all = WindowRect(ctlframe);
    PenRecord pen;
    BrushRecord none;
    if (style & kCtlFrameThinBorder) {
        PenRecord old = SelectPenRecord(&c, *MakePen(&pen, kPenSolid, w, GetSysColorRef(-19)));
        SelectBrushRecord(&c, none);
        DrawRectangle(&c, all.left, all.top, all.right, all.bottom);
        SelectPenRecord(&c, old);
    } else if (style & kCtlFrameSunkenBorder) {
        bool both = (style & kCtlFrameHorzScroll) && (style & kCtlFrameVertScroll);
        PenRecord oldPen = c.state->pen;
        BrushRecord oldBrush = SelectBrushRecord(&c, none);
        // The white outline is drawn only while at least one edge is free of a scroll bar.
        if (!both) {
            SelectPenRecord(&c, *MakePen(&pen, kPenSolid, w, 0xFFFFFF));
            DrawRectangle(&c, all.left, all.top, all.right, all.bottom);
        }
        TopDownRect r{};
        if (winsys::Hwnd client = winsys::WindowFromId(ctlframe, winsys::FID_CLIENT))
            GetWindowRectInParent(client, &r);
        SelectPenRecord(&c, *MakePen(&pen, kPenSolid, w, GetSysColorRef(-41)));
        // Two rectangles one border width apart give the sunken look. With a width of 1 and a
        // client from 2 to 98 in a frame of 100, this one runs from 1 to 100 and the next from 0
        // to 99. The order matters: where they cross, the later color stays on top.
        DrawRectangle(&c, r.left - w, r.top - h, r.right + 2 * w, r.bottom + 2 * h);
        SelectPenRecord(&c, *MakePen(&pen, kPenSolid, w, GetSysColorRef(-19)));
        DrawRectangle(&c, r.left - 2 * w, r.top - 2 * h, r.right + w, r.bottom + h);
        // With both bars shown, neither covers the square at the bottom right, because both stop
        // short of it. It is filled here, from one pixel inside the client's corner to one pixel
        // past the frame.
        if (both) {
            BrushRecord fill;
            MakeSolidBrush(&fill, GetSysColorRef(-34));
            fill.box = kBoxOutlineAndFill;
            SelectBrushRecord(&c, fill);
            SelectPenRecord(&c, *MakePen(&pen, kPenNone, 1, 0));
            DrawRectangle(&c, r.right - 1, r.bottom - 1, all.right + 1, all.bottom + 1);
        }
        SelectPenRecord(&c, oldPen);
        SelectBrushRecord(&c, oldBrush);
    }
    EndPaintPS(&c, ctlframe);
}

}  // namespace

// The thin border wins over the other bits: it insets the client and returns without touching the
// bar rectangles, so callers test the style before they read one. Example: sunken with both bars,
// a 100 by 100 window, border metrics 1 and bar metrics 16 give the client 2, 2, 84, 84 (left,
// top, right, bottom), the horizontal bar 0, 84, 84, 100 and the vertical bar 84, 0, 100, 84.
void ComputeCtlFrameLayout(const TopDownRect& window, uint32_t style, TopDownRect* client,
                           TopDownRect* vertBar, TopDownRect* horzBar) {
    int32_t m5 = QuerySystemMetric(5), m6 = QuerySystemMetric(6);
    int32_t m20 = QuerySystemMetric(20), m21 = QuerySystemMetric(21);
    *client = window;
    if (style & kCtlFrameThinBorder) {
        *client = {window.left + m5, window.top + m6, window.right - m5, window.bottom - m6};
        return;
    }
    if (style & kCtlFrameSunkenBorder) {
        client->left += 2 * m5;
        client->top += 2 * m6;
    }
    if (style & kCtlFrameHorzScroll) {
        client->bottom -= m21;
        *horzBar = {0, client->bottom, window.right, window.bottom};
        if (style & kCtlFrameVertScroll) horzBar->right = window.right - m20;
    } else if (style & kCtlFrameSunkenBorder) {
        // The border takes room at the bottom only when no bar lies there; a horizontal bar
        // reaches the frame's edge itself. The right side follows the same rule.
        client->bottom -= 2 * m6;
    }
    if (style & kCtlFrameVertScroll) {
        client->right -= m20;
        *vertBar = {client->right, 0, window.right, window.bottom};
        if (style & kCtlFrameHorzScroll) vertBar->bottom = window.bottom - m21;
    } else if (style & kCtlFrameSunkenBorder) {
        client->right -= 2 * m5;
    }
}

winsys::MResult CtlFrameWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                   winsys::MParam mp2) {
    winsys::MResult routed;
    if (RouteFrameMouseMessage(hwnd, msg, mp1, mp2, &routed)) return 0;
    switch (msg) {
        case winsys::WM_CREATE: {
            // The creation record comes through the global, not through a message parameter, so it
            // has to be in place before the frame is created. A missing record, a missing class
            // name or an unknown class answers 1, as does a client that cannot be made.
            auto* rec = static_cast<const CtlFrameCreation*>(g_window_creation.data);
            SetWindowWord32(hwnd, g_window_words.layer_offset + kPrivateFlagWord, 0);
            if (!rec || !rec->className) return 1;
            const WindowClassEntry* e = FindWindowClass(rec->className);
            if (!e) return 1;
            g_window_creation.class_entry = e;
            auto* info = reinterpret_cast<const winsys::CreateInfo*>(mp2);
            uint32_t style = info ? info->style & 0xFFFF : 0;
            TopDownRect client, vbar, hbar;
            ComputeCtlFrameLayout(WindowRect(hwnd), style, &client, &vbar, &hbar);
            bool thin = style & kCtlFrameThinBorder;
            if (!thin && (style & kCtlFrameVertScroll))
                PlaceBar(hwnd, winsys::FID_VERTSCROLL, true, vbar);
            if (!thin && (style & kCtlFrameHorzScroll))
                PlaceBar(hwnd, winsys::FID_HORZSCROLL, true, hbar);
            // The global now changes from the frame's record to the client's object, because the
            // client is created inside this message and its class entry and data are set up for
            // that nested creation. `rec` was fetched earlier and still points at the frame's
            // record.
            g_window_creation.data = rec->creationObject;
            int32_t h = WindowRect(hwnd).bottom;
            winsys::Hwnd c = winsys::CreateWindow(
                hwnd, rec->className, "", winsys::WS_VISIBLE | 0x2000, client.left,
                h - client.bottom, client.right - client.left, client.bottom - client.top, hwnd,
                winsys::HWND_TOP, winsys::FID_CLIENT, rec->creationObject);
            return c ? 0 : 1;
        }
        case winsys::WM_PAINT:
            Paint(hwnd);
            return 0;
        case winsys::WM_VSCROLL:
        case winsys::WM_HSCROLL:
            // The bars are owned by this frame, so their scroll messages arrive here; they are
            // handed to the client with both parameters unchanged.
            if (winsys::Hwnd c = winsys::WindowFromId(hwnd, winsys::FID_CLIENT))
                winsys::SendMsg(c, msg, mp1, mp2);
            return 0;
        case winsys::WM_ERASEBACKGROUND:
            return 0;
        case winsys::WM_WINDOWPOSCHANGED:
        case WM_CTLFRAME_LAYOUT:
            LayOut(hwnd);
            // A layout request with mp1 0 is finished here; with any other value it goes on to the
            // default procedure, as a position change does.
            if (msg == WM_CTLFRAME_LAYOUT && mp1 == 0) return 0;
            return winsys::DefWindowProc(hwnd, msg, mp1, mp2);
        default:
            return winsys::DefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace desktop
