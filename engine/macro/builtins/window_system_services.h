// WindowSystemServices: what the default fonts and the small window, system and host built-ins
// need of the window system and the front end: applying a default font, the font dialog,
// activating, ordering and sizing object windows, mapping points between windows, key states,
// system metrics, bubble help, help books, the focus and one step of the message loop.
//
// The engine never includes a front-end or platform header: the front end implements this
// interface and installs it at start (InstallWindowSystemServices). Until then, and whenever
// null is installed, the neutral one answers: there is no screen (metrics 0, points map to
// themselves), no key is down, nothing has the focus, no window can be found by its title,
// operations on windows do nothing and succeed, the font dialog is cancelled, bubble help is
// not wanted, help books cannot be shown and the message loop has nothing to run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct WindowRecord;

// A font as the default-font table and the font dialog describe it.
struct FontChoice {
    std::string face;
    int32_t size = 10;  // points; a cell size as 0x80000000 | width << 16 | height
    int32_t style = 0;
    int32_t third = 1;
    int32_t extra = 0;
};

// A rectangle on the screen in pixels, y counted from the top.
struct ScreenRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

// Which key a key-state query asks for.
enum class HeldKey : uint8_t { kShift, kCtrl };

// Show codes of window states: 0 hidden, 1 restored, 2 minimised, 3 maximised, 4 shown,
// 5 activated and shown.
inline constexpr int32_t kWindowStateHidden = 0;
inline constexpr int32_t kWindowStateRestored = 1;

class WindowSystemServices {
  public:
    virtual ~WindowSystemServices() = default;

    // --- Default fonts
    // Applies default font `number` just stored: -1 to the main frame's menu bar; -2, -3 and -4
    // nothing; the others refresh the message line's font and reset the command line's.
    virtual void ApplyDefaultFont(int32_t number, const FontChoice& font) = 0;
    // The main frame's menu font as it is now; false when there is no menu to ask.
    virtual bool QueryMenuFont(FontChoice* font) = 0;
    // The font dialog with `font` preselected; 0 and the chosen font, non-zero when cancelled.
    virtual int32_t ShowFontDialog(uint32_t flags, FontChoice* font) = 0;

    // --- Object windows (objects that have a window; the callers check)
    // Activates the object's frame and gives it the focus; for a form the focus then goes back
    // to the control that had it last when that control still exists. 0, or -2087 when the
    // window system refuses.
    virtual int32_t ActivateObjectWindow(WindowRecord* object) = 0;
    // The object's frame to the top (false) or the bottom (true) of the z-order.
    virtual void SetFrameZOrder(WindowRecord* object, bool bottom) = 0;
    // The object's window behind `behind`'s; null `behind`: to the top, or to the bottom when
    // `bottom` is set.
    virtual void PlaceWindowBehind(WindowRecord* object, WindowRecord* behind, bool bottom) = 0;
    // The text of an item of an MDI editor window's system menu.
    virtual void SetSysMenuItemText(WindowRecord* object, int32_t item, std::string_view text) = 0;
    // Hands the value to the host's callback for the window; the callback's answer (0 none).
    virtual int32_t CallHostWindowCallback(WindowRecord* object, int32_t value) = 0;
    // Sends the key's event to the object's window.
    virtual void SendKeyToWindow(WindowRecord* object, int32_t key) = 0;
    // The show code the object's window is in now, and setting it (also the object's visible
    // property: cleared for 0, set for 2 to 5).
    virtual int32_t WindowState(WindowRecord* object) = 0;
    virtual void SetWindowState(WindowRecord* object, int32_t state) = 0;
    // The rectangle of the object's top-level window on the screen; false when it has none.
    virtual bool TopWindowRect(WindowRecord* object, ScreenRect* out) = 0;
    // Maps a point in pixels from one object's window to another's (null: the screen).
    virtual void MapPoint(WindowRecord* from, WindowRecord* to, int32_t* x, int32_t* y) = 0;
    // Activates the top-level window with the title (and class, when not empty) and gives its
    // client the focus. 0, or -3022 "String not found".
    virtual int32_t ActivateWindowByTitle(std::string_view title,
                                          std::string_view window_class) = 0;

    // --- The system
    virtual int32_t SystemMetric(int32_t index) = 0;
    virtual bool IsKeyDown(HeldKey key) = 0;
    // The object whose window has the keyboard focus; null when none.
    virtual WindowRecord* FocusObject() = 0;
    // Gives the current object the focus and sends the focus-change events waiting.
    virtual void SendFocusChangeEvents() = 0;
    // Dispatches queued messages, waiting for one when none is queued: false when the message
    // loop ends (the quit stays for the main loop) or there is none to run.
    virtual bool RunMessageLoopStep() = 0;

    // --- Help
    // Shows (option 'M') or closes ('C') the bubble help of the object. 0 when shown or not
    // wanted, 1 when the focus belongs to another program, -1 when the bubble cannot be made.
    virtual int32_t ShowBubbleHelp(char option, WindowRecord* object, int32_t x, int32_t y,
                                   std::string_view text, std::string_view face, int32_t size,
                                   int32_t style, uint32_t text_color, uint32_t back_color) = 0;
    // Shows a help book (found along the help paths) at the topic; the status.
    virtual int32_t ShowHelpBook(std::string_view book, std::string_view topic, int32_t flags) = 0;
};

// The installed services (the neutral ones when none are installed).
WindowSystemServices& WindowSystem();
// Installs `services` (null: the neutral ones) and returns the ones installed before.
WindowSystemServices* InstallWindowSystemServices(WindowSystemServices* services);

}  // namespace engine
