// CheckInIntent: how a check-in changes the archive, the server copy and the lock file so that
// an editor killed at any instant leaves the three as they were before the check-in or as they
// are after it.
//
// Each file is replaced whole by a rename, but no rename changes three files together. So a
// check-in first stages the new archive and the new server copy beside their targets (synced,
// nothing renamed yet), then writes the intent record (its own new file, synced, renamed into
// place: this rename is the check-in's commit), and only then renames the staged files into
// place, changes the lock file and deletes the intent. Whoever next works on the archive, a
// check-in, a check-out or any other writer (RepairInterruptedCheckIn, under the archive's
// semaphore; HoldArchiveForChange):
//   - finds the intent: the check-in had committed. The staged files still there are renamed
//     into place and the lock change is made again (it sets values, never counts, so making it
//     twice is the same as once); then the intent goes.
//   - finds no intent but staged files: the check-in died before its commit. The staged files
//     are deleted; archive, server copy and lock file were never touched.
//
// Files of the archive of N in the server folder F:
//   F/nxdelta/.N.checkin       the intent record
//   F/nxdelta/.N.checkin-new   the intent record while it is written
//   F/nxdelta/.N.archive-new   the staged archive
//   F/.N.copy-new              the staged server copy
//
// Intent record: lines ending in LF, in this order:
//   "nxvcs check-in 1"                  what the file is
//   "version <v>"                       the archive's newest version after the check-in: the
//                                       lock file's version line becomes v
//   "step none|lock|unlock"             the user's lock line: left alone, moved to v, removed
//   "entry old|new"                     new: the first check-in; the lock-file entry is made
//                                       when it is missing
//   "user <USER>"                       whose lock line moves or goes
//   "work <path>"                       the work file: a lock line names its folder, a new
//                                       entry's name line its last-write time
//   "date <YYYY> <MM> <DD> <hh> <mm>"   the check-in's date
//   "end"
// Values hold no LF: "\" is written "\\" and a line feed "\n".
#pragma once

#include <cstdint>
#include <string>

#include "common/file_time.h"

namespace nxvcs {
using namespace ::common;
using namespace ::platform;

class SemaphoreHold;

enum class CheckInLockStep { kNone, kLock, kUnlock };

// The one change of the lock file that ends a check-in.
struct CheckInLockChange {
    int32_t version = 0;
    CheckInLockStep step = CheckInLockStep::kNone;
    bool new_entry = false;
    std::string user;       // upper-cased
    std::string work_path;  // absolute
    SystemTime date{};
};

std::string CheckInIntentPath(const std::string& server_path);
std::string StagedArchivePath(const std::string& server_path);
std::string StagedServerCopyPath(const std::string& server_path);

// Writes the intent record: the commit of the check-in whose staged files are in place. 0 or
// the error (nothing is committed then).
int WriteCheckInIntent(const std::string& server_path, const CheckInLockChange& change);

// Renames the staged archive and server copy that are still there into place. 0 or the error.
int PublishStagedCheckIn(const std::string& server_path);

// The lock-file change of `change`. 0, or MyLockFile's and CreateFileLockEntry's errors.
int ApplyCheckInLockChange(const std::string& server_path, const CheckInLockChange& change);

// Publishes, changes the lock file and deletes the intent record. A failure that a later try
// may get past (a file that could not be written, a semaphore held) leaves the intent for the
// next repair. 0 or the first error.
int CompleteCheckIn(const std::string& server_path, const CheckInLockChange& change);

// Deletes the staged files and the half-written intent of a check-in that did not commit.
void DropStagedCheckIn(const std::string& server_path);

// Completes or rolls back a check-in of the archive that an editor did not finish (see above).
// Costs three file queries when there is nothing to do. Takes the archive's semaphore unless
// `semaphore_held`. 0, -2039, the error of the completion, or -33 after the message box "The
// record of an interrupted check-in, <path>, is damaged" for an intent that cannot be read.
int RepairInterruptedCheckIn(const std::string& server_path, bool semaphore_held);

// Where every change of an archive other than a check-in starts (a label, a lock record, a
// deletion, a recovery, a purge), and every rebuild of a version from archive and server copy:
// takes the archive's semaphore into `hold`, which keeps check-ins and other writers out while
// the caller reads and replaces the archive, and then completes or rolls back an interrupted
// check-in. So a change never goes into an archive that a committed check-in's staged archive
// (made before the change) would later be renamed over. 0, -2039, or the repair's error (the
// semaphore is released then).
int HoldArchiveForChange(const std::string& server_path, SemaphoreHold* hold);

}  // namespace nxvcs
