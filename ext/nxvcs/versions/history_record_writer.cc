/*
 * Adds history records to archives and folder histories by building a whole replacement file.
 * WriteHistoryRecord obtains an open replacement, either a new one from Start or the one a
 * previous call left in g_open_history, writes the text made by HistoryRecordText, and then parks
 * the replacement again or lets Finish commit it. Nothing reaches the real file before that
 * commit. At most one replacement is parked at a time, so a call that leaves one open must be
 * followed directly by the call that completes it.
 */
#include "ext/nxvcs/versions/history_record_writer.h"

#include <memory>
#include <vector>

#include "ext/nxvcs/user_messages.h"
#include "ext/nxvcs/versions/delta_archive_format.h"
#include "ext/nxvcs/versions/server_environment.h"
#include "ext/nxvcs/versions/server_files.h"
#include "ext/nxvcs/versions/server_paths.h"
#include "ext/nxvcs/versions/user_name.h"
#include "ext/nxvcs/versions/vc_codes.h"

namespace nxvcs {
namespace {

// A folder history has no leading line-end byte to name its line end: it uses LF.
constexpr char kFolderHistoryEol = '\n';

// The replacement a record is written into, from its start to its finish.
struct OpenHistory {
    // Destroying the structure without Finish commits nothing, which is how error paths and
    // dropped records leave the real file as it was.
    ReplacementFile file;
    bool archive = false;
    char eol = '\n';
    DeltaPositionTable table;
};

// The library-wide writer of modes 1 and 2; null when nothing is left open.
std::unique_ptr<OpenHistory> g_open_history;

// Opens the replacement and copies everything that must stand before the new record. `out` is set
// only on success.
int Start(const std::string& path, std::unique_ptr<OpenHistory>* out) {
    auto open = std::make_unique<OpenHistory>();
    const bool folder = !path.empty() && path.back() == '/';
    const std::string target = folder ? GetFolderHistoryName(path) : GetDeltaFileName(path);
    int status = 0;
    if (folder) {
        open->eol = kFolderHistoryEol;
        status = open->file.Begin(target);
        // A folder history has no position table, so it is copied whole and the record goes at its
        // end. A missing one is no error: the first event of a folder starts it.
        if (status == 0 && FileExistsAt(target)) status = open->file.CopyPrefixOf(target, -1);
    } else {
        open->archive = true;
        int eol = 0;
        // The table is read before the replacement is begun, because it supplies the line end for
        // the record and the length to copy. A missing or damaged archive therefore fails here,
        // before a new file is started.
        status = ReadArchiveTable(target, &eol, &open->table);
        if (status == 0) {
            open->eol = static_cast<char>(eol);
            status = open->file.Begin(target);
        }
        // The copy stops where the table starts, so the record lands between the old contents and
        // the table. The copied bytes keep their offsets, so the entries can be written back
        // unchanged.
        if (status == 0) status = open->file.CopyPrefixOf(target, open->table.start);
    }
    if (status != 0) {
        ShowMessageLine(Format("could not open file pszDeltaFilename=%s", target.c_str()));
        ShowMessageLine(Format("status=%d", status));
        return status;
    }
    *out = std::move(open);
    return 0;
}

// The table goes last, after however many records were added, and only then is the file committed.
// Folder histories skip it.
int Finish(OpenHistory* open) {
    int status = 0;
    if (open->archive)
        status = open->file.Write(FormatDeltaPositionTable(open->table.entries, open->eol));
    if (status == 0) status = open->file.Commit(true);
    open->file.Abort();
    return status;
}

}  // namespace

// Free text, a label or a path, stands last in its record, so commas in it can't shift the date
// and user fields that a reader splits off.
std::string HistoryRecordText(int type, const SystemTime& date, const std::string& text,
                              const std::string& extra, char eol) {
    const std::string user = GetUserId(true).value_or("");
    const std::string when = DateField(date);
    switch (type) {
        case kHistoryLabel: return RecordLine(".B " + when + "," + user + "," + text, eol);
        case kHistoryDeleted:
        case kHistoryFolderDeleted: return RecordLine(".D " + when + "," + user, eol);
        case kHistoryCheckedOut:
            return RecordLine(".L " + extra + "," + when + "," + user + "," + text, eol);
        case kHistoryComment: {
            std::vector<std::string> lines;
            // When CommentFileLines accepts the text, the lines it delivers are recorded in place
            // of the text itself.
            const bool from_file = CommentFileLines(text, &lines);
            return CommentRecords(text, eol, from_file ? &lines : nullptr);
        }
        case kHistoryRecovered: return RecordLine(".R " + when + "," + user, eol);
        case kHistoryUnlocked: return RecordLine(".U " + when + "," + user, eol);
        case kHistoryFolderCreated: return RecordLine(VersionHeaderRecord(1, date, user), eol);
        default: return "";  // kHistoryPurged and unknown types write nothing
    }
}

// Mode 2 continues the parked replacement and does not look at `path`, so the caller must pass the
// same archive in both calls. With nothing parked, mode 2 opens and closes the file like mode 0.
int WriteHistoryRecord(const std::string& path, int type, const SystemTime& date,
                       const std::string& text, int mode, const std::string& extra) {
    const int user_status = CheckUserNameForRecords();
    if (user_status != 0) return user_status;
    std::unique_ptr<OpenHistory> open;
    if (mode == kHistoryUseOpenAndClose && g_open_history != nullptr) {
        open = std::move(g_open_history);
    } else {
        // A replacement still parked from an earlier call is dropped uncommitted here, and its
        // record is lost with it.
        g_open_history.reset();
        const int status = Start(path, &open);
        if (status != 0) return status;
    }
    // For a type without text an empty string is written, and the file is still replaced, with the
    // same contents.
    int status = open->file.Write(HistoryRecordText(type, date, text, extra, open->eol));
    if (status != 0) return status;  // the replacement is dropped: the file stays as it was
    if (mode == kHistoryLeaveOpen) {
        g_open_history = std::move(open);
        return 0;
    }
    return Finish(open.get());
}

void DropOpenHistoryRecord() {
    // Frees the parked replacement without Finish, so its record never reaches the file.
    g_open_history.reset();
}

}  // namespace nxvcs
