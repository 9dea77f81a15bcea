// The directory lists programs, macro files and start files are searched along: the absolute
// entries of environment variables such as NORVEXBIN, VURIZORAVA and PATH, in order. Relative
// entries (".", an empty entry, "bin") are left out, so a search never looks in the current
// directory for a name without '/'.
#pragma once

#include <initializer_list>
#include <string>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct EnvTable;

// The absolute directories of the variables' ':'-separated lists, joined by ':'.
std::string AbsoluteSearchDirectories(EnvTable* env, std::initializer_list<const char*> variables);

// Where the editor's own programs (the macro compiler, the waiting program) are searched: the
// absolute entries of NORVEXBIN, then the directory of the running executable, where they are
// built and installed beside it, then the absolute entries of PATH.
std::string EditorProgramDirectories(EnvTable* env);

}  // namespace engine
