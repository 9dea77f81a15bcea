// Files by handle: the engine's and the extension libraries' one way to open, read, write, seek
// and close files. Handles are the system's descriptors (>= 0); 0 and 1 are standard input and
// output. Every result is a count, position or handle, or a negative error code.
#pragma once

#include <cstdint>

#include "common/common_namespace.h"

namespace common {

// Open types: what happens to an existing or missing file, the access, and what the open denies
// to other opens (see platform/os/os_file.h for how denying works between Norvex processes).
//
//   type  existing  missing  access      sharing
//   0     open      fail     read        deny write
//   1     replace   create   write       deny write
//   2     replace   create   read+write  deny write
//   3     open      fail     read+write  deny write
//   4     open      fail     read        deny none
//   5     fail      create   read+write  deny write
//
// Returns the handle, or: -2 "File not found" for a missing file, -5 "Access denied" for an
// existing file that type 5 refuses, a file another open holds against this one, or a
// protected file, -38 "Error creating directory entry" when a new file may not be created in
// its directory, -52 "Invalid argument" for an unknown type, else the mapped error (default -32
// "Error opening file"). The handle is not inherited by child processes.
int NXFILEOPEN(const char* name, int type);

// The open types by name, for callers in this program; the numbers are the ones above, which
// extension libraries pass.
enum FileOpenType : int {
    kOpenReadDenyWrite = 0,
    kCreateWriteDenyWrite = 1,
    kCreateReadWriteDenyWrite = 2,
    kOpenReadWriteDenyWrite = 3,
    kOpenReadDenyNone = 4,
    kCreateNewReadWriteDenyWrite = 5,
};

// 0 or the mapped error (default -35 "Error closing file").
int NXFILECLOSE(int handle);

// Writes are not buffered here: always 0.
int NXFILEFLUSH(int handle);

// Bytes read (fewer than `count` only at the end of the file, 0 there), or the mapped error
// (default -33 "Error reading file").
int32_t NXFILEREAD(int handle, void* buffer, int32_t count);

// As NXFILEREAD, from byte `offset` of the file, in one call; the handle's position does not
// move. -52 "Invalid argument" for a negative count or offset.
int32_t ReadFileAt(int handle, void* buffer, int32_t count, int64_t offset);

// Bytes written, or the mapped error (default -34 "Error writing file").
int32_t NXFILEWRITE(int handle, const void* bytes, int32_t count);

// 0 when all `count` bytes were written; -36 "Insufficient disk space" when fewer were; or the
// write's error.
int WriteAll(int handle, const void* bytes, int32_t count);

// As NXFILEWRITE, from byte `offset` of the file (a hole before it reads as zeros), in one
// call; the handle's position does not move. -52 "Invalid argument" for a negative count or
// offset.
int32_t WriteFileAt(int handle, const void* bytes, int32_t count, int64_t offset);

// Bytes for WritePiecesAt.
struct FilePiece {
    const void* bytes;
    int32_t count;
};

// Writes the pieces laid end to end from byte `offset` (several blocks in one call where the
// system allows); the handle's position does not move. As WriteAll: 0 when every byte was
// written, -36 "Insufficient disk space" when fewer were, the write's error, or -52 for a
// negative count or offset.
int WritePiecesAt(int handle, const FilePiece* pieces, int count, int64_t offset);

// method: 0 from the start, 1 from the current position, 2 from the end. The new position, or
// -33 "Error reading file" on any failure.
int64_t NXFILESEEK(int handle, int64_t offset, int method);

// Waits until everything written through the handle is on the device, so that a later write
// can vouch for it; 0 or the mapped error (default -34 "Error writing file").
int SyncFileData(int handle);

}  // namespace common
