// Keyboard-macro recording: while the user works, what is done is written as macro source into
// an ordinary edit buffer, the recording buffer. Typed characters become keyin("...")
// statements (consecutive characters go into one statement while its line is short), commands
// run from keys become calls, command lines run in a window become execute('...') statements.
//
// Every text embedded in a recorded string literal is escaped (a NUL as \000, the quote and
// the backslash preceded by a backslash), so that replaying a recording runs exactly what was
// typed: a command name or command text holding a quote can never close the literal early and
// add code of its own.
//
// State: recording is on exactly while a recording buffer is set. The running flag is non-zero
// while a recorded macro plays. The record-source flag is held twice: as last set (by code that
// runs a command for the user) and as in force (taken over from the last-set copy whenever the
// interpreter starts a command, which clears the last-set copy).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/editing/buffer_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

inline constexpr int32_t kRecordedLineMax = 1024;
// A keyin statement shorter than this takes the next typed character.
inline constexpr int32_t kKeyinMergeLimit = 75;

// Recording.
bool IsMacroRecording();
bool IsRecordingBuffer(const BufferRecord* buffer);
// Starts recording into the buffer (switches buffers when already recording); sets the global
// refresh bit 0x20000 for the status.
void StartMacroRecording(BufferRecord* buffer);
void EndMacroRecording();
// A recorder started or ended: the status line's REC field (global refresh bit 0x20000) and the
// menus (update reason 8) are brought up to date. The keystroke recorder tells it too.
void NoteRecordingChanged();

// The running flag.
int32_t GetMacroRunningFlag();
void ClearMacroRunningFlag();

// The record-source flag.
struct RecordSourceFlag {
    int32_t last_set = 0;
    int32_t in_force = 0;
};
RecordSourceFlag& RecordSource();
// What the interpreter does when it starts a command: the last-set copy comes into force.
void TakeRecordSourceForCommand();

// The text escaped for a string literal closed by `quote`.
std::string EscapeMacroText(std::string_view text, char quote);

// Appends a line after the last line of the recording buffer (cut at 1024 characters); nothing
// when not recording or when that line cannot be reached.
void AppendRecordedLine(std::string_view line);
// Adds a typed character to the recording: to the last line when it is a keyin statement
// shorter than 75 characters, else as a new keyin statement. 0 or the error of reading the last
// line.
int RecordKeyinChar(uint8_t c);
// "execute('" + the command text escaped + "');" for a command line run in a window or by the
// command execution with its recording option; nothing when not recording.
void RecordExecutedCommandLine(std::string_view command);

// ---- API exports.
// Starts recording into the buffer of the window's view; -2088 "Invalid object handle" for an
// id that names no window, -2073 for a window without a view (both halt the running macro).
int NXMACROSTARTRECORDING(int32_t window_id);
int NXMACROENDRECORDING();
int NXMACROQRECORDING();
int NXMACROQRUNNING();
// Finishes the current window's step first when the running flag was 0; returns the value.
int NXMACROSETRUNNING(int32_t value);
int NXMACROQRECORDSOURCE();
int NXMACROSETRECORDSOURCE(int32_t value);

}  // namespace engine
