// LockFile: F/nxlocks.nrv lists every archive of the folder F with its current version and the
// users who hold it checked out. For each archive, a block of lines:
//
//   name line     name \2 text time \2 last lock time \2 last unlock time   (never starts with tab)
//   version line  "\tCV:" current version                                    (new entries: 1)
//   lock lines    "\t" version "\t0\t" USER "\t" folder/ "\t" lock time      (none or more)
//
// Times are "MM/DD/YYYY hh:mm" (24-hour). USER is KESTOUSERID upper-cased (user_name.h; a lock
// line of an older editor that upper-cased ASCII only is the same user's); a user has at most
// one lock line per archive, and new lock lines go right after the version line. Blocks keep
// the order they were made in. Names compare byte for byte, as the file system names files.
//
// Lock states of the user, as GetFileLockStatus reports them:
//   -4003  exclusive query: the first lock line is another user's
//   -4005  the user holds the current version (exclusive: the first lock line is the user's)
//   -4006  no lock line of the user, no lock lines, or no entry
//   -4007  the user's lock line names a version older than the current one
//
// Locks are advisory: the identity is KESTOUSERID, taken without proof. Every change runs under
// the list's semaphore and replaces the file whole (text_list_file.h); a lock also holds the
// archive's semaphore while it changes the file.
#pragma once

#include <string>
#include <vector>

#include "common/file_time.h"
#include "ext/nxvcs/versions/text_list_file.h"

namespace nxvcs {
using namespace ::common;
using namespace ::platform;

inline constexpr char kNameFieldSeparator = '\x02';

// The index of the archive's name line from line `from` on: a line that starts with the name and
// byte 2, or is the name alone; "*" and "*.*" find any line that does not start with a tab. -1
// when there is none.
int FindArchiveEntry(const std::vector<std::string>& lines, const std::string& name, size_t from = 0);

// Whether a line belongs to the block of the name line above it (version and lock lines).
bool IsTabLine(const std::string& line);

// The user field and the version field of a lock line ("" and 0 when it has none).
std::string LockLineUser(const std::string& line);
int LockLineVersion(const std::string& line);

// The index where the lock lines of the entry at `entry` start: after its version line (right
// after the name line when a damaged block has none).
size_t FirstLockLine(const std::vector<std::string>& lines, int entry);

// "MM/DD/YYYY hh:mm".
std::string LockTime(const SystemTime& when);
std::string LockTime(const FileDateTime& when);

// The version line's number, as text and as a number; -4013 without an entry, or the read error.
// A non-zero `view` reads the lock file from that editor view instead of the disk.
int GetCurrentVersionNumber(const std::string& server_path, std::string* text, int* version, int view = 0);

// The user's lock state (see above); `locker` gets the first lock line's user for an exclusive
// query (flags bit 0), `count` the number of lock lines otherwise. The read error, if any.
int GetFileLockStatus(const std::string& server_path, int flags, std::string* locker, int* count,
                      int view = 0);

// The archive's version line goes one up. 0, -4006 without an entry, or the error.
int IncrementVersionNumber(const std::string& work_path, const std::string& project_folder);

// The archive's version line becomes `version`. 0, -4006 without an entry, or the error.
int SetCurrentVersionNumber(const std::string& server_path, int32_t version);

// Appends an entry (name line with the work file's last-write time and `date` twice, version
// line with `version_text`) when the archive has none yet. 0 or the error.
int CreateFileLockEntry(const std::string& work_path, const std::string& server_path,
                        const std::string& version_text, const SystemTime& date);

struct LockRequest {
    std::string work_path;       // a lock: the work file; an unlock: the server path
    std::string user;            // upper-cased
    std::string project_folder;
    SystemTime date{};
    std::string version_text;    // empty: the current version
    bool unlock = false;
    std::string comment;         // written as ".N" records after the history record
    bool keep = false;           // an unlock that leaves the name line's times alone
    bool take_semaphore = true;  // false when the caller already holds the archive's semaphore
    // A check-in changes the lock file once: the version line becomes the archive's new
    // version first (a lock line then names it; an unlock that finds no lock line still sets
    // it), and the check-in has already put the history records into the archive together with
    // the new version (HistoryRecordText), so they are not written again. Setting the number,
    // rather than counting one up, makes the change safe to repeat when an interrupted
    // check-in is completed.
    int32_t set_version = 0;
    bool history_written = false;
    // The archive's server path when given; otherwise it is found from work_path and
    // project_folder (a check-in completed by another user's editor has no work root of its
    // own to map the path with).
    std::string server_path;
};

// Adds or replaces the user's lock line (".L" history record), or removes it (".U"). 0, or
// -4006 (a lock of an archive without an entry; an unlock that finds no lock line of the user),
// -4009 (an unlock without an entry), -2039, or the error.
int MyLockFile(const LockRequest& request);

// An unlock of the upper-cased user: MyLockFile with the server path.
int VCUnlockFile(const std::string& server_path, const SystemTime& date, const std::string& comment,
                 bool keep);

// Removes the block of the entry `name` (its name line and the tab lines after it) from the list
// at `list_path`; the name line into *name_line when given. 0, the entry search's -4013, or the
// error.
int RemoveLockEntry(const std::string& list_path, const std::string& name, std::string* name_line);

// The names of a list: every line that does not start with a tab, up to its first byte 2 (at
// most 255 bytes). 0; -2016 when the file does not exist; 1 when it is empty; or the read error.
// Names that could not be a file name are left out.
int ReadNameList(const std::string& path, std::vector<std::string>* names);

}  // namespace nxvcs
