// The program's top-level windows: the hidden "Application" frame that stands for the running
// instance (a second instance's hand-over arrives there, and its timer watches whether the
// program has the focus), and the main MDI frame whose client (`MainFrameClientProc`) holds the
// MDI client, the docked tool windows and the status line with the command line. A press on the
// MDI client's background drags out the rectangle of a new editor window.
//
// Windows made here, top-down:
//   "Application" frame (never on screen) -> owns -> main frame (class = the unique title)
//     main client: MDI client (id 0xC001), status window (id 1) with the command line (id 2)
//
// The engine side (running commands and macro events, the exit request, forms, menus) comes
// through MainFrameHost; the program installs its implementation, tests a double.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace desktop {

inline constexpr char kApplicationClass[] = "Application";
inline constexpr uint32_t WM_QUIT_REQUEST = 0x1000 + 11;
inline constexpr uint32_t WM_FILES_DROPPED = 0x1000 + 13;
inline constexpr uint32_t WM_POPUP_MENU_DONE = 0x1000 + 50;
inline constexpr uint32_t WM_FOCUS_POLL = 0x1000 + 53;
inline constexpr uint16_t kFirstWindowMenuId = 16000;
inline constexpr uint32_t kMainFrameControls = 0x3B;  // title, system menu, size border, min/max
inline constexpr uint32_t kMainIconId = 0x21;
inline constexpr uint32_t kFocusPollTimer = 1;
inline constexpr int32_t kMainFrameRecordId = 3;
inline constexpr int32_t kStatusObjectRecordId = 6;
inline constexpr uint32_t kStatusObjectFlag = 0x40;
// The smallest rectangle the rubber band opens a window for, in twips.
inline constexpr int32_t kNewWindowMinWidthTwips = 1300;
inline constexpr int32_t kNewWindowMinHeightTwips = 700;

class MainFrameHost {
  public:
    virtual ~MainFrameHost() = default;
    // The exit request of a close or a quit (the macros decide).
    virtual void RequestExit() = 0;
    // Runs a command line in the window (0: the current one) with "SMD"; its status.
    virtual int32_t ExecuteInWindow(int32_t window_id, std::string_view line) = 0;
    // Raises "-on-activate-app" in the current window: with no argument, or with `argument`.
    virtual void RaiseActivateApp(bool has_argument, int32_t argument) = 0;
    virtual bool MacroRunning() = 0;
    virtual bool MouseCaptured() = 0;
    virtual bool MessageBoxOpen() = 0;
    virtual bool Terminating() = 0;
    // The client of an open modal form whose frame is enabled; 0 when there is none.
    virtual winsys::Hwnd ModalFormClient() = 0;
    // A menu item of the current window's menu (its command runs in that window).
    virtual void RunMenuItem(uint16_t id) = 0;
    // The window list's "more windows" item: "_on_more_windows" in the active editor window.
    virtual void MoreWindows() = 0;
    virtual int32_t CurrentWindowId() = 0;
    virtual void InitMenu() = 0;
    virtual void MenuSelect(winsys::MParam mp1, winsys::MParam mp2) = 0;
    // mp1: the DropVector of the dropped names, valid during the call only.
    virtual void FilesDropped(winsys::MParam mp1, winsys::MParam mp2) = 0;
    // The hosted client messages the MDI client's hook hands on (NXGUIHOOKEDCLIENTMESSAGE);
    // non-zero when consumed.
    virtual winsys::MResult HookedClientMessage(winsys::Hwnd window, uint32_t msg,
                                                winsys::MParam mp1, winsys::MParam mp2) = 0;
    // The buffer id of an editor window (0: none).
    virtual int32_t BufferIdOfFrame(winsys::Hwnd child_frame) = 0;
    // True while an editor window exists that has no MDI frame of its own: the keys that reach
    // the main client go to it, so the client keeps the focus.
    virtual bool HasFramelessEditor() = 0;
};

// The process-wide state of the top-level windows (user-interface thread only).
struct MainFrameState {
    MainFrameHost* host = nullptr;
    std::string unique_title = "Norvex";
    winsys::Hwnd application_frame = 0;
    winsys::Hwnd application_client = 0;
    winsys::WindowProc application_frame_proc = nullptr;
    winsys::Hwnd frame = 0;
    winsys::Hwnd client = 0;
    winsys::Hwnd mdi_client = 0;
    winsys::WindowProc mdi_client_proc = nullptr;
    winsys::Hwnd docked[4] = {};  // left, top, right, bottom
    // Activation.
    bool program_active = false;
    bool command_line_had_focus = false;
    bool remembered_command_line_focus = false;
    bool raising_gain = false, raising_loss = false;
    int32_t activation_nesting = 0;
};

MainFrameState& MainFrame();
void ResetMainFrame();
void SetMainFrameHost(MainFrameHost* host);

// Makes the "Application" frame and the main frame (state letter 'I', 'M' or 'N'; x 0x7FFFFFFF
// or no letter: the system places it). 0.
int32_t CreateMainFrames(int32_t x, int32_t y, int32_t width, int32_t height, int32_t icon_x,
                         int32_t icon_y, char state);
winsys::Hwnd MainFrameClient();
// The active editor window's frame; 0 when there is none.
winsys::Hwnd ActiveEditorFrame();
// The focus once the main frames exist and the engine has started: with an active editor
// window, the editor windows of its group come to the top (the window keeps the focus);
// otherwise, when the focus lies inside the main frame, the status line takes it, unless an
// editor window without a frame of its own is there: the keys reaching the main client run in
// that window, so the client keeps the focus.
void FocusAfterStart();

winsys::MResult ApplicationWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                      winsys::MParam mp2);
winsys::MResult ApplicationFrameProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                     winsys::MParam mp2);
winsys::MResult MainFrameClientProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                    winsys::MParam mp2);
winsys::MResult MdiClientHookProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                  winsys::MParam mp2);

// Lays the main client out: the status line, then the MDI client inside the docked windows.
void LayoutMainClient(winsys::Hwnd client);
// The room a tool window docked on `side` (1 left, 2 top, 3 right, 4 bottom) gets in the main
// client, in its top-down pixels, beside the windows docked now and above the status line: the
// side's edge fixes x and y, the width of a left or right window and the height of a top or
// bottom one stay as given, the other extent fills the side. False without a main client or
// for another side (nothing is written then).
bool QueryMainDockRect(int32_t side, int32_t* x, int32_t* y, int32_t* width, int32_t* height);

// The rubber band: a press on the MDI background; the command's status when a window was asked
// for, else 0.
int32_t DragNewWindowRect(winsys::Hwnd mdi_client, uint32_t msg, winsys::MParam mp1,
                          winsys::MParam mp2);
// Fetches and dispatches messages until a mouse message or a key arrives, WM_TIMER of
// `timer_id` (not 0) or the end of the queue (WM_QUIT); answers that message number, with the
// pointer position (top-down, in `window`) stored for a mouse message. The caller goes on
// tracking after a mouse move; a release ends the band, anything else cancels it.
uint32_t TrackMouseUntilRelease(winsys::Hwnd window, uint32_t timer_id, int32_t* x, int32_t* y);

// The "edit" command line that opens a window in the rectangle (normalised, top-down pixels in
// the MDI client), or "" when it is too small for a window.
std::string NewWindowCommand(int32_t left, int32_t top, int32_t right, int32_t bottom,
                             int32_t buffer_id);

// The hand-over text of a second instance, as the "Application" frame receives it: run as a
// command line when it is a well-formed hand-over ("dde -mdi -r -cd \"dir\" e -# \"file\"...",
// every word quoted), no macro runs and the mouse is not captured. True when it ran.
bool RunHandOverCommand(std::string_view text);
// True while a hand-over cannot run: a macro runs (a form or question of it is open) or the
// mouse is captured.
bool HandOverMustWait();

}  // namespace desktop
