// Replacing a file without ever losing it: the new contents go to a temporary file in the
// target's own directory, reach the disk (fsync), get the target's mode and owner, and are
// renamed over the target, which is atomic: whatever happens, the name holds either the old
// file or the new one. A symbolic link is never replaced: the file it names is.
//
// Every call that writes goes through the save file layer (platform/os/os_save_files.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/os/os_save_files.h"
#include "platform/os/os_temp_claim.h"

// The name pattern of temporary save files: this prefix and the first free number 0..499.
inline constexpr char kSaveTempPrefix[] = "$nrvsv.";
inline constexpr int32_t kSaveTempNumbers = 500;

// The system's code of a -errno result of the layer (`fallback` for errors without their own).
int32_t LayerError(int64_t result, int32_t fallback);

// Creates a new temporary file in `directory`: its descriptor, the name in `*path`; or the
// error of the last try (an I/O error is -34 "Error writing file"). The file is claimed in
// `*claim` (os_temp_claim.h) until the caller is done with it, so that a killed editor's
// temporary file is removed at the next start.
int32_t CreateTempFileIn(std::string_view directory, std::string* path, OsTempFileClaim* claim);

// Writes every byte; a write that stops short is -36 "Insufficient disk space".
int32_t WriteAllThrough(int fd, const void* bytes, int64_t count);

// The file written when `name` is written: symbolic links followed to the file they name,
// made absolute. 0 or an error.
int32_t ResolveWriteTarget(std::string_view name, std::string* out);

// The directory part of an absolute name ("/" for a file in the root).
std::string DirectoryOf(std::string_view name);

// The mode a new file gets: `like`'s permission bits when it exists, else 0666 less the umask.
uint32_t ModeFor(const OsFileFacts& like);

// Ends writing a temporary file: synced to the device, given the mode (and, where permitted,
// the owner) of `like`, closed. The descriptor is closed whatever happens. 0 or an error.
int32_t FinishTempFile(int fd, const OsFileFacts& like);

// Renames `temp` over `target` and syncs the directory (best effort: once renamed, the new file
// is in place). 0 or -errno of the rename (raw, so that the caller can tell a rename that
// cannot work here, such as across devices, from a failure).
int RenameOver(const std::string& temp, const std::string& target);

// True for rename failures that say "not this way" rather than "the disk failed": across
// devices, a busy or protected name. The caller may then write the target directly.
bool RenameRefusedHere(int errno_result);
