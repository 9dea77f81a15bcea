/*
 * Keeps one hidden window whose message queue lets the front end put work off: deferred
 * interpreter commands and calls, warnings, macro timer ticks, popup menu commands and menu
 * clean-up. PostToUtilityWindow queues a message and UtilWindowProc acts on it when it is
 * dispatched; both rely on the window, interpreter and timer callbacks held in g_utility.
 * CreateUtilityWindow has to succeed before a message can be posted. Heap data carried in a
 * message belongs to whoever takes that message off the queue.
 */
#include "pm/frontend/windows/utility_window.h"

#include <memory>
#include <string>

#include "pm/frontend/deferred_commands.h"
#include "pm/frontend/input/idle_time.h"
#include "pm/frontend/input/input_translation.h"
#include "pm/frontend/input/mouse_pointer.h"
#include "pm/frontend/windows/menu_dispatch.h"
#include "pm/frontend/windows/message_box_api.h"
#include "pm/frontend/windows/window_timer.h"
#include "winsys/input.h"
#include "winsys/message_loop.h"
#include "winsys/window.h"

namespace {

constexpr char kUtilityClass[] = "nx_util";
constexpr char kWarningCaption[] = "Reze-R Warning";
constexpr int32_t kUtilitySize = 10;

struct UtilityState {
    pm::Hwnd window = 0;
    // Borrowed, not owned; while it is null, deferred commands and calls are freed instead of run.
    Interpreter* in = nullptr;
    MacroTimerHandler timer_handler = nullptr;
    MacroTimerStoppers stoppers;
};

UtilityState g_utility;

// Frees the texts and blocks of the messages still queued for the window.
void FreeQueuedItems(pm::Hwnd hwnd) {
    pm::QueueMessage m;
    // The filter is a range of message numbers, so a message that carries heap data must be
    // numbered within it, or its data leaks with the window. Each message found is also removed,
    // which is what ends the loop.
    while (pm::PeekMsg(&m, hwnd, WM_UTIL_RUN_COMMAND, WM_UTIL_WARNING, true)) {
        if (m.msg == WM_UTIL_WARNING) {
            delete reinterpret_cast<std::string*>(m.mp2);
        } else {
            FreeDeferredItem(m.msg, m.mp2);
        }
    }
}

void ShowPostedWarning(pm::MParam text) {
    // Takes over the string that PostWarningText allocated, so it is freed once the message box
    // returns.
    std::unique_ptr<std::string> warning(reinterpret_cast<std::string*>(text));
    if (warning) ShowMessageText(warning->c_str(), kWarningCaption);
}

}  // namespace

pm::MResult UtilWindowProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    switch (msg) {
        case pm::WM_CREATE:
            return 0;
        case pm::WM_DESTROY:
            FreeQueuedItems(hwnd);
            break;
        case pm::WM_TIMER:
            // Ids above kLastMacroTimerId are not macro timers and are ignored. TimerElapsed is
            // asked before the handler is tested, so it also sees ticks that arrive while no
            // handler is set.
            if (uint32_t(mp1) <= kLastMacroTimerId && TimerElapsed(hwnd, uint32_t(mp1)) &&
                g_utility.timer_handler) {
                g_utility.timer_handler(uint32_t(mp1));
            }
            return 0;
        case WM_UTIL_RUN_COMMAND:
        case WM_UTIL_RUN_CALL:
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
        case pm::WM_COMMAND:
            RunPopupMenuCommand(pm::LowWord(mp1));
            return 0;
        case WM_POPUP_MENU_ENDED:
            // The chosen item's command, posted before this notice, has been taken.
            MenuDispatch().popup.command_due = false;
            return 0;
        case pm::WM_MENUSELECT:
            NXGUIMENUSELECT(hwnd, mp1, pm::Hwnd(mp2), MenuDispatch().popup.menu, false);
            return 1;
        case WM_DESTROY_MENU_RECORD:
            DestroyPostedMenu(int32_t(mp2));
            return 0;
        default:
            break;
    }
    return pm::DefWindowProc(hwnd, msg, mp1, mp2);
}

pm::Hwnd CreateUtilityWindow(Interpreter* in) {
    // Set before the early return, so a second call gives the standing window the new interpreter.
    g_utility.in = in;
    if (g_utility.window != 0 && pm::IsWindow(g_utility.window)) return g_utility.window;
    g_utility.window = 0;
    if (!pm::IsInitialized()) return 0;
    pm::RegisterClass(kUtilityClass, UtilWindowProc, 0, 0);
    // Hidden, 10 by 10, 100 pixels past the screen's far corner: it never shows, it only
    // receives.
    const int32_t screen_w = pm::QuerySysValue(pm::SV_CXSCREEN);
    // Window coordinates count upward from the bottom edge: y is -100 - 10 = -110, which puts the
    // window's top edge at -100, below the screen.
    g_utility.window = pm::CreateWindow(pm::kDesktop, kUtilityClass, "", 0, screen_w + 100,
                                        -100 - kUtilitySize, kUtilitySize, kUtilitySize, 0,
                                        pm::HWND_BOTTOM, 0, nullptr);
    // An input wait tells the macro timers' ticks from other windows' by this window.
    FrontEndInput().util_window = g_utility.window;
    return g_utility.window;
}

void DestroyUtilityWindow() {
    if (g_utility.window != 0 && pm::IsWindow(g_utility.window)) {
        // WM_DESTROY is handled inside this call, so the queued items are freed before the state
        // below is cleared.
        pm::DestroyWindow(g_utility.window);
    }
    g_utility.window = 0;
    // The interpreter was lent for the window's messages; it may end with the window.
    g_utility.in = nullptr;
    FrontEndInput().util_window = 0;
}

pm::Hwnd UtilityWindow() {
    return g_utility.window != 0 && pm::IsWindow(g_utility.window) ? g_utility.window : 0;
}

Interpreter* UtilityInterpreter() {
    return g_utility.in;
}

// A false result means nothing was queued, so data behind mp2 still belongs to the caller.
bool PostToUtilityWindow(uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    const pm::Hwnd window = UtilityWindow();
    return window != 0 && pm::PostMsg(window, msg, mp1, mp2);
}

void PostWarningText(std::string_view text) {
    auto* copy = new std::string(text);
    // Once posted, the copy belongs to the window procedure; after a failed post nobody else knows
    // of it.
    if (!PostToUtilityWindow(WM_UTIL_WARNING, 0, reinterpret_cast<pm::MParam>(copy))) delete copy;
}

void SetMacroTimerHandler(MacroTimerHandler handler) {
    g_utility.timer_handler = handler;
}

void SetMacroTimerStoppers(MacroTimerStoppers stoppers) {
    g_utility.stoppers = stoppers;
}

// Does nothing until a stopper has been registered, as does StopRunningMacroTimer.
void StopAllMacroTimers() {
    if (g_utility.stoppers.kill_all) g_utility.stoppers.kill_all();
}

void StopRunningMacroTimer() {
    if (g_utility.stoppers.kill_running) g_utility.stoppers.kill_running();
}
