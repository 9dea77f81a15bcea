// Reading a directory: every entry's name with its status, in one pass.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/os_path.h"

namespace platform {

struct OsDirEntry {
    std::string name;  // the bare name, at most 255 bytes on Linux
    OsFileStatus status;
};

// The test an entry's bare name must pass to be listed.
using OsDirNameFilter = std::function<bool(std::string_view name)>;

// Appends every entry of `dir` (including "." and "..") whose name passes `keep` (every entry
// when `keep` is empty) to `entries`, in the order the file system gives them. Names are tested
// before anything else is asked of the entry, so the ones left out cost no status calls. An
// entry that vanishes while the directory is read is left out.
// 0 or -errno (the entries read so far stay).
int OsReadDirectory(const char* dir, std::vector<OsDirEntry>* entries,
                    const OsDirNameFilter& keep = {});

}  // namespace platform
