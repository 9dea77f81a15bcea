// The "Application" frame, the main MDI frame and its client, the MDI client's hook and the
// rubber band that opens a new editor window.
#include "desktop/frontend/windows/main_frame.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/dir_paths.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/input/drop_files.h"
#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/single_instance.h"
#include "desktop/frontend/status/status_line.h"
#include "desktop/frontend/windows/colors.h"
#include "desktop/frontend/windows/mdi.h"
#include "desktop/frontend/windows/menus.h"
#include "desktop/frontend/windows/paint_context.h"
#include "desktop/frontend/windows/screen_metrics.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "desktop/frontend/windows/window_state.h"
#include "desktop/frontend/windows/window_timer.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/settings/default_options.h"
#include "engine/editing/window_record.h"
#include "engine/editing/windows/mdi_windows.h"
#include "winsys/controls/frame.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// OnMainCommand leaves the window order alone when a switch starts or ends at this window.
constexpr int32_t kFirstEditWindowId = 5;
constexpr int32_t kWindowRingOption = 39;
constexpr uint16_t kSysMenuRemovedItem = 0x802A;
// With this mix a second drawing of the same figure restores the pixels, which is how the rubber
// band is erased.
constexpr uint32_t kXorRop = 7;
constexpr uint32_t kRubberBandColor = 0xCCCCCC;
// An x with this value makes CreateMainFrames ignore the given position and size altogether.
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
    winsys::Hwnd ModalFormClient() override { return 0; }
    void RunMenuItem(uint16_t id) override {}
    void MoreWindows() override {}
    int32_t CurrentWindowId() override { return 0; }
    void InitMenu() override {}
    void MenuSelect(winsys::MParam mp1, winsys::MParam mp2) override {}
    void FilesDropped(winsys::MParam mp1, winsys::MParam mp2) override {}
    winsys::MResult HookedClientMessage(winsys::Hwnd window, uint32_t msg, winsys::MParam mp1,
                                        winsys::MParam mp2) override {
        return 0;
    }
    int32_t BufferIdOfFrame(winsys::Hwnd child_frame) override { return 0; }
    bool HasFramelessEditor() override { return false; }
};

// Gives a host in every case, so callers need no null test. The host is looked up on each call, so
// one installed later takes effect at once.
MainFrameHost& FrameHost() {
    static NeutralFrameHost neutral;
    return MainFrame().host ? *MainFrame().host : neutral;
}

// The saved procedure is null until the subclassing has stored it and again after ResetMainFrame;
// messages then get the system's default processing.
winsys::MResult CallPrevious(winsys::WindowProc proc, winsys::Hwnd hwnd, uint32_t msg,
                             winsys::MParam mp1, winsys::MParam mp2) {
    return proc ? proc(hwnd, msg, mp1, mp2) : winsys::DefWindowProc(hwnd, msg, mp1, mp2);
}

bool HasMdiChild() {
    return ActiveEditorFrame() != 0;
}

// The command line must both exist and be enabled to be given the focus here.
bool CommandLineUsable() {
    const winsys::Hwnd command_line = StatusLine().command_line;
    return command_line && winsys::IsWindowEnabled(command_line);
}

// The focus goes to the status line (typing there opens the command line) when there is no
// editor window or the command line had the focus when the program lost it.
bool FocusStatusLineIfDue() {
    // The flag is used up here: once the focus has gone to the status line, a later call with an
    // editor open leaves the focus alone until the program has lost it from the command line
    // again. True tells the caller that the focus is settled and its own handling can stop.
    MainFrameState& m = MainFrame();
    const bool editor = HasMdiChild() || FrameHost().HasFramelessEditor();
    if (!CommandLineUsable() || (editor && !m.command_line_had_focus)) return false;
    m.command_line_had_focus = false;
    FocusStatusLine();
    return true;
}

winsys::Hwnd ActiveEditorClientWindow() {
    const winsys::Hwnd frame = ActiveEditorFrame();
    return frame ? winsys::WindowFromId(frame, winsys::FID_CLIENT) : 0;
}

// The focus poll: whether a window of this process has the focus now.
void PollFocus() {
    // Compares the focus with program_active and acts only on a change, so repeated polls in the
    // same state raise nothing. The two raising flags keep an event from being raised inside
    // itself, but a loss can still be raised while the gain is being handled, and
    // activation_nesting counts such levels.
    MainFrameState& m = MainFrame();
    const winsys::Hwnd focus = winsys::QueryFocus();
    const bool ours = focus != 0;
    // Where the user worked while the program was active: the command line gets the focus
    // back when the program returns.
    if (ours && m.program_active)
        m.remembered_command_line_focus = focus == StatusLine().command_line && focus != 0;
    if (ours && !m.program_active) {
        // Set before the host is called, so a poll that runs during the call sees no new change.
        // When a message box is open, the change is still recorded and the event is not made up
        // for later.
        m.program_active = true;
        if (FrameHost().MessageBoxOpen() || FrameHost().Terminating() || m.raising_gain) return;
        m.raising_gain = true;
        ++m.activation_nesting;
        FrameHost().RaiseActivateApp(false, 0);
        --m.activation_nesting;
        m.raising_gain = false;
    } else if (!ours && m.program_active) {
        // At this point the focus is already elsewhere, so the answer comes from the last poll
        // that still found it in this process.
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
void OnApplicationActivated(winsys::Hwnd hwnd) {
    MainFrameState& m = MainFrame();
    const winsys::Hwnd focus = winsys::QueryFocus();
    // Acts only while the focus rests on the application window or its frame, which are kept off
    // screen. If it is already on another window, the user's place is left as it is.
    if (focus != hwnd && focus != m.application_frame) return;
    if (!m.client) return;
    // A modal form comes before the editor and the command line, and it is asked for before the
    // enabled test, so it gets the focus even while the main frame is disabled.
    if (const winsys::Hwnd modal = FrameHost().ModalFormClient()) {
        SetFocusWindow(modal);
        return;
    }
    if (!winsys::IsWindowEnabled(m.frame)) return;
    if (const winsys::Hwnd child = ActiveEditorClientWindow()) {
        SetFocusWindow(child);
    } else if (StatusLine().command_line) {
        SetFocusWindow(StatusLine().command_line);
    }
}

void OnMainCommand(winsys::Hwnd hwnd, winsys::MParam mp1, winsys::MParam mp2) {
    MainFrameState& m = MainFrame();
    const uint16_t id = winsys::LowWord(mp1);
    // Tested before the range below, so this id is not taken for a document.
    if (m.mdi_client && id == MoreWindowsId(m.mdi_client)) {
        FrameHost().MoreWindows();
        return;
    }
    if (id >= kFirstWindowMenuId) {
        // A document chosen from the Window menu's list: the MDI default processing activates
        // it (the MDI client's own procedure leaves commands alone).
        const int32_t old_id = FrameHost().CurrentWindowId();
        // The window ids before and after the call show whether the choice switched windows;
        // choosing the current one changes nothing and ends below.
        MainClientMdiDefault(hwnd, winsys::WM_COMMAND, mp1, mp2);
        const int32_t new_id = FrameHost().CurrentWindowId();
        if (old_id == new_id || old_id == kFirstEditWindowId || new_id == kFirstEditWindowId)
            return;
        // The option picks which of the two windows is moved after the other: 1 moves the one just
        // left, 0 the one just entered. Any other value keeps the order as it is.
        switch (QueryDefaultOption(kWindowRingOption)) {
        case 1: MoveMdiWindowAfter(old_id, new_id); break;
        case 0: MoveMdiWindowAfter(new_id, old_id); break;
        default: break;
        }
        return;
    }
    FrameHost().RunMenuItem(id);
}

// Fills the whole client, then draws the lines in the two-pixel gaps that LayoutMainClient leaves
// around the MDI client. The dark pen is the resting state: each docked-window block that switches
// to the light pen switches back, because the next block starts by drawing dark.
void PaintMainClient(winsys::Hwnd hwnd) {
    MainFrameState& m = MainFrame();
    PaintContext c;
    winsys::Rect update;
    if (!BeginPaintPS(&c, hwnd, &update)) return;
    TopDownRect all;
    GetWindowSizeRect(hwnd, &all);
    BrushRecord ground;
    FillRectWithBrush(&c, all,
                      *MakeSolidBrush(&ground, GetSysColorRef(winsys::SYSCLR_DIALOGBACKGROUND)));
    PenRecord dark, light;
    MakePen(&dark, kPenSolid, 1, GetSysColorRef(winsys::SYSCLR_BUTTONDARK));
    MakePen(&light, kPenSolid, 1, GetSysColorRef(winsys::SYSCLR_BUTTONLIGHT));
    const PenRecord old = SelectPenRecord(&c, dark);
    auto line = [&c](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        const TopDownPoint points[2] = {{x0, y0}, {x1, y1}};
        DrawPolyline(&c, points, 2);
    };
    // Separators along the inner edges of the docked windows.
    TopDownRect r;
    // The slots are side minus one: 0 left, 1 top, 2 right, 3 bottom. The right edge of a
    // rectangle lies just outside the window, so these two lines fall on the first two pixels
    // beside it.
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
        // The rectangle's right and bottom are exclusive, so adding 1 reaches the second pixel
        // outside, as subtracting 2 does at the left and top. With an MDI client from 52 to 748,
        // the lines stand at 50 and 749.
        const int32_t left = r.left - 2, top = r.top - 2, right = r.right + 1, bottom = r.bottom + 1;
        line(left, bottom, left, top);
        line(left, top, right, top);
        SelectPenRecord(&c, light);
        // Starts one pixel in, so the dark line keeps the lower left corner.
        line(left + 1, bottom, right, bottom);
        line(right, bottom, right, top + 1);
    }
    SelectPenRecord(&c, old);
    EndPaintPS(&c, hwnd);
}

// Rounds down, so 1000 twips at 15 per pixel give 66. The lower limit of 1 prevents a division by
// zero when the metric is 0.
int32_t PixelsOfTwips(int32_t twips, int32_t per_pixel) {
    return twips / std::max(1, per_pixel);
}

// The corners may come in any order, so a drag can go in any direction: (30,40) and (10,20) are
// drawn as 10, 20, 31, 41. Erasing needs the same corner values as the drawing did.
void DrawBand(PaintContext* c, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    DrawRectangle(c, std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1,
                  std::max(y0, y1) + 1);
}

}  // namespace

MainFrameState& MainFrame() {
    static MainFrameState state;
    return state;
}

// Forgets the windows and flags but keeps the installed host. It destroys no window, and
// references from MainFrame stay valid because the one state object is assigned in place.
void ResetMainFrame() {
    MainFrameHost* host = MainFrame().host;
    MainFrame() = MainFrameState{};
    MainFrame().host = host;
}

void SetMainFrameHost(MainFrameHost* host) {
    MainFrame().host = host;
}

// Sides count from 1: left, top, right, bottom; other values are ignored. A null window frees the
// side. The layout is posted, so it runs from the message loop after the caller has finished its
// own changes.
void SetDockedWindow(int32_t side, winsys::Hwnd window) {
    MainFrameState& m = MainFrame();
    if (side < 1 || side > 4) return;
    m.docked[side - 1] = window;
    if (m.client) winsys::PostMsg(m.client, WM_RELAYOUT_CLIENT, 0, 0);
}

winsys::Hwnd MainFrameClient() {
    return MainFrame().client;
}

// The handle is read from the MDI client's window words each time instead of being kept here. Both
// handles are tested with IsWindow, so one left over from a destroyed window gives 0.
winsys::Hwnd ActiveEditorFrame() {
    const winsys::Hwnd mdi = MainFrame().mdi_client;
    if (!mdi || !winsys::IsWindow(mdi)) return 0;
    const winsys::Hwnd child = winsys::Hwnd(GetWindowWord32(mdi, kMdiActiveWord));
    return child && winsys::IsWindow(child) ? child : 0;
}

void FocusAfterStart() {
    MainFrameState& m = MainFrame();
    if (const winsys::Hwnd active = ActiveEditorFrame()) {
        WindowRecord* child = WindowObjectFromHwnd(active);
        // The record may belong to the frame or to the client inside it, so both are tried.
        if (child == nullptr)
            child = WindowObjectFromHwnd(winsys::WindowFromId(active, winsys::FID_CLIENT));
        if (child != nullptr) RaiseHostWindowGroup(child);
        return;
    }
    if (FrameHost().HasFramelessEditor() || !m.frame) return;
    const winsys::Hwnd focus = winsys::QueryFocus();
    // The status line takes the focus only if it is already within the main frame; after a start
    // in the background, another program keeps it.
    if (focus != 0 && (focus == m.frame || winsys::IsChild(focus, m.frame))) FocusStatusLine();
}

// Creates the off-screen application frame first, because the main frame is created with it as
// owner. The main frame's client, MDI client and status line come into being inside the second
// CreateStdWindow, when MainFrameClientProc gets WM_CREATE, so the handles used after that call
// are already stored. A state of 'I' starts the frame minimized and 'M' maximized.
int32_t CreateMainFrames(int32_t x, int32_t y, int32_t width, int32_t height, int32_t icon_x,
                         int32_t icon_y, char state) {
    MainFrameState& m = MainFrame();
    RegisterWindowClass(kApplicationClass, ApplicationWindowProc, g_window_words.object_offset + 8,
                        0);
    const int32_t screen_w = winsys::QuerySysValue(winsys::SV_CXSCREEN);
    const int32_t screen_h = winsys::QuerySysValue(winsys::SV_CYSCREEN);
    m.application_frame = CreateStdWindow(kCreateFrame, 0, kApplicationClass, "Norvex", 0,
                                          screen_w + 100, screen_h + 100, 100, 100, 0, 0, nullptr,
                                          nullptr);
    if (m.application_frame) {
        m.application_client = winsys::WindowFromId(m.application_frame, winsys::FID_CLIENT);
        m.application_frame_proc =
            winsys::SubclassWindow(m.application_frame, ApplicationFrameProc);
    }
    // One system-placed value replaces all four, so the caller's width and height are dropped as
    // well. A state of 0 does the same whatever x holds.
    if (uint32_t(x) == kSystemPlacedX || state == 0) {
        x = y = width = height = kSystemPlaced;
    }
    RegisterWindowClass(m.unique_title, MainFrameClientProc, g_window_words.object_offset + 8, 0);
    uint32_t flags = kCreateFrame;
    if (state == 'I') flags |= kCreateMinimized;
    if (state == 'M') flags |= kCreateMaximized;
    m.frame = CreateStdWindow(flags, kMainFrameControls, m.unique_title, "Norvex", 0, x, y, width,
                              height, m.application_frame, 0, nullptr, nullptr);
    if (!m.frame) return 0;
    SetFrameIcon(m.frame, kMainIconId);
    if (state == 'I') SetMinimizedPosition(m.frame, icon_x, icon_y);
    // Window record 3, the MDI frame object, stands for the main frame, its client and the MDI
    // client: its children are the editor windows in the MDI client.
    AttachMdiFrameObject(m.frame, m.client, m.mdi_client);
    // The status line has no separate client window to record, so both handles name the same
    // window.
    if (IsWindowIdValid(kStatusObjectRecordId) && StatusLine().window) {
        WindowRecord* record = WindowRecordByHandle(kStatusObjectRecordId);
        record->frame_handle = StatusLine().window;
        record->client_handle = StatusLine().window;
        record->window_flags |= kStatusObjectFlag;
    }
    FocusStatusLine();
    return 0;
}

// Gives the MDI client what the docked windows and the status line leave, less two pixels on each
// side for the lines PaintMainClient draws. A minimized frame is skipped, so its size does not
// squeeze the children.
void LayoutMainClient(winsys::Hwnd client) {
    MainFrameState& m = MainFrame();
    if (m.frame && QueryWindowState(m.frame) == 'I') return;
    LayoutFrameClient(client);
    TopDownRect area;
    GetWindowSizeRect(client, &area);
    const int32_t cw = area.right, ch = area.bottom;
    int32_t room[4] = {};  // left width, top height, right width, bottom height
    TopDownRect r;
    for (int side = 0; side < 4; ++side) {
        if (!m.docked[side] || !GetWindowRectInParent(m.docked[side], &r)) continue;
        // Even slots are left and right and take up width; odd ones are top and bottom and take up
        // height.
        room[side] = side % 2 == 0 ? r.right - r.left : r.bottom - r.top;
    }
    const int32_t status = StatusLineHeight();
    if (m.mdi_client) {
        // In an 800 by 600 client with a left window 100 wide, a top window 30 high and a status
        // line of 20, the MDI client goes to (102, 32) with width 696 and height 546. The lower
        // limit of 0 covers a client too small for its docked windows.
        SetWindowRectInParent(m.mdi_client, room[0] + 2, room[1] + 2,
                              std::max(0, cw - room[0] - room[2] - 4),
                              std::max(0, ch - room[1] - (room[3] + status) - 4), 1);
    }
    for (winsys::Hwnd docked : m.docked) {
        if (!docked || !GetWindowRectInParent(docked, &r)) continue;
        // A docked window that reaches over the client's edge or into the status line is cut back
        // to the part that fits. One lying wholly outside has an empty cut and is not moved.
        const TopDownRect cut{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, cw),
                              std::min(r.bottom, ch - status)};
        if (cut.left < cut.right && cut.top < cut.bottom)
            SetWindowRectInParent(docked, cut.left, cut.top, cut.right - cut.left,
                                  cut.bottom - cut.top, 1);
    }
    // The lines between the windows depend on all the positions set above, so the whole client is
    // painted again.
    InvalidateWindowRect(client, nullptr);
}

// Some outputs are also inputs: side 3 reads the width and side 4 the height to find their place,
// so the caller must fill them in first. Sides 1 and 3 leave the width alone, sides 2 and 4 the
// height. When the result is false, nothing has been written.
bool QueryMainDockRect(int32_t side, int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
    const MainFrameState& m = MainFrame();
    if (m.client == 0 || side < 1 || side > 4) return false;
    TopDownRect area;
    GetWindowSizeRect(m.client, &area);
    const int32_t cw = area.right, ch = area.bottom;
    TopDownRect r;
    // A side without a window counts as 0, so the formulas below need no special case.
    const auto extent = [&](int32_t index, bool horizontal) {
        const winsys::Hwnd docked = m.docked[index];
        if (!docked || !GetWindowRectInParent(docked, &r)) return 0;
        return horizontal ? r.right - r.left : r.bottom - r.top;
    };
    const int32_t left = extent(0, true), top = extent(1, false);
    const int32_t status = StatusLineHeight();
    // The 4 pixels are the two gaps above and below. A client 600 high with a top window of 30 and
    // a status line of 20 leaves 546, starting at y 32.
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

// False means that nothing ran, either because the text did not parse or because a mouse capture
// or a running macro is in the way; HandOverMustWait tells the caller which of these holds.
bool RunHandOverCommand(std::string_view text) {
    // Only a well-formed hand-over runs: its directory and file names are quoted words, so
    // nothing in them can add a command of its own.
    HandOver hand_over;
    if (!ParseHandOver(text, &hand_over)) return false;
    if (HandOverMustWait()) return false;
    // The user works here now: the main frame comes to the front with the focus.
    if (const winsys::Hwnd frame = MainFrame().frame)
        winsys::SetWindowPos(frame, winsys::HWND_TOP, 0, 0, 0, 0,
                             winsys::SWP_ACTIVATE | winsys::SWP_ZORDER);
    // The command runs in the later start's directory, so its relative file names mean what
    // they meant there; this instance's own directory is put back afterwards.
    std::vector<char> saved(4096);
    // The directory changes only after the old one has been read, since otherwise there would be
    // nothing to go back to. If either step fails, the command still runs in the current directory
    // and nothing is put back.
    const bool moved = QueryCurrentDir(saved.data(), int(saved.size()), 0) == 0 &&
                       ChangeDirectory(hand_over.directory.c_str()) == 0;
    FrameHost().ExecuteInWindow(0, text);
    if (moved) ChangeDirectory(saved.data());
    return true;
}

winsys::MResult ApplicationFrameProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                     winsys::MParam mp2) {
    MainFrameState& m = MainFrame();
    if (msg == winsys::WM_ADJUSTWINDOWPOS) {
        const winsys::MResult answer = CallPrevious(m.application_frame_proc, hwnd, msg, mp1, mp2);
        // A restore or maximize of this hidden frame is passed on to the main frame when that one
        // is minimized, since it is the window the user can see. The request is posted, so the
        // position change under way here ends first.
        if ((answer & (winsys::AWP_MAXIMIZED | winsys::AWP_RESTORED)) && m.frame &&
            QueryWindowState(m.frame) == 'I') {
            winsys::PostMsg(m.frame, winsys::WM_SYSCOMMAND, winsys::SC_RESTORE, 3);
            if (m.client) SetFocusWindow(m.client);
        }
        // The frame never comes on screen and is never activated.
        auto* pos = reinterpret_cast<winsys::WindowPos*>(mp1);
        // Overrides whatever the previous procedure chose, so this has to come after that call.
        pos->x = 2 * winsys::QuerySysValue(winsys::SV_CXSCREEN);
        pos->y = 2 * winsys::QuerySysValue(winsys::SV_CYSCREEN);
        pos->fl &= ~winsys::SWP_ACTIVATE;
        return answer & ~winsys::AWP_ACTIVATE;
    }
    return CallPrevious(m.application_frame_proc, hwnd, msg, mp1, mp2);
}

// Drives the focus tracking: a timer polls the focus and the hand-overs, and an activation leads
// to OnApplicationActivated.
winsys::MResult ApplicationWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                      winsys::MParam mp2) {
    MainFrameState& m = MainFrame();
    switch (msg) {
    case winsys::WM_CREATE:
        StartWindowTimer(hwnd, kFocusPollTimer, 100);
        break;
    case winsys::WM_ACTIVATE:
        // Posted instead of handled at once, so the focus is looked at after the activation has
        // run its course. The 1 sets this apart from a plain poll, which carries 0.
        if (mp1 && m.frame) winsys::PostMsg(hwnd, WM_FOCUS_POLL, 1, 0);
        break;
    case winsys::WM_TIMER:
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
    case winsys::WM_CLOSE:
        // With a main frame present, closing is left to that frame's own client procedure.
        if (!m.frame) FrameHost().RequestExit();
        return 0;
    default:
        break;
    }
    return DefaultWindowProc(hwnd, msg, mp1, mp2);
}

winsys::MResult MainFrameClientProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                    winsys::MParam mp2) {
    MainFrameState& m = MainFrame();
    switch (msg) {
    case winsys::WM_CREATE:
        // Both handles are stored before any child is created, because creating the children sends
        // messages that can reach code using them.
        m.client = hwnd;
        m.frame = FrameOfClient(hwnd);
        // The client only paints the gaps between its children.
        winsys::SetWindowBits(hwnd, winsys::WS_CLIPCHILDREN, winsys::WS_CLIPCHILDREN);
        m.mdi_client = CreateMdiClient(hwnd, kFirstWindowMenuId, 0);
        if (m.mdi_client) {
            // A provisional size; LayoutMainClient sets the real one at the next WM_SIZE or
            // WM_RELAYOUT_CLIENT.
            SetWindowRectInParent(m.mdi_client, 0, 0, 100, 100, 0);
            m.mdi_client_proc = winsys::SubclassWindow(m.mdi_client, MdiClientHookProc);
        }
        CreateStatusLine(hwnd);
        if (const winsys::Hwnd sys = QuerySystemMenu(m.frame))
            RemoveMenuItem(sys, kSysMenuRemovedItem, false);
        return 0;
    case winsys::WM_SIZE:
    case WM_RELAYOUT_CLIENT:
        LayoutMainClient(hwnd);
        return 0;
    case winsys::WM_PAINT:
        PaintMainClient(hwnd);
        return 0;
    case winsys::WM_COMMAND:
        OnMainCommand(hwnd, mp1, mp2);
        return 0;
    case winsys::WM_INITMENU:
        FrameHost().InitMenu();
        return 0;
    case winsys::WM_MENUSELECT:
        FrameHost().MenuSelect(mp1, mp2);
        return 1;
    case winsys::WM_CLOSE:
    case WM_QUIT_REQUEST:
        FrameHost().RequestExit();
        return 0;
    case winsys::WM_SYSCOLORCHANGE:
        // The cached colors are renewed first, so that the repainting which follows uses the new
        // ones.
        CacheButtonColors();
        SetStatusRecording(StatusLine().recording);
        if (StatusLine().command_line) InvalidateWindowRect(StatusLine().command_line, nullptr);
        break;
    case winsys::DM_DRAGLEAVE:
    case winsys::DM_DRAGOVER:
    case winsys::DM_DROP:
        return OfferDragMessage(hwnd, msg, mp1, mp2);
    case WM_FILES_DROPPED:
        // The host reads the names during the call; the vector is freed here, after it.
        FrameHost().FilesDropped(mp1, mp2);
        FreeDropVector(reinterpret_cast<DropVector*>(mp1));
        break;
    case WM_FOCUS_GAINED:
        if (const winsys::Hwnd modal = FrameHost().ModalFormClient()) {
            SetFocusWindow(modal);
            return 0;
        }
        if (FocusStatusLineIfDue()) return 0;
        break;
    case WM_MOUSE_ACTIVATE: {
        // Only a click on the client area itself can send the focus to the status line here;
        // clicks on other parts go on to the test below.
        if (winsys::LowWord(mp2) == kHitClient && FocusStatusLineIfDue()) return 1;
        const winsys::Hwnd focus = winsys::QueryFocus();
        const winsys::Hwnd child = ActiveEditorClientWindow();
        // A focus already on the status line or in the active editor stays. From anywhere else it
        // goes to the editor, or to the status line if there is no editor of either kind.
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

// Mouse messages are sorted out first and never reach the host. A press of button 1 on the empty
// area runs the whole drag before this returns, and all other mouse messages go to the MDI
// client's own procedure. The host sees the rest first, and a nonzero answer from it ends the
// processing with 0.
winsys::MResult MdiClientHookProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                  winsys::MParam mp2) {
    MainFrameState& m = MainFrame();
    if (winsys::IsMouseMessage(msg)) {
        if (msg == winsys::WM_BUTTON1DOWN) {
            DragNewWindowRect(hwnd, msg, mp1, mp2);
            return 1;
        }
        return CallPrevious(m.mdi_client_proc, hwnd, msg, mp1, mp2);
    }
    if (FrameHost().HookedClientMessage(hwnd, msg, mp1, mp2) != 0) return 0;
    return CallPrevious(m.mdi_client_proc, hwnd, msg, mp1, mp2);
}

// Returns at each mouse move as well as at a button or a character, so a caller that follows a
// drag calls it in a loop. Messages it returns are not dispatched; the others are, so painting and
// other timers go on during the drag. With timer_id 0 no timer ends the wait, and WM_QUIT is taken
// from the queue and reported to the caller.
uint32_t TrackMouseUntilRelease(winsys::Hwnd window, uint32_t timer_id, int32_t* x, int32_t* y) {
    winsys::QueueMessage q;
    for (;;) {
        if (!GetMessageWithHook(&q, 0, 0, 0)) return winsys::WM_QUIT;
        if (winsys::IsMouseMessage(q.msg)) {
            TopDownPoint p;
            // The position is the pointer's present one, mapped from the screen to the window, not
            // the one stored in the message. A character or a timer leaves x and y as the last
            // mouse message set them.
            GetPointerPos(&p.x, &p.y);
            MapPointsTopDown(0, window, &p, 1);
            *x = p.x;
            *y = p.y;
        }
        switch (q.msg) {
        case winsys::WM_BUTTON1UP:
        case winsys::WM_BUTTON2UP:
        case winsys::WM_BUTTON3UP:
        case winsys::WM_BUTTON1DOWN:
        case winsys::WM_BUTTON2DOWN:
        case winsys::WM_BUTTON3DOWN:
        case winsys::WM_BUTTON1DBLCLK:
        case winsys::WM_BUTTON2DBLCLK:
        case winsys::WM_BUTTON3DBLCLK:
        case winsys::WM_CHAR:
            return q.msg;
        case winsys::WM_MOUSEMOVE:
            return q.msg;
        case winsys::WM_TIMER:
            if (timer_id != 0 && q.mp1 == timer_id) return q.msg;
            break;
        default:
            break;
        }
        winsys::DispatchMsg(q);
    }
}

// Builds the edit command for the dragged rectangle, or an empty string when it is narrower or
// lower than the minimum, so a slight slip of the mouse opens nothing. Corners (250,190) and
// (50,40) with buffer 7 give "edit +i:50 40 200 150 n +c +bi 7"; without a buffer the end is "+t".
std::string NewWindowCommand(int32_t left, int32_t top, int32_t right, int32_t bottom,
                             int32_t buffer_id) {
    const int32_t x = std::min(left, right), y = std::min(top, bottom);
    const int32_t w = std::abs(right - left), h = std::abs(bottom - top);
    if (w < PixelsOfTwips(kNewWindowMinWidthTwips, g_screen_metrics.twipsPerPixelX) ||
        h < PixelsOfTwips(kNewWindowMinHeightTwips, g_screen_metrics.twipsPerPixelY))
        return {};
    char options[32];
    if (buffer_id > 0) {
        std::snprintf(options, sizeof options, "+bi %d", int(buffer_id));
    } else {
        std::snprintf(options, sizeof options, "+t");
    }
    // Four numbers of up to 11 characters, the fixed words and the options stay well below 160, so
    // the command is not cut short.
    char line[160];
    std::snprintf(line, sizeof line, "edit +i:%d %d %d %d n +c %s", int(x), int(y), int(w), int(h),
                  options);
    return line;
}

int32_t DragNewWindowRect(winsys::Hwnd mdi_client, uint32_t msg, winsys::MParam mp1,
                          winsys::MParam mp2) {
    int32_t x0 = 0, y0 = 0;
    PointFromMouseMsg(mdi_client, mp1, 0, &x0, &y0);
    PaintContext c;
    if (!GetWindowPS(&c, mdi_client)) return 0;
    // The old mix mode, pen and brush are kept and put back before the context is released.
    const uint8_t old_mix = SetDrawMixMode(&c, kXorRop);
    PenRecord pen;
    const PenRecord old_pen = SelectPenRecord(&c, *MakePen(&pen, kPenDot, 1, kRubberBandColor));
    const BrushRecord old_brush = SelectBrushRecord(&c, BrushRecord{});
    CaptureMouse(mdi_client);
    int32_t x = x0, y = y0, last_x = x0, last_y = y0;
    bool drawn = false, cancelled = false;
    for (;;) {
        const uint32_t ended = TrackMouseUntilRelease(mdi_client, 0, &x, &y);
        if (ended == winsys::WM_MOUSEMOVE) {
            // The first move message draws even if the pointer has not moved; after that, an
            // unchanged position is skipped to avoid flicker.
            if (x == last_x && y == last_y && drawn) continue;
            // The old band is erased with the corner it was drawn to, before the new one goes on
            // top.
            if (drawn) DrawBand(&c, x0, y0, last_x, last_y);
            DrawBand(&c, x0, y0, x, y);
            drawn = true;
            last_x = x;
            last_y = y;
            continue;
        }
        // Only a button release completes the drag. Another press, a double click, a character or
        // the end of the program gives it up.
        cancelled = !(ended == winsys::WM_BUTTON1UP || ended == winsys::WM_BUTTON2UP ||
                      ended == winsys::WM_BUTTON3UP);
        if (ended == winsys::WM_QUIT)
            winsys::PostMsg(0, winsys::WM_QUIT, 0, 0);  // the loop above sees it
        break;
    }
    ClearMouseCapture();
    // Has to come before the mix mode is restored, as otherwise this drawing would leave a band
    // instead of removing it. It uses the last drawn corner, which can differ from the release
    // point in x and y.
    if (drawn) DrawBand(&c, x0, y0, last_x, last_y);
    SetDrawMixMode(&c, old_mix);
    SelectPenRecord(&c, old_pen);
    SelectBrushRecord(&c, old_brush);
    ReleasePS(&c);
    if (cancelled) return 0;
    // The new window shows the active editor's buffer; without an active editor the id is 0, which
    // NewWindowCommand turns into "+t". The command runs last, when the capture and the drawing
    // context have been given up, since it can open windows of its own.
    const winsys::Hwnd active = ActiveEditorFrame();
    const std::string line =
        NewWindowCommand(x0, y0, x, y, active ? FrameHost().BufferIdOfFrame(active) : 0);
    if (line.empty()) return 0;
    return FrameHost().ExecuteInWindow(0, line);
}

}  // namespace desktop
