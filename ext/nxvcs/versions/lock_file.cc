/*
 * Reads and edits a folder's lock list as plain text lines. Queries load the list through
 * ReadLockLines and work on their own copy; changes pass a lambda to ChangeListFile and look the
 * entry up inside it, so no index from an earlier read is carried into a change. FindArchiveEntry
 * finds a block by its name line, and FirstLockLine steps from there to the lock lines. MyLockFile
 * joins these parts: it resolves the server path, takes the archive's semaphore for a lock if
 * asked to, changes the list, and writes the history record last, so a failed list change leaves
 * no record.
 */
#include "ext/nxvcs/versions/lock_file.h"

#include <algorithm>
#include <cstdlib>

#include "common/dir_paths.h"
#include "common/file_info.h"
#include "ext/nxvcs/user_messages.h"
#include "ext/nxvcs/versions/check_in_intent.h"
#include "ext/nxvcs/versions/history_record_writer.h"
#include "ext/nxvcs/versions/semaphore_file.h"
#include "ext/nxvcs/versions/server_environment.h"
#include "ext/nxvcs/versions/server_paths.h"
#include "ext/nxvcs/versions/user_name.h"
#include "ext/nxvcs/versions/vc_codes.h"
#include "ext/nxvcs/versions/vc_strings.h"

using namespace ::common;
using namespace ::platform;

namespace nxvcs {
namespace {

constexpr size_t kMaxListName = 255;
// The prefix begins with a tab, so IsTabLine is true for version lines too; a loop over lock lines
// has to start at FirstLockLine or it would take the version line for a lock.
constexpr std::string_view kVersionPrefix = "\tCV:";

bool IsVersionLine(const std::string& line) {
    return line.compare(0, kVersionPrefix.size(), kVersionPrefix) == 0;
}

// Puts back together what SplitFields took apart; empty fields keep their separators, so the later
// fields stay in their positions.
std::string JoinWith(const std::vector<std::string>& fields, char separator) {
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out.push_back(separator);
        out += fields[i];
    }
    return out;
}

// The version line's text after "\tCV:" ("" when the line is not one).
std::string EntryVersionText(const std::vector<std::string>& lines, int entry) {
    // The version line may only stand directly after the name line. An entry at the end of the
    // list, or one followed by a lock line, gives an empty text, which callers turn into version 0
    // with atoi.
    const size_t at = static_cast<size_t>(entry) + 1;
    if (at >= lines.size() || !IsVersionLine(lines[at])) return "";
    std::string text = lines[at].substr(kVersionPrefix.size());
    // The number ends at the first space or tab, so "\tCV:12 x" gives "12".
    const size_t end = text.find_first_of(" \t");
    return end == std::string::npos ? text : text.substr(0, end);
}

// A non-zero view reads the lines from that view, and this path reports no error.
int ReadLockLines(const std::string& server_path, int view, TextLines* text) {
    if (view != 0) {
        *text = ReadViewLines(view);
        return 0;
    }
    const int status = ReadTextLines(GetLockFileName(server_path), text);
    // A folder without a lock file counts as an empty list, so callers go on to their own "no
    // entry" result instead of a read error.
    return status == kVcNewFile ? 0 : status;
}

// A file whose time cannot be read gives an empty string; the name line then holds an empty time
// field and the fields after it keep their places.
std::string LastWriteTime(const std::string& path) {
    FileDateTime written{};
    if (GetFileDateTime(path.c_str(), &written) != 0) return "";
    return LockTime(written);
}

// The index of the user's lock line in the block after `entry` (-1 when there is none).
int FindUserLockLine(const std::vector<std::string>& lines, int entry, const std::string& user) {
    // The loop ends at the first line without a leading tab, which is the next archive's name
    // line, so another archive's lock is not found by mistake.
    for (size_t at = FirstLockLine(lines, entry); at < lines.size() && IsTabLine(lines[at]); ++at) {
        if (SameUser(LockLineUser(lines[at]), user)) return static_cast<int>(at);
    }
    return -1;
}

// The name line with its time fields rewritten for a lock or an unlock.
std::string UpdatedNameLine(const std::string& line, const LockRequest& request, const std::string& when) {
    // Field 0 is the name, 1 the text time, 2 the last lock and 3 the last unlock. Short lines are
    // filled up to four fields so that the indexes below exist; extra fields are kept. A lock
    // changes field 2 alone, an unlock fields 1 and 3, and an unlock with `keep` none of them.
    std::vector<std::string> fields = SplitFields(line, kNameFieldSeparator);
    fields.resize(std::max<size_t>(fields.size(), 4));
    if (!request.unlock) {
        fields[2] = when;
    } else if (!request.keep) {
        fields[1] = LastWriteTime(request.work_path);
        fields[3] = when;
    }
    return JoinWith(fields, kNameFieldSeparator);
}

// The version line of the entry at `entry` becomes `version` (a missing one is made).
void SetVersionLine(TextLines* lock, int entry, int32_t version) {
    // Inserting a missing version line moves every later line down by one, so lock line indexes
    // must be looked up after this call, not before.
    const std::string line = std::string(kVersionPrefix) + std::to_string(version);
    const size_t at = static_cast<size_t>(entry) + 1;
    if (at < lock->lines.size() && IsVersionLine(lock->lines[at])) {
        lock->lines[at] = line;
    } else {
        lock->lines.insert(lock->lines.begin() + static_cast<long>(at), line);
    }
}

}  // namespace

// A wildcard name returns the first name line at or after `from`; passing the last result plus one
// as `from` steps through the entries in turn.
int FindArchiveEntry(const std::vector<std::string>& lines, const std::string& name, size_t from) {
    const bool any = name == "*" || name == "*.*";
    for (size_t at = from; at < lines.size(); ++at) {
        const std::string& line = lines[at];
        if (IsTabLine(line)) continue;
        if (any) return static_cast<int>(at);
        if (line.compare(0, name.size(), name) != 0) continue;
        // The byte after the prefix decides: "a.c" matches "a.c" followed by byte 2, but not
        // "a.cpp", whose next byte is "p".
        if (line.size() == name.size() || line[name.size()] == kNameFieldSeparator) return static_cast<int>(at);
    }
    return -1;
}

// Lock lines start with a tab, so field 0 is the empty text before it: in "\t3\t0\tANN\tsrc/"
// field 1 is the version and field 3 the user.
std::string LockLineUser(const std::string& line) {
    const std::vector<std::string> fields = SplitFields(line, '\t');
    return fields.size() > 3 ? fields[3] : "";
}

// A missing or non-numeric version gives 0, which GetFileLockStatus sees as older than any
// positive current version.
int LockLineVersion(const std::string& line) {
    const std::vector<std::string> fields = SplitFields(line, '\t');
    return fields.size() > 1 ? std::atoi(fields[1].c_str()) : 0;
}

bool IsTabLine(const std::string& line) {
    return !line.empty() && line[0] == '\t';
}

// The result can be the end of the list or the next archive's name line when nobody holds a lock,
// so callers check both the bound and IsTabLine before they read the line.
size_t FirstLockLine(const std::vector<std::string>& lines, int entry) {
    size_t at = static_cast<size_t>(entry) + 1;
    if (at < lines.size() && IsVersionLine(lines[at])) ++at;
    return at;
}

std::string LockTime(const SystemTime& when) {
    return Format("%02d/%02d/%4d %02d:%02d", when.month, when.day, when.year, when.hour, when.minute);
}

std::string LockTime(const FileDateTime& when) {
    SystemTime fields{};
    FileTimeToSystemTime(when, &fields);
    return LockTime(fields);
}

// Both outputs are reset first, so they are "" and 0 after an error. An entry without a version
// line still returns 0, with the same "" and 0.
int GetCurrentVersionNumber(const std::string& server_path, std::string* text, int* version, int view) {
    text->clear();
    *version = 0;
    TextLines lock;
    const int status = ReadLockLines(server_path, view, &lock);
    if (status != 0) return status;
    const int entry = FindArchiveEntry(lock.lines, NameOf(server_path));
    if (entry < 0) return kVcNoEntry;
    *text = EntryVersionText(lock.lines, entry);
    *version = std::atoi(text->c_str());
    return 0;
}

// An exclusive query (flags bit 0) looks at the first lock line alone and leaves `count` at 0; the
// other query walks through all lock lines, counts them and leaves `locker` empty.
int GetFileLockStatus(const std::string& server_path, int flags, std::string* locker, int* count, int view) {
    locker->clear();
    *count = 0;
    TextLines lock;
    const int status = ReadLockLines(server_path, view, &lock);
    if (status != 0) return status;
    const int entry = FindArchiveEntry(lock.lines, NameOf(server_path));
    if (entry < 0) return kVcNotLocked;
    const int current = std::atoi(EntryVersionText(lock.lines, entry).c_str());
    const std::string user = GetUserId(true).value_or("");
    const size_t first = FirstLockLine(lock.lines, entry);
    if (first >= lock.lines.size() || !IsTabLine(lock.lines[first])) return kVcNotLocked;
    if (flags & 1) {
        *locker = LockLineUser(lock.lines[first]);
        // An empty user matches nobody, so without a user name a locked archive is reported as
        // held by another user.
        return !user.empty() && SameUser(*locker, user) ? kVcLockedByMe : kVcLockedByOther;
    }
    int mine = -1;
    for (size_t at = first; at < lock.lines.size() && IsTabLine(lock.lines[at]); ++at) {
        ++*count;
        if (mine < 0 && !user.empty() && SameUser(LockLineUser(lock.lines[at]), user)) mine = static_cast<int>(at);
    }
    if (mine < 0) return kVcNotLocked;
    // With a current version of 5, the user's lock line for 4 gives kVcLockedOlder and one for 5
    // gives kVcLockedByMe.
    return LockLineVersion(lock.lines[static_cast<size_t>(mine)]) < current ? kVcLockedOlder : kVcLockedByMe;
}

int IncrementVersionNumber(const std::string& work_path, const std::string& project_folder) {
    std::string server_path;
    int status = GetArchivePath(&server_path, AbsolutePath(work_path), project_folder);
    if (status != 0) return status;
    const std::string name = NameOf(server_path);
    status = ChangeListFile(GetLockFileName(server_path), [&](TextLines& lock) {
        const int entry = FindArchiveEntry(lock.lines, name);
        if (entry < 0) return kVcNotLocked;
        // The old number is read inside the change, from the same lines that are written back, so
        // the count builds on the list as it is now: "7" becomes 8, and a missing version line
        // becomes 1.
        SetVersionLine(&lock, entry, std::atoi(EntryVersionText(lock.lines, entry).c_str()) + 1);
        return 0;
    });
    // An archive without an entry is an ordinary result for callers to handle, so it shows no
    // message box.
    if (status != 0 && status != kVcNotLocked) {
        ShowMessageBox(Format("IncrementVersionNumber:Could not save lock file status=%d", status));
    }
    return status;
}

int SetCurrentVersionNumber(const std::string& server_path, int32_t version) {
    const std::string name = NameOf(server_path);
    return ChangeListFile(GetLockFileName(server_path), [&](TextLines& lock) {
        const int entry = FindArchiveEntry(lock.lines, name);
        if (entry < 0) return kVcNotLocked;
        // Setting the same number again leaves the lines untouched, so the call can be repeated.
        // The comparison is by text: "07" is rewritten as "7".
        if (EntryVersionText(lock.lines, entry) == std::to_string(version)) return kListUnchanged;
        SetVersionLine(&lock, entry, version);
        return 0;
    });
}

int CreateFileLockEntry(const std::string& work_path, const std::string& server_path,
                        const std::string& version_text, const SystemTime& date) {
    const std::string name = NameOf(server_path);
    // ReadNameList leaves out names that fail this same check, so an entry made under such a name
    // would be missing from its results.
    if (!IsPlainName(name)) return kVcInvalidArgument;
    return ChangeListFile(GetLockFileName(server_path), [&](TextLines& lock) {
        // The lookup sits inside the change, so an entry made by someone else in the meantime is
        // found and no second block is added for the archive.
        if (FindArchiveEntry(lock.lines, name) >= 0) return kListUnchanged;
        const std::string when = LockTime(date);
        const std::string sep(1, kNameFieldSeparator);
        lock.lines.push_back(name + sep + LastWriteTime(work_path) + sep + when + sep + when);
        lock.lines.push_back(std::string(kVersionPrefix) + version_text);
        return 0;
    });
}

// Runs in three steps: resolve the paths, change the list, write the history. The list change
// either adds, replaces or removes the user's line, and its status decides whether the history
// step is reached.
int MyLockFile(const LockRequest& request) {
    int status = CheckUserNameForRecords();
    if (status != 0) return status;
    const std::string work_path = AbsolutePath(request.work_path);
    std::string server_path = request.server_path;
    if (server_path.empty()) status = GetArchivePath(&server_path, work_path, request.project_folder);
    if (status != 0) return status;
    // An unlock comes only from inside a check-in, which holds the archive's semaphore.
    SemaphoreHold archive_hold;
    if (!request.unlock && request.take_semaphore) {
        status = HoldArchiveForChange(server_path, &archive_hold);
        if (status != 0) return status;
    }
    const std::string name = NameOf(server_path);
    const std::string when = LockTime(request.date);
    // The lambda fills this in when it is empty, and the check-out record below uses it too, so
    // the lock line and the history name the same version.
    std::string version_text = request.version_text;
    bool no_lock_line = false;
    status = ChangeListFile(GetLockFileName(server_path), [&](TextLines& lock) {
        const int entry = FindArchiveEntry(lock.lines, name);
        if (entry < 0) {
            if (request.unlock) return kVcNoEntryToUnlock;
            ShowMessageLine("MyLockFile:return 1");
            return kVcNotLocked;
        }
        // This comes before the version text is read, so a lock with `set_version` 8 and no
        // version text of its own gets a line starting "\t8\t0\t". It also comes before
        // FindUserLockLine, because it may insert a line.
        if (request.set_version > 0) SetVersionLine(&lock, entry, request.set_version);
        if (version_text.empty()) version_text = EntryVersionText(lock.lines, entry);
        lock.lines[static_cast<size_t>(entry)] = UpdatedNameLine(lock.lines[static_cast<size_t>(entry)], request, when);
        const int mine = FindUserLockLine(lock.lines, entry, request.user);
        if (request.unlock) {
            if (mine < 0) {
                // A check-in's new version is counted even when there was no lock to remove.
                no_lock_line = true;
                // Returning 0 lets the new version line count as a successful change; no_lock_line
                // turns the final result into kVcNotLocked afterwards.
                return request.set_version > 0 ? 0 : kVcNotLocked;
            }
            lock.lines.erase(lock.lines.begin() + mine);
            return 0;
        }
        // The field order must match LockLineUser and LockLineVersion, and the fixed "0" keeps the
        // user in field 3.
        const std::string line = "\t" + version_text + "\t0\t" + request.user + "\t" +
                                 FolderOf(work_path) + "\t" + when;
        if (mine >= 0) {
            // Replacing the user's line in place keeps it to one per archive; a repeated lock
            // updates the version, folder and time without changing the order of holders.
            lock.lines[static_cast<size_t>(mine)] = line;
        } else {
            lock.lines.insert(lock.lines.begin() + static_cast<long>(FirstLockLine(lock.lines, entry)), line);
        }
        return 0;
    });
    if (status == kVcOpeningFile || status == kVcReadingFile) {
        ShowMessageBox(Format("MyLockFile:Could not open lock file status=%d", status));
    }
    // From here a missing lock line ends the call before any history is written, although the new
    // version is already in the list.
    if (status == 0 && no_lock_line) status = kVcNotLocked;
    if (status != 0 || request.history_written) return status;
    // The record and its comment go in one replacement of the archive.
    const bool commented = !request.comment.empty();
    // With a comment, the first record leaves the archive open and the comment record finishes the
    // work; without one, the single record opens and closes it by itself.
    const int mode = commented ? kHistoryLeaveOpen : kHistoryOpenAndClose;
    status = request.unlock
                 ? WriteHistoryRecord(server_path, kHistoryUnlocked, request.date, "", mode)
                 : WriteHistoryRecord(server_path, kHistoryCheckedOut, request.date, work_path, mode,
                                      version_text);
    if (status == 0 && commented) {
        status = WriteHistoryRecord(server_path, kHistoryComment, request.date, request.comment,
                                    kHistoryUseOpenAndClose);
    }
    // A lock stands once the lock file has it: its record is history, not the lock.
    return request.unlock ? status : 0;
}

// The server path goes in as the work path and LockRequest's own server path stays empty, so
// MyLockFile maps it through GetArchivePath. An unlock takes no semaphore there, so the caller
// must already hold the archive's.
int VCUnlockFile(const std::string& server_path, const SystemTime& date, const std::string& comment, bool keep) {
    LockRequest request;
    request.work_path = server_path;
    request.user = GetUserId(true).value_or("");
    request.date = date;
    request.unlock = true;
    request.comment = comment;
    request.keep = keep;
    return MyLockFile(request);
}

int RemoveLockEntry(const std::string& list_path, const std::string& name, std::string* name_line) {
    if (name_line != nullptr) name_line->clear();
    const int status = ChangeListFile(list_path, [&](TextLines& list) {
        const int entry = FindArchiveEntry(list.lines, name);
        if (entry < 0) return kVcNoEntry;
        // The name line is copied before the erase, while the entry's index still refers to it.
        if (name_line != nullptr) *name_line = list.lines[static_cast<size_t>(entry)];
        size_t end = static_cast<size_t>(entry) + 1;
        while (end < list.lines.size() && IsTabLine(list.lines[end])) ++end;
        list.lines.erase(list.lines.begin() + entry, list.lines.begin() + static_cast<long>(end));
        return 0;
    });
    if (status != 0) {
        ShowMessageLine(Format("status=%d", status));
        ShowMessageLine(Format("pszAArchiveFilename=%s pszLockFilename=%s", name.c_str(), list_path.c_str()));
    }
    return status;
}

int ReadNameList(const std::string& path, std::vector<std::string>* names) {
    names->clear();
    TextLines list;
    const int status = ReadTextLines(path, &list);
    if (status != 0) return status;
    // 1 tells an existing but empty list apart from one that was read with names.
    if (list.lines.empty()) return 1;
    for (const std::string& line : list.lines) {
        if (IsTabLine(line)) continue;
        std::string name = line.substr(0, line.find(kNameFieldSeparator));
        // The cut comes before the name check, so a name of 300 bytes is checked and returned as
        // its first 255.
        if (name.size() > kMaxListName) name.resize(kMaxListName);
        if (IsPlainName(name)) names->push_back(std::move(name));
    }
    return 0;
}

}  // namespace nxvcs
