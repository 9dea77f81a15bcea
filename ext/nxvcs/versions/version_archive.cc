/*
 * Appends versions to an archive and walks back through its reverse deltas. Both directions rest
 * on the position table: MakeDeltaScript records where each version's header starts, and
 * RebuildVersion takes the bytes between two neighbouring entries as the step from one version to
 * the one before. The server copy is the starting text of that walk, so it must hold the version
 * that the last table entry stands for.
 */
#include "ext/nxvcs/versions/version_archive.h"

#include "ext/nxvcs/user_messages.h"
#include "ext/nxvcs/versions/delta_archive_format.h"
#include "ext/nxvcs/versions/server_environment.h"
#include "ext/nxvcs/versions/server_files.h"
#include "ext/nxvcs/versions/server_paths.h"
#include "ext/nxvcs/versions/vc_codes.h"

namespace nxvcs {
namespace {

int BeginArchive(ReplacementFile* file, const std::string& archive, const std::string& staged_path) {
    return staged_path.empty() ? file->Begin(archive) : file->BeginAt(archive, staged_path);
}

}  // namespace

int MakeDeltaScript(const std::string& server_path, const VersionText* older,
                    const std::vector<int32_t>* match, const std::string& comment, char eol,
                    const SystemTime& date, const std::string& history,
                    const std::string& staged_path, int32_t* new_version) {
    const std::string archive = GetDeltaFileName(server_path);
    const std::string folder = FolderOf(archive);
    if (!IsDirectoryAt(folder)) {
        const int status = MakeFolderChain(folder);
        if (status != 0) {
            ShowMessageBox(Format("CheckInFile:mkdir 2 failed status=%d", status));
            ShowMessageBox(Format("tried to make %s", folder.c_str()));
            return status;
        }
    }
    // The new archive: the old one up to its table (copied by the kernel), then the new lines.
    std::string bytes;
    DeltaPositionTable table;
    ReplacementFile file;
    int status = 0;
    // Both pointers are needed to extend an archive; with either one null a new archive is begun.
    if (older != nullptr && match != nullptr) {
        int archive_eol = 0;
        status = ReadArchiveTable(archive, &archive_eol, &table);
        if (status == 0) status = BeginArchive(&file, archive, staged_path);
        // Copying stops at the old table, because the new records take its place and a longer
        // table follows them.
        if (status == 0) status = file.CopyPrefixOf(archive, table.start);
        if (status != 0) {
            ShowMessageBox("MakeDeltaScript:Could not open delta file");
            return status;
        }
        // From here on the archive's own line end replaces the caller's, so that old and new
        // records split alike.
        eol = static_cast<char>(archive_eol);
        bytes = MakeDeltaRecords(*older, *match, eol);
    } else {
        status = BeginArchive(&file, archive, staged_path);
        if (status != 0) return status;
        bytes.assign(1, eol);
    }
    // The entry is the offset of the version header: what the file holds so far plus the records
    // waiting in `bytes`. In a new archive only the one line end precedes it, which gives 1. It is
    // added before versions() is asked, so the header carries the new number.
    table.entries.push_back(file.written() + static_cast<int64_t>(bytes.size()));
    bytes += RecordLine(VersionHeaderRecord(table.versions(), date, GetUserId(true).value_or("")), eol);
    std::vector<std::string> lines;
    const bool from_file = CommentFileLines(comment, &lines);
    bytes += CommentRecords(comment, eol, from_file ? &lines : nullptr);
    bytes += history;
    bytes += FormatDeltaPositionTable(table.entries, eol);
    // Set before the write, so the number counts only when the result is 0.
    if (new_version != nullptr) *new_version = table.versions();
    status = file.Write(bytes);
    if (status == 0) status = staged_path.empty() ? file.Commit(true) : file.Stage(true);
    return status;
}

int RebuildVersion(const std::string& server_path, int version, std::string* bytes, int* built) {
    bytes->clear();
    *built = 0;
    const std::string archive = GetDeltaFileName(server_path);
    int eol = 0;
    DeltaPositionTable table;
    int status = ReadArchiveTable(archive, &eol, &table);
    if (status != 0) return status;
    const int newest = table.versions();
    if (version == 0) version = newest;
    if (version < 1 || version > newest) return kVcNoSuchVersion;
    status = ReadWholeFileBytes(server_path, bytes);
    if (status != 0) return status;
    *built = version;
    // The newest version is the server copy itself and needs no delta.
    if (version == newest) return 0;
    std::string archive_bytes;
    status = ReadWholeFileBytes(archive, &archive_bytes);
    if (status != 0) return status;
    const char e = static_cast<char>(eol);
    // Two line tables take turns, so that each step reuses the room of the one before last.
    VersionLines text = SplitVersionLines(*bytes, e);
    VersionLines older;
    // Step j turns version j+1 into version j, using the archive bytes from entry j-1 up to entry
    // j (counted from 0). With newest 4 and version 2 asked for, j runs 3, 2: entries 2 to 3 give
    // version 3, then entries 1 to 2 give version 2.
    for (int j = newest - 1; j >= version; --j) {
        status = ApplyDeltaRecords(archive_bytes, table.entries[static_cast<size_t>(j - 1)],
                                   table.entries[static_cast<size_t>(j)], e, text, &older);
        if (status != 0) {
            bytes->clear();
            *built = 0;
            return status;
        }
        std::swap(text, older);
    }
    std::string rebuilt = JoinVersionLines(text, e);  // the lines point into *bytes
    *bytes = std::move(rebuilt);
    return 0;
}

}  // namespace nxvcs
