/*
 * Runs a hidden window whose procedure turns messages into work: macro timer ticks, deferred
 * commands, warnings, pointer and idle resets, and popup menu notices. One shared record holds the
 * window, the borrowed interpreter and the timer callbacks. Posting works only between creating
 * and destroying the window. Some messages carry heap blocks in their second parameter, so a block
 * must be freed even when its message is never handled: the window drains its queue when
 * destroyed, and a warning that cannot be posted is freed by its sender.
 */
#include "desktop/frontend/windows/utility_window.h"

#include <memory>
#include <string>

#include "desktop/frontend/deferred_commands.h"
#include "desktop/frontend/input/idle_time.h"
#include "desktop/frontend/input/input_translation.h"
#include "desktop/frontend/input/mouse_pointer.h"
#include "desktop/frontend/windows/menu_dispatch.h"
#include "desktop/frontend/windows/message_box_api.h"
#include "desktop/frontend/windows/window_timer.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr char kUtilityClass[] = "nx_util";
constexpr char kWarningCaption[] = "Reze-R Warning";
constexpr int32_t kUtilitySize = 10;

struct UtilityState {
    winsys::Hwnd window = 0;
    Interpreter* in = nullptr;
    MacroTimerHandler timer_handler = nullptr;
    MacroTimerStoppers stoppers;
};

UtilityState g_utility;

// Frees the texts and blocks of the messages still queued for the window.
void FreeQueuedItems(winsys::Hwnd hwnd) {
    winsys::QueueMessage m;
    // Each peek removes the message it finds, so the loop ends when none in this range is left.
    // The filter goes by message number: a new message that owns memory must lie within it, and
    // needs its own branch unless FreeDeferredItem can free it.
    while (winsys::PeekMsg(&m, hwnd, WM_UTIL_RUN_COMMAND, WM_UTIL_WARNING, true)) {
        if (m.msg == WM_UTIL_WARNING) {
            delete reinterpret_cast<std::string*>(m.mp2);
        } else {
            FreeDeferredItem(m.msg, m.mp2);
        }
    }
}

void ShowPostedWarning(winsys::MParam text) {
    // Takes the text over before the box is shown, so it is freed on return; a null text shows
    // nothing.
    std::unique_ptr<std::string> warning(reinterpret_cast<std::string*>(text));
    if (warning) ShowMessageText(warning->c_str(), kWarningCaption);
}

}  // namespace

winsys::MResult UtilWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                               winsys::MParam mp2) {
    switch (msg) {
        case winsys::WM_CREATE:
            return 0;
        case winsys::WM_DESTROY:
            // Blocks still queued would leak once the window is gone. The case then breaks instead
            // of returning, so the default procedure sees the message too.
            FreeQueuedItems(hwnd);
            break;
        case winsys::WM_TIMER:
            // TimerElapsed is asked before the handler is checked, so it is called for a macro
            // timer's tick even when no handler is set.
            if (uint32_t(mp1) <= kLastMacroTimerId && TimerElapsed(hwnd, uint32_t(mp1)) &&
                g_utility.timer_handler) {
                g_utility.timer_handler(uint32_t(mp1));
            }
            return 0;
        case WM_UTIL_RUN_COMMAND:
        case WM_UTIL_RUN_CALL:
            // Without an interpreter the item cannot run, but its block still has to be released.
            if (g_utility.in) {
                RunDeferredCall(*g_utility.in, msg, mp1, mp2);
            } else {
                FreeDeferredItem(msg, mp2);
            }
            return 0;
        case WM_UTIL_RESTORE_POINTER:
            RestoreWaitedPointer(uint32_t(mp1));
            return 0;
        case WM_UTIL_WARNING:
            ShowPostedWarning(mp2);
            return 0;
        case WM_UTIL_RESET_IDLE:
            NXRESETIDLE(0);
            return 0;
        case winsys::WM_COMMAND:
            RunPopupMenuCommand(winsys::LowWord(mp1));
            return 0;
        case WM_POPUP_MENU_ENDED:
            // The chosen item's command, posted before this notice, has been taken.
            MenuDispatch().popup.command_due = false;
            return 0;
        case winsys::WM_MENUSELECT:
            NXGUIMENUSELECT(hwnd, mp1, winsys::Hwnd(mp2), MenuDispatch().popup.menu, false);
            return 1;
        case WM_DESTROY_MENU_RECORD:
            DestroyPostedMenu(int32_t(mp2));
            return 0;
        default:
            break;
    }
    return winsys::DefWindowProc(hwnd, msg, mp1, mp2);
}

winsys::Hwnd CreateUtilityWindow(Interpreter* in) {
    // Set before the window is checked, so calling again with a live window keeps that window and
    // switches it to the new interpreter.
    g_utility.in = in;
    if (g_utility.window != 0 && winsys::IsWindow(g_utility.window)) return g_utility.window;
    // Drops a dead handle first, so the early return below leaves 0 and not a stale value.
    g_utility.window = 0;
    if (!winsys::IsInitialized()) return 0;
    winsys::RegisterClass(kUtilityClass, UtilWindowProc, 0, 0);
    // Hidden, 10 by 10, 100 pixels past the screen's far corner: it never shows, it only
    // receives.
    const int32_t screen_w = winsys::QuerySysValue(winsys::SV_CXSCREEN);
    // On a screen 1920 pixels wide x is 2020 and y is -110, so the window spans -110 to -100
    // vertically.
    g_utility.window = winsys::CreateWindow(winsys::kDesktop, kUtilityClass, "", 0, screen_w + 100,
                                            -100 - kUtilitySize, kUtilitySize, kUtilitySize, 0,
                                            winsys::HWND_BOTTOM, 0, nullptr);
    // An input wait tells the macro timers' ticks from other windows' by this window.
    FrontEndInput().util_window = g_utility.window;
    return g_utility.window;
}

void DestroyUtilityWindow() {
    if (g_utility.window != 0 && winsys::IsWindow(g_utility.window)) {
        winsys::DestroyWindow(g_utility.window);
    }
    // The timer handler and the stoppers are left in place, so a window created later goes on
    // using them.
    g_utility.window = 0;
    // The interpreter was lent for the window's messages; it may end with the window.
    g_utility.in = nullptr;
    FrontEndInput().util_window = 0;
}

winsys::Hwnd UtilityWindow() {
    // The handle is tested at each call, so callers get 0 instead of a handle whose window has
    // since been destroyed.
    return g_utility.window != 0 && winsys::IsWindow(g_utility.window) ? g_utility.window : 0;
}

Interpreter* UtilityInterpreter() {
    return g_utility.in;
}

bool PostToUtilityWindow(uint32_t msg, winsys::MParam mp1, winsys::MParam mp2) {
    const winsys::Hwnd window = UtilityWindow();
    return window != 0 && winsys::PostMsg(window, msg, mp1, mp2);
}

void PostWarningText(std::string_view text) {
    // The view may end before the message is handled, so the text is copied. Once posted, the copy
    // belongs to the message; if the post fails, no one else will free it.
    auto* copy = new std::string(text);
    if (!PostToUtilityWindow(WM_UTIL_WARNING, 0, reinterpret_cast<winsys::MParam>(copy)))
        delete copy;
}

void SetMacroTimerHandler(MacroTimerHandler handler) {
    g_utility.timer_handler = handler;
}

void SetMacroTimerStoppers(MacroTimerStoppers stoppers) {
    g_utility.stoppers = stoppers;
}

void StopAllMacroTimers() {
    // A stopper that is not set is skipped, so this may be called before any are installed.
    if (g_utility.stoppers.kill_all) g_utility.stoppers.kill_all();
}

void StopRunningMacroTimer() {
    if (g_utility.stoppers.kill_running) g_utility.stoppers.kill_running();
}

}  // namespace desktop
