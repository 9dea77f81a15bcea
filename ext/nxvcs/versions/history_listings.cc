/*
 * Turns the records of one archive into view lines and puts labels on archives and folders. Both
 * listings take their data from ReadRecords, which reduces an archive snapshot to a list of
 * records in file order, each with its comments attached. The listings walk that list forward and
 * insert each record at the top of the view, which reverses the order on screen. LabelArchive is
 * the writing side: it recurses from a folder down to single archives, where WriteHistoryRecord
 * stores the label while the archive's semaphore is held.
 */
#include "ext/nxvcs/versions/history_listings.h"

#include <vector>

#include "api/nxapi.h"
#include "common/dir_paths.h"
#include "common/file_time.h"
#include "ext/nxvcs/editor_text.h"
#include "ext/nxvcs/user_messages.h"
#include "ext/nxvcs/versions/check_in_intent.h"
#include "ext/nxvcs/versions/delta_archive_format.h"
#include "ext/nxvcs/versions/history_record_writer.h"
#include "ext/nxvcs/versions/lock_file.h"
#include "ext/nxvcs/versions/semaphore_file.h"
#include "ext/nxvcs/versions/server_environment.h"
#include "ext/nxvcs/versions/server_files.h"
#include "ext/nxvcs/versions/server_paths.h"
#include "ext/nxvcs/versions/text_list_file.h"
#include "ext/nxvcs/versions/vc_codes.h"
#include "ext/nxvcs/versions/vc_strings.h"

using namespace ::common;
using namespace ::platform;

namespace nxvcs {
namespace {


// One parsed record, detached from the archive's bytes, so the listings never handle line ends or
// literal delta lines themselves.
struct Record {
    char kind;                          // the letter after the period
    std::string text;                   // after ".X " (or after ".X" when nothing follows)
    std::vector<std::string> comments;  // the ".N" records right after it
};

// The records of an archive's version headers and history, in file order.
int ReadRecords(const std::string& archive, std::vector<Record>* records) {
    // Cleared before the read, so a failed read leaves an empty list and no records of an earlier
    // archive.
    records->clear();
    int eol = 0;
    DeltaPositionTable table;
    std::string bytes;
    const int status = ReadArchiveSnapshot(archive, &eol, &table, &bytes);
    // A missing archive is reported to the callers as kVcNewFile; other errors pass through
    // unchanged.
    if (status != 0) return status == kVcFileNotFound ? kVcNewFile : status;
    const size_t end = static_cast<size_t>(table.start);
    // Byte 0 of an archive is the line-end byte and not text, so the first line starts at 1.
    size_t at = 1;
    // Returns the line at `at` without its line end and moves past it. A line with no end before
    // the position table is cut at the table, so table bytes never appear as record text; `at` may
    // then be end + 1, which stops the loops.
    auto next_line = [&]() {
        size_t stop = bytes.find(static_cast<char>(eol), at);
        if (stop == std::string::npos || stop > end) stop = end;
        std::string line = bytes.substr(at, stop - at);
        at = stop + 1;
        return line;
    };
    while (at < end) {
        const std::string line = next_line();
        if (line.size() < 2 || line[0] != '.') continue;
        const char kind = line[1];
        if (kind == 'I') {
            // The count after ".I" says how many literal lines follow: for ".I 5", atol reads 5
            // and five lines are consumed unread. Without this, file text that starts with a
            // period would be listed as a record. The test of `at` ends the skip at the table even
            // when the count is too large.
            for (long skip = std::atol(line.c_str() + 2); skip > 0 && at < end; --skip) next_line();
            continue;
        }
        // Index 3 is just past the period, the letter and the blank. Lines of two or three
        // characters have nothing there and give an empty text.
        const std::string text = line.size() > 3 ? line.substr(3) : "";
        if (kind == 'N') {
            // A comment belongs to the record pushed last; one that comes before any record has no
            // owner and is dropped.
            if (!records->empty()) records->back().comments.push_back(text);
            continue;
        }
        // These two kinds are not pushed, so a ".N" line after one of them still joins the record
        // before it.
        if (kind == 'C' || kind == 'E') continue;
        records->push_back(Record{kind, text, {}});
    }
    return 0;
}

// Everything from field `from` on, commas included (a label or path may hold commas).
std::string Rest(const std::vector<std::string>& fields, size_t from) {
    // Joins again what SplitFields cut apart: a label "beta,final" arrives as fields 3 and 4 and
    // comes back whole. The result is empty when the record has no field `from`.
    std::string rest;
    for (size_t i = from; i < fields.size(); ++i) rest += (i > from ? "," : "") + fields[i];
    return rest;
}

}  // namespace

// Filters the records by `flags` and formats one line for each kind shown. The status is checked
// before the view is touched, so an unreadable archive leaves the view unchanged.
int DumpHistory(const std::string& server_path, int view, const std::string& prefix, int flags) {
    std::vector<Record> records;
    const int status = ReadRecords(GetDeltaFileName(server_path), &records);
    if (status != 0) return status;
    CurrentViewScope scope;
    MakeViewCurrent(view);
    // The records come oldest first, so the first version met is the one that created the archive;
    // later ones were checked in.
    bool created = false;
    for (const Record& r : records) {
        const std::vector<std::string> f = SplitFields(r.text, ',');
        // A short record yields empty columns instead of an access past the end of the fields.
        auto field = [&](size_t i) { return i < f.size() ? f[i] : std::string(); };
        std::string line;
        int comment_flag = 0;
        // A `continue` in this switch goes on with the next record, so a kind that is switched off
        // or unknown inserts nothing, its comments included.
        switch (r.kind) {
            case 'V':
                if (!(flags & kDumpVersions)) continue;
                // The text "3,D,T,ann" gives the version 3 after the prefix, then ann, then "D T".
                // The date takes two fields because it holds a comma itself, which is why the user
                // is field 3 here but field 2 in labels and unlocks, which carry no version.
                line = prefix + field(0) + "\t" + field(3) + "\t" + field(1) + " " + field(2) + "\t" +
                       (created ? "Checked In" : "Created");
                created = true;
                comment_flag = kDumpVersionComments;
                break;
            case 'B':
                if (!(flags & kDumpLabels)) continue;
                line = prefix + "\t" + field(2) + "\t" + field(0) + " " + field(1) + "\tLabeled \"" + Rest(f, 3) + "\"";
                comment_flag = kDumpLabelComments;
                break;
            case 'L':
                if (!(flags & kDumpLocks)) continue;
                line = prefix + "\t" + field(3) + "\t" + field(1) + " " + field(2) + "\tChecked Out to " + Rest(f, 4);
                comment_flag = kDumpLockComments;
                break;
            case 'U':
                if (!(flags & kDumpUnlocks)) continue;
                line = prefix + "\t" + field(2) + "\t" + field(0) + " " + field(1) + "\tUnlocked from " + field(2);
                comment_flag = kDumpUnlockComments;
                break;
            default:
                continue;
        }
        GoToLine(0);
        InsertAfterCurrent(line);
        if ((flags & comment_flag) && !r.comments.empty()) {
            InsertAfterCurrent(prefix + "Comment:");
            for (const std::string& comment : r.comments) {
                // The first empty comment line ends the comment here; ListVersions shows empty
                // lines too.
                if (comment.empty()) break;
                InsertAfterCurrent(prefix + comment);
            }
        }
    }
    return 0;
}

// Looks up the user's lock first and then lists the versions, marking the locked one. The lock is
// only a decoration: when the archive path or lock file can't be read, `locked` stays 0 and the
// list appears without a mark.
int ListVersions(const std::string& path, int view, bool with_comments) {
    std::string server_path;
    int locked = 0;
    if (GetArchivePath(&server_path, AbsolutePath(path), "") == 0) {
        TextLines lock;
        if (ReadTextLines(GetLockFileName(server_path), &lock) == 0) {
            const int entry = FindArchiveEntry(lock.lines, NameOf(server_path));
            const std::string user = GetUserId(true).value_or("");
            // The lock lines of an entry are the tab lines that follow it, so the first line
            // without a tab ends the search. An archive with no entry starts at the end of the
            // list and the loop does not run. If the user has several locks, the last one is
            // marked.
            for (size_t at = entry < 0 ? lock.lines.size() : FirstLockLine(lock.lines, entry);
                 at < lock.lines.size() && IsTabLine(lock.lines[at]); ++at) {
                if (!user.empty() && LockLineUser(lock.lines[at]) == user) locked = LockLineVersion(lock.lines[at]);
            }
        }
    }
    std::vector<Record> records;
    const int status = ReadRecords(GetDeltaFileName(path), &records);
    if (status != 0) {
        ShowMessageBox(Format("VCListVersions:OpenTempViewId failed status=%d", status));
        ShowMessageBox(Format("could not open file '%s'", GetDeltaFileName(path).c_str()));
        return status;
    }
    CurrentViewScope scope;
    MakeViewCurrent(view);
    for (const Record& r : records) {
        if (r.kind != 'V') continue;
        GoToLine(0);
        // The version is the first field, and atoi stops at the comma: "12,..." gives 12. Zero
        // stands for no lock and must not match a text without a number.
        const bool mine = locked != 0 && std::atoi(r.text.c_str()) == locked;
        // Both marks are two characters wide, which keeps the headers aligned.
        InsertAfterCurrent(mine ? " *" + r.text : "  " + r.text);
        if (!with_comments) continue;
        for (const std::string& comment : r.comments) InsertAfterCurrent("    " + comment);
    }
    return 0;
}

// A path ending with "/" is a folder, and anything else is one archive. There is no rollback: when
// a later archive or folder fails, the labels written before it stay.
int LabelArchive(const std::string& path, const std::string& label, const std::string& comment, bool recurse) {
    SystemTime date{};
    get_system_time(&date);
    // The empty test must come first, since back() on an empty string is undefined.
    if (path.empty() || path.back() != '/') {
        // Only an archive of the server tree is labelled: its semaphore is made nowhere else.
        if (!IsInServerTree(path) || !IsDirectoryAt(FolderOf(path))) return kVcFileNotFound;
        // The label and its comment go in one replacement of the archive, under its semaphore.
        SemaphoreHold hold;
        // `hold` lives until this branch returns, so the semaphore covers the label and the
        // comment that follows it.
        int status = HoldArchiveForChange(path, &hold);
        if (status != 0) return status;
        const bool commented = !comment.empty();
        // With a comment the replacement is left open, and the next call must be the one that
        // finishes it. If that call fails, neither label nor comment reaches the archive.
        status = WriteHistoryRecord(path, kHistoryLabel, date, label,
                                    commented ? kHistoryLeaveOpen : kHistoryOpenAndClose);
        if (status == 0 && commented) {
            status = WriteHistoryRecord(path, kHistoryComment, date, comment, kHistoryUseOpenAndClose);
        }
        return status;
    }
    const std::string wanted = UpperCaseAscii(label);
    int status = ChangeListFile(path + "nxlabel.nrv", [&](TextLines& labels) {
        for (const std::string& line : labels.lines) {
            if (UpperCaseAscii(line) == wanted) return kListUnchanged;
        }
        labels.lines.push_back(label);
        return 0;
    });
    if (status != 0) return status;
    std::vector<std::string> names;
    // A folder without a sub-folder list is normal and simply has nothing to descend into.
    if (recurse && FileExistsAt(path + "nxdir.nrv")) {
        status = ReadNameList(path + "nxdir.nrv", &names);
        if (status != 0 && status != 1) {
            ShowMessageLine(Format("VCLabelArchive:1 status=%d", status));
            return status;
        }
        for (const std::string& sub : names) {
            // The trailing "/" makes the call take the folder branch. Sub-folders are finished
            // before this folder's own archives are labelled.
            status = LabelArchive(path + sub + "/", label, comment, recurse);
            if (status != 0) {
                ShowMessageLine(Format("VCLabelArchive:2 status=%d", status));
                return status;
            }
        }
    }
    status = ReadNameList(path + "nxlocks.nrv", &names);
    if (status != 0) return 0;  // no archives, or none listed
    for (const std::string& name : names) {
        // No "/" is added, so the name takes the archive branch, with its own semaphore and its
        // own replacement file.
        status = LabelArchive(path + name, label, comment, false);
        if (status != 0) {
            ShowMessageLine(Format("VCLabelArchive:3 status=%d", status));
            ShowMessageLine(Format("pszTemp=%s", (path + name).c_str()));
            return status;
        }
    }
    return 0;
}

}  // namespace nxvcs
