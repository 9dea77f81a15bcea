// Running a command: the program started from an argument vector, or through the shell when
// the command needs the shell's features, and the modal wait that keeps the windows painted
// until it ends.
//
// The argument vector is split with TakeFirstWord's quoting (a word in double quotes is one
// argument, quotes removed). The shell ($SHELL of the engine's environment, else /bin/sh) runs
// a command as {shell, "-c", text} only when the command holds a shell metacharacter outside
// double quotes (and redirection is not to be kept as plain arguments) or names a command only
// the shell has; the double-quoted pieces are then single-quoted, so a file name in quotes never
// means anything to the shell.
//
// The wait fetches and dispatches the window system's messages and looks for the program's end
// every 50 ms. Keys and mouse messages are dropped (a mouse button press sounds the warning
// alarm); holding Ctrl, Alt and Shift together breaks the wait off with exit code 1234, and
// WM_QUIT ends it with 0 (and is posted again for the loop outside). A program whose wait was
// broken off is reaped when it ends.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/lstr.h"
#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

inline constexpr int32_t kWaitBrokenOff = 1234;

using RunCommandHook = std::function<void(bool invisible)>;

// The argument vector of a command and whether it is the shell's.
struct CommandVector {
    std::vector<std::string> argv;
    bool through_shell = false;
};

// Builds the vector of "program arguments". With `split_first_word` the program and the
// arguments are one text split again at its first word. 0, or -2 "File not found" when a
// program without "/" is not found along VURIZORAVA or PATH.
int BuildCommandVector(const lstr* program, const lstr* arguments, bool split_first_word,
                       bool keep_redirection, CommandVector* out);

// Starts the command and, unless `async`, waits for it (RunSessionAndWait). Result: the exit
// code with *start_failed 0 (128 + n when signal n ended it, 1234 when the wait was broken
// off); or *start_failed 1 and a negative error code when it could not be started (-2 "File
// not found" by default). `invisible` is handed to the hooks; programs here have no window of
// their own to hide.
int RunCommandInSession(const lstr* program, const lstr* arguments, int* start_failed,
                        bool split_first_word, bool async, const RunCommandHook& before,
                        const RunCommandHook& after, bool invisible, bool keep_redirection);

// Starts argv[0] with the words as its arguments and the engine's environment; standard input
// from `input_fd` (-1: none), output and errors the editor's. The child's pid, or a negative
// errno when it could not be started.
int StartProgramChild(const std::vector<std::string>& argv, int input_fd);

// Starts the vector with the engine's environment and, unless `async`, waits for it in the
// modal loop. 0 or a negative error code; *exit_code as for RunCommandInSession.
int RunSessionAndWait(bool async, const CommandVector& command, int* exit_code);

}  // namespace desktop
