// Check-in and check-out of work files against the server tree.
//
// VCCheckIn stores the work file as the archive's new newest version: the old server copy and
// the work text are compared with their keywords collapsed, the reverse delta goes into the
// archive, the work text with its keywords expanded becomes the new server copy, and the user's
// lock is released or kept. When somebody else checked in after the user checked out, the
// newer version is first merged into the work file (the macro command "merge").
// VCCheckOut writes any version (by number or by label) to a work file and locks it for the
// user.
//
// Both work on the files on disk. Everything a check-in writes is written under the archive's
// semaphore. Archive, server copy and lock file change together (check_in_intent.h): a failed
// check-in, or an editor killed in the middle of one, leaves them as they were or, once the
// next check-in or check-out has repaired them, as the check-in would have left them. The work
// file's expanded keywords are written after that. A check-out whose rebuild fails returns the
// error and takes no lock.
#pragma once

#include <string>

#include "common/file_time.h"

namespace nxvcs {
using namespace ::common;
using namespace ::platform;

// Flags of check-in.
inline constexpr int kCheckInKeepLocked = 0x08;
inline constexpr int kCheckInDeleteWorkFile = 0x10;
inline constexpr int kCheckInUnlockAndDiscard = 0x20;
inline constexpr int kCheckInNoQuestions = 0x40;
// Flags of check-out.
inline constexpr int kCheckOutExclusive = 0x01;
inline constexpr int kCheckOutNoLock = 0x04;
inline constexpr int kCheckOutServerTime = 0x80;

int CheckIn(const std::string& work_file, const std::string& comment, int flags,
            const std::string& project_folder);

int CheckOut(const std::string& work_file, const std::string& comment, int flags, int version,
             const std::string& project_folder, const std::string& output_folder,
             const std::string& label);

// The version that was newest when `label` was last set on the archive (labels compare without
// regard to ASCII case). 0, the archive's read error, or -4002 when no such label exists.
int FindLabelVersion(const std::string& server_path, const std::string& label, int* version);

}  // namespace nxvcs
