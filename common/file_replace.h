// The safe replacement of a file (platform/os/os_file_replace.h) in the system's error codes,
// with the steps around it that callers above the platform share: which file a write of a name
// reaches, and writing every byte of a buffer.
//
// Every call that writes goes through the save file layer (platform/os/os_save_files.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/os/os_file_replace.h"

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

// Ends writing a temporary file (OsFinishTempFile): synced, given the mode (and, where
// permitted, the owner) of `like`, closed. The descriptor is closed whatever happens. 0 or an
// error.
int32_t FinishTempFile(int fd, const OsFileFacts& like);
