// The "Application" frame, the main MDI frame and its client, the MDI client's hook and the
// rubber band that opens a new editor window.
#include "pm/frontend/windows/main_frame.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/dir_paths.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/settings/default_options.h"
#include "engine/editing/window_record.h"
#include "engine/editing/windows/mdi_windows.h"
#include "pm/frontend/host_windows.h"
#include "pm/frontend/input/drop_files.h"
#include "pm/frontend/input/input_wrappers.h"
#include "pm/frontend/single_instance.h"
#include "pm/frontend/status/status_line.h"
#include "pm/frontend/windows/colors.h"
#include "pm/frontend/windows/mdi.h"
#include "pm/frontend/windows/menus.h"
#include "pm/frontend/windows/paint_context.h"
#include "pm/frontend/windows/screen_metrics.h"
#include "pm/frontend/windows/window_classes.h"
#include "pm/frontend/windows/window_geometry.h"
#include "pm/frontend/windows/window_state.h"
#include "pm/frontend/windows/window_timer.h"
#include "winsys/frame.h"
#include "winsys/input.h"
#include "winsys/message_loop.h"
#include "winsys/window.h"

namespace {

// OnMainCommand leaves the window order alone when a switch starts from or ends at this window id.
constexpr int32_t kFirstEditWindowId = 5;
constexpr int32_t kWindowRingOption = 39;
constexpr uint16_t kSysMenuRemovedItem = 0x802A;
// Drawing with this mix a second time restores the pixels beneath, which is how DragNewWindowRect
// erases its band.
constexpr uint32_t kXorRop = 7;
constexpr uint32_t kRubberBandColor = 0xCCCCCC;
constexpr uint32_t kSystemPlacedX = 0x7FFFFFFF;

// Before the program installs its host the frame runs no macro and has no window to act in.
class NeutralFrameHost final : public MainFrameHost {
  public:
    void RequestExit() override {}
    int32_t ExecuteInWindow(int32_t window_id, std::string_view line) override { return 0; }
    void RaiseActivateApp(bool has_argument, int32_t argument) override {}
    bool MacroRunning() override { return false; }
    bool MouseCaptured() override { return false; }
    bool MessageBoxOpen() override { return false; }
    bool Terminating() override { return false; }
    pm::Hwnd ModalFormClient() override { return 0; }
    void RunMenuItem(uint16_t id) override {}
    void MoreWindows() override {}
    int32_t CurrentWindowId() override { return 0; }
    void InitMenu() override {}
    void MenuSelect(pm::MParam mp1, pm::MParam mp2) override {}
    void FilesDropped(pm::MParam mp1, pm::MParam mp2) override {}
    // 0 means not handled, so MdiClientHookProc goes on to the previous procedure.
    pm::MResult HookedClientMessage(pm::Hwnd window, uint32_t msg, pm::MParam mp1,
                                    pm::MParam mp2) override {
        return 0;
    }
    int32_t BufferIdOfFrame(pm::Hwnd child_frame) override { return 0; }
    bool HasFramelessEditor() override { return false; }
};

// The host is looked up on each call, so a newly set one takes effect at once, and callers need no
// null test.
MainFrameHost& FrameHost() {
    static NeutralFrameHost neutral;
    return MainFrame().host ? *MainFrame().host : neutral;
}

// The null case matters while a window is being set up, when messages can arrive before its
// previous procedure has been stored.
pm::MResult CallPrevious(pm::WindowProc proc, pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1,
                         pm::MParam mp2) {
    return proc ? proc(hwnd, msg, mp1, mp2) : pm::DefWindowProc(hwnd, msg, mp1, mp2);
}

bool HasMdiChild() {
    return ActiveEditorFrame() != 0;
}

bool CommandLineUsable() {
    const pm::Hwnd command_line = StatusLine().command_line;
    return command_line && pm::IsWindowEnabled(command_line);
}

// The focus goes to the status line (typing there opens the command line) when there is no
// editor window or the command line had the focus when the program lost it.
bool FocusStatusLineIfDue() {
    MainFrameState& m = MainFrame();
    const bool editor = HasMdiChild() || FrameHost().HasFramelessEditor();
    if (!CommandLineUsable() || (editor && !m.command_line_had_focus)) return false;
    // The flag is used up here: the command line gets the focus back once, and later activations
    // go to the editor again.
    m.command_line_had_focus = false;
    FocusStatusLine();
    return true;
}

pm::Hwnd ActiveEditorClientWindow() {
    const pm::Hwnd frame = ActiveEditorFrame();
    return frame ? pm::WindowFromId(frame, pm::FID_CLIENT) : 0;
}

// The focus poll: whether a window of this process has the focus now.
void PollFocus() {
    MainFrameState& m = MainFrame();
    const pm::Hwnd focus = pm::QueryFocus();
    const bool ours = focus != 0;
    // Where the user worked while the program was active: the command line gets the focus
    // back when the program returns.
    if (ours && m.program_active)
        m.remembered_command_line_focus = focus == StatusLine().command_line && focus != 0;
    if (ours && !m.program_active) {
        // The state is switched before the tests below, so a gain that falls under an open message
        // box is noted but not raised later. The raising_gain flag stops a poll that runs inside
        // the call from raising the same event again.
        m.program_active = true;
        if (FrameHost().MessageBoxOpen() || FrameHost().Terminating() || m.raising_gain) return;
        m.raising_gain = true;
        ++m.activation_nesting;
        FrameHost().RaiseActivateApp(false, 0);
        --m.activation_nesting;
        m.raising_gain = false;
    } else if (!ours && m.program_active) {
        // By the time a loss is noticed the focus is already gone, so the value remembered at an
        // earlier poll is used. FocusStatusLineIfDue reads it when the program returns.
        m.command_line_had_focus = m.remembered_command_line_focus;
        m.program_active = false;
        if (FrameHost().Terminating() || m.raising_loss) return;
        m.raising_loss = true;
        ++m.activation_nesting;
        FrameHost().RaiseActivateApp(true, 0);
        --m.activation_nesting;
        m.raising_loss = false;
    }
}

// The application frame was activated: the focus goes where the user works.
void OnApplicationActivated(pm::Hwnd hwnd) {
    MainFrameState& m = MainFrame();
    const pm::Hwnd focus = pm::QueryFocus();
    // Acts only while the focus still sits on the application's own windows; a focus already
    // placed elsewhere is left there.
    if (focus != hwnd && focus != m.application_frame) return;
    if (!m.client) return;
    // The order is the priority: an open modal form first, then nothing at all while the main
    // frame is disabled, then the active editor's client, and the command line last.
    if (const pm::Hwnd modal = FrameHost().ModalFormClient()) {
        SetFocusWindow(modal);
        return;
    }
    if (!pm::IsWindowEnabled(m.frame)) return;
    if (const pm::Hwnd child = ActiveEditorClientWindow()) {
        SetFocusWindow(child);
    } else if (StatusLine().command_line) {
        SetFocusWindow(StatusLine().command_line);
    }
}

void OnMainCommand(pm::Hwnd hwnd, pm::MParam mp1, pm::MParam mp2) {
    MainFrameState& m = MainFrame();
    const uint16_t id = pm::LowWord(mp1);
    // Tested before the range check below, so that this item is not taken for a document in the
    // list.
    if (m.mdi_client && id == MoreWindowsId(m.mdi_client)) {
        FrameHost().MoreWindows();
        return;
    }
    if (id >= kFirstWindowMenuId) {
        // A document chosen from the Window menu's list: the MDI default processing activates
        // it (the MDI client's own procedure leaves commands alone).
        const int32_t old_id = FrameHost().CurrentWindowId();
        MainClientMdiDefault(hwnd, pm::WM_COMMAND, mp1, mp2);
        const int32_t new_id = FrameHost().CurrentWindowId();
        // Nothing is reordered when the activation changed nothing or when the first window is
        // involved.
        if (old_id == new_id || old_id == kFirstEditWindowId || new_id == kFirstEditWindowId)
            return;
        // For a switch from window 6 to window 8, option value 1 calls MoveMdiWindowAfter(6, 8)
        // and value 0 calls MoveMdiWindowAfter(8, 6). Other values keep the order.
        switch (QueryDefaultOption(kWindowRingOption)) {
        case 1: MoveMdiWindowAfter(old_id, new_id); break;
        case 0: MoveMdiWindowAfter(new_id, old_id); break;
        default: break;
        }
        return;
    }
    FrameHost().RunMenuItem(id);
}

// Fills the ground first and draws the lines over it. Their places come from the children's
// present rectangles, so a layout change has to invalidate the whole client, as LayoutMainClient
// does.
void PaintMainClient(pm::Hwnd hwnd) {
    MainFrameState& m = MainFrame();
    PaintContext c;
    pm::Rect update;
    if (!BeginPaintPS(&c, hwnd, &update)) return;
    TopDownRect all;
    GetWindowSizeRect(hwnd, &all);
    BrushRecord ground;
    FillRectWithBrush(&c, all, *MakeSolidBrush(&ground, GetSysColorRef(pm::SYSCLR_DIALOGBACKGROUND)));
    PenRecord dark, light;
    MakePen(&dark, kPenSolid, 1, GetSysColorRef(pm::SYSCLR_BUTTONDARK));
    MakePen(&light, kPenSolid, 1, GetSysColorRef(pm::SYSCLR_BUTTONLIGHT));
    const PenRecord old = SelectPenRecord(&c, dark);
    auto line = [&c](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        const TopDownPoint points[2] = {{x0, y0}, {x1, y1}};
        DrawPolyline(&c, points, 2);
    };
    // Separators along the inner edges of the docked windows.
    TopDownRect r;
    // Index 0 is the left side, 2 the right and 3 the bottom; the top window, index 1, gets no
    // separator. The lines lie just outside the docked window, in the gap the layout leaves.
    if (m.docked[0] && GetWindowRectInParent(m.docked[0], &r)) {
        line(r.right, r.top, r.right, r.bottom);
        SelectPenRecord(&c, light);
        line(r.right + 1, r.top, r.right + 1, r.bottom);
        SelectPenRecord(&c, dark);
    }
    if (m.docked[2] && GetWindowRectInParent(m.docked[2], &r)) {
        line(r.left - 2, r.top, r.left - 2, r.bottom);
        SelectPenRecord(&c, light);
        line(r.left - 1, r.top, r.left - 1, r.bottom);
        SelectPenRecord(&c, dark);
    }
    if (m.docked[3] && GetWindowRectInParent(m.docked[3], &r)) line(r.left, r.top - 1, r.right, r.top - 1);
    // A sunken frame two pixels outside the MDI client.
    if (m.mdi_client && GetWindowRectInParent(m.mdi_client, &r)) {
        // These lines use the two-pixel margin LayoutMainClient keeps around the MDI client. In a
        // client 100 wide with nothing docked, the MDI client runs from 2 to 98, so the frame runs
        // from column 0 to column 99.
        const int32_t left = r.left - 2, top = r.top - 2, right = r.right + 1, bottom = r.bottom + 1;
        line(left, bottom, left, top);
        line(left, top, right, top);
        SelectPenRecord(&c, light);
        line(left + 1, bottom, right, bottom);
        line(right, bottom, right, top + 1);
    }
    SelectPenRecord(&c, old);
    EndPaintPS(&c, hwnd);
}

int32_t PixelsOfTwips(int32_t twips, int32_t per_pixel) {
    // The lower bound of 1 avoids a division by zero while the metrics are not set. The result is
    // rounded down: 1500 twips at 15 per pixel are 100 pixels.
    return twips / std::max(1, per_pixel);
}

// The corners may come in either order, because a drag can go up or left. A drag from 50, 40 to
// 20, 10 draws 20, 10, 51, 41; the added 1 takes in the pixel at the far corner.
void DrawBand(PaintContext* c, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    DrawRectangle(c, std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1,
                  std::max(y0, y1) + 1);
}

}  // namespace

MainFrameState& MainFrame() {
    static MainFrameState state;
    return state;
}

// Clears the stored handles and flags but keeps the installed host. It destroys no window, so the
// windows must be dealt with separately.
void ResetMainFrame() {
    MainFrameHost* host = MainFrame().host;
    MainFrame() = MainFrameState{};
    MainFrame().host = host;
}

// Only the pointer is kept, so the host must outlive its use here. Null brings back the neutral
// host.
void SetMainFrameHost(MainFrameHost* host) {
    MainFrame().host = host;
}

void SetDockedWindow(int32_t side, pm::Hwnd window) {
    MainFrameState& m = MainFrame();
    // Sides 1 to 4 are left, top, right and bottom, stored at index 0 to 3; other values are
    // ignored. A window of 0 empties the side.
    if (side < 1 || side > 4) return;
    m.docked[side - 1] = window;
    // Posted and not sent, so the layout runs only after the caller has finished its own changes.
    if (m.client) pm::PostMsg(m.client, WM_RELAYOUT_CLIENT, 0, 0);
}

pm::Hwnd MainFrameClient() {
    return MainFrame().client;
}

pm::Hwnd ActiveEditorFrame() {
    const pm::Hwnd mdi = MainFrame().mdi_client;
    if (!mdi || !pm::IsWindow(mdi)) return 0;
    // The MDI client keeps its active child in a window word. Both handles are tested because a
    // stored one can outlast its window.
    const pm::Hwnd child = pm::Hwnd(GetWindowWord32(mdi, kMdiActiveWord));
    return child && pm::IsWindow(child) ? child : 0;
}

void FocusAfterStart() {
    MainFrameState& m = MainFrame();
    if (const pm::Hwnd active = ActiveEditorFrame()) {
        WindowRecord* child = WindowObjectFromHwnd(active);
        // The record may be registered under the frame or under its client, so the client is tried
        // when the frame gives nothing.
        if (child == nullptr) child = WindowObjectFromHwnd(pm::WindowFromId(active, pm::FID_CLIENT));
        if (child != nullptr) RaiseHostWindowGroup(child);
        return;
    }
    if (FrameHost().HasFramelessEditor() || !m.frame) return;
    const pm::Hwnd focus = pm::QueryFocus();
    // The status line takes the focus only if it is already within the main frame, so a start does
    // not pull it away from another window.
    if (focus != 0 && (focus == m.frame || pm::IsChild(focus, m.frame))) FocusStatusLine();
}

// Makes the off-screen application frame first, because it becomes the owner of the main frame.
// The return value is 0 with or without a main frame, so success shows only in MainFrame().frame.
int32_t CreateMainFrames(int32_t x, int32_t y, int32_t width, int32_t height, int32_t icon_x,
                         int32_t icon_y, char state) {
    MainFrameState& m = MainFrame();
    RegisterWindowClass(kApplicationClass, ApplicationWindowProc, ObjectWordOffset + 8, 0);
    const int32_t screen_w = pm::QuerySysValue(pm::SV_CXSCREEN);
    const int32_t screen_h = pm::QuerySysValue(pm::SV_CYSCREEN);
    // Placed 100 pixels past the right and far edge of the screen, so the owner frame stays out of
    // sight.
    m.application_frame = CreateStdWindow(kCreateFrame, 0, kApplicationClass, "Norvex", 0,
                                          screen_w + 100, screen_h + 100, 100, 100, 0, 0, nullptr,
                                          nullptr);
    if (m.application_frame) {
        m.application_client = pm::WindowFromId(m.application_frame, pm::FID_CLIENT);
        m.application_frame_proc = pm::SubclassWindow(m.application_frame, ApplicationFrameProc);
    }
    // Either the special x or a state of 0 hands all four values to the system, so a given size is
    // dropped as well.
    if (uint32_t(x) == kSystemPlacedX || state == 0) {
        x = y = width = height = kSystemPlaced;
    }
    // The unique title doubles as the class name, so it must be set before this call, and the
    // class must be registered before the frame is created.
    RegisterWindowClass(m.unique_title, MainFrameClientProc, ObjectWordOffset + 8, 0);
    uint32_t flags = kCreateFrame;
    if (state == 'I') flags |= kCreateMinimized;
    if (state == 'M') flags |= kCreateMaximized;
    // MainFrameClientProc gets WM_CREATE during this call and stores the client and the MDI
    // client. The code after it relies on those handles being there.
    m.frame = CreateStdWindow(flags, kMainFrameControls, m.unique_title, "Norvex", 0, x, y, width,
                              height, m.application_frame, 0, nullptr, nullptr);
    if (!m.frame) return 0;
    SetFrameIcon(m.frame, kMainIconId);
    if (state == 'I') SetMinimizedPosition(m.frame, icon_x, icon_y);
    // Window record 3, the MDI frame object, stands for the main frame, its client and the MDI
    // client: its children are the editor windows in the MDI client.
    AttachMdiFrameObject(m.frame, m.client, m.mdi_client);
    if (IsWindowIdValid(kStatusObjectRecordId) && StatusLine().window) {
        WindowRecord* record = WindowRecordByHandle(kStatusObjectRecordId);
        // The status line has no separate frame, so both handles of its record name the same
        // window.
        record->frame_handle = StatusLine().window;
        record->client_handle = StatusLine().window;
        record->window_flags |= kStatusObjectFlag;
    }
    FocusStatusLine();
    return 0;
}

void LayoutMainClient(pm::Hwnd client) {
    MainFrameState& m = MainFrame();
    // A minimized frame has no useful client size; laying out now would squeeze the docked windows
    // down to it, and they would not grow back.
    if (m.frame && QueryWindowState(m.frame) == 'I') return;
    LayoutFrameClient(client);
    TopDownRect area;
    GetWindowSizeRect(client, &area);
    const int32_t cw = area.right, ch = area.bottom;
    int32_t room[4] = {};  // left width, top height, right width, bottom height
    TopDownRect r;
    for (int side = 0; side < 4; ++side) {
        if (!m.docked[side] || !GetWindowRectInParent(m.docked[side], &r)) continue;
        // Even indexes are the left and right sides and take up width, odd ones are top and bottom
        // and take up height.
        room[side] = side % 2 == 0 ? r.right - r.left : r.bottom - r.top;
    }
    const int32_t status = StatusLineHeight();
    if (m.mdi_client) {
        // Example: in a client of 800 by 600 with 100 docked left, 40 on top and a status line of
        // 20, the MDI client goes to 102, 42 with width 800 - 100 - 4 = 696 and height 600 - 40 -
        // 20 - 4 = 536. Too little room gives 0, not a negative size.
        SetWindowRectInParent(m.mdi_client, room[0] + 2, room[1] + 2,
                              std::max(0, cw - room[0] - room[2] - 4),
                              std::max(0, ch - room[1] - (room[3] + status) - 4), 1);
    }
    for (pm::Hwnd docked : m.docked) {
        if (!docked || !GetWindowRectInParent(docked, &r)) continue;
        const TopDownRect cut{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, cw),
                              std::min(r.bottom, ch - status)};
        // A docked window that lies wholly outside the area keeps its rectangle, because the cut
        // would leave it without any size.
        if (cut.left < cut.right && cut.top < cut.bottom)
            SetWindowRectInParent(docked, cut.left, cut.top, cut.right - cut.left,
                                  cut.bottom - cut.top, 1);
    }
    InvalidateWindowRect(client, nullptr);
}

// Some outputs are also inputs: side 3 needs the wanted width in *width and side 4 the wanted
// height in *height. Side 1 leaves *width and side 2 leaves *height as they were. On false nothing
// is written.
bool QueryMainDockRect(int32_t side, int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
    const MainFrameState& m = MainFrame();
    if (m.client == 0 || side < 1 || side > 4) return false;
    TopDownRect area;
    GetWindowSizeRect(m.client, &area);
    const int32_t cw = area.right, ch = area.bottom;
    TopDownRect r;
    const auto extent = [&](int32_t index, bool horizontal) {
        const pm::Hwnd docked = m.docked[index];
        if (!docked || !GetWindowRectInParent(docked, &r)) return 0;
        return horizontal ? r.right - r.left : r.bottom - r.top;
    };
    const int32_t left = extent(0, true), top = extent(1, false);
    const int32_t status = StatusLineHeight();
    // The 4 is a gap of 2 above and 2 below. In a client 800 by 600 with 40 docked on top and a
    // status line of 20 this gives 536; a window 120 wide on side 3 then goes to x 680, y 42.
    const int32_t side_height = ch - top - status - 4;
    switch (side) {
        case 1:
            *x = 0;
            *y = top + 2;
            *height = side_height < 0 ? 10 : side_height;
            break;
        case 2:
            *x = 0;
            *y = 0;
            *width = std::max(0, cw);
            break;
        case 3:
            *x = cw - *width;
            *y = top + 2;
            *height = std::max(0, side_height);
            break;
        // The bottom window starts where the left one ends and runs to the right edge. With 100
        // docked left, a status line of 20 and a height of 80 in a client of 800 by 600, it gets x
        // 100, y 498 and width 700.
        default:
            *x = left;
            *y = ch - status - *height - 2;
            *width = std::max(0, cw - left);
            break;
    }
    return true;
}

bool HandOverMustWait() {
    return FrameHost().MouseCaptured() || FrameHost().MacroRunning();
}

bool RunHandOverCommand(std::string_view text) {
    // Only a well-formed hand-over runs: its directory and file names are quoted words, so
    // nothing in them can add a command of its own.
    HandOver hand_over;
    if (!ParseHandOver(text, &hand_over)) return false;
    // Tested before anything is touched, so a refused hand-over leaves focus and directory alone.
    // False covers both malformed text and a need to wait; HandOverMustWait tells the two apart.
    if (HandOverMustWait()) return false;
    // The user works here now: the main frame comes to the front with the focus.
    if (const pm::Hwnd frame = MainFrame().frame)
        pm::SetWindowPos(frame, pm::HWND_TOP, 0, 0, 0, 0, pm::SWP_ACTIVATE | pm::SWP_ZORDER);
    // The command runs in the later start's directory, so its relative file names mean what
    // they meant there; this instance's own directory is put back afterwards.
    std::vector<char> saved(4096);
    // The directory is changed only if the present one could be read, so `moved` is true only when
    // there is a place to go back to.
    const bool moved = QueryCurrentDir(saved.data(), int(saved.size()), 0) == 0 &&
                       ChangeDirectory(hand_over.directory.c_str()) == 0;
    FrameHost().ExecuteInWindow(0, text);
    if (moved) ChangeDirectory(saved.data());
    return true;
}

pm::MResult ApplicationFrameProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    MainFrameState& m = MainFrame();
    if (msg == pm::WM_ADJUSTWINDOWPOS) {
        // The previous procedure goes first, because its answer shows whether the frame is being
        // restored or maximized, and because the position set below must have the last word.
        const pm::MResult answer = CallPrevious(m.application_frame_proc, hwnd, msg, mp1, mp2);
        if ((answer & (pm::AWP_MAXIMIZED | pm::AWP_RESTORED)) && m.frame &&
            QueryWindowState(m.frame) == 'I') {
            // A restore of the hidden application frame is passed on to the minimized main frame.
            // It is posted, so the present position change completes first.
            pm::PostMsg(m.frame, pm::WM_SYSCOMMAND, pm::SC_RESTORE, 3);
            if (m.client) SetFocusWindow(m.client);
        }
        // The frame never comes on screen and is never activated.
        auto* pos = reinterpret_cast<pm::WindowPos*>(mp1);
        pos->x = 2 * pm::QuerySysValue(pm::SV_CXSCREEN);
        pos->y = 2 * pm::QuerySysValue(pm::SV_CYSCREEN);
        pos->fl &= ~pm::SWP_ACTIVATE;
        // Activation is removed in two places, from the request and from the answer, since either
        // could still bring it about.
        return answer & ~pm::AWP_ACTIVATE;
    }
    return CallPrevious(m.application_frame_proc, hwnd, msg, mp1, mp2);
}

pm::MResult ApplicationWindowProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    MainFrameState& m = MainFrame();
    switch (msg) {
    case pm::WM_CREATE:
        // The timer drives both the focus poll and the check for hand-overs, so either can lag by
        // about a tenth of a second.
        StartWindowTimer(hwnd, kFocusPollTimer, 100);
        break;
    case pm::WM_ACTIVATE:
        // Posted with mp1 1, which selects OnApplicationActivated below, while 0 runs the poll.
        // The focus is looked at only after the activation under way has finished.
        if (mp1 && m.frame) pm::PostMsg(hwnd, WM_FOCUS_POLL, 1, 0);
        break;
    case pm::WM_TIMER:
        if (mp1 == kFocusPollTimer) {
            PollFocus();
            PollHandOvers();  // a later start's files
        }
        return 0;
    case WM_FOCUS_POLL:
        if (mp1 == 0) {
            PollFocus();
        } else {
            OnApplicationActivated(hwnd);
        }
        return 0;
    case pm::WM_CLOSE:
        // While a main frame exists, closing this window does nothing; the exit request then comes
        // from the main client's WM_CLOSE.
        if (!m.frame) FrameHost().RequestExit();
        return 0;
    default:
        break;
    }
    return DefaultWindowProc(hwnd, msg, mp1, mp2);
}

pm::MResult MainFrameClientProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    MainFrameState& m = MainFrame();
    switch (msg) {
    case pm::WM_CREATE:
        // Stored at once, because the calls below and the messages they cause read these handles
        // before CreateStdWindow returns.
        m.client = hwnd;
        m.frame = FrameOfClient(hwnd);
        // The client only paints the gaps between its children.
        pm::SetWindowBits(hwnd, pm::WS_CLIPCHILDREN, pm::WS_CLIPCHILDREN);
        // Menu ids for the document list start at kFirstWindowMenuId, the same bound OnMainCommand
        // uses to recognise them.
        m.mdi_client = CreateMdiClient(hwnd, kFirstWindowMenuId, 0);
        if (m.mdi_client) {
            // Only a starting size; LayoutMainClient sets the real one at the first WM_SIZE.
            SetWindowRectInParent(m.mdi_client, 0, 0, 100, 100, 0);
            m.mdi_client_proc = pm::SubclassWindow(m.mdi_client, MdiClientHookProc);
        }
        CreateStatusLine(hwnd);
        if (const pm::Hwnd sys = QuerySystemMenu(m.frame))
            RemoveMenuItem(sys, kSysMenuRemovedItem, false);
        return 0;
    case pm::WM_SIZE:
    case WM_RELAYOUT_CLIENT:
        LayoutMainClient(hwnd);
        return 0;
    case pm::WM_PAINT:
        PaintMainClient(hwnd);
        return 0;
    case pm::WM_COMMAND:
        OnMainCommand(hwnd, mp1, mp2);
        return 0;
    case pm::WM_INITMENU:
        FrameHost().InitMenu();
        return 0;
    case pm::WM_MENUSELECT:
        FrameHost().MenuSelect(mp1, mp2);
        return 1;
    case pm::WM_CLOSE:
    case WM_QUIT_REQUEST:
        FrameHost().RequestExit();
        return 0;
    case pm::WM_SYSCOLORCHANGE:
        // The cached colours are renewed before the status line is refreshed, otherwise it would
        // be drawn in the old ones.
        CacheButtonColors();
        SetStatusRecording(StatusLine().recording);
        if (StatusLine().command_line) InvalidateWindowRect(StatusLine().command_line, nullptr);
        break;
    case pm::DM_DRAGLEAVE:
    case pm::DM_DRAGOVER:
    case pm::DM_DROP:
        return OfferDragMessage(hwnd, msg, mp1, mp2);
    case WM_FILES_DROPPED:
        // The host reads the names during the call; the vector is freed here, after it.
        FrameHost().FilesDropped(mp1, mp2);
        FreeDropVector(reinterpret_cast<DropVector*>(mp1));
        break;
    case WM_FOCUS_GAINED:
        // A modal form comes before the command line and the editors, so that focus on the main
        // window cannot get past it.
        if (const pm::Hwnd modal = FrameHost().ModalFormClient()) {
            SetFocusWindow(modal);
            return 0;
        }
        if (FocusStatusLineIfDue()) return 0;
        break;
    case WM_MOUSE_ACTIVATE: {
        // The answer 1 ends the matter once the status line has taken the focus. Clicks outside
        // the client area go on to the checks below.
        if (pm::LowWord(mp2) == kHitClient && FocusStatusLineIfDue()) return 1;
        const pm::Hwnd focus = pm::QueryFocus();
        const pm::Hwnd child = ActiveEditorClientWindow();
        // Focus on the status line window or on the active editor stays; from elsewhere it moves
        // to the editor, or to the status line if there is no editor of either kind.
        if (focus != StatusLine().window && focus != child) {
            if (child) {
                SetFocusWindow(child);
            } else if (!FrameHost().HasFramelessEditor()) {
                FocusStatusLine();
            }
        }
        break;
    }
    default:
        break;
    }
    return MainClientMdiDefault(hwnd, msg, mp1, mp2);
}

pm::MResult MdiClientHookProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    MainFrameState& m = MainFrame();
    if (pm::IsMouseMessage(msg)) {
        // The press starts a drag with its own message loop, so this call returns only when the
        // drag is over. Other mouse messages go past the host to the previous procedure.
        if (msg == pm::WM_BUTTON1DOWN) {
            DragNewWindowRect(hwnd, msg, mp1, mp2);
            return 1;
        }
        return CallPrevious(m.mdi_client_proc, hwnd, msg, mp1, mp2);
    }
    if (FrameHost().HookedClientMessage(hwnd, msg, mp1, mp2) != 0) return 0;
    return CallPrevious(m.mdi_client_proc, hwnd, msg, mp1, mp2);
}

// Returns at each mouse move as well as at a release, press, double-click or key, so a caller has
// to loop to follow a drag. The point changes only when a mouse message comes in.
uint32_t TrackMouseUntilRelease(pm::Hwnd window, uint32_t timer_id, int32_t* x, int32_t* y) {
    pm::QueueMessage q;
    for (;;) {
        // The quit message has been taken from the queue at this point, so the caller must post it
        // again for the outer loop.
        if (!GetMessageWithHook(&q, 0, 0, 0)) return pm::WM_QUIT;
        if (pm::IsMouseMessage(q.msg)) {
            TopDownPoint p;
            // Takes the pointer's position now, not the one stored in the message, so the point
            // keeps up even when moves have piled up.
            GetPointerPos(&p.x, &p.y);
            MapPointsTopDown(0, window, &p, 1);
            *x = p.x;
            *y = p.y;
        }
        switch (q.msg) {
        case pm::WM_BUTTON1UP:
        case pm::WM_BUTTON2UP:
        case pm::WM_BUTTON3UP:
        case pm::WM_BUTTON1DOWN:
        case pm::WM_BUTTON2DOWN:
        case pm::WM_BUTTON3DOWN:
        case pm::WM_BUTTON1DBLCLK:
        case pm::WM_BUTTON2DBLCLK:
        case pm::WM_BUTTON3DBLCLK:
        case pm::WM_CHAR:
            return q.msg;
        case pm::WM_MOUSEMOVE:
            return q.msg;
        case pm::WM_TIMER:
            // The caller's own timer is returned without being dispatched; other timers go on to
            // their windows.
            if (timer_id != 0 && q.mp1 == timer_id) return q.msg;
            break;
        default:
            break;
        }
        // Messages of no interest here are dispatched, so painting goes on during the drag.
        pm::DispatchMsg(q);
    }
}

std::string NewWindowCommand(int32_t left, int32_t top, int32_t right, int32_t bottom,
                             int32_t buffer_id) {
    // The corners may come in either order. From 300, 200 to 100, 50 with buffer 7 the result is
    // "edit +i:100 50 200 150 n +c +bi 7", as long as that size reaches the minimum.
    const int32_t x = std::min(left, right), y = std::min(top, bottom);
    const int32_t w = std::abs(right - left), h = std::abs(bottom - top);
    // A rectangle below the minimum in either direction gives an empty string, so a plain click
    // opens no window.
    if (w < PixelsOfTwips(kNewWindowMinWidthTwips, ScreenMetrics.twipsPerPixelX) ||
        h < PixelsOfTwips(kNewWindowMinHeightTwips, ScreenMetrics.twipsPerPixelY))
        return {};
    char options[32];
    if (buffer_id > 0) {
        std::snprintf(options, sizeof options, "+bi %d", int(buffer_id));
    } else {
        std::snprintf(options, sizeof options, "+t");
    }
    // Four numbers of at most 11 characters, the fixed words and the options stay well below 160
    // bytes, so the command is not cut off.
    char line[160];
    std::snprintf(line, sizeof line, "edit +i:%d %d %d %d n +c %s", int(x), int(y), int(w), int(h),
                  options);
    return line;
}

int32_t DragNewWindowRect(pm::Hwnd mdi_client, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    int32_t x0 = 0, y0 = 0;
    PointFromMouseMsg(mdi_client, mp1, 0, &x0, &y0);
    PaintContext c;
    // Leaves before the mouse is captured, so there is nothing to undo on failure.
    if (!GetWindowPS(&c, mdi_client)) return 0;
    const uint8_t old_mix = SetDrawMixMode(&c, kXorRop);
    PenRecord pen;
    const PenRecord old_pen = SelectPenRecord(&c, *MakePen(&pen, kPenDot, 1, kRubberBandColor));
    const BrushRecord old_brush = SelectBrushRecord(&c, BrushRecord{});
    // Captured so that moves and the release still arrive when the pointer leaves the window.
    CaptureMouse(mdi_client);
    int32_t x = x0, y = y0, last_x = x0, last_y = y0;
    bool drawn = false, cancelled = false;
    for (;;) {
        const uint32_t ended = TrackMouseUntilRelease(mdi_client, 0, &x, &y);
        if (ended == pm::WM_MOUSEMOVE) {
            // A repeated position is skipped, as erasing and redrawing the same band would only
            // flicker. The test of `drawn` lets the first band through.
            if (x == last_x && y == last_y && drawn) continue;
            // The old band is erased by drawing it again at exactly its last corners, so last_x
            // and last_y may change only after both calls.
            if (drawn) DrawBand(&c, x0, y0, last_x, last_y);
            DrawBand(&c, x0, y0, x, y);
            drawn = true;
            last_x = x;
            last_y = y;
            continue;
        }
        // Only a button release completes the drag; a key, another press, a double-click or a quit
        // cancels it.
        cancelled = !(ended == pm::WM_BUTTON1UP || ended == pm::WM_BUTTON2UP ||
                      ended == pm::WM_BUTTON3UP);
        if (ended == pm::WM_QUIT) pm::PostMsg(0, pm::WM_QUIT, 0, 0);  // the loop above sees it
        break;
    }
    ClearMouseCapture();
    // Erased at the last drawn corner and not at x, y, because the release may have moved the
    // point since the last band.
    if (drawn) DrawBand(&c, x0, y0, last_x, last_y);
    SetDrawMixMode(&c, old_mix);
    SelectPenRecord(&c, old_pen);
    SelectBrushRecord(&c, old_brush);
    ReleasePS(&c);
    // Tested only after the band is erased and the capture and drawing settings are given back, so
    // a cancelled drag cleans up in the same way.
    if (cancelled) return 0;
    const pm::Hwnd active = ActiveEditorFrame();
    // Built from the point of release. Without an active editor the buffer id is 0, which selects
    // the "+t" form of the command.
    const std::string line =
        NewWindowCommand(x0, y0, x, y, active ? FrameHost().BufferIdOfFrame(active) : 0);
    if (line.empty()) return 0;
    return FrameHost().ExecuteInWindow(0, line);
}
