// Finding the program a command names, and deciding whether a command needs the shell.
//
// Programs are executable files searched along a ":"-separated directory list held in a
// variable of the engine's environment (VURIZORAVA, then PATH; NORVEXBIN for the editor's own
// support programs). A bare name is never looked for in the current directory; a name with "/"
// is looked at where it points and nowhere else. The shell is $SHELL of the engine's
// environment, else /bin/sh, run as {shell, "-c", command}: a command for the shell is
// handed over as one argument and never re-split.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/lstr.h"
#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// The shell: SHELL of the engine's environment (at most 256 bytes), else "/bin/sh".
void GetComspec(lstr* out);

// The value of a variable of the engine's environment (the process's before the engine's is
// set up); null when it is not set.
const char* EngineEnvValue(std::string_view name);

// 1 when the byte is one the shell gives a meaning of its own: ; & | < > $ ` ( ) * ? [ ] ~ or a
// line feed.
bool IsShellMetaChar(char c);
// True when the text holds a shell metacharacter outside double quotes.
bool NeedsShell(std::string_view command);

// What a command name is: 0 a program, 1 a command only the shell has (a drive change such as
// "x:", one of the internal commands BREAK, CD, CHDIR, CLS, COPY, CTTY, DATE, DEL, DIR, ECHO,
// ERASE, MD, MKDIR, PATH, PAUSE, REN, RENAME, RD, RMDIR, SET, TIME, TYPE, VER, VERIFY, VOL,
// START, DETACH compared upper-cased and cut before a "/", "=" or "\" after the first
// character, or a built-in of the shell), 2 a command line with shell metacharacters.
int IsShellCommand(const lstr* name);

// Looks the name up along the directory list of `variable`. 0 with the program's path in
// `out` (at most capacity bytes); or, with check_shell, 0 with the name itself in `out` and
// *shell_flag 1 when IsShellCommand says only the shell can run it. -2 "File not found" when
// nothing was found. *macro_flag, when 1 on entry, comes back 1 when a macro source (".e") or
// module (".ex") was found instead of a program. `search_current_first` is honoured only for
// names with "/" (a bare name is never taken from the current directory).
int SearchProgramInDirs(lstr* out, const lstr* name, const char* variable, bool check_shell,
                        int32_t capacity, int* macro_flag, int* shell_flag,
                        bool search_current_first);
// Along VURIZORAVA when it is set and finds the name, else along PATH.
int SearchProgramPath(lstr* out, const lstr* name, bool check_shell, int32_t capacity,
                      int* macro_flag, int* shell_flag, bool search_current_first);
// Along the named variable when it is set; else beside this program's executable, then as
// SearchProgramPath.
int SearchProgramEnvPath(const char* variable, lstr* out, const lstr* name, bool check_shell,
                         int32_t capacity, int* macro_flag, int* shell_flag,
                         bool search_current_first);

// The command text as the shell gets it: every double-quoted piece becomes a single-quoted
// one, so that nothing inside it ($, `, ...) means anything to the shell.
std::string QuoteForShell(std::string_view command);

}  // namespace desktop
