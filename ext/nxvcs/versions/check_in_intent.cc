/*
 * Lets a check-in that was cut short be finished or dropped later. The new archive and server copy
 * wait under staged names, and a small text record tells which lock change belongs to them. Once
 * the record exists, CompleteCheckIn carries the work forward: staged files first, then the lock
 * file, then removal of the record. Staged files without a record are deleted instead, so they
 * must be complete before WriteCheckInIntent is called. HoldArchiveForChange runs this repair
 * under the archive's semaphore before its caller changes anything.
 */
#include "ext/nxvcs/versions/check_in_intent.h"

#include <cstdlib>
#include <vector>

#include "ext/nxvcs/user_messages.h"
#include "ext/nxvcs/versions/lock_file.h"
#include "ext/nxvcs/versions/semaphore_file.h"
#include "ext/nxvcs/versions/server_files.h"
#include "ext/nxvcs/versions/server_paths.h"
#include "ext/nxvcs/versions/vc_codes.h"
#include "platform/os/os_save_files.h"

using namespace ::platform;

namespace nxvcs {
namespace {

constexpr std::string_view kIntentTitle = "nxvcs check-in 1";

// The name gets a leading dot and the suffix, and lies in the folder of the archive file, not of
// the server copy: "a.txt" with ".checkin" becomes ".a.txt.checkin".
std::string InDeltaFolder(const std::string& server_path, const char* suffix) {
    return FolderOf(GetDeltaFileName(server_path)) + "." + NameOf(server_path) + suffix;
}

// A raw LF would split the value over two lines of the record. The backslash is doubled too, so
// that a value holding a backslash followed by "n" does not come back as an LF.
std::string EscapeValue(const std::string& value) {
    std::string out;
    for (const char c : value) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else out.push_back(c);
    }
    return out;
}

std::string UnescapeValue(std::string_view value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash that is the last character has nothing to escape and is kept as it is.
        if (value[i] == '\\' && i + 1 < value.size()) {
            ++i;
            out.push_back(value[i] == 'n' ? '\n' : value[i]);
        } else {
            out.push_back(value[i]);
        }
    }
    return out;
}

const char* StepWord(CheckInLockStep step) {
    switch (step) {
        case CheckInLockStep::kLock: return "lock";
        case CheckInLockStep::kUnlock: return "unlock";
        default: return "none";
    }
}

// Writes eight lines in a fixed order, which ParseIntent reads by index; a line added or moved
// here must change there too. The date goes down to the minute, so a repair works without the
// seconds.
std::string IntentText(const CheckInLockChange& change) {
    const SystemTime& d = change.date;
    std::string text(kIntentTitle);
    text += "\nversion " + std::to_string(change.version);
    text += std::string("\nstep ") + StepWord(change.step);
    text += change.new_entry ? "\nentry new" : "\nentry old";
    text += "\nuser " + EscapeValue(change.user);
    text += "\nwork " + EscapeValue(change.work_path);
    text += Format("\ndate %d %d %d %d %d", d.year, d.month, d.day, d.hour, d.minute);
    text += "\nend\n";
    return text;
}

// A decimal number of at most 9 digits, the whole text.
bool ParseSmall(std::string_view text, int32_t* value) {
    // Nine digits give at most 999999999, which fits an int32_t, so the sum below cannot overflow.
    // A sign or a blank is refused as a non-digit.
    if (text.empty() || text.size() > 9) return false;
    int32_t v = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    *value = v;
    return true;
}

// Takes year, month, day, hour and minute, parted by single blanks. With a field too few, the text
// is empty on the next round and ParseSmall refuses it. The limit of 65535 only keeps the casts
// below from cutting a value; calendar ranges are not checked.
bool ParseDate(std::string_view text, SystemTime* date) {
    int32_t fields[5] = {};
    for (int k = 0; k < 5; ++k) {
        const size_t blank = text.find(' ');
        if (!ParseSmall(text.substr(0, blank), &fields[k]) || fields[k] > 65535) return false;
        text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    }
    if (!text.empty()) return false;
    date->year = static_cast<uint16_t>(fields[0]);
    date->month = static_cast<uint16_t>(fields[1]);
    date->day = static_cast<uint16_t>(fields[2]);
    date->hour = static_cast<uint16_t>(fields[3]);
    date->minute = static_cast<uint16_t>(fields[4]);
    return true;
}

// The value of line `index` when it starts with `key` and a blank.
bool ValueOf(const std::vector<std::string>& lines, size_t index, std::string_view key,
             std::string_view* value) {
    if (index >= lines.size()) return false;
    const std::string_view line = lines[index];
    // The length test comes first so that line[key.size()] exists. "user " with nothing after the
    // blank passes and gives an empty value.
    if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != ' ')
        return false;
    *value = line.substr(key.size() + 1);
    return true;
}

bool ParseIntent(const std::string& bytes, CheckInLockChange* change) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < bytes.size()) {
        const size_t end = bytes.find('\n', at);
        if (end == std::string::npos) return false;  // every line ends in LF
        lines.push_back(bytes.substr(at, end - at));
        at = end + 1;
    }
    // The closing "end" line and the exact count turn away a record that was cut off at a line
    // boundary.
    if (lines.size() != 8 || lines[0] != kIntentTitle || lines[7] != "end") return false;
    std::string_view value;
    if (!ValueOf(lines, 1, "version", &value) || !ParseSmall(value, &change->version) ||
        change->version < 1) {
        return false;
    }
    if (!ValueOf(lines, 2, "step", &value)) return false;
    if (value == "none") change->step = CheckInLockStep::kNone;
    else if (value == "lock") change->step = CheckInLockStep::kLock;
    else if (value == "unlock") change->step = CheckInLockStep::kUnlock;
    else return false;
    if (!ValueOf(lines, 3, "entry", &value) || (value != "new" && value != "old")) return false;
    change->new_entry = value == "new";
    if (!ValueOf(lines, 4, "user", &value)) return false;
    change->user = UnescapeValue(value);
    if (!ValueOf(lines, 5, "work", &value)) return false;
    change->work_path = UnescapeValue(value);
    return ValueOf(lines, 6, "date", &value) && ParseDate(value, &change->date);
}

// Codes that trying again cannot change: the lock file says what it says.
bool IsFinal(int status) {
    // A final status lets CompleteCheckIn delete the record; any other status keeps it, so the
    // next repair tries again.
    return status == 0 || status == kVcNotLocked || status == kVcNoEntryToUnlock ||
           status == kVcNoEntry || status == kVcInvalidArgument;
}

void DeleteIfThere(const std::string& path) {
    SaveFiles().Unlink(path.c_str());
}

}  // namespace

std::string CheckInIntentPath(const std::string& server_path) {
    return InDeltaFolder(server_path, ".checkin");
}

std::string StagedArchivePath(const std::string& server_path) {
    return InDeltaFolder(server_path, ".archive-new");
}

// Staged in the folder of the server copy it will replace, whereas the archive is staged beside
// the archive file.
std::string StagedServerCopyPath(const std::string& server_path) {
    return FolderOf(server_path) + "." + NameOf(server_path) + ".copy-new";
}

// The text is written under the ".checkin-new" name and reaches the record's own name only with
// Commit. From then on a repair goes forward instead of dropping the staged files.
int WriteCheckInIntent(const std::string& server_path, const CheckInLockChange& change) {
    const std::string intent = CheckInIntentPath(server_path);
    ReplacementFile file;
    int status = file.BeginAt(intent, InDeltaFolder(server_path, ".checkin-new"));
    if (status == 0) status = file.Write(IntentText(change));
    if (status == 0) status = file.Commit(true);
    return status;
}

int PublishStagedCheckIn(const std::string& server_path) {
    const std::string staged_archive = StagedArchivePath(server_path);
    int status = 0;
    // A staged file that is absent is skipped, so a run that stopped after the archive can be
    // repeated for the server copy alone. The copy waits until the archive has been published
    // without error.
    if (FileExistsAt(staged_archive)) {
        status = PublishStagedFile(staged_archive, GetDeltaFileName(server_path));
    }
    const std::string staged_copy = StagedServerCopyPath(server_path);
    if (status == 0 && FileExistsAt(staged_copy)) status = PublishStagedFile(staged_copy, server_path);
    return status;
}

int ApplyCheckInLockChange(const std::string& server_path, const CheckInLockChange& change) {
    // A new entry has to exist before the steps below can set its version or its lock.
    if (change.new_entry) {
        const int status = CreateFileLockEntry(change.work_path, server_path,
                                               std::to_string(change.version), change.date);
        if (status != 0) return status;
    }
    if (change.step == CheckInLockStep::kNone) {
        return SetCurrentVersionNumber(server_path, change.version);
    }
    LockRequest request;
    const bool lock = change.step == CheckInLockStep::kLock;
    // Locking names the working file, unlocking the server file.
    request.work_path = lock ? change.work_path : server_path;
    request.server_path = server_path;
    request.user = change.user;
    request.date = change.date;
    request.unlock = !lock;
    request.take_semaphore = false;  // the check-in (or the repair) holds it
    // The version travels with the lock request, so this path does not call
    // SetCurrentVersionNumber.
    request.set_version = change.version;
    request.history_written = true;
    return MyLockFile(request);
}

// The record goes last: a stop at an earlier point leaves it in place, and the next repair runs
// the same steps again. A final status other than 0 still reaches the caller, although the record
// is then gone.
int CompleteCheckIn(const std::string& server_path, const CheckInLockChange& change) {
    int status = PublishStagedCheckIn(server_path);
    if (status != 0) return status;
    status = ApplyCheckInLockChange(server_path, change);
    if (!IsFinal(status)) return status;
    const std::string intent = CheckInIntentPath(server_path);
    DeleteIfThere(intent);
    // Without syncing the folder, a power loss could bring the deleted record back and have the
    // check-in applied a second time.
    SaveFiles().SyncDirectory(FolderOf(intent).c_str());
    return status;
}

// Meant for the time when no record exists; with one, the staged files are still needed to finish
// the check-in. The record itself is not touched.
void DropStagedCheckIn(const std::string& server_path) {
    DeleteIfThere(StagedArchivePath(server_path));
    DeleteIfThere(StagedServerCopyPath(server_path));
    DeleteIfThere(InDeltaFolder(server_path, ".checkin-new"));
}

int RepairInterruptedCheckIn(const std::string& server_path, bool semaphore_held) {
    const std::string intent = CheckInIntentPath(server_path);
    const auto anything_left = [&] {
        return FileExistsAt(intent) || FileExistsAt(StagedArchivePath(server_path)) ||
               FileExistsAt(StagedServerCopyPath(server_path)) ||
               FileExistsAt(InDeltaFolder(server_path, ".checkin-new"));
    };
    // This first look spares an archive with no leftovers the taking of the semaphore. It has to
    // be repeated once the semaphore is held, because the state may have changed during the wait.
    if (!anything_left()) return 0;
    SemaphoreHold hold;
    if (!semaphore_held) {
        const int status = hold.Take(GetSemaphoreFileName(server_path));
        if (status != 0) return status;
        if (!anything_left()) return 0;  // the editor that held it finished the work
    }
    std::string bytes;
    int status = ReadWholeFileBytes(intent, &bytes);
    // No record means that publishing had not begun, so deleting the staged files leaves the
    // archive as it was before the check-in.
    if (status == kVcFileNotFound) {
        DropStagedCheckIn(server_path);
        return 0;
    }
    CheckInLockChange change;
    // A damaged record does not say which lock change to make, so the record and staged files stay
    // where they are and the error is returned.
    if (status == 0 && !ParseIntent(bytes, &change)) {
        ShowMessageBox(Format("The record of an interrupted check-in, %s, is damaged", intent.c_str()));
        status = kVcReadingFile;
    }
    if (status != 0) return status;
    // A leftover draft is not needed here, since the committed record was read in full.
    DeleteIfThere(InDeltaFolder(server_path, ".checkin-new"));
    status = CompleteCheckIn(server_path, change);
    // A lock line already gone or an entry deleted since: the lock file is as the check-in
    // left it, or as somebody made it later.
    return IsFinal(status) ? 0 : status;
}

// The repair is told that the semaphore is held, as it was taken one line earlier. The caller owns
// the hold only when 0 is returned; after a failed repair it is released here.
int HoldArchiveForChange(const std::string& server_path, SemaphoreHold* hold) {
    int status = hold->Take(GetSemaphoreFileName(server_path));
    if (status == 0) status = RepairInterruptedCheckIn(server_path, true);
    if (status != 0) hold->Release();
    return status;
}

}  // namespace nxvcs
