#include "ext/symstore/blocks/database_handle.h"

#include "common/file_io.h"

namespace symstore {

namespace {
// Open types of the file layer (common/file_io.h).
constexpr int kOpenReadDenyWrite = 0;
constexpr int kCreateReadWriteDenyWrite = 2;
constexpr int kOpenReadWriteDenyWrite = 3;
}  // namespace

int OpenDatabaseHandle(const char* name, bool read_only) {
    return NXFILEOPEN(name, read_only ? kOpenReadDenyWrite : kOpenReadWriteDenyWrite);
}

int CreateDatabaseHandle(const char* name) {
    return NXFILEOPEN(name, kCreateReadWriteDenyWrite);
}

}  // namespace symstore
