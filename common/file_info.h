// Facts about files by name (size, existence, dates, attributes) and the by-name operations:
// delete, rename, create a directory.
//
// Attributes are derived, not stored: read-only means this user may not write the file; hidden
// means the name starts with "." (except "." and ".."); system and archived always read as
// clear; directory is the file's type.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/common_namespace.h"
#include "common/file_time.h"
#include "platform/os/os_path.h"

namespace common {

inline constexpr int32_t kAttrReadOnly = 0x01;
inline constexpr int32_t kAttrHidden = 0x02;
inline constexpr int32_t kAttrSystem = 0x04;
inline constexpr int32_t kAttrDirectory = 0x10;
inline constexpr int32_t kAttrArchived = 0x20;

inline constexpr int kFileInfoNameSize = 256;

// One file as a directory search reports it. All three times hold the last-write time.
struct FileInfoRecord {
    FileDateTime created;
    FileDateTime accessed;
    FileDateTime written;
    int64_t size;
    int32_t attributes;
    char name[kFileInfoNameSize];  // without directory, zero-terminated
};

// The attribute bits of a file called `name` (bare name) with this status.
int32_t FileAttributes(std::string_view name, const OsFileStatus& status);

// Fills `out` for the bare name and its status; -52 "Invalid argument" when the name does not
// fit the record.
int FillFileInfo(std::string_view name, const OsFileStatus& status, FileInfoRecord* out);

// Size in bytes (0 for a directory), or -1 when the file cannot be queried.
int64_t QueryFileSize(const char* name);

// 1 when something of that name exists, else 0.
int FileExists(const char* name);

// The last-write time in local time; 0, -2 "File not found", or the mapped error.
int GetFileDateTime(const char* name, FileDateTime* out);

// Sets the last-write time (the access time stays); 0 or the mapped error (default -34).
int SetFileDateTime(const char* name, const FileDateTime& when);

// Replaces the attribute bits. Only read-only can be changed: set, it takes every write
// permission away; clear, it gives the owner write permission. 0 or the mapped error (default
// -34).
int SetPathAttributes(const char* name, int32_t attributes);

// 0 or the mapped error (default -2).
int DeleteFileName(const char* name);

// Moves or renames `old_name` to `new_name`, never over an existing file (that gives -5
// "Access denied"). 0 or the mapped error (default -3).
int RenamePath(const char* new_name, const char* old_name);

// 0; -5 "Access denied" when something of that name exists; -38 "Error creating directory
// entry" when the directory may not be made; other failures mapped (default -38).
int CreateDirectory(const char* name);

int mygetpid();

}  // namespace common
