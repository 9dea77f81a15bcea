// The status line: the bottom row of the main frame's client, one window of class
// `nv_status_line`. Its left part shows the message line or, while the user works on it, the
// command line with an optional prompt; its right part shows five framed fields (line, column,
// read-only state, keyboard-macro recording, insert mode). A click on a field runs its command
// in the active editor window, a hover shows the field's tip after a delay, and a key typed
// while the status line has the focus opens the command line and goes on into it.
//
// Cursor movement only marks values pending (SetStatusLineValues) and invalidates a 1-pixel
// mark at the field row's origin; every 10th update paints at once. A paint rebuilds only the
// fields whose pending value differs from the shown one; a field that must grow (line 123456)
// re-lays the whole status line out before anything is drawn.
//
// What the status line needs of the object model, the controls and the macros (the active
// editor window, the command-line control, running a command) comes through StatusLineHost;
// the program installs its implementation, tests install a double.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/status/status_fields.h"
#include "desktop/frontend/windows/paint_context.h"
#include "desktop/frontend/windows/window_classes.h"
#include "winsys/base/types.h"
#include "winsys/core/font.h"

namespace desktop {

inline constexpr char kStatusLineClass[] = "nv_status_line";
inline constexpr uint32_t WM_RELAYOUT_CLIENT = 0x1000 + 43;
inline constexpr uint32_t WM_RELAYOUT_STATUS = 0x1000 + 59;
inline constexpr uint16_t kStatusWindowId = 1;
inline constexpr uint16_t kCommandLineWindowId = 2;
inline constexpr int32_t kPromptMax = 80;

// Field numbers.
enum StatusFieldIndex : int32_t {
    kFieldLine = 0,
    kFieldColumn = 1,
    kFieldReadOnly = 2,
    kFieldRecording = 3,
    kFieldInsert = 4,
    kStatusFieldCount = 5,
};

class StatusLineHost {
  public:
    virtual ~StatusLineHost() = default;
    // True while the main frame has an active editor window.
    virtual bool HasActiveEditor() = 0;
    // Runs the command line text in the active editor window ("SMD").
    virtual int32_t RunInActiveEditor(std::string_view command) = 0;
    // Makes the command-line control (window record 4) as a child of the status window.
    virtual winsys::Hwnd CreateCommandLine(winsys::Hwnd status, const TopDownRect& rect) = 0;
    // The command line's own height (the control's autoresize answer); 0 when it has none.
    virtual int32_t CommandLineOwnHeight() = 0;
    // The command line's messages after the hook: the key and change events of the command
    // line (NXGUICMDLINEEVENTS) in front of the control's own procedure.
    virtual winsys::MResult CommandLineEvents(winsys::WindowProc own, winsys::Hwnd hwnd,
                                              uint32_t msg, winsys::MParam mp1,
                                              winsys::MParam mp2) = 0;
    // Default options 23 (tips on) and 24 (tip delay in tenths of a second).
    virtual bool TipsEnabled() = 0;
    virtual int32_t TipDelayTenths() = 0;
    virtual void ShowTip(std::string_view text, int32_t screen_x, int32_t screen_y) = 0;
    virtual void HideTip() = 0;
    // True while a window of this program has the focus.
    virtual bool ProgramHasFocus() = 0;
};

// The field values: pending ones are set by the engine's status callbacks, shown ones are what
// the last paint drew.
// A shown value of -2 is none shown yet: the first pending value, whatever it is, gets drawn.
struct StatusValues {
    int32_t pending_line = -1, shown_line = -2;
    int32_t pending_column = 0, shown_column = -2;
    int32_t pending_read_only = 0, shown_read_only = -2;
    int32_t pending_insert = 1, shown_insert = -2;
};

// The one status line of the program (user-interface thread only).
struct StatusLineState {
    StatusLineHost* host = nullptr;
    winsys::Hwnd client = 0;        // the main frame's client
    winsys::Hwnd window = 0;        // the status window (also the message line)
    winsys::Hwnd command_line = 0;  // window record 4's control
    winsys::WindowProc command_line_proc = nullptr;  // the control's own procedure
    StatusFieldList fields;
    StatusValues values;
    bool labels_built = false;
    std::string line_label, column_label, insert_text, replace_text;  // "Line ", "Col ", ...
    bool recording = false;
    uint32_t text_color = 0, back_color = 0xC0C0C0;  // COLORREF of the status window
    std::string message;       // the message line's text
    bool message_stale = false;
    std::string prompt;
    int32_t prompt_margin = 4;
    int32_t prompt_width = 0;
    TopDownRect command_rect;  // in the status window
    TopDownRect message_rect;
    int32_t field_x = 0, field_y = 0;
    int32_t height = 0;
    int32_t repaint_calls = 0;
    bool in_char = false;
    int32_t tip_field = -1;    // the field whose tip is shown
    bool tip_timer = false;
    bool sent_by_engine = false;  // SendToCommandLine in progress
    // The status line's font (the host's message-line font); none: the window's default.
    bool has_font = false;
    winsys::FontAttrs font;
};

StatusLineState& StatusLine();
// Forgets the status line (tests start afresh; the program at exit).
void ResetStatusLine();
void SetStatusLineHost(StatusLineHost* host);

int32_t RegisterStatusLineClass();
// Makes the status window and the command line in the main frame's client (once).
int32_t CreateStatusLine(winsys::Hwnd client);

struct FrameLayout {
    TopDownRect status;        // in the client
    TopDownRect command_line;  // in the status window
    int32_t height = 0;        // of the status line
};
// `with_status` false lays out the command line alone (after a prompt change).
void ComputeFrameLayout(winsys::Hwnd client, FrameLayout* out, bool with_status, int32_t reserve);
void LayoutFrameClient(winsys::Hwnd client);
// The status line's height after the last layout (0 before one).
int32_t StatusLineHeight();

winsys::MResult StatusLineWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                     winsys::MParam mp2);
// The whole window, or its update rectangle; the 1-pixel mark alone redraws only the fields
// that changed.
void PaintStatusLine(bool whole);
void PaintMessageLine(PaintContext* c, bool skip_update);
void RepaintStatusFieldsArea();
// Shown and pending values made to differ, so that the next paint rebuilds every field (the
// first layout does so); with `repaint` the fields' area is repainted first.
void ResetStatusFieldValues(bool repaint);
void SetStatusLineColors(uint32_t text, uint32_t back);
// The status line's font (null: the default font again): selected into the status window's
// own presentation space and used by the layout; the status line is laid out and repainted.
// 1 when the status window exists, else 0 (the font is kept for its creation).
int32_t SetStatusLineFont(const winsys::FontAttrs* font);

// The engine's status callbacks: new values are pending until the next paint.
void SetStatusLineValues(int32_t line, int32_t column, bool read_only, bool insert);
void SetStatusRecording(bool recording);
void SetStatusMessage(std::string_view text);

void ShowCommandLine();
void HideCommandLine();
void FocusStatusLine();
winsys::MResult SendToCommandLine(uint32_t msg, winsys::MParam mp1, winsys::MParam mp2);
winsys::MResult CommandLineHookProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                    winsys::MParam mp2);
int32_t SetCommandLinePrompt(std::string_view text);
std::string_view GetCommandLinePrompt();

}  // namespace desktop
