// Turning a program's name into something that can be started: an executable file found along
// a directory list such as PATH, or, for a shell built-in, a command for the shell.
//
// Rules (Linux): directory lists are separated by ":"; a program is a regular file with its
// execute bit set for this user; there is no guessing of extensions, except that a lookup that
// accepts macro files also tries the name with ".e" (macro source) and ".ex" (compiled macro).
// The current directory is searched only for names that contain "/" (such names are never
// searched along the list), and an empty entry of the list does not stand for it either, so a
// file planted in the current directory is never picked up for a bare name.
//
// A shell command is never a string to split: the caller runs it as the argument vector
// {shell, "-c", command}, with the shell from GetShellName, so nothing is re-parsed.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/common_namespace.h"

namespace common {

// The low seven bits of the mode choose the search.
inline constexpr int32_t kLookupExisting = 0;    // the name must exist as given (any file)
inline constexpr int32_t kLookupProgram = 1;     // a shell built-in first, then an executable
inline constexpr int32_t kLookupExecutable = 2;  // an executable
// With a list given: the list is itself a ":"-separated list of directories, not the name of
// an environment variable.
inline constexpr int32_t kLookupListIsDirectories = 0x80;

// The user's shell ($SHELL, else "/bin/sh") into `out`; 0, or -52 "Invalid argument" when it
// does not fit.
int GetShellName(char* out, int size);

// 1 when the name is a command only the shell can run: it holds "<", ">" or "|", its first word
// assigns a variable ("NAME=value"), or its first word is a shell built-in ("cd", "export",
// "set", ...). A name with "/" in its first word is a file, never a built-in.
int IsShellCommand(std::string_view name);

// Looks `name` up. `list` is the directory list (mode bit 0x80) or the name of the environment
// variable that holds it (null: "PATH"). On input *macro_flag says whether macro files count;
// on output it says a macro file was chosen. *shell_flag is set when `out` holds a command for
// the shell rather than a file name.
// Returns 0 with the result in `out` (size bytes, zero-terminated); -2 "File not found"; -18
// "No more files" when a name with "/" is not there; -52 "Invalid argument" when a result does
// not fit `out`.
int ResolveProgram(char* out, std::string_view name, const char* list, int32_t mode, int size,
                   int* macro_flag, int* shell_flag);

// ResolveProgram without macro files and without the flags.
int FindProgramFile(char* out, int size, std::string_view name, const char* list, int32_t mode);

}  // namespace common
