/*
 * Both functions only choose an open mode and return NXFILEOPEN's result unchanged, so callers
 * must check for an error code before using the handle.
 */
#include "ext/symstore/blocks/database_handle.h"

#include "common/file_io.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {

int OpenDatabaseHandle(const char* name, bool read_only) {
    return NXFILEOPEN(name, read_only ? kOpenReadDenyWrite : kOpenReadWriteDenyWrite);
}

int CreateDatabaseHandle(const char* name) {
    return NXFILEOPEN(name, kCreateReadWriteDenyWrite);
}

}  // namespace symstore
