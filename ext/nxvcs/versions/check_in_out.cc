/*
 * Carries a user's work file into a server archive as a new version and brings stored versions
 * back out, merging first when the archive has moved on since the user locked it. CheckIn settles
 * the questions and the lock state, then CheckInFile takes the semaphore, has a delta staged and
 * passes the texts to CommitCheckIn, which writes the intent record and publishes. CheckOut
 * repairs, rebuilds a version under the semaphore, writes the target and then locks it. Archive,
 * server copy and lock file are the shared state, so interrupted check-ins are repaired before
 * that state is relied on.
 */
#include "ext/nxvcs/versions/check_in_out.h"

#include <vector>

#include "common/command_words.h"
#include "common/dir_paths.h"
#include "common/file_info.h"
#include "ext/nxvcs/difference/nxvcs_exports.h"
#include "ext/nxvcs/user_messages.h"
#include "ext/nxvcs/versions/check_in_intent.h"
#include "ext/nxvcs/versions/delta_archive_format.h"
#include "ext/nxvcs/versions/delta_script.h"
#include "ext/nxvcs/versions/history_record_writer.h"
#include "ext/nxvcs/versions/keyword_expansion.h"
#include "ext/nxvcs/versions/lock_file.h"
#include "ext/nxvcs/versions/open_buffer_reload.h"
#include "ext/nxvcs/versions/semaphore_file.h"
#include "ext/nxvcs/versions/server_environment.h"
#include "ext/nxvcs/versions/server_files.h"
#include "ext/nxvcs/versions/server_paths.h"
#include "ext/nxvcs/versions/user_name.h"
#include "ext/nxvcs/versions/vc_codes.h"
#include "ext/nxvcs/versions/version_archive.h"
#include "ext/nxvcs/versions/version_control_exports.h"

using namespace ::common;
using namespace ::platform;

namespace nxvcs {
namespace {

// Suffixes run from .0 to .999.
constexpr int kUpdateFileNames = 1000;

SystemTime Now() {
    SystemTime now{};
    get_system_time(&now);
    return now;
}

// The second file gets the first one's last-write time.
int CopyFileTime(const std::string& from, const std::string& to) {
    FileDateTime written{};
    int status = GetFileDateTime(from.c_str(), &written);
    // A time that cannot be read leaves the second file's time as it was.
    if (status == 0) status = SetFileDateTime(to.c_str(), written);
    return status;
}

// Writes a work file, whatever its read-only state, keeping its permissions.
int WriteWorkFile(const std::string& path, const std::string& bytes, bool read_only) {
    // The folder may not exist yet, for example on a check-out into a new output folder, so it is
    // made before the file is written.
    const int status = MakeFolderChain(FolderOf(path));
    if (status != 0) return status;
    return ReplaceFileContent(path, bytes, read_only);
}

// Words are quoted one by one, so a path with spaces stays one argument. The name goes in
// unquoted, which lets a caller pass "diff -r1" with its option attached.
std::string Command(const char* name, const std::vector<std::string>& words) {
    std::string line = name;
    for (const std::string& word : words) line += " " + QuoteCommandWord(word);
    return line;
}

// Picks a free name in the temp folder without creating the file; the merge command is given the
// name as its output. For main.c the names tried are main.0, main.1 and so on. A name without a
// dot is kept whole, since substr with npos takes everything.
int CreateUniqueUpdateFile(std::string* update, const std::string& server_path) {
    const std::string stem = GetTempDir() + std::string(NameOf(server_path)).substr(0, NameOf(server_path).rfind('.'));
    for (int n = 0; n < kUpdateFileNames; ++n) {
        *update = stem + "." + std::to_string(n);
        if (!FileExistsAt(*update)) return 0;
    }
    ShowMessageBox("Could not create unique update filename.");
    *update = stem;
    return 0;
}

// Rebuilds a version under the archive's semaphore, an interrupted check-in finished first: the
// archive and the server copy it is built from are then the two of one moment, never one from
// before and one from after a check-in.
int RebuildVersionHeld(const std::string& server_path, int version, std::string* bytes, int* built) {
    // The hold lives until the return, so the rebuild itself still runs under the semaphore.
    SemaphoreHold hold;
    const int status = HoldArchiveForChange(server_path, &hold);
    return status != 0 ? status : RebuildVersion(server_path, version, bytes, built);
}

// The version of the user's lock line; -4006 when there is none.
int GetMyLockedVersion(const std::string& server_path, int* version) {
    *version = 0;
    TextLines lock;
    int status = ReadTextLines(GetLockFileName(server_path), &lock);
    // kVcNewFile is not reported as an error: the search goes on with the lines at hand, and when
    // the archive has no entry in them the answer is kVcNotLocked.
    if (status != 0 && status != kVcNewFile) {
        ShowMessageBox(Format("Could not open lock file status=%d", status));
        return status;
    }
    const int entry = FindArchiveEntry(lock.lines, NameOf(server_path));
    if (entry < 0) return kVcNotLocked;
    const std::string user = GetUserId(true).value_or("");
    // The lock lines of an archive are the tab lines that follow its entry, so the first line that
    // is not a tab line ends the search. An empty user id matches no line, and the first line of
    // the user decides.
    for (size_t at = FirstLockLine(lock.lines, entry); at < lock.lines.size() && IsTabLine(lock.lines[at]); ++at) {
        if (!user.empty() && SameUser(LockLineUser(lock.lines[at]), user)) {
            *version = LockLineVersion(lock.lines[at]);
            return 0;
        }
    }
    return kVcNotLocked;
}

// Merges the newest version into the work file through the editor's "merge" command: 0 when the
// user wants the merged text checked in, 1 when not.
int MergeArchives(const std::string& server_path, const std::string& work_path, const std::string& update) {
    // A three-way merge: the base is the version the user locked, one side is the server copy, the
    // other the work file, and the result goes to `update`. The semaphore is held for the rebuild
    // of the base but not for the merge, which may wait on the user for long; RunMergeLoop
    // therefore compares version numbers afterwards.
    int locked = 0;
    int status = GetMyLockedVersion(server_path, &locked);
    if (status != 0) return status;
    std::string base_bytes;
    int built = 0;
    status = RebuildVersionHeld(server_path, locked, &base_bytes, &built);
    if (status != 0) return status;
    const std::string base = GetTempDir() + NameOf(server_path);
    // The base is written read-only, which is why its read-only state is cleared again before it
    // is deleted below.
    status = WriteWorkFile(base, base_bytes, true);
    if (status != 0) return status;
    NXEXECUTE(0, Command("merge", {base, server_path, work_path, update}).c_str(), "");
    // The view of the differences is offered for a merge without conflicts; the question whether
    // to check in follows in both cases.
    if (MERGENUMCONFLICTS() == 0 &&
        AskYesNo("A merge was completed with no conflicts.\nDo you wish to view the differnces between the merged file and your original file?")) {
        NXEXECUTE(0, Command("diff -r1", {work_path, update}).c_str(), "");
    }
    const bool update_it = AskYesNo(Format("Do you wish to update and checkin '%s'?", work_path.c_str()));
    SetReadOnly(base, false);
    DeleteFileName(base.c_str());
    // On 0 `update` stays on disk because RunMergeLoop still has to read it; on a refusal it is
    // deleted here.
    if (update_it) return 0;
    SetReadOnly(update, false);
    DeleteFileName(update.c_str());
    return 1;
}

// Repeats merge, write-back and re-lock while the user's lock is on an older version. The user's
// refusal (1) or an error ends it at once. When the status after the re-lock is something other
// than kVcLockedOlder it returns 0, and CheckIn goes on as if the file were locked by the user.
int RunMergeLoop(const std::string& work_path, const std::string& server_path,
                 const std::string& project_folder, int flags, const SystemTime& date) {
    bool first = true;
    int status = kVcLockedOlder;
    while (status == kVcLockedOlder) {
        std::string before_text, after_text;
        int before = 0, after = 0;
        // The number must be read before the merge starts; read later, it could already include a
        // check-in that the merge did not see.
        GetCurrentVersionNumber(server_path, &before_text, &before);
        ShowMessageBox(Format(first ? "The file '%s' has been checked in since you checked it out.\nWe will attempt to merge the files now."
                                    : "We're sorry.  The file '%s' was checked in while you updated it.\nWe will attempt to merge the files again now.",
                              server_path.c_str()));
        first = false;
        std::string update;
        CreateUniqueUpdateFile(&update, server_path);
        status = MergeArchives(server_path, work_path, update);
        if (status != 0) return status;
        std::string merged;
        status = ReadWholeFileBytes(update, &merged);
        // The work file is replaced after the merged text has been read completely, so a failed
        // read leaves the user's text alone. The error is returned further down, once the
        // temporary file has been dealt with.
        if (status == 0) status = WriteWorkFile(work_path, merged, false);
        if (status == 0) ReloadBufferOfFile(work_path);
        SetReadOnly(update, false);
        if (DeleteFileName(update.c_str()) != 0) {
            ShowMessageBox(Format("VCCheckIn:Non Critical error:Could not delete work file %s", update.c_str()));
        }
        if (status != 0) return status;
        GetCurrentVersionNumber(server_path, &after_text, &after);
        // Someone checked in while the user was merging. With 5 before and 6 after, the merged
        // text lacks version 6, so another round starts with the "We're sorry" message. The lock
        // line is not touched until both numbers agree; moving it earlier would hide the missing
        // version.
        if (after != before) {
            status = kVcLockedOlder;
            continue;
        }
        LockRequest request;
        request.work_path = work_path;
        request.user = GetUserId(true).value_or("");
        request.project_folder = project_folder;
        request.date = date;
        status = MyLockFile(request);
        if (status != 0) {
            ShowMessageBox(Format("VCCheckIn: UpdateFileLock failed status=%d", status));
            return status;
        }
        std::string locker;
        int count = 0;
        // Asks again because the archive may have changed between the comparison above and the new
        // lock.
        status = GetFileLockStatus(server_path, flags, &locker, &count);
    }
    return 0;
}

// What a check-in does to the user's lock once the new version is written.
CheckInLockStep LockStepOf(int flags, bool forced) {
    if (flags & kCheckInKeepLocked)
        return (flags & kCheckInUnlockAndDiscard) ? CheckInLockStep::kNone : CheckInLockStep::kLock;
    return forced ? CheckInLockStep::kNone : CheckInLockStep::kUnlock;
}

// The history record of the lock step, written into the archive with the new version.
std::string LockStepRecord(CheckInLockStep step, const std::string& work_path, int next_version,
                           const SystemTime& date, char eol) {
    // The record is part of the same archive write as the new version, so it has to name that
    // version's number before the version is in place. An unlock record carries neither path nor
    // version, and for kNone the empty text adds no record.
    if (step == CheckInLockStep::kLock) {
        return HistoryRecordText(kHistoryCheckedOut, date, work_path, std::to_string(next_version),
                                 eol);
    }
    if (step == CheckInLockStep::kUnlock) return HistoryRecordText(kHistoryUnlocked, date, "", "", eol);
    return "";
}

// The messages of a failed lock-file change at the end of a check-in.
void ShowLockChangeFailure(CheckInLockStep step, const std::string& server_path, int status) {
    // Even without a lock step the lock file's version line has to change, so kNone can fail as
    // well and has its own message.
    if (step == CheckInLockStep::kNone) {
        ShowMessageBox(Format("CheckInFile:IncrementVersionNumber failed status=%d", status));
    } else if (step == CheckInLockStep::kUnlock) {
        ShowMessageBox(Format("VCUnlockFile failed status=%d", status));
    } else {
        ShowMessageBox(Format("UpdateFileLock failed status=%d", status));
        ShowMessageBox(Format("Tried to get lock file from %s", server_path.c_str()));
    }
}

// The number the next check-in gives: one above the archive's newest version (the archive's own
// table counts its versions; the lock file's version line could lag behind it in a tree that an
// older editor left half checked in); 1 for a new archive.
int NextVersionOf(const std::string& server_path) {
    if (!FileExistsAt(server_path)) return 1;
    int eol = 0;
    DeltaPositionTable table;
    // With 7 versions in the table the result is 8, whatever the lock file says. If the table
    // cannot be read, the number from GetCurrentVersionNumber plus one is used, and 1 if that
    // fails too.
    if (ReadArchiveTable(GetDeltaFileName(server_path), &eol, &table) == 0) return table.versions() + 1;
    std::string text;
    int current = 0;
    return GetCurrentVersionNumber(server_path, &text, &current) == 0 ? current + 1 : 1;
}

KeywordValues ValuesFor(const std::string& work_path, const std::string& server_path,
                        const std::string& comment, const SystemTime& date) {
    KeywordValues values;
    values.server_path = server_path;
    values.work_path = work_path;
    values.user = GetUserId(false).value_or("");
    values.comment = comment;
    values.date = date;
    GetFileDateTime(work_path.c_str(), &values.modified);
    // Has to be worked out while the old archive is still in place. After the staged archive is
    // renamed over it the table would count the new version too, and the keywords would show a
    // number one too high.
    values.next_version = NextVersionOf(server_path);
    return values;
}

// The work file's bytes as the check-in read them, and its text with the keywords expanded
// (the new server copy, and the work file's new content).
struct CheckInTexts {
    // Kept unchanged so that CheckInFile can tell whether expansion altered anything and the work
    // file needs rewriting.
    std::string work;
    std::string expanded;
    int32_t version = 0;  // of the new version
};

// The delta of an existing archive, staged (check_in_intent.h); `step` is the lock step that
// follows, whose history record goes into the archive with the new version.
int CheckInExisting(const std::string& work_path, const std::string& server_path,
                    const std::string& comment, int flags, CheckInLockStep step, const SystemTime& date,
                    CheckInTexts* texts) {
    // Discarding makes no new version. kVcNoChanges stops CheckInFile before the commit, and
    // CheckIn turns it into 0 for this flag, so the user's choice does not come back as a failure.
    if (flags & kCheckInUnlockAndDiscard) {
        const int status = VCUnlockFile(server_path, date, "User unlocked and discarded changes", true);
        if (status != 0) ShowMessageBox(Format("VCUnlockFile failed unlock only status=%d", status));
        if (flags & kCheckInDeleteWorkFile) DeleteFileName(work_path.c_str());
        return kVcNoChanges;
    }
    const int eol_byte = ReadArchiveEolChar(GetDeltaFileName(server_path));
    // A negative value is an error code and is passed on as it is; a byte other than LF or CR
    // means the archive cannot be used and becomes kVcReadingFile. The archive's own line end
    // splits both texts, so their lines can be compared.
    if (eol_byte != '\n' && eol_byte != '\r') return eol_byte < 0 ? eol_byte : kVcReadingFile;
    const char eol = static_cast<char>(eol_byte);
    std::string old_bytes;
    int status = ReadWholeFileBytes(server_path, &old_bytes);
    if (status == 0) status = ReadWholeFileBytes(work_path, &texts->work);
    if (status != 0) {
        ShowMessageBox(Format("Could not open Archive file status=%d", status));
        return status;
    }
    // Keywords are collapsed in copies: the user's files and buffers are left as they are.
    VersionText older = SplitVersion(old_bytes, eol);
    VersionText newer = SplitVersion(texts->work, eol);
    std::vector<CollapsedLine> expansions;
    const KeywordValues values = ValuesFor(work_path, server_path, comment, date);
    // From here to the comparison both texts are in collapsed form, so a keyword that differs just
    // in its expanded date or version does not count as a change. The expanded lines wait in
    // `expansions` until the delta has been made.
    ExpandKeywords(newer.lines, values, &expansions);
    CollapseKeywords(older.lines);
    // A line end added or lost at the end of the file counts as a change even if the lines are
    // equal. Two texts without lines are the exception: there is nothing for the line end to
    // belong to.
    if (older.lines == newer.lines && (older.ends_with_eol == newer.ends_with_eol || older.lines.empty())) {
        const std::string name = work_path;
        if (!(flags & kCheckInKeepLocked)) {
            ShowMessageBox(Format("No changes were made to the file '%s'.\n\nIt will be unlocked but no updates will be made to the Version Control Library.", name.c_str()));
            status = VCUnlockFile(server_path, date, "Unlocked during checkin - no changes made", false);
            // kVcNotLocked is no failure here: a forced check-in gets this far without a lock.
            if (status != 0 && status != kVcNotLocked) {
                ShowMessageBox(Format("CheckInFile:Could not MyUnlockFile failed unlocking %s", server_path.c_str()));
                ShowMessageBox(Format("status=%d", status));
            }
        } else {
            ShowMessageBox(Format("No changes were made to the file '%s'.\nUse the 'Unlock and Discard' option to unlock this file.", name.c_str()));
        }
        return kVcNoChanges;
    }
    std::vector<int32_t> match = MatchVersionLines(older, newer);
    // The matches were found on collapsed lines, while the server copy will hold the expanded
    // ones, so they are adjusted before the delta is built from them.
    AdjustMatchesForExpansions(match, expansions);
    // Writes beside the archive, not over it. Whatever a failure leaves there has no intent
    // record, so the next repair deletes it.
    status = MakeDeltaScript(server_path, &older, &match, comment, eol, date,
                             LockStepRecord(step, work_path, values.next_version, date, eol),
                             StagedArchivePath(server_path), &texts->version);
    if (status != 0) {
        ShowMessageBox(Format("MakeDeltaScript returned %d", status));
        return status;
    }
    // Must follow the delta, which is made from matches on the collapsed lines; the joined text
    // becomes the new server copy.
    ApplyCollapsedLines(newer.lines, expansions);
    texts->expanded = JoinVersion(newer, eol);
    return 0;
}

// The first version has nothing to compare with, so there is no "no changes" result and an empty
// work file is accepted too. The null arguments to MakeDeltaScript stand for the absent older text
// and matches, and the line end chosen from the work file becomes the archive's.
int CheckInNew(const std::string& work_path, const std::string& server_path,
               const std::string& comment, CheckInLockStep step, const SystemTime& date,
               CheckInTexts* texts) {
    int status = ReadWholeFileBytes(work_path, &texts->work);
    if (status != 0) {
        ShowMessageBox(Format("CheckInFile:OpenTempView 1 failed status=%d", status));
        ShowMessageBox(Format("tried to open file %s", work_path.c_str()));
        return status;
    }
    const char eol = ChooseEolChar(texts->work);
    VersionText text = SplitVersion(texts->work, eol);
    std::vector<CollapsedLine> expansions;
    ExpandKeywords(text.lines, ValuesFor(work_path, server_path, comment, date), &expansions);
    ApplyCollapsedLines(text.lines, expansions);
    texts->expanded = JoinVersion(text, eol);
    status = MakeDeltaScript(server_path, nullptr, nullptr, comment, eol, date,
                             LockStepRecord(step, work_path, 1, date, eol),
                             StagedArchivePath(server_path), &texts->version);
    if (status != 0) ShowMessageBox(Format("MakeDeltaScript returned status=%d", status));
    return status;
}

// Stages the new server copy, with the work file's time, beside the server copy.
int StageServerCopy(const std::string& work_path, const std::string& server_path,
                    const std::string& expanded) {
    ReplacementFile copy;
    const std::string staged = StagedServerCopyPath(server_path);
    int status = copy.BeginAt(server_path, staged);
    if (status == 0) status = copy.Write(expanded);
    if (status == 0) status = copy.Stage(true);
    // The time is set after the last write, which would otherwise move it again, and before the
    // rename, so the server copy appears with its time already right. A failure here does not stop
    // the check-in.
    if (status == 0) CopyFileTime(work_path, staged);
    return status;
}

// Stages the server copy, commits the check-in with its intent record and completes it:
// archive, server copy and lock file change together (check_in_intent.h).
int CommitCheckIn(const std::string& work_path, const std::string& server_path,
                  const CheckInTexts& texts, const CheckInLockChange& change) {
    // The staged archive must already be there when this is called. The intent comes last of the
    // staging steps, because once it exists a repair will publish whatever is staged.
    int status = StageServerCopy(work_path, server_path, texts.expanded);
    if (status == 0) status = WriteCheckInIntent(server_path, change);
    if (status != 0) {
        // Nothing is committed at this point, so the staged archive and server copy can go. After
        // the intent is written they must not be dropped, since a repair needs them.
        DropStagedCheckIn(server_path);
        ShowMessageBox(Format("CheckInFile:nxSaveFile 3 failed status=%d", status));
        return status;
    }
    // Committed: from here on, whatever fails is completed by the next check-in or check-out.
    status = PublishStagedCheckIn(server_path);
    if (status != 0) {
        ShowMessageBox(Format("CheckInFile:nxSaveFile 3 failed status=%d", status));
        return status;
    }
    // CompleteCheckIn publishes too, but finds nothing left to rename. The separate call before it
    // lets a failed rename and a failed lock change show different messages.
    status = CompleteCheckIn(server_path, change);
    if (status != 0) ShowLockChangeFailure(change.step, server_path, status);
    // Without a lock step a failed version line does not fail the check-in: the new version is
    // in, and the next check-in sets the line from the archive again.
    return change.step == CheckInLockStep::kNone ? 0 : status;
}

// *work_rewritten tells whether the work file got new content (its keywords expanded).
int CheckInFile(const std::string& work_path, const std::string& server_path,
                const std::string& comment, int flags,
                bool forced, const SystemTime& date, bool* work_rewritten) {
    *work_rewritten = false;
    // Held until the return, so the comparison with the old version, the commit and the rewriting
    // of the work file run without another check-in in between.
    SemaphoreHold hold;
    int status = hold.Take(GetSemaphoreFileName(server_path));
    if (status != 0) return status;
    // With the server folder /vc/, /vc/main.c is refused and /vc/src/main.c is accepted.
    if (FolderOf(server_path) == WithSlash(GetServerDir().value_or(""))) {
        ShowMessageBox("You may not check files into the root of the server path");
        return 1;
    }
    status = MakeFolderChain(FolderOf(server_path));
    if (status != 0) {
        ShowMessageBox(Format("CheckInFile:mkdir 1 failed status=%d", status));
        ShowMessageBox(Format("tried to make %s", FolderOf(server_path).c_str()));
        return status;
    }
    // CheckIn has repaired once already, but the semaphore was not held from then until now, and
    // another editor may have died in a check-in meanwhile.
    status = RepairInterruptedCheckIn(server_path, true);
    if (status != 0) return status;
    // Asked after the repair, which may just have renamed the server copy of an interrupted first
    // check-in into place. CheckIn's earlier answer could be out of date.
    const bool existing = FileExistsAt(server_path);
    const CheckInLockStep step = LockStepOf(flags, forced);
    CheckInTexts texts;
    status = existing ? CheckInExisting(work_path, server_path, comment, flags, step, date, &texts)
                      : CheckInNew(work_path, server_path, comment, step, date, &texts);
    if (status != 0) return status;  // no changes: already unlocked (or kept) and reported
    CheckInLockChange change;
    // This is the number MakeDeltaScript gave the staged version, so the lock file's version line
    // and the archive agree.
    change.version = texts.version;
    change.step = step;
    change.new_entry = !existing;
    change.user = GetUserId(true).value_or("");
    change.work_path = work_path;
    change.date = date;
    status = CommitCheckIn(work_path, server_path, texts, change);
    if (status != 0) return status;
    // The work file gets the expanded keywords; it is the user's, outside the commit.
    if (!(flags & kCheckInDeleteWorkFile) && texts.work != texts.expanded) {
        status = WriteWorkFile(work_path, texts.expanded, false);
        *work_rewritten = status == 0;
        if (status != 0) {
            ShowMessageBox(Format("CheckInFile:nxSaveFile 3 failed status=%d", status));
            return status;
        }
    }
    // A file that is no longer locked is deleted or made read-only, so that it is not edited
    // without a check-out. With keep-locked it stays as it is, ready for more work.
    if (!(flags & kCheckInKeepLocked)) {
        if (flags & kCheckInDeleteWorkFile) status = DeleteFileName(work_path.c_str());
        else status = SetReadOnly(work_path, true);
        if (status != 0) {
            ShowMessageBox(flags & kCheckInDeleteWorkFile
                               ? "VCUnlockFile:MyDeleteFile failed status=0\nWas trying to set delete file"
                               : "VCUnlockFile:MySetReadOnly failed status=0\nWas trying to set source file +r");
            return status;
        }
    }
    return 0;
}

}  // namespace

// Walks the archive text up to table.start, remembering the number of the last ".V " line and
// giving it to a ".B " line whose label matches, ignoring ASCII case. The walk does not stop at a
// match: if a label occurs twice, the later one in the file decides.
int FindLabelVersion(const std::string& server_path, const std::string& label, int* version) {
    *version = 0;
    const std::string archive = GetDeltaFileName(server_path);
    int eol = 0;
    DeltaPositionTable table;
    std::string bytes;
    const int status = ReadArchiveSnapshot(archive, &eol, &table, &bytes);
    if (status != 0) return status;
    const std::string wanted = UpperCaseAscii(label);
    int current = 0;
    size_t at = 1;
    const size_t end = static_cast<size_t>(table.start);
    while (at < end) {
        size_t stop = bytes.find(static_cast<char>(eol), at);
        // A last line without a line end is cut at table.start, so bytes beyond it are not taken
        // for part of a record.
        if (stop == std::string::npos || stop > end) stop = end;
        const std::string line = bytes.substr(at, stop - at);
        at = stop + 1;
        if (line.compare(0, 3, ".V ") == 0) {
            current = std::atoi(line.c_str() + 3);
        } else if (line.compare(0, 3, ".I ") == 0) {
            // ".I n" is followed by n lines of stored text. They are skipped unread, because a
            // line of the user's file may itself begin with ".V " or ".B ".
            for (long skip = std::atol(line.c_str() + 3); skip > 0 && at < end; --skip) {
                stop = bytes.find(static_cast<char>(eol), at);
                at = stop == std::string::npos ? end : stop + 1;
            }
        } else if (line.compare(0, 3, ".B ") == 0) {
            // ".B date,time,user,label": the label is everything after the third comma.
            size_t comma = 2;
            // Starting from index 2, the search begins just after ".B ". In ".B d,t,ann,Beta,2"
            // the third comma is the one after "ann", so the label is "Beta,2", its own comma
            // included.
            for (int k = 0; k < 3 && comma != std::string::npos; ++k) comma = line.find(',', comma + 1);
            if (comma != std::string::npos && UpperCaseAscii(line.substr(comma + 1)) == wanted) *version = current;
        }
    }
    // Versions count from 1, so 0 can stand for a label that was not found.
    if (*version == 0) {
        ShowMessageLine(Format("failed 1 pszLabelRe=<%s>", label.c_str()));
        return kVcNoSuchVersion;
    }
    return 0;
}

int CheckIn(const std::string& work_file, const std::string& comment, int flags,
            const std::string& project_folder) {
    SetLastOperationFlags(flags);
    const SystemTime date = Now();
    int status = CheckEnvironment();
    if (status != 0) return status;
    const std::string work_path = AbsolutePath(work_file);
    std::string server_path;
    status = GetArchivePath(&server_path, work_path, project_folder);
    if (status != 0) return status;
    // Unlock-and-discard does not read the work file, so it may be missing then.
    if (!FileExistsAt(work_path) && !(flags & kCheckInUnlockAndDiscard)) return kVcFileNotFound;
    // A check-in that an editor did not finish is finished (or undone) before the lock state
    // is read.
    status = RepairInterruptedCheckIn(server_path, false);
    if (status != 0) return status;
    const bool existing = FileExistsAt(server_path);
    std::string locker;
    int count = 0;
    if (existing) status = GetFileLockStatus(server_path, flags, &locker, &count);
    if (existing && status == kVcLockedOlder && !(flags & kCheckInUnlockAndDiscard)) {
        status = RunMergeLoop(work_path, server_path, project_folder, flags, date);
        if (status != 0) return status;
        // The merge loop has just locked the file anew, so the question about a missing lock below
        // is skipped.
        status = kVcLockedByMe;
    }
    bool forced = false;
    if (!existing) {
        if (!(flags & kCheckInNoQuestions) &&
            !AskYesNo(Format("Archive file %s does not exist.  Do you wish to create it?", server_path.c_str()))) {
            return kVcCancelled;
        }
        // A new archive has no lock to remove; forced makes the lock step kNone unless the file is
        // to stay locked.
        forced = true;
    } else if (status != kVcLockedByMe && !(flags & kCheckInUnlockAndDiscard)) {
        // With kCheckInNoQuestions the check-in goes ahead as if the user had said yes.
        if (!(flags & kCheckInNoQuestions) &&
            !AskYesNo(Format("You cannot check in the file %s because you do not have it locked.\n\nCheck it in anyway?",
                             server_path.c_str()))) {
            return kVcNotLocked;
        }
        forced = true;
    }
    bool work_rewritten = false;
    status = CheckInFile(work_path, server_path, comment, flags, forced, date,
                         &work_rewritten);
    // Depends on the rewrite alone, not on `status`: a later failure to delete the file or make it
    // read-only still leaves new content on disk that the buffer has to show.
    if (work_rewritten) ReloadBufferOfFile(work_path);
    return status == kVcNoChanges && (flags & kCheckInUnlockAndDiscard) ? 0 : status;
}

int CheckOut(const std::string& work_file, const std::string& comment, int flags, int version,
             const std::string& project_folder, const std::string& output_folder, const std::string& label) {
    SetLastOperationFlags(flags);
    int status = CheckEnvironment();
    if (status != 0) return status;
    const std::string work_path = AbsolutePath(work_file);
    std::string server_path;
    status = GetArchivePath(&server_path, work_path, project_folder);
    if (status != 0) {
        ShowMessageBox(Format("File not in %s tree %s.", "KESTOUSERDIR", GetUserDir().value_or("").c_str()));
        return status;
    }
    if (!label.empty()) {
        // A label takes precedence over the version number the caller passed.
        status = FindLabelVersion(server_path, label, &version);
        if (status != 0) return status;
    }
    std::string target;
    status = GetWorkFilePath(&target, server_path, output_folder);
    if (status != 0) return status;
    // Comes before the existence test and the lock query, since both can change when an
    // interrupted check-in is completed.
    status = RepairInterruptedCheckIn(server_path, false);
    if (status != 0) return status;
    if (!FileExistsAt(server_path)) {
        ShowMessageBox(Format("The archive file that you have indicated, %s, does not exist.", server_path.c_str()));
        return kVcFileNotFound;
    }
    std::string locker;
    int count = 0;
    status = GetFileLockStatus(server_path, flags, &locker, &count);
    // A copy without a lock can be had even while someone else holds the lock, so neither the
    // refusal nor the question applies to it.
    if (!(flags & kCheckOutNoLock)) {
        if (status == kVcLockedByOther) {
            ShowMessageBox(Format("You cannot check out the file %s because it is already locked by %s",
                                  server_path.c_str(), locker.c_str()));
            return kVcLockedByOther;
        }
        if (status == kVcLockedByMe &&
            !AskYesNo(Format("The file %s is locked by %d people already, including you.\nCheck it out anyway?",
                             server_path.c_str(), count))) {
            return kVcCancelled;
        }
    }
    const SystemTime date = Now();
    std::string bytes;
    int built = 0;
    status = RebuildVersionHeld(server_path, version, &bytes, &built);
    // Without a lock the file is written read-only; with one it is writable.
    if (status == 0) status = WriteWorkFile(target, bytes, (flags & kCheckOutNoLock) != 0);
    if (status == 0) ReloadBufferOfFile(target);
    if (status != 0) {
        ShowMessageBox(Format("VCCheckOut:Could not build source file %s", target.c_str()));
        ShowMessageBox(Format("status=%d", status));
        return status;
    }
    // Has to follow the write, which gives the file a new time. A failure is reported but does not
    // spoil the check-out.
    if ((flags & kCheckOutServerTime) && CopyFileTime(server_path, target) != 0) {
        ShowMessageBox(Format("Could not set time for pszASourceFilename=%s", target.c_str()));
    }
    if (flags & kCheckOutNoLock) return 0;
    LockRequest request;
    // The lock names the file really written, which lies elsewhere than the work file when an
    // output folder was given.
    request.work_path = target;
    request.user = GetUserId(true).value_or("");
    request.project_folder = project_folder;
    request.date = date;
    // The lock is taken for the version RebuildVersion reports as built, not for the number asked
    // for. A later merge uses the locked version as its base, so it has to be the one the user's
    // text came from.
    request.version_text = std::to_string(built);
    request.comment = comment;
    status = MyLockFile(request);
    if (status != 0) {
        ShowMessageBox(Format("VCCheckOut:Could not lock archive file file %s", target.c_str()));
        ShowMessageBox(Format("status=%d", status));
    }
    return 0;
}

}  // namespace nxvcs
