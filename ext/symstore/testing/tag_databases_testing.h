// The functions of tag_databases.h that only tests call: kept out of that header, so that it
// declares only what the library uses. They are defined beside the others.
#pragma once

#include <cstdint>

#include "ext/symstore/tags/tag_databases.h"

namespace symstore {

// The state of the current database; null without one.
TagDatabaseState* CurrentState(const TagDatabases& databases);
// The sessions that hold the open databases.
SessionManager& Sessions(TagDatabases& databases);

}  // namespace symstore
