/*
 * Runs a main window whose document frames live inside an MDI client, and keeps the main menu bar
 * and title in step with them. Child frames run under a subclass procedure that catches position
 * changes and activation; both lead to shared helpers that add or remove the maximised child's
 * menu items and title suffix. The active child is held in a window word of the MDI client, while
 * saved procedures and cascade offsets sit in one shared state. The restore item in the menu bar
 * doubles as the record that children are shown maximised, so adding and removing it must stay
 * paired. Commands and messages that client procedures leave over end in the two default handlers,
 * which switch, close and retitle documents.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "pm/frontend/input/input_wrappers.h"
#include "pm/frontend/windows/frame_subclass.h"
#include "pm/frontend/windows/mdi.h"
#include "pm/frontend/windows/menus.h"
#include "pm/frontend/windows/window_classes.h"
#include "pm/frontend/windows/window_geometry.h"
#include "pm/frontend/windows/window_state.h"
#include "winsys/frame.h"
#include "winsys/input.h"
#include "winsys/menu.h"
#include "winsys/message_loop.h"
#include "winsys/pres_space.h"
#include "winsys/window.h"

namespace {

// The MDI windows' one state (ResetMdiState clears it for the next window system): the
// procedures behind the subclasses, the cascade offsets and whether a restore is being handled.
struct MdiState {
    // Taken from the first child created and then used for later ones too; while null,
    // ChildFrameProc falls back on pm::FrameProc.
    pm::WindowProc child_frame_proc = nullptr;  // behind every child frame's subclass
    // One slot for whichever bar was subclassed last; while null, the subclass passes messages to
    // pm::MenuProc.
    pm::WindowProc menu_bar_next = nullptr;     // behind the main menu bar's subclass
    // Under NoPaintMenuProc while a menu's painting is suppressed.
    pm::WindowProc no_paint_next = nullptr;
    // Where the next system-placed child goes, measured from the client's origin; both offsets
    // return to 0 together.
    int32_t cascade_x = 0;
    int32_t cascade_y = 0;
    // Set while siblings are being restored, so that their own position messages do not start the
    // same sweep again.
    bool in_state_change = false;
};

MdiState& Mdi() {
    static MdiState state;
    return state;
}


// Limits what is kept of the main window's present title before the suffix is replaced; the
// child's title is added after this cut.
constexpr size_t kMaxTitle = 400;

pm::Hwnd MdiClientOf(pm::Hwnd child) {
    return pm::GetParent(child);
}

// Two steps up: the MDI client's parent is the main client, and that one's parent is the main
// frame.
pm::Hwnd MainFrameOf(pm::Hwnd mdiClient) {
    return pm::GetParent(pm::GetParent(mdiClient));
}

// Calls the frame procedure behind the subclass directly. Activation sent this way changes the
// frame's look without coming back into ActivateMdiChild.
pm::MResult ChildFrameProc(pm::Hwnd frame, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    pm::WindowProc p = Mdi().child_frame_proc ? Mdi().child_frame_proc : pm::FrameProc;
    return p(frame, msg, mp1, mp2);
}

// Suppresses a menu's painting for the guard's life: the menu runs under NoPaintMenuProc and
// gets its own procedure back afterwards. Suppressions do not nest.
class MenuPaintSuppressed {
  public:
    explicit MenuPaintSuppressed(pm::Hwnd menu) : menu_(menu) {
        // The replaced procedure goes into a single shared slot, so a second guard would overwrite
        // what the first must put back.
        Mdi().no_paint_next = pm::SubclassWindow(menu, NoPaintMenuProc);
    }
    ~MenuPaintSuppressed() {
        // The menu may have been destroyed during the guard's life; the slot is cleared either
        // way.
        if (pm::IsWindow(menu_)) pm::SubclassWindow(menu_, Mdi().no_paint_next);
        Mdi().no_paint_next = nullptr;
    }
    MenuPaintSuppressed(const MenuPaintSuppressed&) = delete;
    MenuPaintSuppressed& operator=(const MenuPaintSuppressed&) = delete;

  private:
    pm::Hwnd menu_;
};

bool RestoreItemPresent(pm::Hwnd mainFrame) {
    pm::Hwnd bar = GetFrameMenu(mainFrame);
    // The position comes back in 16 bits: 0xFFFF read as int16_t is -1 and means absent, whereas
    // unsigned it would pass as a position.
    return bar && int16_t(pm::SendMsg(bar, pm::MM_ITEMPOSITIONFROMID, kMdiRestoreItemId, 0)) >= 0;
}

// Another child than `child` is maximised.
bool OtherChildMaximised(pm::Hwnd mdiClient, pm::Hwnd child) {
    for (pm::Hwnd c = GetTopChildWindow(mdiClient); c; c = pm::QueryWindow(c, pm::Relation::kNext))
        if (c != child && QueryWindowState(c) == 'M') return true;
    return false;
}

// Children are shown maximised: the restore item in the main menu bar says so. While the main
// window has no menu bar at all (the one shown went with its document and the next is not made
// yet) a maximised child says so itself.
bool ChildrenShownMaximised(pm::Hwnd mdiClient, pm::Hwnd child) {
    const pm::Hwnd mainFrame = MainFrameOf(mdiClient);
    if (GetFrameMenu(mainFrame)) return RestoreItemPresent(mainFrame);
    return OtherChildMaximised(mdiClient, child);
}

// Returns the child's system menu and fills `item` with its first entry, whose submenu holds the
// commands. Returns 0 when there is no such menu or the entry cannot be read.
pm::Hwnd ChildSysMenuItem(pm::Hwnd child, pm::MenuItem* item) {
    pm::Hwnd sys = pm::WindowFromId(child, pm::FID_SYSMENU);
    if (!sys) return 0;
    uint16_t id = uint16_t(pm::SendMsg(sys, pm::MM_ITEMIDFROMPOSITION, 0, 0));
    if (!pm::SendMsg(sys, pm::MM_QUERYITEM, id, pm::MParam(item))) return 0;
    return sys;
}

// Puts a copy of the child's system menu at the left end of the main bar and a restore button at
// the right end. A bar that already has the restore item is left alone, so repeated calls add one
// pair.
void AddChildSysMenu(pm::Hwnd mainFrame, pm::Hwnd child) {
    pm::Hwnd bar = GetFrameMenu(mainFrame);
    if (!bar || RestoreItemPresent(mainFrame)) return;
    pm::MenuItem sysItem;
    if (!ChildSysMenuItem(child, &sysItem)) return;
    pm::Hwnd popup = CreatePopupMenuWindow(0, 0);
    pm::SetOwner(popup, mainFrame);
    // The child's system-menu entries without Size and Move; every id carries bit 0x4000.
    if (pm::Hwnd childMenu = sysItem.submenu) {
        int32_t n = GetMenuItemCount(childMenu);
        for (int32_t i = 0; i < n; ++i) {
            uint16_t id = uint16_t(pm::SendMsg(childMenu, pm::MM_ITEMIDFROMPOSITION, i, 0));
            pm::MenuItem it;
            // Separators share id 0, by which no item is found: what the query does not find
            // is a separator.
            if (!pm::SendMsg(childMenu, pm::MM_QUERYITEM, id, pm::MParam(&it))) {
                it.style = pm::MIS_SEPARATOR;
            }
            if (id == pm::SC_SIZE || id == pm::SC_MOVE) continue;
            char text[256];
            pm::SendMsg(childMenu, pm::MM_QUERYITEMTEXT, pm::MakeParam(id, sizeof text),
                        pm::MParam(text));
            // These states are set for a maximised child whatever its own menu holds: Maximize is
            // off, Minimize and Restore are on.
            if (id == pm::SC_MAXIMIZE) it.attribute |= pm::MIA_DISABLED;
            if (id == pm::SC_MINIMIZE || id == pm::SC_RESTORE) it.attribute &= ~pm::MIA_DISABLED;
            // The added bit tells a child's command from the main frame's own: 0x8004 becomes
            // 0xC004. Separators get no command id.
            if (!(it.style & pm::MIS_SEPARATOR)) it.id = uint16_t(id | kMdiChildCommand);
            it.position = pm::MIT_END;
            pm::InsertMenuItem(popup, it, text);
        }
    }
    // The copied entry keeps its look but opens the new popup, so the child's own submenu stays
    // with the child.
    pm::MenuItem first = sysItem;
    first.position = 0;
    first.submenu = popup;
    first.attribute = 0;
    {
        // The guard covers this first insert alone; WM_PAINT reaches the bar's own procedure again
        // before the button is added.
        MenuPaintSuppressed quiet(bar);
        pm::SendMsg(bar, pm::MM_INSERTITEM, pm::MParam(&first), pm::MParam(""));
    }
    // The child's restore button goes to the right end of the bar.
    pm::Hwnd minmax = pm::WindowFromId(child, pm::FID_MINMAX);
    pm::MenuItem button;
    // This style serves when the child has no min/max control; otherwise the query below replaces
    // it with the real button's data.
    button.style = pm::MIS_BITMAP | pm::MIS_SYSCOMMAND;
    if (minmax) {
        uint16_t id = uint16_t(pm::SendMsg(minmax, pm::MM_ITEMIDFROMPOSITION, 1, 0));
        pm::SendMsg(minmax, pm::MM_QUERYITEM, id, pm::MParam(&button));
    }
    button.style |= pm::MIS_BUTTONSEPARATOR;
    // This id is what RestoreItemPresent looks for, so from this insert on the bar counts as
    // showing a maximised child.
    button.id = kMdiRestoreItemId;
    button.position = pm::MIT_END;
    button.attribute = 0;
    pm::SendMsg(bar, pm::MM_INSERTITEM, pm::MParam(&button), pm::MParam(""));
}

void RemoveChildSysMenu(pm::Hwnd mainFrame) {
    pm::Hwnd bar = GetFrameMenu(mainFrame);
    // Without this test a bar that never got the two items would lose its own first menu below.
    if (!bar || !RestoreItemPresent(mainFrame)) return;
    {
        MenuPaintSuppressed quiet(bar);
        pm::SendMsg(bar, pm::MM_DELETEITEM, kMdiRestoreItemId, 0);
    }
    // With the restore item gone, the system menu is still at position 0, where AddChildSysMenu
    // put it, so it is found by place and deleted by id.
    uint16_t first = uint16_t(pm::SendMsg(bar, pm::MM_ITEMIDFROMPOSITION, 0, 0));
    pm::SendMsg(bar, pm::MM_DELETEITEM, first, 0);
}

// Rewrites a position change already under way, unlike ResizeMaximized, which starts a new one.
// The move and size flags are added because the new numbers would otherwise be ignored.
void PlaceMaximized(pm::Hwnd mdiClient, pm::WindowPos* swp) {
    pm::Rect r = MaximizedChildRect(mdiClient);
    swp->x = r.left;
    swp->y = r.bottom;
    swp->cx = r.Width();
    swp->cy = r.Height();
    swp->fl |= pm::SWP_MOVE | pm::SWP_SIZE;
}

void ResizeMaximized(pm::Hwnd mdiClient, pm::Hwnd child) {
    pm::Rect r = MaximizedChildRect(mdiClient);
    pm::SetWindowPos(child, 0, r.left, r.bottom, r.Width(), r.Height(), pm::SWP_MOVE | pm::SWP_SIZE);
}

}  // namespace

// The rectangle reaches past the client on all four sides, so the frame's edges fall outside the
// visible area. With a client of 800 by 600, m4 = 20 and m32 = m33 = 4, it runs from (-4, -4) to
// (804, 624), which is 808 wide and 628 high.
pm::Rect MaximizedChildRect(pm::Hwnd mdiClient) {
    pm::Rect c;
    pm::QueryWindowRect(mdiClient, &c);
    int32_t m4 = QuerySystemMetric(4), m32 = QuerySystemMetric(32), m33 = QuerySystemMetric(33);
    return {-m32, -m33, c.right + m32, c.top + m4 + m33};
}

pm::Hwnd CreateMdiClient(pm::Hwnd mainClient, uint16_t firstWindowListId, uint32_t bitmapId) {
    if (!FindWindowClass("mdiclient")) RegisterWindowClass("mdiclient", MdiClientProc, 16, 0x20000000);
    TopDownRect r;
    GetWindowSizeRect(mainClient, &r);
    pm::Hwnd mdi = CreateStdWindow(kCreateWithParent, 0, "mdiclient", "", pm::WS_VISIBLE, 0, 0,
                                   r.right, r.bottom, mainClient, kMdiClientId, nullptr, nullptr);
    if (!mdi) return 0;
    SetWindowWord32(mdi, kMdiFirstIdWord, firstWindowListId);
    SetWindowWord32(mdi, kMdiWindowMenuWord, 0);
    SetWindowWord32(mdi, kMdiBitmapWord, bitmapId);
    SetWindowWord32(mdi, kMdiActiveWord, 0);
    // A bar already under the subclass is skipped: subclassing it again would save
    // MdiMenuSubclassProc as its own next procedure, and each message would call it without end.
    if (pm::Hwnd bar = GetFrameMenu(FrameOfClient(mainClient)))
        if (pm::GetWindowProc(bar) != MdiMenuSubclassProc)
            Mdi().menu_bar_next = pm::SubclassWindow(bar, MdiMenuSubclassProc);
    return mdi;
}

pm::Hwnd CreateMdiChild(pm::Hwnd mdiClient, uint32_t createFlags, uint32_t frameFlags,
                        const char* className, const char* title, int32_t x, int32_t y, int32_t cx,
                        int32_t cy, uint32_t style, uint32_t iconId, const void* creationObject) {
    // Testing x is enough: for a system-placed child the y, cx and cy passed in are replaced as
    // well.
    if (x == kSystemPlaced) {
        TopDownRect c;
        GetWindowSizeRect(mdiClient, &c);
        // In a client of 800 by 600 the child becomes 540 by 405. The cascade then starts again at
        // 0, 0 once the x offset exceeds 260 or the y offset exceeds 195, so a placed child does
        // not stick out.
        cx = c.right * 27 / 40;
        cy = c.bottom * 27 / 40;
        MdiState& mdi = Mdi();
        if (c.right < cx + mdi.cascade_x || c.bottom < cy + mdi.cascade_y)
            mdi.cascade_x = mdi.cascade_y = 0;
        x = mdi.cascade_x;
        y = mdi.cascade_y;
        mdi.cascade_x += QuerySystemMetric(30) + QuerySystemMetric(32);
        mdi.cascade_y += QuerySystemMetric(31) + QuerySystemMetric(33);
    }
    // The bits under 0x1E00 are replaced before creation; what the caller asked for there still
    // counts below, where createFlags picks the show code.
    uint32_t flags = (createFlags & ~uint32_t(0x1E00)) | 0x600;
    // The frame is created hidden so that the subclass is in place before it is shown; a child
    // that starts maximised then has its position message handled here.
    pm::Hwnd child = CreateStdWindow(flags, frameFlags | 0x3B, className ? className : "",
                                     title ? title : "", style & ~pm::WS_VISIBLE, x, y, cx, cy,
                                     mdiClient, kMdiUnlistedId, creationObject, nullptr);
    if (!child) return 0;
    pm::WindowProc previous = pm::SubclassWindow(child, MdiChildFrameSubclassProc);
    if (!Mdi().child_frame_proc) Mdi().child_frame_proc = previous;
    if (iconId) SetFrameIcon(child, iconId);
    // When both bits are set, 0x1000 wins over 0x800.
    ShowWindowByCode(child, (createFlags & 0x1000) ? 3 : (createFlags & 0x800) ? 2 : 5);
    ActivateMdiChild(mdiClient, child, 1);
    return child;
}

// Lets the frame's own procedure decide a position change first, then adjusts the main window to
// the result. Activation is taken over completely, and everything else passes through.
pm::MResult MdiChildFrameSubclassProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    pm::Hwnd mdi = MdiClientOf(hwnd);
    switch (msg) {
        case pm::WM_ADJUSTWINDOWPOS: {
            auto* swp = reinterpret_cast<pm::WindowPos*>(mp1);
            // Saved before the call because the frame's procedure may rewrite the flags in the
            // same structure.
            const uint32_t asked = swp ? swp->fl : 0;
            pm::MResult awp = ChildFrameProc(hwnd, msg, mp1, mp2);
            // True for a plain move or size of a frame that is still maximised; a request to
            // minimise or restore must go on to the branches below.
            const bool stays_maximised =
                (pm::GetWindowStyle(hwnd) & pm::WS_MAXIMIZED) &&
                (asked & (pm::SWP_MOVE | pm::SWP_SIZE)) &&
                !(asked & (pm::SWP_MINIMIZE | pm::SWP_RESTORE));
            if (stays_maximised && swp) {
                // A frame keeps a maximised place against every move, but a maximised document
                // fills the document area whatever size that has now (the main window was
                // restored, maximised or sized): it takes the area's maximised rectangle.
                PlaceMaximized(mdi, swp);
            } else if (awp & pm::AWP_MAXIMIZED) {
                AddChildSysMenu(MainFrameOf(mdi), hwnd);
                if (swp) PlaceMaximized(mdi, swp);
                SetMainTitleSuffix(MainFrameOf(mdi), pm::GetWindowText(hwnd).c_str());
            } else if ((awp & (pm::AWP_MINIMIZED | pm::AWP_RESTORED)) && !Mdi().in_state_change) {
                // Leaving the maximised state applies to the siblings too. With A, B and C
                // maximised, restoring A restores B and C; their messages come back here, find the
                // flag set and stop.
                Mdi().in_state_change = true;
                SetMainTitleSuffix(MainFrameOf(mdi), nullptr);
                RemoveChildSysMenu(MainFrameOf(mdi));
                for (pm::Hwnd c = GetTopChildWindow(mdi); c; c = pm::QueryWindow(c, pm::Relation::kNext))
                    if (c != hwnd && QueryWindowState(c) == 'M') SetWindowState(c, 'N');
                Mdi().in_state_change = false;
            }
            return awp;
        }
        // The frame's procedure is not called here, since ActivateMdiChild does that when the
        // active child changes. A deactivation has a zero low word and does nothing: the old child
        // is switched off when another takes over.
        case pm::WM_ACTIVATE:
            ActivateMdiChild(mdi, hwnd, pm::LowWord(mp1));
            return 0;
        default:
            return ChildFrameProc(hwnd, msg, mp1, mp2);
    }
}

// Makes `child` the active one: the previous frame is deactivated, the new client told, the active
// word written, and the title, stacking order and maximised look brought up to date. Calling it
// for the child already active skips the notifications but still raises it.
void ActivateMdiChild(pm::Hwnd mdiClient, pm::Hwnd child, int activate) {
    if (!activate || !pm::IsWindow(child)) return;
    pm::Hwnd previous = pm::Hwnd(GetWindowWord32(mdiClient, kMdiActiveWord));
    if (previous && previous != child && pm::IsWindow(previous)) {
        ChildFrameProc(previous, pm::WM_ACTIVATE, 0, child);
        UpdateWindowList(previous, 0, 0, 0);
    }
    if (previous != child) {
        // The child's own procedure (its client's) learns that it became the active child.
        const pm::Hwnd client = pm::WindowFromId(child, pm::FID_CLIENT);
        // Sent while the active word still names the previous child. A child without a client gets
        // the message itself, with 0 as the second parameter.
        pm::SendMsg(client ? client : child, WM_MDI_CHILD_ACTIVATED, 0, client);
        ChildFrameProc(child, pm::WM_ACTIVATE, 1, child);
    }
    SetWindowWord32(mdiClient, kMdiActiveWord, child);
    UpdateMainTitle(child);
    pm::SetWindowPos(child, pm::HWND_TOP, 0, 0, 0, 0, pm::SWP_ZORDER);
    // The maximised look passes from child to child. One already maximised is still resized,
    // because WM_SIZE fits just the top child and this one may have been behind when the client
    // changed.
    if (ChildrenShownMaximised(mdiClient, child)) {
        if (QueryWindowState(child) == 'M')
            ResizeMaximized(mdiClient, child);
        else
            SetWindowState(child, 'M');
    }
    UpdateWindowList(child, 1, 0, 1);
}

// Removes the child from the active word and the window list before destroying it, so neither
// refers to a dead window. Returns what DestroyWindow reports.
bool DestroyMdiChild(pm::Hwnd mdiClient, pm::Hwnd child) {
    if (pm::Hwnd(GetWindowWord32(mdiClient, kMdiActiveWord)) == child)
        SetWindowWord32(mdiClient, kMdiActiveWord, 0);
    UpdateWindowList(child, 0, 1, 0);
    bool keep_maximised = false;
    if (QueryWindowState(child) == 'M') {
        // Another child with an id behind the top one keeps the maximised look.
        bool others = false;
        pm::Hwnd top = GetTopChildWindow(mdiClient);
        for (pm::Hwnd c = top ? pm::QueryWindow(top, pm::Relation::kNext) : 0; c;
             c = pm::QueryWindow(c, pm::Relation::kNext))
            if (c != child && pm::GetWindowId(c)) others = true;
        if (!others) {
            RemoveChildSysMenu(MainFrameOf(mdiClient));
            SetMainTitleSuffix(MainFrameOf(mdiClient), nullptr);
        }
        // Without a menu bar no restore item keeps the look: the child that comes forward
        // takes it over from the closing one.
        keep_maximised = others && !GetFrameMenu(MainFrameOf(mdiClient));
    }
    const bool destroyed = pm::DestroyWindow(child);
    if (keep_maximised) {
        // Read after the destruction, which may have activated another child and stored it here;
        // if not, the top child takes over.
        pm::Hwnd next = pm::Hwnd(GetWindowWord32(mdiClient, kMdiActiveWord));
        if (!next || !pm::IsWindow(next)) next = GetTopChildWindow(mdiClient);
        if (next && QueryWindowState(next) != 'M') SetWindowState(next, 'M');
    }
    return destroyed;
}

// Swaps the frame's menu bar. The old bar is hidden and moved to the desktop, not destroyed, so it
// can be set again later; a null `menuBar` leaves the frame without one.
void SetFrameMenu(pm::Hwnd frame, pm::Hwnd menuBar) {
    pm::Hwnd old = GetFrameMenu(frame);
    // The old bar leaves the frame before the new one gets FID_MENU, so the frame does not have
    // two children with that id.
    if (old && old != menuBar) {
        pm::ShowWindow(old, false);
        pm::SetOwner(old, pm::kDesktop);
        pm::SetParent(old, pm::kDesktop);
    }
    if (menuBar) {
        pm::SetOwner(menuBar, frame);
        pm::SetParent(menuBar, frame);
        pm::SetWindowId(menuBar, pm::FID_MENU);
        pm::SetWindowBits(menuBar, pm::MS_ACTIONBAR, pm::MS_ACTIONBAR);
        pm::ShowWindow(menuBar, true);
        pm::SetWindowPos(menuBar, pm::HWND_TOP, 0, 0, 0, 0, pm::SWP_ZORDER);
    }
    SendUpdateFrame(frame);
    if (menuBar) SubclassMenuBar(frame);
}

// Installs a document type's menu bar and its window list. The new menu is stored in the window
// word before the windows are relisted, and title changes later find it there.
void SetMdiWindowMenu(pm::Hwnd mdiClient, pm::Hwnd menuBar, pm::Hwnd windowMenu) {
    pm::Hwnd mainFrame = MainFrameOf(mdiClient);
    if (menuBar && pm::GetWindowProc(menuBar) != MdiMenuSubclassProc)
        Mdi().menu_bar_next = pm::SubclassWindow(menuBar, MdiMenuSubclassProc);
    SetFrameMenu(mainFrame, menuBar);
    SetWindowWord32(mdiClient, kMdiWindowMenuWord, windowMenu);
    RelistWindowsInNewMenu(mdiClient);
    pm::Hwnd active = pm::Hwnd(GetWindowWord32(mdiClient, kMdiActiveWord));
    // A maximised child's items went away with the old bar and must be added to the new one; the
    // frame is then laid out again with them.
    if (active && QueryWindowState(active) == 'M') AddChildSysMenu(mainFrame, active);
    SendUpdateFrame(mainFrame);
}

pm::MResult MdiMenuSubclassProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    if (msg == pm::WM_BUTTON1DBLCLK) {
        pm::Hwnd frame = pm::GetParent(hwnd);
        uint16_t first = uint16_t(pm::SendMsg(hwnd, pm::MM_ITEMIDFROMPOSITION, 0, 0));
        // Without the restore item the first entry is the bar's own menu, and a double click there
        // must not close anything. The highlight shows that this entry was the one hit.
        if (RestoreItemPresent(frame) && pm::SendMsg(hwnd, pm::MM_QUERYITEMATTR, first, pm::MIA_HILITED))
            pm::PostMsg(frame, pm::WM_SYSCOMMAND, pm::SC_CLOSE | kMdiChildCommand, 0);
    }
    pm::WindowProc next = Mdi().menu_bar_next ? Mdi().menu_bar_next : pm::MenuProc;
    return next(hwnd, msg, mp1, mp2);
}

pm::MResult NoPaintMenuProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    // Nothing is validated here, so the area stays due for painting and is drawn once the guard
    // has restored the menu's procedure.
    if (msg == pm::WM_PAINT) return 0;
    pm::WindowProc next = Mdi().no_paint_next ? Mdi().no_paint_next : pm::MenuProc;
    return next(hwnd, msg, mp1, mp2);
}

pm::MResult MdiClientProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    switch (msg) {
        case pm::WM_SIZE:
            // Children behind the top one keep their old size until ActivateMdiChild brings them
            // forward.
            if (pm::Hwnd top = GetTopChildWindow(hwnd); top && QueryWindowState(top) == 'M')
                ResizeMaximized(hwnd, top);
            return 0;
        case pm::WM_PAINT: {
            pm::Rect r;
            pm::Hps hps = pm::BeginPaint(hwnd, 0, &r);
            pm::SetRgbMode(hps, true);
            pm::FillRect(hps, r, pm::SYSCLR_APPWORKSPACE);
            pm::EndPaint(hps);
            return 0;
        }
        // WM_PAINT fills the whole update rectangle itself, so no separate erasing is needed.
        case pm::WM_ERASEBACKGROUND:
            return 0;
        default:
            // Mouse input on the bare background ends here and does not reach the default
            // handling.
            if (pm::IsMouseMessage(msg)) return 0;
            return DefaultWindowProc(hwnd, msg, mp1, mp2);
    }
}

// Handles what the main client's procedure leaves over. Command ids from the first list id upward
// belong to the window list and are used up here, even when no child has that id.
pm::MResult MainClientMdiDefault(pm::Hwnd mainClient, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    pm::Hwnd mdi = GetMdiClient(mainClient);
    if (mdi && msg == pm::WM_COMMAND) {
        uint16_t id = pm::LowWord(mp1);
        uint16_t first = uint16_t(GetWindowWord32(mdi, kMdiFirstIdWord));
        if (id >= first) {
            if (id == MoreWindowsId(mdi)) return 0;
            // A listed child's window id is also its menu command id, so the command finds the
            // window directly.
            if (pm::Hwnd child = pm::WindowFromId(mdi, id)) {
                if (pm::Hwnd client = pm::WindowFromId(child, pm::FID_CLIENT)) pm::SetFocus(client);
                // A minimised child is opened first; ActivateMdiChild may then maximise it if the
                // others are shown that way.
                if (QueryWindowState(child) == 'I') SetWindowState(child, 'N');
                ActivateMdiChild(mdi, child, 1);
            }
            return 0;
        }
    }
    if (mdi && msg == WM_FRAME_ACTIVATE) {
        // The front document's frame follows the main window's activation. Going through
        // ChildFrameProc leaves the active word and the stacking order as they are.
        if (pm::Hwnd top = GetTopChildWindow(mdi)) ChildFrameProc(top, pm::WM_ACTIVATE, mp1, mp2);
    }
    return DefaultWindowProc(mainClient, msg, mp1, mp2);
}

pm::MResult MdiChildClientDefault(pm::Hwnd childClient, uint32_t msg, pm::MParam mp1,
                                  pm::MParam mp2) {
    pm::Hwnd frame = FrameOfClient(childClient);
    pm::Hwnd mdi = MdiClientOf(frame);
    if (msg == pm::WM_SYSCOMMAND && pm::LowWord(mp1) == pm::SC_CLOSE) {
        // Closing is passed to the client as WM_CLOSE, so the document's own procedure gets to
        // handle it.
        pm::SendMsg(childClient, pm::WM_CLOSE, 0, 0);
        return 0;
    }
    if (msg == pm::WM_SYSCOMMAND && pm::LowWord(mp1) == pm::SC_NEXTWINDOW) {
        // The window goes to the back; the one behind it becomes the active child (maximized
        // when the window was) and takes the keys.
        if (pm::Hwnd next = pm::QueryWindow(frame, pm::Relation::kNext)) {
            pm::SetWindowPos(frame, pm::HWND_BOTTOM, 0, 0, 0, 0, pm::SWP_ZORDER);
            if (mdi) ActivateMdiChild(mdi, next, 1);
            if (pm::Hwnd c = pm::WindowFromId(next, pm::FID_CLIENT)) pm::SetFocus(c);
        }
        return 0;
    }
    if (msg == WM_FRAME_TITLE_SET) {
        const char* title = reinterpret_cast<const char*>(mp2);
        // The main window's title names the document in front: a maximized one behind it (its
        // file just saved, say) changes only its own title.
        const bool in_front = pm::Hwnd(GetWindowWord32(mdi, kMdiActiveWord)) == frame;
        if (QueryWindowState(frame) == 'M' && in_front) SetMainTitleSuffix(MainFrameOf(mdi), title);
        uint16_t first = uint16_t(GetWindowWord32(mdi, kMdiFirstIdWord));
        pm::Hwnd list = pm::Hwnd(GetWindowWord32(mdi, kMdiWindowMenuWord));
        uint16_t id = pm::GetWindowId(frame);
        // The nine numbered entries use first + 1 to first + 9. With first = 100, id 103 gives "~3
        // " and the title, while 110 is the id from MoreWindowsId and is left alone.
        if (list && id > first && id < first + 10) {
            std::string text = "~" + std::to_string(id - first) + " " + (title ? title : "");
            pm::SendMsg(list, pm::MM_SETITEMTEXT, id, pm::MParam(text.c_str()));
        }
    }
    return DefaultWindowProc(childClient, msg, mp1, mp2);
}

// Replaces whatever follows the first " - " in the main title: "Editor - a.txt" with "b.txt"
// becomes "Editor - b.txt", and with null just "Editor". Cutting at the first separator lets a
// child's title contain " - " itself, but the main window's own name must not.
void SetMainTitleSuffix(pm::Hwnd mainFrame, const char* childTitle) {
    std::string text = pm::GetWindowText(mainFrame).substr(0, kMaxTitle);
    size_t cut = text.find(" - ");
    if (cut != std::string::npos) text.resize(cut);
    if (childTitle) text += std::string(" - ") + childTitle;
    // An unchanged title is not set again, which spares a needless update.
    if (text != pm::GetWindowText(mainFrame)) pm::SetWindowText(mainFrame, text);
}

// Only a maximised child is named in the main title; for any other state the suffix is removed.
void UpdateMainTitle(pm::Hwnd child) {
    pm::Hwnd main = MainFrameOf(MdiClientOf(child));
    if (QueryWindowState(child) == 'M')
        SetMainTitleSuffix(main, pm::GetWindowText(child).c_str());
    else
        SetMainTitleSuffix(main, nullptr);
}

// The id right after the nine numbered windows, for example 110 when the first id is 100.
uint16_t MoreWindowsId(pm::Hwnd mdiClient) {
    return uint16_t(GetWindowWord32(mdiClient, kMdiFirstIdWord) + 10);
}

// Clears the saved procedures, so the fallbacks apply until new windows are subclassed, and starts
// the cascade at the origin again.
void ResetMdiState() {
    const pm::WindowProc no_paint_next = Mdi().no_paint_next;
    Mdi() = MdiState{};
    Mdi().no_paint_next = no_paint_next;  // a suppression guard on the stack still restores it
}

// Gives 0 when the main client has no MDI client, which MainClientMdiDefault takes as a sign to
// use the plain default handling.
pm::Hwnd GetMdiClient(pm::Hwnd mainClient) {
    return pm::WindowFromId(mainClient, kMdiClientId);
}
