// Reading a directory: every entry's name with its status, in one pass.
#pragma once

#include <string>
#include <vector>

#include "platform/os/os_path.h"

struct OsDirEntry {
    std::string name;  // the bare name, at most 255 bytes on Linux
    OsFileStatus status;
};

// Appends every entry of `dir` (including "." and "..") to `entries`, in the order the file
// system gives them. An entry that vanishes while the directory is read is left out.
// 0 or -errno (the entries read so far stay).
int OsReadDirectory(const char* dir, std::vector<OsDirEntry>* entries);
