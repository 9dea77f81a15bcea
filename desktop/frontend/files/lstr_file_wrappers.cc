/*
 * Bridges length-prefixed names to the common library's zero-terminated ones. Names to open, test
 * or change to go through a stack buffer, and a path that comes back is copied into the caller's
 * string. Nothing is kept between calls.
 */
#include "desktop/frontend/files/lstr_file_wrappers.h"

#include "common/dir_paths.h"
#include "common/error_codes.h"
#include "common/file_info.h"
#include "common/file_io.h"
#include "common/file_names.h"

namespace desktop {

int OpenFileLstr(const lstr* name, int mode) {
    char z[kOpenNameSize];
    return NXFILEOPEN(NXZLSTRCPY(z, name, kOpenNameSize), mode);
}

bool FileExistsLstr(const lstr* name) {
    char z[kShortNameSize];
    return FileExists(NXZLSTRCPY(z, name, kShortNameSize)) != 0;
}

int AbsolutePathLstr(lstr* out, const lstr* name) {
    char z[kShortNameSize];
    char absolute[kShortNameSize + 1];
    NXZLSTRCPY(z, name, kShortNameSize);
    const int rc = MakeAbsolutePath(absolute, sizeof absolute, z);
    // The name is already copied, so out may be the same string; on an error it is left empty.
    out->len = 0;
    if (rc != 0) return rc;
    CopyZToLstr(out, absolute, kShortNameSize);
    return 0;
}

int GetCurrentDirLstr(lstr* out, int drive) {
    char z[kShortNameSize + 1];
    out->len = 0;
    const int rc = QueryCurrentDir(z, sizeof z, drive);
    if (rc != 0) return rc;
    CopyZToLstr(out, z, kShortNameSize);
    return 0;
}

int ChangeDriveAndDirLstr(const lstr* path) {
    char z[kChangeDirNameSize];
    return ChangeDirectory(NXZLSTRCPY(z, path, kChangeDirNameSize));
}

void LowerCaseFatPathLstr(lstr* path) {
    // Works in place on the counted bytes, without a terminated copy.
    LowerCaseIfFat(path->text(), path->len);
}

}  // namespace desktop
