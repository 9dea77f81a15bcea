// The reference database's side of re-tagging and removal: the references a loaded file
// produced go, and with them every instance that no remaining reference names.
#pragma once

#include <string_view>

#include "ext/symstore/tag_database_state.h"

namespace symstore {

// Removes the references whose loaded file is `file_name` (never another file's) and the
// instances left without references. 0 for a file the database does not hold; the first
// search, read or delete error of a reference; else the last error met removing instances.
int RemoveFileReferences(TagDatabaseState& state, std::string_view file_name);

}  // namespace symstore
