// The writer of history records: every change of an archive's state (lock, unlock, label,
// deletion, recovery) leaves a record in the archive, after its newest version header; events
// of a folder go to the folder's history file nxdhist.nrv. Record syntax: delta_archive_format.h.
//
// Each call replaces the file whole (server_files.h): the archive is copied up to its position
// table into a new file, the record is added, the unchanged table follows, and the new file is
// renamed over the old. A record and its comment may go in one replacement: mode 1 starts it
// and keeps it open in the library-wide writer, the next call (mode 2) adds the comment and
// finishes it. The caller of an archive's record holds the archive's semaphore, taken with
// HoldArchiveForChange (check_in_intent.h), from the start to the finish.
#pragma once

#include <string>

#include "common/file_time.h"

namespace nxvcs {
using namespace ::common;
using namespace ::platform;

enum HistoryRecordType {
    kHistoryLabel = 0,        // ".B date,user,label": text is the label
    kHistoryDeleted = 1,      // ".D date,user"
    kHistoryCheckedOut = 2,   // ".L version,date,user,path": extra is the version, text the path
    kHistoryComment = 3,      // ".N" records of the comment text
    kHistoryPurged = 4,       // nothing is written
    kHistoryRecovered = 5,    // ".R date,user"
    kHistoryUnlocked = 6,     // ".U date,user"
    kHistoryFolderCreated = 7,  // ".V 1,date,user"
    kHistoryFolderDeleted = 8,  // ".D date,user"
};

enum HistoryWriteMode {
    kHistoryOpenAndClose = 0,
    kHistoryLeaveOpen = 1,
    kHistoryUseOpenAndClose = 2,
};

// `path` names an archive by its server path, or a folder when it ends with "/". 0, or: -2 for
// an archive that does not exist, the table's error for a damaged archive, the open or write
// error (shown on the message line with the file's name). On an error the file is unchanged.
int WriteHistoryRecord(const std::string& path, int type, const SystemTime& date,
                       const std::string& text, int mode, const std::string& extra = "");

// The text of one record (with its E) as WriteHistoryRecord would write it into a file whose
// line end is `eol`: for a caller that adds it to an archive change of its own.
std::string HistoryRecordText(int type, const SystemTime& date, const std::string& text,
                              const std::string& extra, char eol);

// Drops a replacement left open by mode 1 (library end).
void DropOpenHistoryRecord();

}  // namespace nxvcs
