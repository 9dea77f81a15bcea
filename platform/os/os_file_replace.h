// Replacing a file without ever losing it, the one way every durable write of the program takes:
// the new contents go to a new file in the target's own directory under a free temporary name,
// which is given its mode (and owner), synced to the device, closed, and renamed over the target.
// The rename is atomic: whatever happens, the target's name holds either the old file or the new
// one, whole. A failure at any step leaves the target as it was.
//
// Every call that creates, writes, syncs, renames or deletes goes through the save file layer
// (os_save_files.h), so that a test that installs a failing layer reaches each step.
//
// The caller writes the contents its own way between creating the new file and sealing it, and
// decides what a failure means to it: results here are descriptors, 0, or -errno.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/os/os_save_files.h"
#include "platform/os/os_temp_claim.h"

namespace platform {

// The name pattern of a save's temporary files: this prefix and the first free number 0..499.
inline constexpr char kSaveTempPrefix[] = "$nrvsv.";
inline constexpr int32_t kSaveTempNumbers = 500;

// The directory part of a path ("." for a bare name, "/" for a file in the root).
std::string OsDirectoryOf(std::string_view path);

// The one search for a free name: creates name_for(0), name_for(1), ... name_for(tries - 1) in
// turn (new, private (0600), never through a link) until one is made. Only a name already taken
// is worth another try; any other failure ends the search. The descriptor with the name in
// `*path`, or the -errno of the last try (-EEXIST when every name was taken).
int OsCreateUnderFreeName(const std::function<std::string(int32_t)>& name_for, int32_t tries,
                          std::string* path);

// A save's temporary file "$nrvsv.N" in `directory` (the first free N), claimed in `*claim`
// (os_temp_claim.h) so that the file of a killed editor is removed at the next start. The
// descriptor, with the name in `*path`, or -errno.
int OsCreateSaveTempFile(std::string_view directory, std::string* path, OsTempFileClaim* claim);

// The permission bits of a file made for the user: 0666 less the umask.
uint32_t OsNewFileMode();
// The permission bits a replacement of `like` gets: `like`'s when it exists, else a new file's.
uint32_t OsModeFor(const OsFileFacts& like);

// How the new file is sealed.
struct OsSealOptions {
    uint32_t mode = 0;  // permission bits the new file gets
    // Whether a failure to set them fails the seal; when not, the file keeps what it was
    // created with.
    bool mode_required = true;
    // Give the new file this owner where permitted (it needs privileges a user rarely has; the
    // file then stays the saving user's own).
    bool keep_owner = false;
    uint32_t uid = 0;
    uint32_t gid = 0;
};

// The step of a replacement a failure happened at, for callers that report them apart.
enum class OsReplaceStep { kNone, kMode, kSync, kClose };

// Ends writing the new file: its mode (and owner), synced to the device, closed. The descriptor
// is closed whatever happens. 0 or the -errno of the first step that failed (named in `*step`
// when given).
int OsSealNewFile(int fd, const OsSealOptions& how, OsReplaceStep* step = nullptr);

// Seals the new file with `like`'s mode and owner (a new file's mode when `like` does not exist).
int OsFinishTempFile(int fd, const OsFileFacts& like);

// Renames `temp` over `target` and, when asked, syncs the directory (best effort: once renamed,
// the new file is in place, and a directory that cannot be synced must not make the caller think
// the old one is still there). 0 or the -errno of the rename.
int OsRenameOver(const std::string& temp, const std::string& target, bool sync_directory = true);

// Renames `temp` to `target`, a name no file has: -EEXIST when another process made it
// meanwhile (nothing changed then), so that of two saves creating one new file the first wins
// and the second can ask. The directory is synced as by OsRenameOver. 0 or -errno.
int OsRenameAsNew(const std::string& temp, const std::string& target);

// True for rename failures that say "not this way" rather than "the disk failed": across
// devices, a busy or protected name. The caller may then write the target directly.
bool OsRenameRefusedHere(int errno_result);

}  // namespace platform
