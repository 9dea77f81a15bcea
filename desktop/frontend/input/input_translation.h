// Input translation: turns a WM_CHAR or mouse message of the window system into one event code
// (event_codes.h) and leaves it in `LastEvent`. Key translation works on the window system's
// values (KC_ flags, VK_ keys, scan codes halved as the WM_CHAR message carries them in bits
// 25-31 of mp1), so every keyboard backend that fills WM_CHAR alike gives the same codes.
//
// Click counting uses the monotonic clock (milliseconds from `MonotonicMilliseconds`): a clock
// jump of the wall time can neither make two slow clicks a double click nor break a quick one.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace desktop {

// The last translated event. Code 0 means no event.
struct LastEvent {
    int32_t code = 0;
    int32_t argument = 0;        // scroll-bar position, or the lock key's state (1 down)
    int32_t argument_valid = 0;  // 1 when `argument` belongs to this event
    int32_t repeat = 0;          // auto-repeats folded into this event
};

// The last mouse report and the click sequence in progress.
struct ClickRecord {
    uint32_t buttons = 0;  // of the last mouse message: 1 left, 2 right, 4 middle
    int32_t x = 0;         // last reported point, desktop, counted from the top
    int32_t y = 0;
    uint16_t double_click_ms = 0;  // 0: the system's double-click time
    // Click state: count 0-3; the button and modifier group of the last press, its time on the
    // monotonic clock and its window.
    int32_t count = 0;
    int32_t button = 0;
    int32_t group = 0;
    int64_t press_ms = 0;
    winsys::Hwnd window = 0;
};

// Everything the translation keeps between messages; one instance serves the user-interface
// thread (`FrontEndInput`), tests make their own.
struct InputState {
    LastEvent last;
    ClickRecord click;
    bool reading_input = false;     // the engine waits in the private input loop
    bool break_requested = false;   // Ctrl+Alt+Break while reading input
    bool scroll_event = false;      // the last event came from a scroll bar
    bool mouse_reports_wanted = false;
    int32_t last_modifier_state = 0;  // as last reported by ON-KEYSTATECHANGE
    int32_t break_countdown = 400;
    // An event delivered again: while the count is positive, reading an event takes this code
    // instead of the queue's next (key dispatch pushes an event back this way).
    int32_t pushed_back_count = 0;
    int32_t pushed_back_code = 0;
    // The timer a waiting macro set on the utility window: it ends an input wait with
    // ON-TIMER. Other timers of that window are held back while a macro waits.
    winsys::Hwnd util_window = 0;
    uint32_t wait_timer_id = 0;
};

InputState& FrontEndInput();

int64_t MonotonicMilliseconds();

// Modifier masks (event_codes.h): from the key state of the stand-in, or from WM_CHAR flags.
int32_t QueryModifierState();
int32_t KcFlagsToModifiers(uint16_t flags);

int32_t SpecialKeyCode(int32_t index, int32_t modifiers);
// The character path; 0 when the character gives no event.
int32_t TranslateCharacter(int32_t character, int32_t halved_scan, int32_t modifiers);
// Key translation proper; the code also goes to state.last.code. Lock keys read their state
// from the stand-in; Ctrl+Alt+Break releases the mouse capture.
int32_t TranslateWmChar(InputState& state, uint16_t flags, int32_t halved_scan,
                        uint16_t character, uint16_t virtual_key);

// Answers of `TranslateInputMessage`.
enum InputAnswer : int32_t { kDropMessage = 0, kEventReady = 1, kDefaultProcessing = 2 };
enum InputWait : int32_t { kNormalCall = 0, kInsideWait = 2 };

// Menu modes: which object's event tables decide whether F10 and Alt+letter run a command or
// open the menu.
enum MenuMode : int32_t { kNoMenuAccess = 0, kOwnObjectMenu = 1, kActiveChildMenu = 2 };

// What the translation needs of the object behind the message's window: whether a menu key is
// bound in its event tables, and its scroll bars. The window procedure that owns the object
// supplies it; without one, menu keys open the menu and scroll bars only give their events.
class InputTarget {
  public:
    virtual ~InputTarget() = default;
    // 1 when the code is bound in the event tables of the window's object (kOwnObjectMenu) or of
    // the active MDI child (kActiveChildMenu), 0 when not, -1 when there is no such object.
    virtual int32_t MenuKeyBound(int32_t code, int32_t menu_mode) = 0;
    // The object's "slider being dragged" flag.
    virtual void SetScrollTracking(bool on) = 0;
    // Scrolls the editor window at once while its slider is dragged (the slider position).
    virtual void ScrollVertically(int32_t position) = 0;
    virtual void ScrollHorizontally(int32_t position) = 0;
    // Horizontal scrolling ended.
    virtual void EndScroll() = 0;
};

// WM_CHAR, the mouse messages and the scroll-bar messages; everything else answers
// kDefaultProcessing. `alt_opens_menu` is default option 14 (a lone Alt release opens the menu
// bar). Mouse positions are taken from mp1 as desktop coordinates (bottom-up) of the message's
// window.
int32_t TranslateInputMessage(InputState& state, winsys::Hwnd window, uint32_t msg,
                              winsys::MParam mp1, winsys::MParam mp2, int32_t wait,
                              bool alt_opens_menu, int32_t menu_mode = kNoMenuAccess,
                              InputTarget* target = nullptr);

// WM_VSCROLL and WM_HSCROLL (mp2: the slider position in the low word, the SB_ command in the
// high word): the scroll event in state.last (argument-valid 0, "scroll event" set). Dragging the
// slider scrolls at once and gives no event (kDefaultProcessing), as do the final slider
// positions; commands 0 and above 7 are left to the window system.
int32_t TranslateScrollMessage(InputState& state, uint32_t msg, winsys::MParam mp2,
                               InputTarget* target);

// True for the keys that reach the menu unless the window's object binds them: F10 with any
// modifiers and Alt with a letter.
bool IsMenuAccessKey(int32_t code);

// Mouse translation and click counting; `now_ms` on the monotonic clock.
int32_t TranslateMouseMessage(InputState& state, uint32_t msg, bool reports_wanted, int32_t x,
                              int32_t y, winsys::Hwnd window, int32_t modifiers, int64_t now_ms);
int32_t ClickEventCode(InputState& state, int32_t button, int32_t x, int32_t y, winsys::Hwnd window,
                       int32_t modifiers, int64_t now_ms);
bool WithinDoubleClickDistance(const ClickRecord& click, int32_t x, int32_t y);
void ResetClickCount(InputState& state);

}  // namespace desktop
