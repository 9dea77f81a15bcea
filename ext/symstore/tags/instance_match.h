// The instance of a reference database that best fits a description: instances of the name (in
// name order, case as asked) score a point for each attribute that fits, and one that fits the
// given file and line wins at once.
#pragma once

#include "ext/symstore/tags/tag_database_state.h"

namespace symstore {

struct InstanceQuery {
    std::string_view name;
    int type_id = 0;
    // A type given at all (even empty) scores when the type fits.
    bool type_given = false;
    int flags = 0;
    std::string_view class_name;
    // Null: no argument list given.
    const char* arguments = nullptr;
    std::string_view file_name;
    int line = 0;
    bool case_sensitive = false;
};

// The id of the best instance (left in the state's instances buffer), the first of the best
// score in name order; -3901 when none scores.
int MatchInstance(TagDatabaseState& state, const InstanceQuery& query);

}  // namespace symstore
