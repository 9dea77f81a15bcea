/*
 * Turns length-prefixed names into zero-terminated ones for the directory search and the directory
 * commands, and turns a found name back. Both functions work on local buffers, so the caller's
 * string changes only after a successful search. Failures come back as error codes.
 */
#include "desktop/frontend/files/find_files.h"

#include <string_view>

#include "common/dir_paths.h"
#include "common/dir_search.h"
#include "common/error_codes.h"
#include "common/file_errors.h"
#include "common/file_info.h"
#include "desktop/frontend/files/lstr_file_wrappers.h"
#include "platform/os/os_path.h"

namespace desktop {

namespace {

// A search error keeps its code; anything that is no code of the search reads as the end.
int SearchError(int rc) {
    return rc < 0 ? rc : kErrNoMoreFiles;
}

}  // namespace

int FindFirstFileLstr(int* handle, lstr* pattern, int32_t mask) {
    char path[kShortNameSize + 1];
    // One buffer carries the pattern in and the first match out; its extra byte holds the
    // terminating zero of a 256-byte name.
    NXZLSTRCPY(path, pattern, sizeof path);
    const int rc = FindFirstFile(handle, path, sizeof path, mask);
    if (rc != 0) return SearchError(rc);
    CopyZToLstr(pattern, path, kShortNameSize);
    return 0;
}

int FileSystemOp(int operation, const lstr* name) {
    std::string_view text = name->view();
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        text = text.substr(1, text.size() - 2);
    }
    LstrBuf<kShortNameSize> plain;
    plain.assign(text);
    char z[kShortNameSize + 1];
    NXZLSTRCPY(z, plain.get(), sizeof z);
    switch (operation) {
        case kFsDeleteFile:
            return DeleteFileName(z);
        case kFsMakeDirectory:
            return CreateDirectory(z);
        case kFsChangeDirectory:
            return ChangeDirectory(z);
        case kFsRemoveDirectory:
            return int(MapOsResult(OsRemoveDirectory(z), kErrPathNotFound));
        default:
            return kErrInvalidArgumentValue;
    }
}

}  // namespace desktop
