// The safe replacement of a file (platform/os/os_file_replace.h) in the system's error codes,
// with the steps around it that callers above the platform share: which file a write of a name
// reaches, and writing every byte of a buffer.
//
// Every call that writes goes through the save file layer (platform/os/os_save_files.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/common_namespace.h"
#include "platform/os/os_file_replace.h"
#include "platform/os/os_write_back.h"

namespace common {

// The system's code of a -errno result of the layer (`fallback` for errors without their own).
int32_t LayerError(int64_t result, int32_t fallback);

// Creates a save's temporary file in `directory` (OsCreateSaveTempFile): its descriptor, the
// name in `*path`, claimed in `*claim`; or the error of the last try (an I/O error is -34
// "Error writing file").
int32_t CreateTempFileIn(std::string_view directory, std::string* path, OsTempFileClaim* claim);

// Writes every byte; a write that stops short is -36 "Insufficient disk space".
int32_t WriteAllThrough(int fd, const void* bytes, int64_t count);

// The file written when `name` is written: symbolic links followed to the file they name,
// made absolute. 0 or an error.
int32_t ResolveWriteTarget(std::string_view name, std::string* out);

// A file being replaced as a whole: the new contents go to a temporary file beside the target
// (symbolic links followed), which Commit seals with the target's mode (and, where permitted,
// owner) and renames over it. Until then, and whenever a step fails, the target stays as it was;
// a replacement dropped unfinished (Discard, or the destructor) leaves nothing behind, and the
// temporary file of a killed process goes at the next start (it is claimed, os_temp_claim.h).
// The first write error is kept: later writes and Commit fail with it.
class FileReplacement {
  public:
    FileReplacement() = default;
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    ~FileReplacement() { Discard(); }

    // Starts the new file for `name`. 0 or an error.
    int32_t Open(std::string_view name);
    int32_t Write(const void* bytes, int64_t count);
    int32_t Write(std::string_view bytes) { return Write(bytes.data(), int64_t(bytes.size())); }
    // Ends writing: synced, given the target's mode, closed, still under its temporary name (so
    // that several files can be made ready before any is renamed). 0 or an error (the new file
    // is then gone).
    int32_t Seal();
    // Seals when not yet sealed, then renames the new file over the target. 0 or an error.
    int32_t Commit();
    void Discard();

  private:
    std::string target_;
    std::string temp_;
    OsTempFileClaim claim_;
    OsFileFacts facts_;
    int fd_ = -1;
    WriteBackPacer write_back_;  // the new file goes to the disk as it is written
    int32_t error_ = 0;
    bool sealed_ = false;
};

// Replaces the file `name` (symbolic links followed) with `bytes`, as FileReplacement does.
// 0 or an error; on an error the old file is as it was.
int32_t ReplaceFileContents(std::string_view name, std::string_view bytes);

// Ends writing a temporary file (OsFinishTempFile): synced, given the mode (and, where
// permitted, the owner) of `like`, closed. The descriptor is closed whatever happens. 0 or an
// error.
int32_t FinishTempFile(int fd, const OsFileFacts& like);

}  // namespace common
