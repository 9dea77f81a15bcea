// Opening a database file's handle. Two editors must never write one database: a read-write
// open takes an exclusive advisory lock on the file and a read-only open a shared one (the
// sharing locks of the file layer, which hold between processes and between opens of one
// process); an open that conflicts with a lock someone holds fails with -5 "Access denied".
#pragma once

namespace symstore {

// An existing database, read-only (shared lock) or read-write (exclusive lock). The handle, or
// -2 for a missing file, -5 on a lock conflict, or the file layer's error.
int OpenDatabaseHandle(const char* name, bool read_only);

// A new database file, created or replaced, read-write with the exclusive lock; a file that
// someone holds open is neither replaced nor truncated (-5).
int CreateDatabaseHandle(const char* name);

}  // namespace symstore
