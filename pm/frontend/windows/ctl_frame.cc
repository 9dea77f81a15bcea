// The "ctlframe" class: a light frame around a control's client that carries the control's own
// scroll bars and a thin or sunken border.
#include <algorithm>

#include "pm/frontend/input/input_wrappers.h"
#include "pm/frontend/windows/colors.h"
#include "pm/frontend/windows/frame_subclass.h"
#include "pm/frontend/windows/paint_context.h"
#include "pm/frontend/windows/window_classes.h"
#include "pm/frontend/windows/window_geometry.h"
#include "winsys/message_loop.h"
#include "winsys/scroll_bar.h"
#include "winsys/window.h"

namespace {

// The layout code reads `right` and `bottom` as width and height, which relies on this rectangle
// starting at 0, 0.
TopDownRect WindowRect(pm::Hwnd w) {
    TopDownRect r;
    GetWindowSizeRect(w, &r);
    return r;
}

// An empty or inverted rectangle gives false, so a frame too small for a bar ends up without one.
bool Has(const TopDownRect& r) {
    return r.right > r.left && r.bottom > r.top;
}

// Places (creating or destroying as the style asks) the scroll bar `id` at `r`.
void PlaceBar(pm::Hwnd ctlframe, uint16_t id, bool wanted, const TopDownRect& r) {
    // The bar is looked up by its id, so a repeated call moves the existing window and does not
    // create a second one.
    pm::Hwnd bar = pm::WindowFromId(ctlframe, id);
    if (!wanted) {
        if (bar) pm::DestroyWindow(bar);
        return;
    }
    if (bar) {
        SetWindowRectInParent(bar, r.left, r.top, r.right - r.left, r.bottom - r.top, 1);
        return;
    }
    // Window positions count from the bottom edge, the layout from the top. In a frame 100 high, a
    // bar whose bottom is at 84 is created at y 100 - 84 = 16.
    int32_t h = WindowRect(ctlframe).bottom;
    uint32_t style = pm::WS_VISIBLE | pm::SBS_AUTOSIZE |
                     (id == pm::FID_VERTSCROLL ? pm::SBS_VERT : pm::SBS_HORZ);
    pm::CreateWindow(ctlframe, pm::kScrollBarClass, "", style, r.left, h - r.bottom,
                     r.right - r.left, r.bottom - r.top, ctlframe, pm::HWND_TOP, id, nullptr);
    // Only a bar just created needs subclassing; one that was merely moved already has the
    // procedure. The call finds the bar by id, so it must follow the creation.
    if (id == pm::FID_VERTSCROLL)
        SubclassVertScroll(ctlframe);
    else
        SubclassHorzScroll(ctlframe);
}

// Reads size and style afresh each time, so a changed scroll bit adds or removes its bar at the
// next layout.
void LayOut(pm::Hwnd ctlframe) {
    uint32_t style = pm::GetWindowStyle(ctlframe) & 0xFFFF;
    TopDownRect client, vbar, hbar;
    ComputeCtlFrameLayout(WindowRect(ctlframe), style, &client, &vbar, &hbar);
    bool thin = style & kCtlFrameThinBorder;
    // The order of the tests matters: ComputeCtlFrameLayout fills a bar's rectangle only for its
    // own style bit and without the thin border, so Has must come last.
    PlaceBar(ctlframe, pm::FID_VERTSCROLL, !thin && (style & kCtlFrameVertScroll) && Has(vbar), vbar);
    PlaceBar(ctlframe, pm::FID_HORZSCROLL, !thin && (style & kCtlFrameHorzScroll) && Has(hbar), hbar);
    if (pm::Hwnd c = pm::WindowFromId(ctlframe, pm::FID_CLIENT))
        SetWindowRectInParent(c, client.left, client.top, client.right - client.left,
                              client.bottom - client.top, 1);
}

void Paint(pm::Hwnd ctlframe) {
    uint32_t style = pm::GetWindowStyle(ctlframe) & 0xFFFF;
    PaintContext c;
    pm::Rect update;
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
        // The pen is changed several times below, so the original is copied before the first
        // change; what later selections return would be one of this function's own pens.
        PenRecord oldPen = c.state->pen;
        BrushRecord oldBrush = SelectBrushRecord(&c, none);
        // With both bars present the outer white rectangle is left out, and the corner between the
        // bars is filled at the end instead.
        if (!both) {
            SelectPenRecord(&c, *MakePen(&pen, kPenSolid, w, 0xFFFFFF));
            DrawRectangle(&c, all.left, all.top, all.right, all.bottom);
        }
        TopDownRect r{};
        if (pm::Hwnd client = pm::WindowFromId(ctlframe, pm::FID_CLIENT))
            GetWindowRectInParent(client, &r);
        SelectPenRecord(&c, *MakePen(&pen, kPenSolid, w, GetSysColorRef(-41)));
        DrawRectangle(&c, r.left - w, r.top - h, r.right + 2 * w, r.bottom + 2 * h);
        SelectPenRecord(&c, *MakePen(&pen, kPenSolid, w, GetSysColorRef(-19)));
        DrawRectangle(&c, r.left - 2 * w, r.top - 2 * h, r.right + w, r.bottom + h);
        if (both) {
            BrushRecord fill;
            MakeSolidBrush(&fill, GetSysColorRef(-34));
            fill.box = kBoxOutlineAndFill;
            SelectBrushRecord(&c, fill);
            SelectPenRecord(&c, *MakePen(&pen, kPenNone, 1, 0));
            // Fills the square at the lower right that neither bar reaches, since each bar stops
            // short of the other. The pen draws nothing, so only the fill shows.
            DrawRectangle(&c, r.right - 1, r.bottom - 1, all.right + 1, all.bottom + 1);
        }
        SelectPenRecord(&c, oldPen);
        SelectBrushRecord(&c, oldBrush);
    }
    EndPaintPS(&c, ctlframe);
}

}  // namespace

// Example with metrics 5 and 6 at 1, 20 and 21 at 16, a window of 0, 0, 200, 100, a sunken border
// and both bars: the client becomes 2, 2, 184, 84, the horizontal bar 0, 84, 184, 100 and the
// vertical bar 184, 0, 200, 84. A bar's rectangle is left unwritten when its style bit is off.
void ComputeCtlFrameLayout(const TopDownRect& window, uint32_t style, TopDownRect* client,
                           TopDownRect* vertBar, TopDownRect* horzBar) {
    int32_t m5 = QuerySystemMetric(5), m6 = QuerySystemMetric(6);
    int32_t m20 = QuerySystemMetric(20), m21 = QuerySystemMetric(21);
    *client = window;
    // The thin border overrides the scroll and sunken bits: the client is inset by one line on
    // each side and neither bar rectangle is written.
    if (style & kCtlFrameThinBorder) {
        *client = {window.left + m5, window.top + m6, window.right - m5, window.bottom - m6};
        return;
    }
    if (style & kCtlFrameSunkenBorder) {
        client->left += 2 * m5;
        client->top += 2 * m6;
    }
    // On a side that has a bar, the bar takes the place of the sunken inset; only a side without
    // one loses the two border lines.
    if (style & kCtlFrameHorzScroll) {
        client->bottom -= m21;
        *horzBar = {0, client->bottom, window.right, window.bottom};
        if (style & kCtlFrameVertScroll) horzBar->right = window.right - m20;
    } else if (style & kCtlFrameSunkenBorder) {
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

void GetCtlFrameLayout(pm::Hwnd ctlframe, TopDownRect* client, TopDownRect* vertBar,
                       TopDownRect* horzBar) {
    ComputeCtlFrameLayout(WindowRect(ctlframe), pm::GetWindowStyle(ctlframe) & 0xFFFF, client,
                          vertBar, horzBar);
}

pm::MResult CtlFrameWindowProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    pm::MResult routed;
    // Mouse messages go to the client's hit test before anything else, and the answer is 0
    // whatever the routing returned.
    if (RouteFrameMouseMessage(hwnd, msg, mp1, mp2, &routed)) return 0;
    switch (msg) {
        case pm::WM_CREATE: {
            auto* rec = static_cast<const CtlFrameCreation*>(CreationData);
            SetWindowWord32(hwnd, LayerWordOffset + kPrivateFlagWord, 0);
            // Answering 1 to WM_CREATE makes the creation fail. A missing or unregistered class
            // name is refused here, before any child window exists.
            if (!rec || !rec->className) return 1;
            const WindowClassEntry* e = FindWindowClass(rec->className);
            if (!e) return 1;
            CreatingClassEntry = e;
            auto* info = reinterpret_cast<const pm::CreateInfo*>(mp2);
            uint32_t style = info ? info->style & 0xFFFF : 0;
            TopDownRect client, vbar, hbar;
            ComputeCtlFrameLayout(WindowRect(hwnd), style, &client, &vbar, &hbar);
            bool thin = style & kCtlFrameThinBorder;
            if (!thin && (style & kCtlFrameVertScroll)) PlaceBar(hwnd, pm::FID_VERTSCROLL, true, vbar);
            if (!thin && (style & kCtlFrameHorzScroll)) PlaceBar(hwnd, pm::FID_HORZSCROLL, true, hbar);
            // The client's own WM_CREATE runs inside the CreateWindow call below, so CreationData
            // must by then hold the client's object and no longer this frame's record.
            CreationData = rec->creationObject;
            int32_t h = WindowRect(hwnd).bottom;
            pm::Hwnd c = pm::CreateWindow(hwnd, rec->className, "", pm::WS_VISIBLE | 0x2000,
                                          client.left, h - client.bottom,
                                          client.right - client.left, client.bottom - client.top,
                                          hwnd, pm::HWND_TOP, pm::FID_CLIENT, rec->creationObject);
            return c ? 0 : 1;
        }
        case pm::WM_PAINT:
            Paint(hwnd);
            return 0;
        case pm::WM_VSCROLL:
        case pm::WM_HSCROLL:
            // The bars are owned by this frame and so report here; the control in the client does
            // the scrolling.
            if (pm::Hwnd c = pm::WindowFromId(hwnd, pm::FID_CLIENT)) pm::SendMsg(c, msg, mp1, mp2);
            return 0;
        case pm::WM_ERASEBACKGROUND:
            return 0;
        case pm::WM_WINDOWPOSCHANGED:
        case WM_CTLFRAME_LAYOUT:
            LayOut(hwnd);
            // Only the private message with mp1 0 stops here; a position change still needs the
            // default processing after the layout.
            if (msg == WM_CTLFRAME_LAYOUT && mp1 == 0) return 0;
            return pm::DefWindowProc(hwnd, msg, mp1, mp2);
        default:
            return pm::DefWindowProc(hwnd, msg, mp1, mp2);
    }
}
