// The callback registry: hooks that a host program or an extension library sets at fixed points
// of the editor without the macros' help.
//
//   NXCALLBACKSET     one hook per slot: per window (types 0-5, kept in the window record), per
//                     buffer (types 12-16, in the buffer record) or global (18-20, 22, 23); types
//                     6-11, 17 and 21 register (or remove) a macro-callable function under a
//                     fixed prototype instead.
//   NXCALLBACKADD     lists of up to five functions in registration order: per buffer (types 0,
//   NXCALLBACKREMOVE  1 and 3, in the buffer record) or global (2 buffer deleted, 4 mode
//                     selected).
//   NXCALLBACKACTIVATE which window's command-line and message-line hooks are current.
//
// The current host callbacks are three pairs (hook, owner window id): the command-line
// operations table and the message-line set and get hooks. Invariant: an empty current hook
// makes its operation do nothing (no message line, an empty text, no command-line operation).
//
// A library's hooks leave every slot and list when the library is unloaded, before it goes
// (RemoveHooksInLibrary, installed as the loader's unload hook): nothing ever calls into a
// library that is gone. Everything runs on the user-interface thread.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/host_callbacks.h"

namespace engine { class Interpreter; }
namespace engine { struct BufferRecord; }
namespace engine { struct WindowRecord; }

namespace desktop {

// Hook types of NXCALLBACKSET.
inline constexpr int kHookStatusLine = 0;
inline constexpr int kHookGotFocus = 1;
inline constexpr int kHookLostFocus = 2;
inline constexpr int kHookCommandLineOps = 3;
inline constexpr int kHookSetMessageLine = 4;
inline constexpr int kHookGetMessageLine = 5;
inline constexpr int kHookKey = 18;
inline constexpr int kHookLinePictureSwitch = 19;
inline constexpr int kHookMessageBox = 20;
inline constexpr int kHookModalNotice = 22;
inline constexpr int kHookHostValue = 23;

// List types of NXCALLBACKADD.
inline constexpr int kListLinesInserted = 0;
inline constexpr int kListLinesDeleted = 1;
inline constexpr int kListBufferDeleted = 2;
inline constexpr int kListModifiedRange = 3;
inline constexpr int kListModeSelected = 4;
inline constexpr int kCallbackListSize = 5;

// The global hooks' types.
using KeyHook = void (*)(int32_t event_code);
using MessageBoxHook = int32_t (*)(const char* text, const char* caption, int32_t flags);
// (1 before, 0 after; the form's id, its window and caption, or 0 for a message box).
using ModalNoticeHook = void (*)(int32_t entering, int32_t form_id, uint32_t window,
                                 const char* caption);
using BufferDeletedHook = void (*)(int32_t buffer_id);
using ModeSelectedHook = void (*)(int32_t window_id, const char* extension);

// types 0-5: window id (0 current); 0 when the window does not exist; -2073 "This property or
// method is not allowed on this object" when the window cannot hold hooks (it is neither an
// editor window showing a view, the MDI frame object nor one of its children); else 1.
// types 12-16: buffer id; 0 for an invalid buffer; else 1. types 18-20, 22: 1 when a function
// is stored, 0 when the slot was cleared; 23: the value kept (its low 32 bits). types 6-11,
// 17, 21: the registration's or the removal's result (removal of a name not there: 0). Other
// types: the type number, nothing changes.
int NXCALLBACKSET(int id, char type, void* function);
// 0; -2088 "Invalid object handle" for a buffer type with an invalid buffer id; -3015 "Invalid
// argument" for another type; -2029 "Not enough memory" when the list holds five already.
int NXCALLBACKADD(int id, char type, void* function, int, int);
// 0; the same errors, and -3022 "String not found" when the list does not hold the function.
// Removes the first equal entry; the later ones move up.
int NXCALLBACKREMOVE(int id, char type, void* function);
// 0 selects the defaults; an unknown id changes nothing; otherwise SelectHostCallbacks for it.
int NXCALLBACKACTIVATE(int window_id);

// The current host callbacks for the window (null: the defaults).
void SelectHostCallbacks(WindowRecord* window);
struct CurrentHostHooks {
    const CommandLineOpsTable* command_line = nullptr;
    int32_t command_line_owner = 0;
    MessageLineSetHook set_message_line = nullptr;
    int32_t set_owner = 0;
    MessageLineGetHook get_message_line = nullptr;
    int32_t get_owner = 0;
};
const CurrentHostHooks& CurrentHooks();

// The global slots.
bool LinePictureSwitchSet();
MessageBoxHook CurrentMessageBoxHook();
ModalNoticeHook CurrentModalNoticeHook();
// A window's hook of types 0-5 (null when not set or no window).
void* WindowHook(const WindowRecord* window, int type);

// Calling the lists; the current window is restored afterwards.
void CallBufferDeleteHooks(BufferRecord* buffer);
// The key hook with the event code of a key read for a macro, when one is set.
void CallKeyHook(int32_t event_code);
// The macro-callable "void nxCallbackSelectMode(int wid,NXPSZ pszExtension)": when the window
// (0 current) exists and shows a view, every function of global list 4 with the id as given.
void NxCallbackSelectMode(int window_id, char* extension);
// Registers nxCallbackSelectMode with the interpreter (once, at engine start).
int32_t RegisterSelectModeCallback(Interpreter& in);

// Takes every hook and list entry that points into `module` out (windows, buffers, globals).
void RemoveHooksInLibrary(void* module);
// Installs the registry with the loader (its unload hook) and remembers the interpreter that
// prototype hooks register with when no library call is running.
void InstallCallbackRegistry(Interpreter* in);

}  // namespace desktop
