#include "ext/nxvcs/versions/archive_administration.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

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
#include "ext/nxvcs/versions/user_name.h"
#include "ext/nxvcs/versions/vc_codes.h"
#include "ext/nxvcs/versions/version_control_exports.h"

namespace nxvcs {
namespace {

std::string WithoutFinalSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Every administration step works on a path of the server tree only: a name from a macro can
// never make it change files elsewhere.
int CheckTreePath(const std::string& path) {
    if (IsInServerTree(WithoutFinalSlash(path))) return 0;
    ShowMessageBox(Format("'%s' is not a path of the server tree", path.c_str()));
    return kVcInvalidArgument;
}

bool IsLinkAt(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// A record and its comment in one replacement of the history file.
int WriteRecordAndComment(const std::string& path, int type, const SystemTime& date,
                          const std::string& comment) {
    const int status = WriteHistoryRecord(path, type, date, "", kHistoryLeaveOpen);
    if (status != 0) return status;
    return WriteHistoryRecord(path, kHistoryComment, date, comment, kHistoryUseOpenAndClose);
}

// Appends `line` to the list unless an entry of `name` is there already.
int AppendListEntry(const std::string& list, const std::string& name, const std::string& line) {
    return ChangeListFile(list, [&](TextLines& text) {
        if (FindArchiveEntry(text.lines, name) >= 0) return kListUnchanged;
        text.lines.push_back(line);
        return 0;
    });
}

// Removes the line of the entry `name`; the removed line into *line ("" when there was none).
int RemoveListLine(const std::string& list, const std::string& name, std::string* line) {
    line->clear();
    return ChangeListFile(list, [&](TextLines& text) {
        const int entry = FindArchiveEntry(text.lines, name);
        if (entry < 0) return kListUnchanged;
        *line = text.lines[static_cast<size_t>(entry)];
        text.lines.erase(text.lines.begin() + entry);
        return 0;
    });
}

bool ListNames(const std::string& list, const std::string& name) {
    std::vector<std::string> names;
    return ReadNameList(list, &names) == 0 && std::find(names.begin(), names.end(), name) != names.end();
}

SystemTime Now() {
    SystemTime date{};
    get_system_time(&date);
    return date;
}

// The number of versions of the archive of `server_path` (its table, read with the archive's own
// line end); 0 when it cannot be read.
int ArchiveVersionCount(const std::string& server_path) {
    int eol = 0;
    DeltaPositionTable table;
    if (ReadArchiveTable(GetDeltaFileName(server_path), &eol, &table) != 0) return 0;
    return table.versions();
}

// The macro command's answer to the five-button lock question.
int AskLockQuestion(const std::string& archive, int count) {
    const std::string parts = Format("You have the file the file '%s' locked.\n%d user(s) have the file locked total.\nContinue",
                                     archive.c_str(), count) +
                              "\x01Kesto\x01Yes\x01Yes to all\x01No\x01No to all\x01" "Cancel";
    return AskWithButtons(parts);
}

// Appends the bytes of `source` (an archive, or a folder's own history) and a ".P" record to
// the purge history `history`. The caller holds the semaphore of what `source` belongs to,
// which is also the only writer of `history`. 0 or the error.
int AppendPurgeHistory(const std::string& source, const std::string& history, const SystemTime& date) {
    std::string content;
    int status = ReadWholeFileBytes(source, &content);
    if (status != 0) {
        ShowMessageBox(Format("Could not open file %s for read", source.c_str()));
        return status;
    }
    status = MakeFolderChain(FolderOf(history));
    if (status != 0) return status;
    ShowMessageLine(Format("pszPurgeHistoryFilename=%s", history.c_str()));
    std::string bytes;
    status = ReadWholeFileBytes(history, &bytes);
    if (status != 0 && status != kVcFileNotFound) return status;
    bytes += content;
    bytes += Format(".P %02d/%02d/%4d,%02d:%02d,%s\n", date.month, date.day, date.year, date.hour,
                    date.minute, GetUserId(true).value_or("").c_str());
    status = ReplaceFileContent(history, bytes, false);
    if (status != 0) {
        ShowMessageBox(Format("Could not open file %s for write", history.c_str()));
        ShowMessageBox(Format("status=%d", status));
    }
    return status;
}

bool IsRegularFileAt(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool ExistsAt(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

int RemoveFile(const std::string& path) {
    if (unlink(path.c_str()) == 0 || errno == ENOENT) return 0;
    const int status = errno == EACCES || errno == EPERM ? kVcAccessDenied : kVcWritingFile;
    ShowMessageBox(Format("Could not delete file %s", path.c_str()));
    return status;
}

// Removes the server copy and the archive of `server_path` (a link as a link). 0 or the error.
int RemoveArchiveFiles(const std::string& server_path) {
    for (const std::string& file : {server_path, GetDeltaFileName(server_path)}) {
        if (!ExistsAt(file)) continue;
        if (!IsLinkAt(file)) SetReadOnly(file, false);
        const int status = RemoveFile(file);
        if (status != 0) return status;
    }
    return 0;
}

// Purges the archive of `server_path` inside a folder being purged: under the archive's
// semaphore (a check-in still running finishes first, one interrupted is completed or rolled
// back), its purge history is written, then its server copy and archive go. So every version
// checked in is in the archive or in the purge history. 0 or the error.
int PurgeArchiveInTree(const std::string& server_path, const SystemTime& date) {
    SemaphoreHold hold;
    int status = HoldArchiveForChange(server_path, &hold);
    if (status != 0) return status;
    const std::string archive = GetDeltaFileName(server_path);
    if (IsRegularFileAt(archive)) {
        status = AppendPurgeHistory(archive, GetPurgeHistoryFileName(server_path), date);
        if (status != 0) return status;
    }
    return RemoveArchiveFiles(server_path);
}

// The lists of a folder: each changes only under its own semaphore (text_list_file.h).
constexpr const char* kFolderLists[] = {"nxlocks.nrv", "nxdir.nrv", "nxdel.nrv", "nxdeldir.nrv", "nxlabel.nrv"};
constexpr const char* kFolderHistory = "nxdhist.nrv";
constexpr const char* kArchiveFolder = "nxdelta";
constexpr const char* kSemaphoreFolder = "nxsemaph";

bool IsFolderFile(const std::string& name) {
    if (name == kFolderHistory) return true;
    for (const char* list : kFolderLists) {
        if (name == list) return true;
    }
    return false;
}

// The entries of `folder` by kind, links counted as files; "." and ".." left out.
struct FolderEntries {
    std::vector<std::string> files, folders;
};

FolderEntries ReadFolderEntries(const std::string& folder) {
    FolderEntries out;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return out;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat info {};
        if (lstat((folder + name).c_str(), &info) != 0) continue;
        (S_ISDIR(info.st_mode) ? out.folders : out.files).push_back(name);
    }
    closedir(dir);
    return out;
}

// N of a file ".N<suffix>" into *names.
void AddStagedName(const std::string& file, std::string_view suffix, std::vector<std::string>* names) {
    if (file.size() > suffix.size() + 1 && file[0] == '.' && file.ends_with(suffix)) {
        names->push_back(file.substr(1, file.size() - 1 - suffix.size()));
    }
}

// The names of the archives of `folder` (ending with "/"): its server copies, its archives, and
// those of the files a check-in staged (check_in_intent.h), so that one interrupted is
// completed or rolled back before the folder goes.
std::vector<std::string> ArchiveNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const std::string& name : ReadFolderEntries(folder).files) {
        if (name[0] != '.' && !IsFolderFile(name)) names.push_back(name);
        AddStagedName(name, ".copy-new", &names);
    }
    for (const std::string& name : ReadFolderEntries(folder + kArchiveFolder + "/").files) {
        if (name[0] != '.') names.push_back(name);
        AddStagedName(name, ".checkin", &names);
        AddStagedName(name, ".archive-new", &names);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::erase_if(names, [](const std::string& name) { return !IsPlainName(name); });
    return names;
}

int RemoveFolder(const std::string& folder) {
    if (rmdir(folder.c_str()) == 0) return 0;
    const int status = errno == EACCES || errno == EPERM ? kVcAccessDenied : kVcWritingFile;
    ShowMessageBox(Format("Could not remove directory %s", folder.c_str()));
    ShowMessageBox(Format("status=%d", status));
    return status;
}

// Deletes the new files left in `folder` after its archives and lists went (their writers held
// the semaphores that the purge took in turn). A file of any other name was made after the
// purge passed by: it stays, and the folder cannot be removed (the purge reports it). 0 or the
// error.
int RemoveLeftFiles(const std::string& folder) {
    for (const std::string& name : ReadFolderEntries(folder).files) {
        if (name[0] != '.') continue;
        const int status = RemoveFile(folder + name);
        if (status != 0) return status;
    }
    return 0;
}

// The semaphore folder of a purged folder: stale semaphores and drafts go; a semaphore of a live
// editor stays, and then the folder cannot be removed (the purge reports it).
int RemoveSemaphoreFolder(const std::string& folder) {
    if (!IsDirectoryAt(folder)) return 0;
    for (const std::string& name : ReadFolderEntries(folder).files) {
        if (name[0] == '.') continue;
        BreakStaleSemaphore(folder + name);
        RemoveLeftDrafts(folder + name);
    }
    return RemoveFolder(folder);
}

// The folder's own history goes to the purge tree beside the purge histories of its archives.
// The caller holds the folder's semaphore.
int PurgeFolderHistory(const std::string& folder, const SystemTime& date) {
    const std::string history = folder + kFolderHistory;
    if (!IsRegularFileAt(history)) return 0;
    const int status = AppendPurgeHistory(history, GetPurgeHistoryFileName(history), date);
    if (status != 0) return status;
    SetReadOnly(history, false);
    return RemoveFile(history);
}

int RemoveFolderLists(const std::string& folder) {
    for (const char* list : kFolderLists) {
        const std::string path = folder + list;
        SemaphoreHold hold;
        int status = hold.Take(ListSemaphoreName(path));
        if (status != 0) return status;
        if (!ExistsAt(path)) continue;
        if (!IsLinkAt(path)) SetReadOnly(path, false);
        status = RemoveFile(path);
        if (status != 0) return status;
    }
    return 0;
}

}  // namespace

int CreateServerFolder(const std::string& folder, const std::string& comment) {
    int status = CheckTreePath(folder);
    if (status != 0) return status;
    const std::string path = WithoutFinalSlash(folder);
    const std::string name = NameOf(path);
    // The folder's history is written under the same semaphore as its deletion and recovery.
    SemaphoreHold semaphore;
    status = semaphore.Take(GetSemaphoreFileName(path));
    if (status != 0) return status;
    if (ListNames(GetListFileName(path, "nxdeldir.nrv"), name)) {
        ShowMessageBox(Format("A directory named '%s' exists, but is deleted.\nYou must purge it before creating another",
                              folder.c_str()));
        return kVcCreatingDirectory;
    }
    if (mkdir(path.c_str(), 0777) != 0) {
        ShowMessageBox(Format("Could not create directory '%s'", folder.c_str()));
        return kVcCreatingDirectory;
    }
    status = AppendListEntry(GetListFileName(path, "nxdir.nrv"), name, name);
    if (status != 0) return status;
    const SystemTime date = Now();
    status = WriteHistoryRecord(path + "/", kHistoryFolderCreated, date, "", kHistoryLeaveOpen);
    if (status != 0) {
        ShowMessageLine(Format("Could not write to history file status=%d", status));
        return status;
    }
    status = WriteHistoryRecord(path + "/", kHistoryComment, date, comment, kHistoryUseOpenAndClose);
    if (status != 0) ShowMessageLine(Format("2 Could not write to history file status=%d", status));
    return status;
}

namespace {

// CheckFolderLocks for a caller that holds the folder's semaphore.
int CheckHeldFolderLocks(const std::string& folder, bool* yes_to_all) {
    int status = 0;
    std::vector<std::string> names;
    const std::string subs = folder + "/nxdir.nrv";
    if (FileExistsAt(subs)) {
        status = ReadNameList(subs, &names);
        if (status != 0 && status != 1) return status;
        for (const std::string& sub : names) {
            if (*yes_to_all) break;
            status = CheckFolderLocks(folder + "/" + sub, yes_to_all);
            if (status != 0) return status;
        }
    }
    if (*yes_to_all || ReadNameList(folder + "/nxlocks.nrv", &names) != 0) return 0;
    for (const std::string& name : names) {
        const std::string archive = folder + "/" + name;
        std::string locker;
        int count = 0;
        status = GetFileLockStatus(archive, LastOperationFlags(), &locker, &count);
        if (status == kVcNotLocked) continue;
        if (status != kVcLockedByMe) {
            ShowMessageBox(Format("GetFileLockStatus returned %d", status));
            return 1;
        }
        const int answer = AskLockQuestion(archive, count);
        if (answer == 2) {
            *yes_to_all = true;
            return 0;
        }
        if (answer != 1) return 1;
    }
    return 0;
}

}  // namespace

int CheckFolderLocks(const std::string& folder, bool* yes_to_all) {
    SemaphoreHold semaphore;
    const int status = semaphore.Take(GetSemaphoreFileName(folder));
    if (status != 0) return status;
    return CheckHeldFolderLocks(folder, yes_to_all);
}

int DeleteArchive(const std::string& given, const std::string& comment) {
    int status = CheckTreePath(given);
    if (status != 0) return status;
    const std::string path = WithoutFinalSlash(given);
    const bool folder = IsDirectoryAt(path) && !IsLinkAt(path);
    const std::string name = NameOf(path);
    std::string line = name;
    std::string deleted_list;
    // An archive's entry and record change under the archive's semaphore; a folder's lists and
    // history under the folder's, from the lock check to the record, as its recovery does.
    SemaphoreHold hold;
    if (folder) {
        status = hold.Take(GetSemaphoreFileName(path));
        if (status != 0) return status;
        bool yes_to_all = false;
        status = CheckHeldFolderLocks(path, &yes_to_all);
        if (status == 1) return kVcCancelled;
        if (status != 0) return status;
        status = RemoveLockEntry(GetListFileName(path, "nxdir.nrv"), name, nullptr);
        deleted_list = GetListFileName(path, "nxdeldir.nrv");
    } else {
        status = HoldArchiveForChange(path, &hold);
        if (status != 0) return status;
        status = RemoveLockEntry(GetLockFileName(path), name, &line);
        deleted_list = GetListFileName(path, "nxdel.nrv");
    }
    if (status != 0) return status;
    status = AppendListEntry(deleted_list, name, line);
    if (status != 0) return status;
    // A folder's record goes to its own history, whether or not the caller gave the final "/".
    return WriteRecordAndComment(folder ? path + "/" : path, folder ? kHistoryFolderDeleted : kHistoryDeleted,
                                 Now(), comment);
}

int InsertDeletedList(const std::string& given) {
    const std::string folder = WithSlash(given);
    const int32_t view = CurrentView();
    int result = 0;
    for (const bool folders : {false, true}) {
        TextLines list;
        result = ReadTextLines(folder + (folders ? "nxdeldir.nrv" : "nxdel.nrv"), &list);
        if (result != 0 && result != kVcNewFile) return result;
        for (const std::string& entry : list.lines) {
            const std::string name = entry.substr(0, entry.find(kNameFieldSeparator));
            if (!IsPlainName(name)) continue;
            const bool present = folders ? IsDirectoryAt(folder + name) : FileExistsAt(folder + name);
            if (!present) continue;
            const std::string line = " " + folder + name + (folders ? "/" : "");
            MakeViewCurrent(view);
            InsertAfterCurrent(line);
        }
    }
    return result;
}

int RecoverArchive(const std::string& given, const std::string& comment) {
    int status = CheckTreePath(given);
    if (status != 0) return status;
    const bool folder = given.back() == '/';
    const std::string path = WithoutFinalSlash(given);
    const std::string name = NameOf(path);
    SemaphoreHold semaphore;
    status = folder ? semaphore.Take(GetSemaphoreFileName(path)) : HoldArchiveForChange(path, &semaphore);
    if (status != 0) return status;
    std::string line;
    status = RemoveListLine(GetListFileName(path, folder ? "nxdeldir.nrv" : "nxdel.nrv"), name, &line);
    if (status != 0) return status;
    const bool present = folder ? IsDirectoryAt(path) : FileExistsAt(path);
    if (present && !line.empty()) {
        std::string version_line;
        if (!folder) version_line = Format("\tCV:%d", ArchiveVersionCount(path));
        status = ChangeListFile(folder ? GetListFileName(path, "nxdir.nrv") : GetLockFileName(path),
                                [&](TextLines& list) {
                                    if (FindArchiveEntry(list.lines, name) >= 0) return kListUnchanged;
                                    list.lines.push_back(line);
                                    if (!version_line.empty()) list.lines.push_back(version_line);
                                    return 0;
                                });
        if (status != 0) return status;
    }
    return WriteRecordAndComment(given, kHistoryRecovered, Now(), comment);
}

int DeleteTree(const std::string& folder, const SystemTime& date) {
    if (!IsDirectoryAt(folder) || IsLinkAt(WithoutFinalSlash(folder))) {
        ShowMessageBox(Format("Could not remove directory %s", folder.c_str()));
        return kVcFileNotFound;
    }
    // A link in place of the archive or semaphore folder goes first: nothing is read or
    // deleted through it.
    for (const char* name : {kArchiveFolder, kSemaphoreFolder}) {
        if (!IsLinkAt(folder + name)) continue;
        const int status = RemoveFile(folder + name);
        if (status != 0) return status;
    }
    // Each part goes under the semaphore of those who change it: a sub-folder under the
    // sub-folder's, an archive under the archive's, a list under the list's; the folder's own
    // history under the folder's, which the caller holds.
    for (const std::string& name : ReadFolderEntries(folder).folders) {
        if (name == kArchiveFolder || name == kSemaphoreFolder) continue;
        SemaphoreHold hold;
        int status = hold.Take(folder + kSemaphoreFolder + "/" + name);
        if (status == 0) status = DeleteTree(folder + name + "/", date);
        if (status != 0) return status;
    }
    // A check-in that waited for an archive's semaphore may make the archive afresh once the
    // purge let go of it: the archives are looked for again until none is left.
    constexpr int kArchivePasses = 3;
    for (int pass = 0; pass < kArchivePasses; ++pass) {
        const std::vector<std::string> names = ArchiveNames(folder);
        if (names.empty()) break;
        for (const std::string& name : names) {
            const int status = PurgeArchiveInTree(folder + name, date);
            if (status != 0) return status;
        }
    }
    int status = PurgeFolderHistory(folder, date);
    if (status == 0) status = RemoveFolderLists(folder);
    if (status == 0) status = RemoveLeftFiles(folder);
    const std::string archives = folder + kArchiveFolder + "/";
    if (status == 0 && IsDirectoryAt(archives)) {
        status = RemoveLeftFiles(archives);
        if (status == 0) status = RemoveFolder(archives);
    }
    if (status == 0) status = RemoveSemaphoreFolder(folder + kSemaphoreFolder + "/");
    if (status == 0) status = RemoveFolder(folder);
    return status;
}

namespace {

// Purges the deleted folder `path` (without its final "/") under the folder's semaphore, which
// keeps its recovery, a second purge and a re-creation out until the tree and its entry in
// the parent's deleted list are gone.
int PurgeFolder(const std::string& path) {
    const std::string name = NameOf(path);
    // Only a real folder (not a link) that its parent lists as deleted may go: asked before the
    // question, and again under the semaphore (the question is answered without holding it).
    const auto deleted = [&] {
        if (!IsLinkAt(path) && IsDirectoryAt(path) && ListNames(GetListFileName(path, "nxdeldir.nrv"), name)) return true;
        ShowMessageBox(Format("'%s' is not a deleted directory", (path + "/").c_str()));
        return false;
    };
    if (!deleted()) return kVcInvalidArgument;
    if (!AskYesNo(Format("Are you sure that you wish to permanently delete '%s' including all archives and subdirectories?",
                         (path + "/").c_str()))) {
        return 1;
    }
    SemaphoreHold semaphore;
    int status = semaphore.Take(GetSemaphoreFileName(path));
    if (status != 0) return status;
    if (!deleted()) return kVcInvalidArgument;
    status = DeleteTree(path + "/", Now());
    if (status != 0) return status;
    std::string line;
    return RemoveListLine(GetListFileName(path, "nxdeldir.nrv"), name, &line);
}

}  // namespace

int PurgeArchives(const std::string& given) {
    int status = CheckUserNameForRecords();  // the purge records name the user
    if (status != 0) return status;
    status = CheckTreePath(given);
    if (status != 0) return status;
    const std::string path = WithoutFinalSlash(given);
    const std::string name = NameOf(path);
    if (given.back() == '/') return PurgeFolder(path);
    // An interrupted check-in is finished first: its staged archive must not come back later.
    SemaphoreHold archive_hold;
    status = HoldArchiveForChange(path, &archive_hold);
    if (status != 0) return status;
    const std::string deleted_list = GetListFileName(path, "nxdel.nrv");
    TextLines deleted;
    status = ReadTextLines(deleted_list, &deleted);
    if (status != 0 && status != kVcNewFile) return status;
    if (FindArchiveEntry(deleted.lines, name) < 0) return 0;  // not deleted: left alone
    // Like every archive a folder purge removes, this one keeps its purge history.
    const std::string archive = GetDeltaFileName(path);
    if (IsRegularFileAt(archive)) {
        status = AppendPurgeHistory(archive, GetPurgeHistoryFileName(path), Now());
        if (status != 0) return status;
    }
    std::string line;
    status = RemoveListLine(deleted_list, name, &line);
    if (status != 0) return status;
    RemoveLockEntry(GetLockFileName(path), name, nullptr);
    return RemoveArchiveFiles(path);
}

}  // namespace nxvcs
