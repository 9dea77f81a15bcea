// The command-line interpreter: a line typed on the editor's command line, given to the execute
// API or to the shell built-in, is either a command of the names table with its argument text,
// or an outside program or compiled macro file with its arguments.
//
// How a line is read (ExecuteCommandLine, with execute flag 0x1 asking for command lookup):
//   - leading blanks are dropped; an empty line sets rc to 0 (or starts the command processor
//     when commands are not looked up);
//   - "d:" alone or followed by a blank runs "change-drive" with the trimmed line;
//   - a line that is only a number runs command "0" with the line; a number, a blank and more
//     drops the number and reads the rest; digits followed by letters form one name;
//   - a line that starts with punctuation outside the name characters runs the one-character
//     command of that name with the whole line;
//   - otherwise the name is the run of name characters (a double-quoted name may hold blanks)
//     and the rest, with leading blanks dropped, is the argument.
// A name that no command has is looked up as a program or macro file (RunProgramOrMacroFile):
// along the absolute directories of the configured lists only, never in the current directory
// (a name holding '/' is taken where it points).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;

// Execute flags.
enum ExecuteFlags : int32_t {
    kExecLookupCommand = 0x1,
    kExecInWindow = 0x2,
    kExecWait = 0x4,  // run a program through "nrvwait"
    kExecInvisible = 0x8,
    kExecProgramsOnly = 0x10,
    kExecCheckWindow = 0x20,
    kExecRecordSource = 0x40,
    kExecAsynchronous = 0x80,
    kExecReport = 0x200,
    kExecKeepRedirection = 0x400,
};

// Command flags (the second field of a command's info text).
enum CommandFlags : int32_t {
    kCmdWhileMinimised = 0x2,
    kCmdOnCommandLine = 0x4,
    kCmdKeepsSelection = 0x8,
    kCmdReadOnlyAllowed = 0x10,
    kCmdOnCommandLine2 = 0x800,
    kCmdKeepsCursorRow = 0x1000,
    kCmdNeedsEditWindow = 0x10000,
    kCmdKeepsSelectionMask = 0x8 | 0x20000 | 0x40000 | 0x800000,
};

// The window record of the first edit window, made at start with this id.
inline constexpr int32_t kFirstEditWindowId = 5;

// Runs the line; the status (also in rc on most paths). A command that ends with 0 answers the
// number in rc (0 when rc holds no number).
int32_t ExecuteCommandLine(Interpreter& in, std::string line, int32_t flags);
// The line run with the window current, flags plus 0x1 and 0x2; recorded into a keyboard macro
// being recorded as a statement that executes it, the line escaped inside its literal.
int32_t ExecuteCommandInWindow(Interpreter& in, int32_t window, std::string_view line,
                               int32_t flags, bool refresh);
// A program or compiled macro file by name with its arguments; an empty name starts the command
// processor. The status.
int32_t RunProgramOrMacroFile(Interpreter& in, std::string_view name, std::string_view arguments,
                              int32_t flags);

// 0, or -2060 / -2059 (reported) when the command needs an edit window that is not there or
// is minimised.
int32_t CheckCommandPreconditions(Interpreter& in, int32_t index);
// False when the current window is the command line and the command runs on it.
bool CheckCommandWindowFlags(Interpreter& in, int32_t flags);

// Built-in 126: count byte; (line [, options "PEQWAN" [, ignored]]); rc = the status.
void OpExecuteShell(Interpreter& in);

}  // namespace engine
