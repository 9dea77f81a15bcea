// The host program's callbacks that the engine side of the front end calls: the ones of the
// engine init record that serve message boxes, the message line, the command line, MDI children
// made by the host, window groups and remembered rectangles, the status fields, focus and the
// status-line font. The editor is its own host: program start copies its record's callbacks in
// here (SetHostCallbacks). Every callback is optional: one that is not set makes the operation
// that needs it do nothing or answer 0.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/core/font.h"

namespace desktop {

// The host's table of command-line operations (17 entries). Operation 0 brings the command line
// up to date and takes the owner's window id; operation 1 shows the command line and gives it
// the focus. The other operations are called by the command-line code, which knows their types.
inline constexpr int kCommandLineOpCount = 17;
using CommandLineOp = void (*)();
using CommandLineUpdateOp = int32_t (*)(int32_t owner);
using CommandLineShowOp = int32_t (*)();
struct CommandLineOpsTable {
    CommandLineOp ops[kCommandLineOpCount];
};

// The message-line hooks: set (owner's window id, text of at most 499 characters, menu-help
// flag) and get (owner's window id, buffer or null, its size, length out or null).
using MessageLineSetHook = int32_t (*)(int32_t owner, const char* text, int32_t menu_help);
using MessageLineGetHook = int32_t (*)(int32_t owner, char* buffer, int32_t size,
                                       int32_t* length);

struct HostCallbacks {
    // Defaults of the current host callbacks (callback registry).
    const CommandLineOpsTable* command_line_ops = nullptr;
    MessageLineSetHook set_message_line = nullptr;
    MessageLineGetHook get_message_line = nullptr;

    // MDI children the host makes: (ignored, window id, title, x, y, width, height, state
    // letter) -> 0 or a negative error; destroy by window id.
    int32_t (*CreateMdiChildFrame)(int32_t, int32_t id, const char* title, int32_t x, int32_t y,
                                   int32_t width, int32_t height, char state) = nullptr;
    int32_t (*DestroyMdiChildFrame)(int32_t id) = nullptr;
    int32_t (*ActivateNextMdiChild)(int32_t) = nullptr;
    int32_t (*ActivatePreviousMdiChild)(int32_t) = nullptr;
    int32_t (*NextMdiChild)(int32_t id) = nullptr;
    int32_t (*PreviousMdiChild)(int32_t id) = nullptr;
    int32_t (*IsActiveMdiChild)(int32_t id) = nullptr;
    // (window id, change flags, line, column, buffer name, mode name, state bits, 0).
    int32_t (*UpdateStatusFields)(int32_t id, int32_t flags, int32_t line, int32_t column,
                                  const char* buffer_name, const char* mode_name, int32_t state,
                                  int32_t) = nullptr;
    // Rectangles: x, y, width, height.
    void (*GetMdiChildRect)(int32_t id, int32_t* x, int32_t* y, int32_t* width,
                            int32_t* height) = nullptr;
    int32_t (*SetMdiChildRect)(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height,
                               char state) = nullptr;
    void (*GetMdiClientRect)(int32_t, int32_t* x, int32_t* y, int32_t* width,
                             int32_t* height) = nullptr;
    // The tool windows docked around the MDI client fitted again after the bar on a side (1-4)
    // changed, and the window laid out anew: (window id, side) -> the layout's answer.
    int32_t (*LayoutDockedWindows)(int32_t id, int32_t side) = nullptr;
    // Groups and remembered rectangles of hosted windows (values 133-136).
    int32_t (*RaiseWindowGroup)(int32_t id, int32_t key) = nullptr;
    int32_t (*GetWindowGroup)(int32_t id) = nullptr;
    void (*SetWindowGroup)(int32_t id, int32_t key) = nullptr;
    int32_t (*GetSavedRectValue)(int32_t id, int32_t value) = nullptr;
    void (*SetSavedRectValue)(int32_t id, int32_t value, int32_t number) = nullptr;
    // Start, forwarding and the focus.
    int32_t (*ForwardToRunningInstance)(const char* text) = nullptr;
    void (*EngineReadyNotice)(int32_t) = nullptr;
    int32_t (*RestoreFocus)() = nullptr;
    // Focus requests (window id) for the status window a host registered and for an editor
    // control a host program holds; this program supplies neither.
    int32_t (*FocusStatusWindow)(int32_t id) = nullptr;
    int32_t (*FocusHostedControl)(int32_t id) = nullptr;
    // The status line's font and colors, and the command line's font.
    int32_t (*SetMessageLineFont)(const winsys::FontAttrs* font) = nullptr;
    int32_t (*SetMessageLineColors)(uint32_t text, uint32_t background) = nullptr;
    int32_t (*RepaintMessageLine)() = nullptr;
    int32_t (*ResetCommandLine)() = nullptr;
};

// The callbacks in force (all unset until program start installs the record's).
const HostCallbacks& CurrentHostCallbacks();
// Copies the host's callbacks in; the defaults of the current host callbacks are selected again.
void SetHostCallbacks(const HostCallbacks& callbacks);

}  // namespace desktop
