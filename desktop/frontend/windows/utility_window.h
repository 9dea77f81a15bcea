// The hidden utility window "nx_util": the engine posts to it what must not run in the middle
// of a window message or while a macro runs (deferred commands and calls, warnings), and it
// carries the macro timers, the restore of the pointer after a wait and the idle reset.
//
//   message                  parameters                       action
//   WM_TIMER                 timer id                         ids below 0x7FFF: the macro timer,
//                                                             once its full period has passed
//   WM_UTIL_RUN_COMMAND      retries, command text            RunDeferredCall
//   WM_UTIL_RUN_CALL         retries, DeferredCallBlock       RunDeferredCall
//   WM_UTIL_RESTORE_POINTER  pointer                          RestoreWaitedPointer
//   WM_UTIL_WARNING          0, warning text                  "Reze-R Warning" box of the text
//   WM_UTIL_RESET_IDLE                                        NXRESETIDLE
//   WM_COMMAND               item id                          the open popup's item runs
//   WM_MENUSELECT            item id, menu window             NXGUIMENUSELECT of the popup
//   WM_DESTROY_MENU_RECORD   0, menu handle                   the menu record is destroyed
//
// Every text and block posted belongs to the message: the receiver frees it, and so does the
// window when it is destroyed with messages still queued (nothing leaks at the program's end).
#pragma once

#include <cstdint>
#include <string_view>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/constants.h"
#include "winsys/base/types.h"

namespace engine { class Interpreter; }

namespace desktop {

inline constexpr uint32_t WM_UTIL_RUN_COMMAND = winsys::WM_USER + 44;
inline constexpr uint32_t WM_UTIL_RUN_CALL = winsys::WM_USER + 46;
inline constexpr uint32_t WM_UTIL_RESTORE_POINTER = winsys::WM_USER + 55;
inline constexpr uint32_t WM_UTIL_WARNING = winsys::WM_USER + 58;
inline constexpr uint32_t WM_UTIL_RESET_IDLE = winsys::WM_USER + 60;
inline constexpr uint32_t kLastMacroTimerId = 0x7FFE;

// Makes the window (once; again after it was destroyed); `in` runs what the window is posted.
// 0 when the window system does not run.
winsys::Hwnd CreateUtilityWindow(Interpreter* in);
// Destroys it, freeing what is still queued for it.
void DestroyUtilityWindow();
winsys::Hwnd UtilityWindow();
Interpreter* UtilityInterpreter();
// Posts to the window; false when there is none or the queue is full (the caller keeps what
// it meant to hand over).
bool PostToUtilityWindow(uint32_t msg, winsys::MParam mp1, winsys::MParam mp2);
// Hands a warning text to the window for a later "Reze-R Warning" box.
void PostWarningText(std::string_view text);

// Who runs a macro timer's tick (the object model keeps the timers).
using MacroTimerHandler = void (*)(uint32_t timer_id);
void SetMacroTimerHandler(MacroTimerHandler handler);
// How the front end stops the object model's timers: all of them at shut-down (before the
// window they tick on goes), and the one whose function raised the error being reported.
struct MacroTimerStoppers {
    void (*kill_all)() = nullptr;
    void (*kill_running)() = nullptr;
};
void SetMacroTimerStoppers(MacroTimerStoppers stoppers);
// Each does nothing while no stoppers are installed.
void StopAllMacroTimers();
void StopRunningMacroTimer();

winsys::MResult UtilWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                               winsys::MParam mp2);

}  // namespace desktop
