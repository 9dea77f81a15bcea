// DeltaArchive: the archive of one source file, at F/nxdelta/N of its server folder. The newest
// version is not in it (that is the server copy, whole); the archive holds for each version a
// header with its comment, the history records added while it was the newest, the reverse
// delta that rebuilds it from the next version, and at its end a table of the headers' byte
// positions. It is a text file whose lines all end in one line-end byte E.
//
//   offset / part          content
//   0                      E, alone on its line (10 or 13: see ChooseEolChar)
//   1 ..                   for each version k = 1 .. N, in order:
//                            ".V k,MM/DD/YYYY,hh:mm,USER" E      header; entry k of the table
//                            ".N text" E ...                     its comment
//                            ".B"/".L"/".U"/".D"/".R" records E  history while k was newest
//                            for k < N: ".C a b" E | ".I n" E + n literal lines | ".E" E
//   table start            N entry lines "%d" E, the byte position of header k
//   last line              trailer "S N" E: S = bytes of the N entry lines with their E
//
// Records (each one line):
//   ".V v,MM/DD/YYYY,hh:mm,U"         version header          ".N text"   comment
//   ".C a b"   copy lines a..b of the next version           ".I n"      insert n literal lines
//   ".E"       the rebuilt text has no final line end
//   ".B MM/DD/YYYY,hh:mm,U,label"     label                   ".U MM/DD/YYYY,hh:mm,U" unlocked
//   ".L v,MM/DD/YYYY,hh:mm,U,path"    checked out             ".D ..." deleted, ".R ..." recovered
// U is KESTOUSERID upper-cased (user_name.h); fields are split at commas and are not escaped,
// so a user name with a comma is refused. A label or path is the last field: it may hold
// commas.
//
// The folder history file nxdhist.nrv holds the same records, with no leading E and no table;
// its lines end in LF. A purge history holds whole archive copies, each followed by
// ".P MM/DD/YYYY,hh:mm,U" and a byte 10.
//
// An archive is never changed in place: a change copies it up to its table into a new file
// beside it, adds the new lines and a new table, and renames the new file over the old
// (server_files.h). Between operations it is read-only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_stream.h"
#include "common/file_time.h"

namespace nxvcs {
using namespace ::common;
using namespace ::platform;

inline constexpr int kArchiveBufferSize = 4096;

// The position table of an archive: entries[k - 1] is the byte position of the header of
// version k; `start` is the table's first byte (where new lines of the archive go).
struct DeltaPositionTable {
    std::vector<int64_t> entries;
    int64_t start = 0;
    int32_t versions() const { return static_cast<int32_t>(entries.size()); }
};

// Reads the table from the end of the archive (trailer, then S bytes back the entries) and
// leaves the stream at the table's first byte. A table that does not fit the archive (entries
// not rising, outside the records, a wrong S or N, text that is no number) is damage: -33
// after the message box "The position table of archive <path> is damaged". Seek and read
// failures show "MyBottom returned %d", "MyUp returned %d" or "MyGetLine returned %d".
int ReadDeltaPositionTable(FileStream* stream, int eol, const std::string& path,
                           DeltaPositionTable* table);

// The same, opening the archive at `path` itself: E into *eol. 0, the open error, or the table
// error.
int ReadArchiveTable(const std::string& path, int* eol, DeltaPositionTable* table);

// The same, and the archive's bytes before the table into *head, all from one open of the
// archive: a consistent view of it even while another editor renames a new archive over it.
// 0, the open error, the table error, or -33 when the bytes cannot be read whole.
int ReadArchiveSnapshot(const std::string& path, int* eol, DeltaPositionTable* table, std::string* head);

// The table's text: one "%d" E line per entry, then the trailer "S N" E.
std::string FormatDeltaPositionTable(const std::vector<int64_t>& entries, char eol);

// The archive's first byte, or -32 when it cannot be opened (or is empty).
int ReadArchiveEolChar(const std::string& path);

// The line-end byte of a new archive, from the text of its first version: LF when LF lines
// are frequent enough (one per 300 bytes, or 31 lines and one per 1000 bytes), else CR by the
// same measure, else LF. Never any other byte: a letter, digit or 0 as line end would split
// the literal lines of the deltas inside their text.
char ChooseEolChar(std::string_view text);

// Record texts without their E. `when` gives month, day, year, hour and minute.
std::string DateField(const SystemTime& when);
std::string VersionHeaderRecord(int32_t version, const SystemTime& when, const std::string& user);

// `text` as one archive line: every byte E taken out of it, then E.
std::string RecordLine(std::string_view text, char eol);

// A comment as ".N" records, each ending in E. Text is split at byte 10 into lines, each kept
// whole whatever its length (a CR at its end stays); blank lines before the first text and
// after the last are dropped, a blank line between texts becomes ".N " and one blank. "@name"
// names a file whose lines are the comment (CommentFileLines below reads them); when
// `file_lines` is given they are used instead of splitting the text.
std::string CommentRecords(std::string_view text, char eol, const std::vector<std::string>* file_lines);

// For a comment "@name" whose file exists and can be read: its lines (split at LF, CR LF or
// CR) into *lines and true. Otherwise false: the whole text is the comment.
bool CommentFileLines(std::string_view text, std::vector<std::string>* lines);

}  // namespace nxvcs
