// Key dispatch: running the command bound to a key or mouse event in the window where it
// arrived, and typing the character of an unbound printable key.
//
// Around each command: how often it runs (queued auto-repeats), whether the message line is
// cleared, whether it is refused on a read-only buffer (the macro `_on_readonly_error` decides
// what happens then), where the undo step ends (a run of word characters is one step; any other
// printable character starts a step of its own kind; other keys close the step), which source
// line the keyboard-macro recording gets, and whether the screen is refreshed afterwards.
//
// Finding the command for an event (event tables, mode tables, prefix keys) belongs to the
// interpreter's key-binding resolution; running macros goes through MacroServices.
#pragma once

#include <cstdint>

#include "engine/editing/window_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Event codes key dispatch tells apart.
inline constexpr int32_t kEventFirstMouse = 65886;
inline constexpr int32_t kEventMouseButtonUpFirst = 65895;  // L, R, M button up, mouse move
inline constexpr int32_t kEventMouseMove = 65898;
inline constexpr int32_t kEventLastMouse = 65934;
inline constexpr int32_t kEventOnSelect = 65935;
inline constexpr int32_t kEventNumLock = 65936;
inline constexpr int32_t kEventFirstExtended = 0x10000;

// Command flags key dispatch reads.
inline constexpr uint32_t kCommandAllowedReadOnly = 0x10;
inline constexpr uint32_t kCommandRecordedAsString = 0x40;
inline constexpr uint32_t kCommandRecordsKey = 0x80;
inline constexpr uint32_t kCommandKeepsCursorRow = 0x1000;
inline constexpr uint32_t kCommandKeepsUndoStep = 0x4000;
inline constexpr uint32_t kCommandNeedsEditor = 0x10000;

// The event being dispatched: its code, the character it types (0: none; the input translation
// fills it for named keys that have one, such as Enter and Tab), up to four integer arguments
// pushed for the command, and the number of queued auto-repeats merged into it (at least 1).
struct KeyEvent {
    int32_t code = 0;
    int32_t character = 0;
    int32_t arguments[4] = {};
    int32_t argument_count = 0;
    int32_t repeat = 1;
};

// What dispatch keeps between keys.
struct KeyDispatchState {
    int32_t last_event = 0;
    bool routed = false;    // the key went to the buffer's key command or the selection command
    int32_t last_kind = 2;  // of the last key: 0 word character, 1 other printable, 2 other key
    bool keys_left = false;  // the keystroke recorder had keys left after the last command
};
KeyDispatchState& KeyDispatch();

// The character the event types, 0 for none.
int32_t EventCharacter(const KeyEvent& event);

// Runs `command` (a names index; 0: type the key's character) for the event in the window,
// `event.repeat` times; with `refresh`, the screen is refreshed afterwards when no macro runs.
// 0, the error that ended the repeats, or the result of the read-only handler (0 or 1) when the
// command was refused.
int32_t ExecuteKeyCommand(WindowRecord* window, const KeyEvent& event, int32_t command,
                          bool refresh);

// The same for a form control: nothing is recorded, the undo grouping always applies and the
// keystroke recorder is not asked for keys left to play.
int32_t ExecuteControlKeyCommand(WindowRecord* window, const KeyEvent& event, int32_t command,
                                 bool refresh);

// Calls the macro `_on_readonly_error` with the argument in the current window: 0; when there
// is none, the message -2099 "Command not allowed in Read only mode" is shown instead and the
// result is 1.
int32_t CallReadOnlyErrorHandler(int32_t argument);

// True when typing into the window's buffer is refused: the buffer is read-only and the window
// honours it (its own setting, or the global default).
bool IsBufferReadOnlyFor(const WindowRecord* window);

// Writes the command run by a key into the keyboard-macro recording: nothing unless `flag`,
// recording is on and the event is a key.
void RecordCommandSource(bool flag, int32_t event, int32_t command);

// Types the event's character into the current object (with a view: keyin; recorded first when
// `record`); other objects take nothing. 0 or keyin's error.
int KeyinChar(const KeyEvent& event, bool record);
// Types each byte of the text (length -1: zero-terminated) as a key; -2073 "This property or
// method is not allowed on this object" for an object without text.
int KeyinText(const char* text, int32_t length, bool record);

// Runs the command bound to the event for the current window (mode 'D' 1, 'E' 2, 'S' 3) as if
// the key were pressed; from a built-in the command runs in the running macro's level. The
// lookup's failure status, the command's status, or 0.
int32_t CallKey(const KeyEvent& event, int32_t mode, bool from_builtin);

// ---- API exports.
// Makes the window current (id 3 is taken as 5, the system window), runs CallKey and makes the
// previous window current again. A key-sequence text (when given) becomes the text shown on the
// message line and the lookup continues the prefix sequence from the current prefix table.
int NXCALLKEY(int32_t window_id, int32_t event, const char* sequence, char mode, int32_t unused);
// Types the text as keys in the window; -2088 for an id that names no window.
int NXKEYIN(int32_t window_id, const char* text, int32_t length);

}  // namespace engine
