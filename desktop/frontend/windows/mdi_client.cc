/*
 * Runs the document area of the main window: creates child frames, keeps one of them active, and
 * merges a maximised child's system menu, restore button and title into the main frame. Clicks,
 * the Window menu and the Next command lead to ActivateMdiChild, which updates the active word,
 * the title, the stacking and the window list in that order. While the main frame has a menu bar,
 * the restore button in it is the record that a merge is in place. The procedures behind the
 * subclasses are shared, so subclassing a window twice would make its procedure call itself.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/windows/frame_subclass.h"
#include "desktop/frontend/windows/mdi.h"
#include "desktop/frontend/windows/menus.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "desktop/frontend/windows/window_state.h"
#include "winsys/controls/frame.h"
#include "winsys/controls/menu.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/pres_space.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// The MDI windows' one state (ResetMdiState clears it for the next window system): the
// procedures behind the subclasses, the cascade offsets and whether a restore is being handled.
struct MdiState {
    winsys::WindowProc child_frame_proc = nullptr;  // behind every child frame's subclass
    winsys::WindowProc menu_bar_next = nullptr;     // behind the main menu bar's subclass
    // Under NoPaintMenuProc while a menu's painting is suppressed.
    winsys::WindowProc no_paint_next = nullptr;
    int32_t cascade_x = 0;
    int32_t cascade_y = 0;
    // Restoring the other maximised children sends each of them through the same branch of the
    // frame subclass; this flag stops that branch from running again inside itself.
    bool in_state_change = false;
};

MdiState& Mdi() {
    static MdiState state;
    return state;
}

// Bounds the part of the main title that is read back; a child title added after it is not cut.
constexpr size_t kMaxTitle = 400;

winsys::Hwnd MdiClientOf(winsys::Hwnd child) {
    return winsys::GetParent(child);
}

// The MDI client's parent is the main client, whose parent is the main frame.
winsys::Hwnd MainFrameOf(winsys::Hwnd mdiClient) {
    return winsys::GetParent(winsys::GetParent(mdiClient));
}

// Calls the frame's own procedure directly. WM_ACTIVATE has to go this way, because sent to the
// window it would reach the subclass and start ActivateMdiChild again.
winsys::MResult ChildFrameProc(winsys::Hwnd frame, uint32_t msg, winsys::MParam mp1,
                               winsys::MParam mp2) {
    winsys::WindowProc p = Mdi().child_frame_proc ? Mdi().child_frame_proc : winsys::FrameProc;
    return p(frame, msg, mp1, mp2);
}

// Suppresses a menu's painting for the guard's life: the menu runs under NoPaintMenuProc and
// gets its own procedure back afterwards. Suppressions do not nest.
class MenuPaintSuppressed {
  public:
    explicit MenuPaintSuppressed(winsys::Hwnd menu) : menu_(menu) {
        // A second guard on the same menu would record NoPaintMenuProc as its own successor, and
        // the next message would recurse without end.
        Mdi().no_paint_next = winsys::SubclassWindow(menu, NoPaintMenuProc);
    }
    ~MenuPaintSuppressed() {
        // The menu may have been destroyed during the guard's life; then only the stored procedure
        // is cleared.
        if (winsys::IsWindow(menu_)) winsys::SubclassWindow(menu_, Mdi().no_paint_next);
        Mdi().no_paint_next = nullptr;
    }
    MenuPaintSuppressed(const MenuPaintSuppressed&) = delete;
    MenuPaintSuppressed& operator=(const MenuPaintSuppressed&) = delete;

  private:
    winsys::Hwnd menu_;
};

// The position is read as a signed 16-bit number, so 0xFFFF becomes -1 and counts as absent. The
// high word of the parameter is 0, which limits the search to the bar itself; the merged popup's
// own Restore item does not count.
bool RestoreItemPresent(winsys::Hwnd mainFrame) {
    winsys::Hwnd bar = GetFrameMenu(mainFrame);
    return bar &&
           int16_t(winsys::SendMsg(bar, winsys::MM_ITEMPOSITIONFROMID, kMdiRestoreItemId, 0)) >= 0;
}

// Another child than `child` is maximised.
bool OtherChildMaximised(winsys::Hwnd mdiClient, winsys::Hwnd child) {
    for (winsys::Hwnd c = GetTopChildWindow(mdiClient); c;
         c = winsys::QueryWindow(c, winsys::Relation::kNext))
        if (c != child && QueryWindowState(c) == 'M') return true;
    return false;
}

// Children are shown maximised: the restore item in the main menu bar says so. While the main
// window has no menu bar at all (the one shown went with its document and the next is not made
// yet) a maximised child says so itself.
bool ChildrenShownMaximised(winsys::Hwnd mdiClient, winsys::Hwnd child) {
    const winsys::Hwnd mainFrame = MainFrameOf(mdiClient);
    if (GetFrameMenu(mainFrame)) return RestoreItemPresent(mainFrame);
    return OtherChildMaximised(mdiClient, child);
}

// Fills `item` with the first entry of the child's system menu, whose submenu is the pulldown.
// Returns 0 when the child has no system menu or the query fails, and `item` is then not to be
// used.
winsys::Hwnd ChildSysMenuItem(winsys::Hwnd child, winsys::MenuItem* item) {
    winsys::Hwnd sys = winsys::WindowFromId(child, winsys::FID_SYSMENU);
    if (!sys) return 0;
    uint16_t id = uint16_t(winsys::SendMsg(sys, winsys::MM_ITEMIDFROMPOSITION, 0, 0));
    if (!winsys::SendMsg(sys, winsys::MM_QUERYITEM, id, winsys::MParam(item))) return 0;
    return sys;
}

// Merges a child into the main bar: a popup copied from its system menu at position 0, then the
// restore button at the right end. Nothing happens when the button is already there, so repeated
// calls do not add a second set. The button goes in last, and its presence stands for a finished
// merge.
void AddChildSysMenu(winsys::Hwnd mainFrame, winsys::Hwnd child) {
    winsys::Hwnd bar = GetFrameMenu(mainFrame);
    if (!bar || RestoreItemPresent(mainFrame)) return;
    winsys::MenuItem sysItem;
    if (!ChildSysMenuItem(child, &sysItem)) return;
    winsys::Hwnd popup = CreatePopupMenuWindow(0, 0);
    winsys::SetOwner(popup, mainFrame);
    // The child's system-menu entries without Size and Move; every id carries bit 0x4000.
    if (winsys::Hwnd childMenu = sysItem.submenu) {
        int32_t n = GetMenuItemCount(childMenu);
        for (int32_t i = 0; i < n; ++i) {
            uint16_t id = uint16_t(winsys::SendMsg(childMenu, winsys::MM_ITEMIDFROMPOSITION, i, 0));
            winsys::MenuItem it;
            // Separators share id 0, by which no item is found: what the query does not find
            // is a separator.
            if (!winsys::SendMsg(childMenu, winsys::MM_QUERYITEM, id, winsys::MParam(&it))) {
                it.style = winsys::MIS_SEPARATOR;
            }
            // A maximised child can be neither sized nor moved, so the copy leaves these two out.
            if (id == winsys::SC_SIZE || id == winsys::SC_MOVE) continue;
            char text[256];
            winsys::SendMsg(childMenu, winsys::MM_QUERYITEMTEXT, winsys::MakeParam(id, sizeof text),
                            winsys::MParam(text));
            // These states are set here, not copied, since the child's menu may still show those
            // from before it was maximised.
            if (id == winsys::SC_MAXIMIZE) it.attribute |= winsys::MIA_DISABLED;
            if (id == winsys::SC_MINIMIZE || id == winsys::SC_RESTORE)
                it.attribute &= ~winsys::MIA_DISABLED;
            // Close, 0x8004, becomes 0xC004, and Restore, 0x8008, becomes 0xC008, the same id as
            // the restore button.
            if (!(it.style & winsys::MIS_SEPARATOR)) it.id = uint16_t(id | kMdiChildCommand);
            it.position = winsys::MIT_END;
            winsys::InsertMenuItem(popup, it, text);
        }
    }
    // Keeps the look of the child's own item but points to the copied popup, so the child's menu
    // stays with the child. The cleared attribute keeps a highlight from being carried over.
    winsys::MenuItem first = sysItem;
    first.position = 0;
    first.submenu = popup;
    first.attribute = 0;
    {
        // Only this first insertion is kept from painting; the one for the button below runs under
        // the bar's normal procedure and lets the finished merge show.
        MenuPaintSuppressed quiet(bar);
        winsys::SendMsg(bar, winsys::MM_INSERTITEM, winsys::MParam(&first), winsys::MParam(""));
    }
    // The child's restore button goes to the right end of the bar.
    winsys::Hwnd minmax = winsys::WindowFromId(child, winsys::FID_MINMAX);
    winsys::MenuItem button;
    button.style = winsys::MIS_BITMAP | winsys::MIS_SYSCOMMAND;
    if (minmax) {
        // The query overwrites the whole item, so the separator style, id, position and attribute
        // are set after it. Without a min/max control the default style above remains.
        uint16_t id = uint16_t(winsys::SendMsg(minmax, winsys::MM_ITEMIDFROMPOSITION, 1, 0));
        winsys::SendMsg(minmax, winsys::MM_QUERYITEM, id, winsys::MParam(&button));
    }
    button.style |= winsys::MIS_BUTTONSEPARATOR;
    button.id = kMdiRestoreItemId;
    button.position = winsys::MIT_END;
    button.attribute = 0;
    winsys::SendMsg(bar, winsys::MM_INSERTITEM, winsys::MParam(&button), winsys::MParam(""));
}

// Undoes AddChildSysMenu. The test for the restore button is essential: the second deletion takes
// whatever stands at position 0, which without a merge would be one of the program's own menus.
void RemoveChildSysMenu(winsys::Hwnd mainFrame) {
    winsys::Hwnd bar = GetFrameMenu(mainFrame);
    if (!bar || !RestoreItemPresent(mainFrame)) return;
    {
        MenuPaintSuppressed quiet(bar);
        winsys::SendMsg(bar, winsys::MM_DELETEITEM, kMdiRestoreItemId, 0);
    }
    uint16_t first = uint16_t(winsys::SendMsg(bar, winsys::MM_ITEMIDFROMPOSITION, 0, 0));
    winsys::SendMsg(bar, winsys::MM_DELETEITEM, first, 0);
}

// Rewrites a position request that is still being adjusted, while ResizeMaximized issues a new
// one. The move and size flags are added because the request may have asked for neither.
void PlaceMaximized(winsys::Hwnd mdiClient, winsys::WindowPos* swp) {
    winsys::Rect r = MaximizedChildRect(mdiClient);
    swp->x = r.left;
    swp->y = r.bottom;
    swp->cx = r.Width();
    swp->cy = r.Height();
    swp->fl |= winsys::SWP_MOVE | winsys::SWP_SIZE;
}

void ResizeMaximized(winsys::Hwnd mdiClient, winsys::Hwnd child) {
    winsys::Rect r = MaximizedChildRect(mdiClient);
    winsys::SetWindowPos(child, 0, r.left, r.bottom, r.Width(), r.Height(),
                         winsys::SWP_MOVE | winsys::SWP_SIZE);
}

}  // namespace

// With a client of 800 by 600, metric 4 at 20 and metrics 32 and 33 at 4, the result runs from
// (-4, -4) to (804, 624). Exactly the title bar and borders fall outside, and the child's client
// covers the area.
winsys::Rect MaximizedChildRect(winsys::Hwnd mdiClient) {
    winsys::Rect c;
    winsys::QueryWindowRect(mdiClient, &c);
    int32_t m4 = QuerySystemMetric(4), m32 = QuerySystemMetric(32), m33 = QuerySystemMetric(33);
    return {-m32, -m33, c.right + m32, c.top + m4 + m33};
}

// Registers the class on first use with 16 bytes of window words, one 32-bit word for each of the
// four offsets in mdi.h. The result is 0 when the window cannot be created.
winsys::Hwnd CreateMdiClient(winsys::Hwnd mainClient, uint16_t firstWindowListId,
                             uint32_t bitmapId) {
    if (!FindWindowClass("mdiclient")) RegisterWindowClass("mdiclient", MdiClientProc, 16, 0x20000000);
    TopDownRect r;
    GetWindowSizeRect(mainClient, &r);
    winsys::Hwnd mdi =
        CreateStdWindow(kCreateWithParent, 0, "mdiclient", "", winsys::WS_VISIBLE, 0, 0, r.right,
                        r.bottom, mainClient, kMdiClientId, nullptr, nullptr);
    if (!mdi) return 0;
    SetWindowWord32(mdi, kMdiFirstIdWord, firstWindowListId);
    SetWindowWord32(mdi, kMdiWindowMenuWord, 0);
    SetWindowWord32(mdi, kMdiBitmapWord, bitmapId);
    SetWindowWord32(mdi, kMdiActiveWord, 0);
    if (winsys::Hwnd bar = GetFrameMenu(FrameOfClient(mainClient)))
        if (winsys::GetWindowProc(bar) != MdiMenuSubclassProc)
            Mdi().menu_bar_next = winsys::SubclassWindow(bar, MdiMenuSubclassProc);
    return mdi;
}

// Creates the frame hidden, subclasses it, sets its icon, and only then shows and activates it;
// the activation also enters it in the window list. With kSystemPlaced the passed y, cx and cy are
// ignored in favour of the cascade.
winsys::Hwnd CreateMdiChild(winsys::Hwnd mdiClient, uint32_t createFlags, uint32_t frameFlags,
                            const char* className, const char* title, int32_t x, int32_t y,
                            int32_t cx, int32_t cy, uint32_t style, uint32_t iconId,
                            const void* creationObject) {
    if (x == kSystemPlaced) {
        TopDownRect c;
        GetWindowSizeRect(mdiClient, &c);
        cx = c.right * 27 / 40;
        cy = c.bottom * 27 / 40;
        MdiState& mdi = Mdi();
        // In an 800 by 600 client a child is 540 by 405, so an x offset above 260 or a y offset
        // above 195 sends both back to 0.
        if (c.right < cx + mdi.cascade_x || c.bottom < cy + mdi.cascade_y)
            mdi.cascade_x = mdi.cascade_y = 0;
        x = mdi.cascade_x;
        y = mdi.cascade_y;
        mdi.cascade_x += QuerySystemMetric(30) + QuerySystemMetric(32);
        mdi.cascade_y += QuerySystemMetric(31) + QuerySystemMetric(33);
    }
    // The caller's bits under 0x1E00 are replaced here, so the choice of how to show the child
    // must read `createFlags`, not `flags`.
    uint32_t flags = (createFlags & ~uint32_t(0x1E00)) | 0x600;
    winsys::Hwnd child = CreateStdWindow(flags, frameFlags | 0x3B, className ? className : "",
                                         title ? title : "", style & ~winsys::WS_VISIBLE, x, y, cx,
                                         cy, mdiClient, kMdiUnlistedId, creationObject, nullptr);
    if (!child) return 0;
    winsys::WindowProc previous = winsys::SubclassWindow(child, MdiChildFrameSubclassProc);
    // Kept from the first child only; the later ones share the same frame procedure.
    if (!Mdi().child_frame_proc) Mdi().child_frame_proc = previous;
    if (iconId) SetFrameIcon(child, iconId);
    // Bit 0x1000 wins when 0x800 is given too.
    ShowWindowByCode(child, (createFlags & 0x1000) ? 3 : (createFlags & 0x800) ? 2 : 5);
    ActivateMdiChild(mdiClient, child, 1);
    return child;
}

winsys::MResult MdiChildFrameSubclassProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                          winsys::MParam mp2) {
    winsys::Hwnd mdi = MdiClientOf(hwnd);
    switch (msg) {
        case winsys::WM_ADJUSTWINDOWPOS: {
            auto* swp = reinterpret_cast<winsys::WindowPos*>(mp1);
            // Saved before the frame procedure runs, because that may rewrite the request in
            // place.
            const uint32_t asked = swp ? swp->fl : 0;
            winsys::MResult awp = ChildFrameProc(hwnd, msg, mp1, mp2);
            const bool stays_maximised =
                (winsys::GetWindowStyle(hwnd) & winsys::WS_MAXIMIZED) &&
                (asked & (winsys::SWP_MOVE | winsys::SWP_SIZE)) &&
                !(asked & (winsys::SWP_MINIMIZE | winsys::SWP_RESTORE));
            if (stays_maximised && swp) {
                // A frame keeps a maximised place against every move, but a maximised document
                // fills the document area whatever size that has now (the main window was
                // restored, maximised or sized): it takes the area's maximised rectangle.
                PlaceMaximized(mdi, swp);
            } else if (awp & winsys::AWP_MAXIMIZED) {
                // The frame is only now becoming maximised: the merge and the title follow, and
                // the place is corrected in the request itself, so no second move is needed.
                AddChildSysMenu(MainFrameOf(mdi), hwnd);
                if (swp) PlaceMaximized(mdi, swp);
                SetMainTitleSuffix(MainFrameOf(mdi), winsys::GetWindowText(hwnd).c_str());
            } else if ((awp & (winsys::AWP_MINIMIZED | winsys::AWP_RESTORED)) &&
                       !Mdi().in_state_change) {
                Mdi().in_state_change = true;
                SetMainTitleSuffix(MainFrameOf(mdi), nullptr);
                RemoveChildSysMenu(MainFrameOf(mdi));
                // Maximising is a look shared by the children: when one leaves it, the others that
                // still have it are restored too.
                for (winsys::Hwnd c = GetTopChildWindow(mdi); c;
                     c = winsys::QueryWindow(c, winsys::Relation::kNext))
                    if (c != hwnd && QueryWindowState(c) == 'M') SetWindowState(c, 'N');
                Mdi().in_state_change = false;
            }
            return awp;
        }
        case winsys::WM_ACTIVATE:
            // Replaces the frame's own handling, since ActivateMdiChild calls the frame procedure
            // for both the old and the new child. A deactivation does nothing there, so the child
            // stays the active one while the main window is in the background.
            ActivateMdiChild(mdi, hwnd, winsys::LowWord(mp1));
            return 0;
        default:
            return ChildFrameProc(hwnd, msg, mp1, mp2);
    }
}

// Hands activation from the child in the active word to `child`. Calling it for the child already
// active skips the messages but still refreshes the title, stacking, maximised size and list
// entry. A zero `activate` or a dead handle is ignored.
void ActivateMdiChild(winsys::Hwnd mdiClient, winsys::Hwnd child, int activate) {
    if (!activate || !winsys::IsWindow(child)) return;
    winsys::Hwnd previous = winsys::Hwnd(GetWindowWord32(mdiClient, kMdiActiveWord));
    if (previous && previous != child && winsys::IsWindow(previous)) {
        ChildFrameProc(previous, winsys::WM_ACTIVATE, 0, child);
        // With its three flags at 0 this neither adds nor removes the entry; it takes the check
        // mark away.
        UpdateWindowList(previous, 0, 0, 0);
    }
    if (previous != child) {
        // The child's own procedure (its client's) learns that it became the active child.
        const winsys::Hwnd client = winsys::WindowFromId(child, winsys::FID_CLIENT);
        winsys::SendMsg(client ? client : child, WM_MDI_CHILD_ACTIVATED, 0, client);
        ChildFrameProc(child, winsys::WM_ACTIVATE, 1, child);
    }
    // Written after the messages, so code that runs while they are handled still finds the
    // previous child in the word.
    SetWindowWord32(mdiClient, kMdiActiveWord, child);
    UpdateMainTitle(child);
    winsys::SetWindowPos(child, winsys::HWND_TOP, 0, 0, 0, 0, winsys::SWP_ZORDER);
    // Carries the maximised look over to the new child. One that is maximised already is only
    // refitted, since the client may have been resized while it was behind.
    if (ChildrenShownMaximised(mdiClient, child)) {
        if (QueryWindowState(child) == 'M')
            ResizeMaximized(mdiClient, child);
        else
            SetWindowState(child, 'M');
    }
    UpdateWindowList(child, 1, 0, 1);
}

// Clears the active word and the list entry while the window still exists, then takes the merged
// menu down only if no other child can take over the maximised look. The result is that of the
// window's destruction.
bool DestroyMdiChild(winsys::Hwnd mdiClient, winsys::Hwnd child) {
    if (winsys::Hwnd(GetWindowWord32(mdiClient, kMdiActiveWord)) == child)
        SetWindowWord32(mdiClient, kMdiActiveWord, 0);
    UpdateWindowList(child, 0, 1, 0);
    bool keep_maximised = false;
    if (QueryWindowState(child) == 'M') {
        // Another child with an id behind the top one keeps the maximised look.
        bool others = false;
        winsys::Hwnd top = GetTopChildWindow(mdiClient);
        // The search starts behind the front child, and children with id 0 do not count.
        for (winsys::Hwnd c = top ? winsys::QueryWindow(top, winsys::Relation::kNext) : 0; c;
             c = winsys::QueryWindow(c, winsys::Relation::kNext))
            if (c != child && winsys::GetWindowId(c)) others = true;
        if (!others) {
            RemoveChildSysMenu(MainFrameOf(mdiClient));
            SetMainTitleSuffix(MainFrameOf(mdiClient), nullptr);
        }
        // Without a menu bar no restore item keeps the look: the child that comes forward
        // takes it over from the closing one.
        keep_maximised = others && !GetFrameMenu(MainFrameOf(mdiClient));
    }
    const bool destroyed = winsys::DestroyWindow(child);
    if (keep_maximised) {
        // Destroying the child may already have activated another, which the word then names;
        // otherwise the front child is taken.
        winsys::Hwnd next = winsys::Hwnd(GetWindowWord32(mdiClient, kMdiActiveWord));
        if (!next || !winsys::IsWindow(next)) next = GetTopChildWindow(mdiClient);
        if (next && QueryWindowState(next) != 'M') SetWindowState(next, 'M');
    }
    return destroyed;
}

// Swaps the frame's menu bar. The old bar is hidden and moved to the desktop rather than
// destroyed, so it can be put back later. A null `menuBar` leaves the frame without one.
void SetFrameMenu(winsys::Hwnd frame, winsys::Hwnd menuBar) {
    winsys::Hwnd old = GetFrameMenu(frame);
    if (old && old != menuBar) {
        winsys::ShowWindow(old, false);
        winsys::SetOwner(old, winsys::kDesktop);
        winsys::SetParent(old, winsys::kDesktop);
    }
    if (menuBar) {
        winsys::SetOwner(menuBar, frame);
        winsys::SetParent(menuBar, frame);
        // The frame finds its menu by this id, so it must be set before the frame is updated
        // below.
        winsys::SetWindowId(menuBar, winsys::FID_MENU);
        winsys::SetWindowBits(menuBar, winsys::MS_ACTIONBAR, winsys::MS_ACTIONBAR);
        winsys::ShowWindow(menuBar, true);
        winsys::SetWindowPos(menuBar, winsys::HWND_TOP, 0, 0, 0, 0, winsys::SWP_ZORDER);
    }
    SendUpdateFrame(frame);
    if (menuBar) SubclassMenuBar(frame);
}

// The order matters: the bar must be in the frame and the Window submenu stored before the list is
// written, and a maximised active child is merged last, since a newly installed bar may not hold
// its items yet.
void SetMdiWindowMenu(winsys::Hwnd mdiClient, winsys::Hwnd menuBar, winsys::Hwnd windowMenu) {
    winsys::Hwnd mainFrame = MainFrameOf(mdiClient);
    if (menuBar && winsys::GetWindowProc(menuBar) != MdiMenuSubclassProc)
        Mdi().menu_bar_next = winsys::SubclassWindow(menuBar, MdiMenuSubclassProc);
    SetFrameMenu(mainFrame, menuBar);
    SetWindowWord32(mdiClient, kMdiWindowMenuWord, windowMenu);
    RelistWindowsInNewMenu(mdiClient);
    winsys::Hwnd active = winsys::Hwnd(GetWindowWord32(mdiClient, kMdiActiveWord));
    if (active && QueryWindowState(active) == 'M') AddChildSysMenu(mainFrame, active);
    SendUpdateFrame(mainFrame);
}

// A double click on the merged system menu closes the child, as it would on the child's own. It
// counts only while a merge is in place and the first item is highlighted, so double clicks on
// other menus close nothing.
winsys::MResult MdiMenuSubclassProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                    winsys::MParam mp2) {
    if (msg == winsys::WM_BUTTON1DBLCLK) {
        winsys::Hwnd frame = winsys::GetParent(hwnd);
        uint16_t first = uint16_t(winsys::SendMsg(hwnd, winsys::MM_ITEMIDFROMPOSITION, 0, 0));
        if (RestoreItemPresent(frame) &&
            winsys::SendMsg(hwnd, winsys::MM_QUERYITEMATTR, first, winsys::MIA_HILITED))
            winsys::PostMsg(frame, winsys::WM_SYSCOMMAND, winsys::SC_CLOSE | kMdiChildCommand, 0);
    }
    winsys::WindowProc next = Mdi().menu_bar_next ? Mdi().menu_bar_next : winsys::MenuProc;
    return next(hwnd, msg, mp1, mp2);
}

winsys::MResult NoPaintMenuProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                winsys::MParam mp2) {
    if (msg == winsys::WM_PAINT) return 0;
    winsys::WindowProc next = Mdi().no_paint_next ? Mdi().no_paint_next : winsys::MenuProc;
    return next(hwnd, msg, mp1, mp2);
}

winsys::MResult MdiClientProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                              winsys::MParam mp2) {
    switch (msg) {
        case winsys::WM_SIZE:
            // Only the front child is refitted; a maximised one behind it gets its new size when
            // ActivateMdiChild brings it forward.
            if (winsys::Hwnd top = GetTopChildWindow(hwnd); top && QueryWindowState(top) == 'M')
                ResizeMaximized(hwnd, top);
            return 0;
        case winsys::WM_PAINT: {
            winsys::Rect r;
            winsys::Hps hps = winsys::BeginPaint(hwnd, 0, &r);
            winsys::SetRgbMode(hps, true);
            winsys::FillRect(hps, r, winsys::SYSCLR_APPWORKSPACE);
            winsys::EndPaint(hps);
            return 0;
        }
        case winsys::WM_ERASEBACKGROUND:
            // WM_PAINT fills the whole update area, so erasing first would be wasted work.
            return 0;
        default:
            if (winsys::IsMouseMessage(msg)) return 0;
            return DefaultWindowProc(hwnd, msg, mp1, mp2);
    }
}

// Handles what the main client's own procedure leaves over: window list commands, and the main
// frame's activation passed on to the front child. Other messages go to the default procedure.
winsys::MResult MainClientMdiDefault(winsys::Hwnd mainClient, uint32_t msg, winsys::MParam mp1,
                                     winsys::MParam mp2) {
    winsys::Hwnd mdi = GetMdiClient(mainClient);
    if (mdi && msg == winsys::WM_COMMAND) {
        uint16_t id = winsys::LowWord(mp1);
        uint16_t first = uint16_t(GetWindowWord32(mdi, kMdiFirstIdWord));
        if (id >= first) {
            if (id == MoreWindowsId(mdi)) return 0;
            // The list gives a child its item's id as window id, so the command finds the child
            // directly: with a first id of 100, command 103 is the child of item 3. An id that no
            // child carries is still consumed.
            if (winsys::Hwnd child = winsys::WindowFromId(mdi, id)) {
                if (winsys::Hwnd client = winsys::WindowFromId(child, winsys::FID_CLIENT))
                    winsys::SetFocus(client);
                if (QueryWindowState(child) == 'I') SetWindowState(child, 'N');
                ActivateMdiChild(mdi, child, 1);
            }
            return 0;
        }
    }
    if (mdi && msg == WM_FRAME_ACTIVATE) {
        if (winsys::Hwnd top = GetTopChildWindow(mdi))
            ChildFrameProc(top, winsys::WM_ACTIVATE, mp1, mp2);
    }
    return DefaultWindowProc(mainClient, msg, mp1, mp2);
}

winsys::MResult MdiChildClientDefault(winsys::Hwnd childClient, uint32_t msg, winsys::MParam mp1,
                                      winsys::MParam mp2) {
    winsys::Hwnd frame = FrameOfClient(childClient);
    winsys::Hwnd mdi = MdiClientOf(frame);
    if (msg == winsys::WM_SYSCOMMAND && winsys::LowWord(mp1) == winsys::SC_CLOSE) {
        // Close becomes a WM_CLOSE to the client, so the document's own procedure decides what
        // closing means.
        winsys::SendMsg(childClient, winsys::WM_CLOSE, 0, 0);
        return 0;
    }
    if (msg == winsys::WM_SYSCOMMAND && winsys::LowWord(mp1) == winsys::SC_NEXTWINDOW) {
        // The window goes to the back; the one behind it becomes the active child (maximized
        // when the window was) and takes the keys.
        if (winsys::Hwnd next = winsys::QueryWindow(frame, winsys::Relation::kNext)) {
            winsys::SetWindowPos(frame, winsys::HWND_BOTTOM, 0, 0, 0, 0, winsys::SWP_ZORDER);
            if (mdi) ActivateMdiChild(mdi, next, 1);
            if (winsys::Hwnd c = winsys::WindowFromId(next, winsys::FID_CLIENT))
                winsys::SetFocus(c);
        }
        return 0;
    }
    if (msg == WM_FRAME_TITLE_SET) {
        const char* title = reinterpret_cast<const char*>(mp2);
        // The main window's title names the document in front: a maximized one behind it (its
        // file just saved, say) changes only its own title.
        const bool in_front = winsys::Hwnd(GetWindowWord32(mdi, kMdiActiveWord)) == frame;
        if (QueryWindowState(frame) == 'M' && in_front) SetMainTitleSuffix(MainFrameOf(mdi), title);
        uint16_t first = uint16_t(GetWindowWord32(mdi, kMdiFirstIdWord));
        winsys::Hwnd list = winsys::Hwnd(GetWindowWord32(mdi, kMdiWindowMenuWord));
        uint16_t id = winsys::GetWindowId(frame);
        // Only ids first + 1 to first + 9 have a numbered entry. With a first id of 100, a frame
        // with id 103 and the title "a.txt" gets the entry "~3 a.txt"; a null title leaves just
        // the number.
        if (list && id > first && id < first + 10) {
            std::string text = "~" + std::to_string(id - first) + " " + (title ? title : "");
            winsys::SendMsg(list, winsys::MM_SETITEMTEXT, id, winsys::MParam(text.c_str()));
        }
    }
    return DefaultWindowProc(childClient, msg, mp1, mp2);
}

// Replaces whatever follows the first " - ": "Editor - a.txt" becomes "Editor - b.txt" for
// "b.txt", and "Editor" for null. The main window's own name must therefore not contain " - ". An
// unchanged title is not set again.
void SetMainTitleSuffix(winsys::Hwnd mainFrame, const char* childTitle) {
    std::string text = winsys::GetWindowText(mainFrame).substr(0, kMaxTitle);
    size_t cut = text.find(" - ");
    if (cut != std::string::npos) text.resize(cut);
    if (childTitle) text += std::string(" - ") + childTitle;
    if (text != winsys::GetWindowText(mainFrame)) winsys::SetWindowText(mainFrame, text);
}

void UpdateMainTitle(winsys::Hwnd child) {
    winsys::Hwnd main = MainFrameOf(MdiClientOf(child));
    if (QueryWindowState(child) == 'M')
        SetMainTitleSuffix(main, winsys::GetWindowText(child).c_str());
    else
        SetMainTitleSuffix(main, nullptr);
}

uint16_t MoreWindowsId(winsys::Hwnd mdiClient) {
    return uint16_t(GetWindowWord32(mdiClient, kMdiFirstIdWord) + 10);
}

// Without the recorded procedures the next windows are subclassed afresh, and the cascade starts
// at the corner again.
void ResetMdiState() {
    const winsys::WindowProc no_paint_next = Mdi().no_paint_next;
    Mdi() = MdiState{};
    Mdi().no_paint_next = no_paint_next;  // a suppression guard on the stack still restores it
}

// Looks the client up by id at each call; 0 means that the main client has none.
winsys::Hwnd GetMdiClient(winsys::Hwnd mainClient) {
    return winsys::WindowFromId(mainClient, kMdiClientId);
}

}  // namespace desktop
