// The reference database's side of re-tagging and removal: the references a loaded file
// produced go, and with them every instance that no remaining reference names.
#pragma once

#include <string>
#include <string_view>

#include "ext/symstore/tags/tag_database_state.h"

namespace symstore {

// An instance as the callers give it; absent texts (null) store nothing.
struct InstanceInput {
    std::string_view name;
    int type_id = 0;
    int flags = 0;
    const char* class_name = nullptr;
    const char* arguments = nullptr;
    std::string_view file_name;
    int line = 0;
};

// The id of the instance with these attributes: found (its line and file filled in when the
// stored ones differ and new ones are given), else a new one. -3914 without a name.
int InsertInstance(TagDatabaseState& state, const InstanceInput& instance);

// The instance of the id read into the state's instances buffer; -3901 when there is none.
int FindInstanceById(TagDatabaseState& state, int id);

// A reference from `by` (0: none) to `to`, both instances; its file (type 0) and loaded file
// (type 1) added when new. -3901 for an id that is no instance.
int InsertReference(TagDatabaseState& state, int to, int by, std::string_view loaded_file,
                    int type, std::string_view file_name, int line);

// The references to (`to_side`) or by an instance, first or next: the other instance's id, the
// found reference left in the state's references buffer; -3901 at the end.
int ReferWalk(TagDatabaseState& state, int instance, bool to_side, bool first);

// Removes the references whose loaded file is `file_name` (never another file's) and the
// instances left without references. 0 for a file the database does not hold; the first
// search, read or delete error of a reference; else the last error met removing instances.
int RemoveFileReferences(TagDatabaseState& state, std::string_view file_name);

}  // namespace symstore
