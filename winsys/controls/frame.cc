/*
 * Implements the standard frame window and its title bar. CreateStdFrame builds the parts as
 * children with fixed FID_* ids, and LayOut finds them by id and divides the space inside the
 * border among them. Minimising, maximising and restoring go through SetWindowPos: AdjustWindowPos
 * puts in the rectangle, then WM_WINDOWPOSCHANGED records the restore place, updates the menu
 * items and lays out again. The title bar keeps no state: it reads the frame's and sends its moves
 * and double clicks to the frame. Notifications from the parts are handed on to the client.
 */
#include "winsys/controls/frame.h"

#include <algorithm>

#include "winsys/controls/control_paint.h"
#include "winsys/controls/menu.h"
#include "winsys/core/font.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/pres_space.h"
#include "winsys/core/session.h"

namespace winsys {

namespace {

constexpr uint32_t kStateWord = 0;
constexpr int32_t kIconSize = 40;
constexpr int32_t kCornerReach = 16;  // how far a sizing corner reaches along the border

// One per frame, allocated at WM_CREATE and freed at WM_DESTROY. The size state itself is not here
// but in the window style.
struct FrameState {
    uint32_t fcf = 0;
    bool active = false;
    // Set when the frame is minimised, so that restoring it leads back to the maximised state.
    bool maximizedBeforeMinimize = false;
    // A negative coordinate means that no place was set and MinimizedPlace picks one.
    Point minimizedAt{-1, -1};
    uint32_t icon = 0;
};

FrameState* StateOf(Hwnd frame) {
    // The class is checked first, since another class may keep something else in this window word.
    // Callers have to expect null, for a window that is no frame as well as for a frame whose
    // state is already freed.
    if (QueryClassName(frame) != kFrameClass) return nullptr;
    return reinterpret_cast<FrameState*>(GetWindowPtr(frame, kStateWord));
}

// Where a frame with a client that got the focus passes it on: the window inside it that had
// the focus when the focus last left the frame, while that is still a shown, enabled window
// inside; else the client. A frame without a client keeps the focus (0).
Hwnd SavedFocusInside(Hwnd frame) {
    const Hwnd client = WindowFromId(frame, FID_CLIENT);
    const WindowRec* w = FindWindow(frame);
    const Hwnd saved = w != nullptr ? w->focusSave : 0;
    // The saved handle may have gone stale since the focus left, so it is tested again for
    // existence, parentage, visibility and enabled state.
    if (client != 0 && saved != 0 && saved != frame && IsWindow(saved) && IsChild(saved, frame) &&
        IsWindowVisible(saved) && IsWindowEnabled(saved))
        return saved;
    return client;
}

int32_t BorderFor(uint32_t fcf) {
    // With several border flags set, the sizing border wins over the dialog border, and that over
    // the thin one.
    if (fcf & FCF_SIZEBORDER) return QuerySysValue(SV_CXSIZEBORDER);
    if (fcf & FCF_DLGBORDER) return QuerySysValue(SV_CXDLGFRAME);
    if (fcf & FCF_BORDER) return QuerySysValue(SV_CXBORDER);
    return 0;
}

// A part that the frame lacks is skipped, so LayOut may call this without checking. A frame too
// small for its parts gives negative sizes, which become 0.
void Place(Hwnd frame, uint16_t id, const Rect& r) {
    if (Hwnd part = WindowFromId(frame, id))
        SetWindowPos(part, 0, r.left, r.bottom, std::max(0, r.Width()), std::max(0, r.Height()),
                     SWP_MOVE | SWP_SIZE);
}

// Asks the menu itself for the count, as it may hold one button or two; 0 without such a menu.
int32_t MinMaxButtons(Hwnd frame) {
    Hwnd minmax = WindowFromId(frame, FID_MINMAX);
    return minmax ? int32_t(SendMsg(minmax, MM_QUERYITEMCOUNT, 0, 0)) : 0;
}

// Lays the parts out inside the border (see frame.h).
void LayOut(Hwnd frame) {
    FrameState* st = StateOf(frame);
    Rect all;
    if (!st || !QueryWindowRect(frame, &all)) return;
    static constexpr uint16_t kParts[] = {FID_SYSMENU,    FID_TITLEBAR,   FID_MINMAX, FID_MENU,
                                          FID_VERTSCROLL, FID_HORZSCROLL, FID_CLIENT};
    // The parts shrink to nothing, which leaves the whole small window to the icon that PaintFrame
    // draws.
    if (GetWindowStyle(frame) & WS_MINIMIZED) {
        for (uint16_t id : kParts) Place(frame, id, {0, 0, 0, 0});
        return;
    }
    int32_t b = BorderFor(st->fcf);
    Rect in{b, b, all.right - b, all.top - b};
    // An example: a 400 by 300 frame with a border of 4, a title height of 20 and two buttons of
    // 20 has its row from (4, 276) to (396, 296). The system menu takes 4 to 24, the buttons 356
    // to 396 and the title bar the 24 to 356 between them; the rest continues below 276.
    if (st->fcf & (FCF_TITLEBAR | FCF_SYSMENU | FCF_MINMAX)) {
        int32_t h = QuerySysValue(SV_CYTITLEBAR);
        Rect row{in.left, in.top - h, in.right, in.top};
        int32_t left = row.left, right = row.right;
        if (WindowFromId(frame, FID_SYSMENU)) {
            Place(frame, FID_SYSMENU, {left, row.bottom, left + h, row.top});
            left += h;
        }
        if (int32_t n = MinMaxButtons(frame)) {
            int32_t w = n * QuerySysValue(SV_CXMINMAXBUTTON);
            Place(frame, FID_MINMAX, {right - w, row.bottom, right, row.top});
            right -= w;
        }
        Place(frame, FID_TITLEBAR, {left, row.bottom, right, row.top});
        in.top = row.bottom;
    }
    if (WindowFromId(frame, FID_MENU)) {
        int32_t h = QuerySysValue(SV_CYMENU);
        Place(frame, FID_MENU, {in.left, in.top - h, in.right, in.top});
        in.top -= h;
    }
    bool vert = WindowFromId(frame, FID_VERTSCROLL) != 0;
    bool horz = WindowFromId(frame, FID_HORZSCROLL) != 0;
    // An absent bar counts as 0 wide or high, so the rectangles below hold for either bar, both or
    // none. With both, the square at the bottom right stays free, and the client takes what is
    // left.
    int32_t vw = vert ? QuerySysValue(SV_CXVSCROLL) : 0;
    int32_t hh = horz ? QuerySysValue(SV_CYHSCROLL) : 0;
    if (vert) Place(frame, FID_VERTSCROLL, {in.right - vw, in.bottom + hh, in.right, in.top});
    if (horz) Place(frame, FID_HORZSCROLL, {in.left, in.bottom, in.right - vw, in.bottom + hh});
    Place(frame, FID_CLIENT, {in.left, in.bottom + hh, in.right - vw, in.top});
}

// The rectangle a maximised frame takes in its parent: the parent's, with the border outside.
Rect MaximizedRect(Hwnd frame) {
    Rect p;
    QueryWindowRect(GetParent(frame), &p);
    int32_t b = FrameBorderWidth(frame);
    // In a parent of 640 by 480 a border of 4 gives (-4, -4) to (644, 484), so the inside of the
    // frame fills the parent exactly.
    return {-b, -b, p.right + b, p.top + b};
}

// The place of a minimised frame: its own, else the next free slot along the parent's bottom.
Point MinimizedPlace(Hwnd frame, const FrameState& st) {
    if (st.minimizedAt.x >= 0 && st.minimizedAt.y >= 0) return st.minimizedAt;
    int32_t slot = 0;
    if (WindowRec* p = FindWindow(GetParent(frame)))
        for (Hwnd k : p->children)
            if (k != frame && (GetWindowStyle(k) & WS_MINIMIZED)) ++slot;
    // With two minimised siblings x is 2 * 48 + 4 = 100.
    return {slot * (kIconSize + 8) + 4, 4};
}

void UpdateStateItems(Hwnd frame) {
    uint32_t style = GetWindowStyle(frame);
    bool minimized = style & WS_MINIMIZED, maximized = style & WS_MAXIMIZED;
    if (Hwnd minmax = WindowFromId(frame, FID_MINMAX)) {
        // The maximise button turns into the restore button while the frame is maximised.
        uint16_t from = maximized ? SC_MAXIMIZE : SC_RESTORE;
        uint16_t to = maximized ? SC_RESTORE : SC_MAXIMIZE;
        MenuItem item;
        // The query fails when the swap is already done or the frame has no such button, so
        // calling this again changes nothing. The queried item is inserted again with just its id
        // replaced, which keeps its style.
        if (SendMsg(minmax, MM_QUERYITEM, from, MParam(&item))) {
            SendMsg(minmax, MM_DELETEITEM, from, 0);
            item.id = to;
            InsertMenuItem(minmax, item, "");
        }
    }
    if (Hwnd sys = WindowFromId(frame, FID_SYSMENU)) {
        // The 1 beside the id makes the menu search its submenus too, which is needed as these
        // items are in the pull-down and not on the bar. The second parameter is mask and value: 0
        // clears MIA_DISABLED.
        auto enable = [&](uint16_t id, bool on) {
            SendMsg(sys, MM_SETITEMATTR, MakeParam(id, 1),
                    MakeParam(MIA_DISABLED, on ? 0 : MIA_DISABLED));
        };
        enable(SC_RESTORE, minimized || maximized);
        enable(SC_MOVE, !maximized);
        enable(SC_SIZE, !minimized && !maximized);
        enable(SC_MINIMIZE, !minimized);
        enable(SC_MAXIMIZE, !maximized);
    }
}

// Turns a request to minimise, maximise or restore into a real rectangle, written into `swp`
// before the move happens. A request for the state the frame is already in loses its flag. The
// AWP_* bit returned names the new state.
MResult AdjustWindowPos(Hwnd frame, WindowPos* swp) {
    MResult awp = DefWindowProc(frame, WM_ADJUSTWINDOWPOS, MParam(swp), 0);
    FrameState* st = StateOf(frame);
    if (!st || !swp) return awp;
    uint32_t style = GetWindowStyle(frame);
    bool minimized = style & WS_MINIMIZED, maximized = style & WS_MAXIMIZED;
    auto put = [&](const Rect& r) {
        swp->x = r.left;
        swp->y = r.bottom;
        swp->cx = r.Width();
        swp->cy = r.Height();
        swp->fl |= SWP_MOVE | SWP_SIZE;
    };
    if (swp->fl & SWP_MINIMIZE) {
        if (minimized) {
            swp->fl &= ~SWP_MINIMIZE;
            return awp;
        }
        // Must be noted now: once the frame is minimised, its style no longer answers this.
        st->maximizedBeforeMinimize = maximized;
        Point at = MinimizedPlace(frame, *st);
        put({at.x, at.y, at.x + kIconSize, at.y + kIconSize});
        return awp | AWP_MINIMIZED;
    }
    if (swp->fl & SWP_MAXIMIZE) {
        if (maximized) {
            swp->fl &= ~SWP_MAXIMIZE;
            return awp;
        }
        put(MaximizedRect(frame));
        return awp | AWP_MAXIMIZED;
    }
    if (swp->fl & SWP_RESTORE) {
        if (!minimized && !maximized) {
            swp->fl &= ~SWP_RESTORE;
            return awp;
        }
        // Restoring a minimised frame that was maximised before becomes a maximise request; its
        // normal place stays stored for a later restore.
        if (minimized && st->maximizedBeforeMinimize) {
            swp->fl = (swp->fl & ~SWP_RESTORE) | SWP_MAXIMIZE;
            put(MaximizedRect(frame));
            return awp | AWP_MAXIMIZED;
        }
        // The last normal place, as WM_WINDOWPOSCHANGED or SetRestorePos left it.
        const WindowRec::Placement& r = FindWindow(frame)->restore;
        put({r.x, r.y, r.x + r.cx, r.y + r.cy});
        return awp | AWP_RESTORED;
    }
    if (minimized || maximized) {
        // A minimised or maximised frame keeps its place and size; only the z-order and the
        // showing flags go through.
        swp->fl &= ~(SWP_MOVE | SWP_SIZE);
    }
    return awp;
}

void PaintFrame(Hwnd frame) {
    FrameState* st = StateOf(frame);
    Hps hps = BeginPaint(frame, 0, nullptr);
    SetRgbMode(hps, true);
    Rect all;
    QueryWindowRect(frame, &all);
    if (GetWindowStyle(frame) & WS_MINIMIZED) {
        // The icon of a minimised frame: a small window with the start of its title, of a
        // title that is a path its last part, so that the icons of files in one folder differ.
        FillSys(hps, all, SYSCLR_DIALOGBACKGROUND);
        Rect bar{all.left, all.top - 10, all.right, all.top};
        FillSys(hps, bar, st && st->active ? SYSCLR_ACTIVETITLE : SYSCLR_INACTIVETITLE);
        const std::string t = GetWindowText(frame);
        // The search starts one character before the end, so that a closing slash is not taken for
        // the separator: "/docs/plan/" gives "plan/" and not an empty name.
        const size_t slash = t.find_last_of('/', t.size() > 1 ? t.size() - 2 : 0);
        Rect r{all.left + 2, all.bottom, all.right - 2, all.top - 10};
        DrawText(hps, slash == std::string::npos ? t : t.substr(slash + 1), &r, SYSCLR_WINDOWTEXT,
                 0, DT_LEFT | DT_VCENTER);
        OutlineSys(hps, all, SYSCLR_WINDOWFRAME);
        EndPaint(hps);
        return;
    }
    FillSys(hps, all, SYSCLR_DIALOGBACKGROUND);
    int32_t b = st ? BorderFor(st->fcf) : 0;
    if (b > 0) {
        int32_t c = st->active ? SYSCLR_ACTIVEBORDER : SYSCLR_INACTIVEBORDER;
        FillSys(hps, {all.left, all.bottom, all.right, all.bottom + b}, c);
        FillSys(hps, {all.left, all.top - b, all.right, all.top}, c);
        FillSys(hps, {all.left, all.bottom, all.left + b, all.top}, c);
        FillSys(hps, {all.right - b, all.bottom, all.right, all.top}, c);
        OutlineSys(hps, all, SYSCLR_WINDOWFRAME);
        // The inner line lies on the innermost pixel of the border; a border of 1 or 2 has no room
        // for it beside the outer line.
        if (b > 2)
            OutlineSys(hps, {all.left + b - 1, all.bottom + b - 1, all.right - b + 1, all.top - b + 1},
                       SYSCLR_BUTTONDARK);
    }
    EndPaint(hps);
}

// The edges a press at `p` on the sizing border moves (TF_*), 0 when it is not on it.
uint32_t EdgesAt(Hwnd frame, Point p) {
    FrameState* st = StateOf(frame);
    if (!st || !(st->fcf & FCF_SIZEBORDER)) return 0;
    // A minimised or maximised frame has no edges to drag.
    if (GetWindowStyle(frame) & (WS_MINIMIZED | WS_MAXIMIZED)) return 0;
    Rect all;
    QueryWindowRect(frame, &all);
    int32_t b = BorderFor(st->fcf);
    Rect inner{b, b, all.right - b, all.top - b};
    // What is left after this test is the border strip itself: inside the frame but outside the
    // inner rectangle.
    if (inner.Contains(p) || !all.Contains(p)) return 0;
    uint32_t f = 0;
    if (p.x < kCornerReach) f |= TF_LEFT;
    if (p.x >= all.right - kCornerReach) f |= TF_RIGHT;
    if (p.y < kCornerReach) f |= TF_BOTTOM;
    if (p.y >= all.top - kCornerReach) f |= TF_TOP;
    // Along an edge away from the corners only that edge moves.
    if (p.x >= b && p.x < all.right - b) f &= TF_TOP | TF_BOTTOM;
    if (p.y >= b && p.y < all.top - b) f &= TF_LEFT | TF_RIGHT;
    return f;
}

MResult TrackFrame(Hwnd frame, uint32_t flags) {
    WindowPos pos;
    if (!QueryWindowPos(frame, &pos)) return 0;
    // Sizing a maximised frame is refused. TF_MOVE consists of several bits, so the whole mask is
    // compared.
    if ((pos.fl & SWP_MAXIMIZE) && (flags & TF_MOVE) != TF_MOVE) return 0;
    TrackInfo ti;
    ti.fs = flags;
    ti.rclTrack = {pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
    QueryWindowRect(GetParent(frame), &ti.rclBoundary);
    // Sent as a message so that a window procedure placed over FrameProc can change the limits, or
    // forbid the tracking by returning 0. The rectangle and the boundary are filled in beforehand;
    // FrameProc adds the border and the size limits.
    if (!SendMsg(frame, WM_QUERYTRACKINFO, flags, MParam(&ti))) return 0;
    // A tracking that ends without success leaves the frame where it was.
    if (!TrackRect(frame, &ti)) return 0;
    SetWindowPos(frame, 0, ti.rclTrack.left, ti.rclTrack.bottom, ti.rclTrack.Width(),
                 ti.rclTrack.Height(), SWP_MOVE | SWP_SIZE);
    return 1;
}

MResult SysCommand(Hwnd frame, uint16_t command) {
    switch (command) {
        case SC_CLOSE:
            // The client is asked first and decides whether anything closes; the frame gets
            // WM_CLOSE itself just when it has no client.
            if (Hwnd client = WindowFromId(frame, FID_CLIENT)) return SendMsg(client, WM_CLOSE, 0, 0);
            return SendMsg(frame, WM_CLOSE, 0, 0);
        case SC_MINIMIZE:
            // The zeros are placeholders: AdjustWindowPos supplies the rectangle, here and for the
            // next two commands.
            SetWindowPos(frame, 0, 0, 0, 0, 0, SWP_MINIMIZE);
            return 0;
        case SC_MAXIMIZE:
            SetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_MAXIMIZE | SWP_ZORDER | SWP_ACTIVATE);
            return 0;
        case SC_RESTORE:
            SetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE | SWP_ZORDER | SWP_ACTIVATE);
            return 0;
        case SC_MOVE:
            return SendMsg(frame, WM_TRACKFRAME, TF_MOVE | TF_KEYBOARD, 0);
        case SC_SIZE:
            return SendMsg(frame, WM_TRACKFRAME, TF_RIGHT | TF_BOTTOM | TF_KEYBOARD, 0);
        case SC_SYSMENU:
            if (Hwnd sys = WindowFromId(frame, FID_SYSMENU)) SendMsg(sys, MM_STARTMENUMODE, 1, 0);
            return 0;
        case SC_APPMENU:
            if (Hwnd menu = WindowFromId(frame, FID_MENU)) SendMsg(menu, MM_STARTMENUMODE, 0, 0);
            return 0;
        case SC_NEXTWINDOW:
            // Which window is next is the client's to say (an MDI document steps to its
            // neighbour): the frame hands the command on.
            if (Hwnd client = WindowFromId(frame, FID_CLIENT)) {
                return SendMsg(client, WM_SYSCOMMAND, SC_NEXTWINDOW, 0);
            }
            return 0;
        default:
            return 0;
    }
}

// Builds a bar with a single bitmap item and hangs the pull-down with the commands on it. When a
// window cannot be created it returns 0, and CreateStdFrame then destroys the frame together with
// the bar.
Hwnd MakeSysMenu(Hwnd frame) {
    Hwnd bar = CreateWindow(frame, kMenuClass, "", WS_VISIBLE | MS_ACTIONBAR, 0, 0, 0, 0, frame,
                            HWND_TOP, FID_SYSMENU, nullptr);
    Hwnd sub = CreateMenuWindow(frame, 0, SC_SYSMENU);
    if (!bar || !sub) return 0;
    struct Entry {
        const char* text;
        uint16_t id;
    };
    static constexpr Entry kEntries[] = {
        {"~Restore\tAlt+F5", SC_RESTORE}, {"~Move\tAlt+F7", SC_MOVE},
        {"~Size\tAlt+F8", SC_SIZE},       {"Mi~nimize\tAlt+F9", SC_MINIMIZE},
        {"Ma~ximize\tAlt+F10", SC_MAXIMIZE}, {nullptr, 0},
        {"~Close\tAlt+F4", SC_CLOSE},
    };
    for (const Entry& e : kEntries) {
        MenuItem item;
        // MIS_SYSCOMMAND makes a choice arrive as WM_SYSCOMMAND, which the frame handles, and not
        // as WM_COMMAND, which it would hand to the client. An entry without text becomes a
        // separator.
        item.style = e.text ? uint16_t(MIS_TEXT | MIS_SYSCOMMAND) : MIS_SEPARATOR;
        item.id = e.id;
        InsertMenuItem(sub, item, e.text ? e.text : "");
    }
    MenuItem top;
    top.style = MIS_BITMAP | MIS_SUBMENU;
    top.id = SC_SYSMENU;
    top.submenu = sub;
    InsertMenuItem(bar, top, "");
    return bar;
}

Hwnd MakeMinMax(Hwnd frame, uint32_t fcf) {
    Hwnd bar = CreateWindow(frame, kMenuClass, "", WS_VISIBLE | MS_ACTIONBAR, 0, 0, 0, 0, frame,
                            HWND_TOP, FID_MINMAX, nullptr);
    if (!bar) return 0;
    // The order of the list is the order of the buttons. UpdateStateItems later swaps the maximise
    // item for a restore item and back.
    for (uint16_t id : {SC_MINIMIZE, SC_MAXIMIZE}) {
        if (id == SC_MINIMIZE && !(fcf & FCF_MINBUTTON)) continue;
        if (id == SC_MAXIMIZE && !(fcf & FCF_MAXBUTTON)) continue;
        MenuItem item;
        item.style = MIS_BITMAP | MIS_SYSCOMMAND;
        item.id = id;
        InsertMenuItem(bar, item, "");
    }
    return bar;
}

// These messages come from the menus, scroll bars and other controls to the frame as their owner,
// but the answer to them belongs to the client.
bool IsForwardedToClient(uint32_t msg) {
    switch (msg) {
        case WM_COMMAND:
        case WM_INITMENU:
        case WM_MENUSELECT:
        case WM_MENUEND:
        case WM_CONTROL:
        case WM_HSCROLL:
        case WM_VSCROLL:
            return true;
        default:
            return false;
    }
}

// "Let the system place it": three quarters of the parent, each further frame of the parent
// stepped down and right from the one before (eight steps, then from the start again).
void PlaceBySystem(Hwnd frame) {
    Rect p;
    QueryWindowRect(GetParent(frame), &p);
    int32_t step = 0;
    // Counts the other frames of this parent, hidden ones included, as the stepping goes by number
    // and not by place.
    if (WindowRec* parent = FindWindow(GetParent(frame)))
        for (Hwnd k : parent->children)
            if (k != frame && QueryClassName(k) == kFrameClass) ++step;
    step %= 8;
    int32_t cx = p.Width() * 3 / 4, cy = p.Height() * 3 / 4;
    // In a parent of 640 by 480, with a title height of 20 and two frames already there, the size
    // is 480 by 360 and the offset 8 + 40 = 48. As y counts from the bottom, it becomes 480 - 48 -
    // 360 = 72.
    int32_t offset = 8 + step * QuerySysValue(SV_CYTITLEBAR);
    SetWindowPos(frame, 0, offset, p.Height() - offset - cy, cx, cy, SWP_MOVE | SWP_SIZE);
}

}  // namespace

Hwnd CreateStdFrame(Hwnd parent, uint32_t style, uint32_t fcf, std::string_view clientClass,
                    std::string_view title, uint32_t clientStyle, uint16_t id, Hwnd* client) {
    if (client) *client = 0;
    // Created hidden even when `style` asks for WS_VISIBLE, so that the frame appears once its
    // parts are in place. The address of `fcf` travels as creation data, which WM_CREATE copies.
    // WS_CLIPCHILDREN keeps the frame's own painting off its parts.
    Hwnd frame = CreateWindow(parent ? parent : kDesktop, kFrameClass, title,
                              (style & ~WS_VISIBLE) | WS_CLIPCHILDREN, 0, 0, 0, 0, 0, HWND_TOP, id,
                              &fcf);
    if (!frame) return 0;
    bool ok = true;
    // Each step runs just while `ok` holds, so after the first failure nothing more is created and
    // the cleanup below removes what exists.
    if (fcf & FCF_SYSMENU) ok = ok && MakeSysMenu(frame);
    if (fcf & FCF_TITLEBAR)
        ok = ok && CreateWindow(frame, kTitleBarClass, "", WS_VISIBLE, 0, 0, 0, 0, frame, HWND_TOP,
                                FID_TITLEBAR, nullptr);
    if (fcf & FCF_MINMAX) ok = ok && MakeMinMax(frame, fcf);
    if (fcf & FCF_MENU)
        ok = ok && CreateWindow(frame, kMenuClass, "", WS_VISIBLE | MS_ACTIONBAR, 0, 0, 0, 0,
                                frame, HWND_TOP, FID_MENU, nullptr);
    if (fcf & FCF_VERTSCROLL)
        ok = ok && CreateWindow(frame, kScrollBarClass, "", WS_VISIBLE | SBS_VERT, 0, 0, 0, 0,
                                frame, HWND_TOP, FID_VERTSCROLL, nullptr);
    if (fcf & FCF_HORZSCROLL)
        ok = ok && CreateWindow(frame, kScrollBarClass, "", WS_VISIBLE | SBS_HORZ, 0, 0, 0, 0,
                                frame, HWND_TOP, FID_HORZSCROLL, nullptr);
    if (ok && !clientClass.empty()) {
        // The client goes to the bottom of the z-order, behind the other parts, which were put on
        // top.
        Hwnd c = CreateWindow(frame, clientClass, "", clientStyle | WS_VISIBLE, 0, 0, 0, 0, frame,
                              HWND_BOTTOM, FID_CLIENT, nullptr);
        // The client runs its own code while it is created and may destroy the frame, so the frame
        // is checked as well.
        ok = c != 0 && IsWindow(frame);
        if (client) *client = c;
    }
    if (!ok) {
        DestroyWindow(frame);
        if (client) *client = 0;
        return 0;
    }
    UpdateStateItems(frame);
    // The parts were created with no size; this gives them their first layout.
    SendMsg(frame, WM_UPDATEFRAME, fcf, 0);
    if (fcf & FCF_SHELLPOSITION) PlaceBySystem(frame);
    if (style & WS_VISIBLE) ShowWindow(frame, true);
    // Showing the frame sends messages to its client, which may destroy it; the caller then gets 0
    // and not a dead handle.
    return IsWindow(frame) ? frame : 0;
}

uint32_t QueryFrameControls(Hwnd frame) {
    FrameState* st = StateOf(frame);
    return st ? st->fcf : 0;
}

bool QueryRestorePos(Hwnd frame, WindowPos* out) {
    WindowRec* w = FindWindow(frame);
    if (!StateOf(frame) || !w || !out) return false;
    *out = {w->restore.x, w->restore.y, w->restore.cx, w->restore.cy, frame, 0, 0};
    return true;
}

bool SetRestorePos(Hwnd frame, int32_t x, int32_t y, int32_t cx, int32_t cy) {
    WindowRec* w = FindWindow(frame);
    if (!StateOf(frame) || !w) return false;
    // Just records the place, clamped to the coordinate limits, for the next restore; the frame
    // does not move. While the frame is in its normal state, its next position change overwrites
    // this.
    w->restore = {ClampCoord(x), ClampCoord(y), ClampSize(cx), ClampSize(cy)};
    return true;
}

bool QueryMinimizedPos(Hwnd frame, Point* out) {
    FrameState* st = StateOf(frame);
    if (!st || !out) return false;
    *out = st->minimizedAt;
    return true;
}

bool SetMinimizedPos(Hwnd frame, Point at) {
    FrameState* st = StateOf(frame);
    if (!st) return false;
    // Takes effect the next time the frame is minimised. Setting a negative coordinate brings back
    // the automatic slot.
    st->minimizedAt = ClampPoint(at);
    return true;
}

int32_t FrameBorderWidth(Hwnd frame) {
    FrameState* st = StateOf(frame);
    return st ? BorderFor(st->fcf) : 0;
}

MResult FrameProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2) {
    // Comes before the switch, so a message of this group never reaches a case there. Without a
    // client it gets the default handling.
    if (IsForwardedToClient(msg)) {
        Hwnd client = WindowFromId(hwnd, FID_CLIENT);
        if (client) return SendMsg(client, msg, mp1, mp2);
        return DefWindowProc(hwnd, msg, mp1, mp2);
    }
    switch (msg) {
        case WM_CREATE: {
            auto* st = new FrameState;
            // Copied here, because the pointer leads to a parameter of CreateStdFrame that is gone
            // after the call. A frame created without data has no flags and so no border.
            if (mp1) st->fcf = *reinterpret_cast<const uint32_t*>(mp1);
            SetWindowPtr(hwnd, kStateWord, reinterpret_cast<uintptr_t>(st));
            return 0;
        }
        case WM_DESTROY:
            delete StateOf(hwnd);
            // Cleared so that StateOf returns null for messages that still arrive after this one,
            // and not the freed state.
            SetWindowPtr(hwnd, kStateWord, 0);
            return 0;
        case WM_UPDATEFRAME:
            LayOut(hwnd);
            InvalidateRect(hwnd, nullptr, true);
            return 1;
        case WM_SIZE:
            LayOut(hwnd);
            return 0;
        case WM_ADJUSTWINDOWPOS:
            return AdjustWindowPos(hwnd, reinterpret_cast<WindowPos*>(mp1));
        case WM_WINDOWPOSCHANGED: {
            WindowRec* w = StateOf(hwnd) ? FindWindow(hwnd) : nullptr;
            const auto* now = reinterpret_cast<const WindowPos*>(mp1);
            // Neither a minimised nor a maximised rectangle may overwrite the normal place, or a
            // restore would have nothing to go back to.
            if (w && now && !(now->fl & (SWP_MINIMIZE | SWP_MAXIMIZE)))
                w->restore = {now->x, now->y, now->cx, now->cy};
            UpdateStateItems(hwnd);
            LayOut(hwnd);
            return 0;
        }
        case WM_PAINT:
            PaintFrame(hwnd);
            return 0;
        case WM_ACTIVATE: {
            FrameState* st = StateOf(hwnd);
            if (!st) return 0;
            st->active = LowWord(mp1) != 0;
            // The child windows are included, as the title bar takes its colors from `active` too.
            InvalidateRect(hwnd, nullptr, true);
            // An activated frame comes to the front, unless it is disabled (behind a box).
            if (st->active && IsWindowEnabled(hwnd))
                SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
            return 0;
        }
        case WM_SETFOCUS:
            // The frame passes the focus on: to the window inside that had it when the focus
            // last left the frame (a document inside the client, say), else to its client.
            if (LowWord(mp2) && QueryFocus() == hwnd) {
                if (Hwnd inside = SavedFocusInside(hwnd)) SetFocus(inside);
            }
            return 0;
        case WM_SETWINDOWTEXT:
            // The title bar paints the frame's text and not its own, so it has to be told to
            // repaint. A minimised frame shows the text in its icon.
            if (Hwnd title = WindowFromId(hwnd, FID_TITLEBAR)) InvalidateRect(title, nullptr, false);
            if (GetWindowStyle(hwnd) & WS_MINIMIZED) InvalidateRect(hwnd, nullptr, false);
            return 0;
        case WM_SETICON:
            if (FrameState* st = StateOf(hwnd)) st->icon = uint32_t(mp1);
            return 1;
        case WM_SYSCOMMAND:
            return SysCommand(hwnd, LowWord(mp1));
        case WM_TRACKFRAME:
            return TrackFrame(hwnd, uint32_t(mp1));
        case WM_QUERYTRACKINFO: {
            auto* ti = reinterpret_cast<TrackInfo*>(mp2);
            if (!ti) return 0;
            int32_t b = FrameBorderWidth(hwnd);
            ti->cxBorder = ti->cyBorder = b;
            int32_t h = QuerySysValue(SV_CYTITLEBAR);
            // With a border of 4 and a title height of 20 the smallest frame is 8 + 60 = 68 wide
            // and 8 + 20 = 28 high, which leaves the title row intact.
            ti->ptlMinTrackSize = {2 * b + 3 * h, 2 * b + h};
            ti->ptlMaxTrackSize = {kCoordLimit, kCoordLimit};
            return 1;
        }
        case WM_BUTTON1DOWN:
        case WM_BUTTON2DOWN:
        case WM_BUTTON3DOWN: {
            // Frames directly on the desktop are activated by a press of whichever button; a frame
            // inside another window is not activated here.
            if (GetParent(hwnd) == kDesktop) SetActiveWindow(hwnd);
            if (msg != WM_BUTTON1DOWN) return 0;
            uint32_t edges = EdgesAt(hwnd, {LowShort(mp1), HighShort(mp1)});
            if (edges) SendMsg(hwnd, WM_TRACKFRAME, edges, 0);
            return 0;
        }
        case WM_BUTTON1DBLCLK:
            // The parts of a minimised frame have no size, so the double click on its icon comes
            // to the frame itself.
            if (GetWindowStyle(hwnd) & WS_MINIMIZED) SysCommand(hwnd, SC_RESTORE);
            return 0;
        case WM_CLOSE:
            return DefWindowProc(hwnd, msg, mp1, mp2);
        default:
            return DefWindowProc(hwnd, msg, mp1, mp2);
    }
}

MResult TitleBarProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2) {
    // The title bar relies on being a direct child of its frame; with another parent StateOf gives
    // null and the bar paints as inactive.
    Hwnd frame = GetParent(hwnd);
    switch (msg) {
        case WM_PAINT: {
            FrameState* st = StateOf(frame);
            bool active = st && st->active;
            Hps hps = BeginPaint(hwnd, 0, nullptr);
            SetRgbMode(hps, true);
            Rect r;
            QueryWindowRect(hwnd, &r);
            FillSys(hps, r, active ? SYSCLR_ACTIVETITLE : SYSCLR_INACTIVETITLE);
            Rect t{r.left + 4, r.bottom, r.right - 4, r.top};
            DrawText(hps, GetWindowText(frame), &t,
                     active ? SYSCLR_ACTIVETITLETEXT : SYSCLR_INACTIVETITLETEXT, 0,
                     DT_CENTER | DT_VCENTER);
            EndPaint(hps);
            return 0;
        }
        case WM_BUTTON1DOWN:
            if (GetParent(frame) == kDesktop) SetActiveWindow(frame);
            // A maximised frame stays in place, so a press on its title starts no tracking.
            if (!(GetWindowStyle(frame) & WS_MAXIMIZED)) SendMsg(frame, WM_TRACKFRAME, TF_MOVE, 0);
            return 1;
        case WM_BUTTON1DBLCLK: {
            bool restore = GetWindowStyle(frame) & (WS_MAXIMIZED | WS_MINIMIZED);
            // Sent as a system command, so a double click takes the same path as the menu item: it
            // restores a maximised frame and maximises a normal one.
            SendMsg(frame, WM_SYSCOMMAND, restore ? SC_RESTORE : SC_MAXIMIZE,
                    MakeParam(CMDSRC_OTHER, 1));
            return 1;
        }
        default:
            return DefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace winsys
