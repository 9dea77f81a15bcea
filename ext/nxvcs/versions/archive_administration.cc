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

// The purge history of `file`: its archive's bytes and a ".P" record appended to the file's
// purge history. A file that has no archive (a list, an archive itself) leaves none.
int WritePurgeHistory(const std::string& file, const SystemTime& date) {
    std::string archive;
    const int read = ReadWholeFileBytes(GetDeltaFileName(file), &archive);
    if (read == kVcFileNotFound) return 0;
    if (read != 0) {
        ShowMessageBox(Format("Could not open file %s for read", GetDeltaFileName(file).c_str()));
        return read;
    }
    const std::string history = GetPurgeHistoryFileName(file);
    int status = MakeFolderChain(FolderOf(history));
    if (status != 0) return status;
    ShowMessageLine(Format("pszPurgeHistoryFilename=%s", history.c_str()));
    std::string bytes;
    status = ReadWholeFileBytes(history, &bytes);
    if (status != 0 && status != kVcFileNotFound) return status;
    bytes += archive;
    bytes += Format(".P %02d/%02d/%4d,%02d:%02d,%s\n", date.month, date.day, date.year, date.hour,
                    date.minute, GetUserId(true).value_or("").c_str());
    status = ReplaceFileContent(history, bytes, false);
    if (status != 0) {
        ShowMessageBox(Format("Could not open file %s for write", history.c_str()));
        ShowMessageBox(Format("status=%d", status));
    }
    return status;
}

int RemoveFile(const std::string& path) {
    if (unlink(path.c_str()) == 0) return 0;
    ShowMessageBox(Format("Could not delete file %s", path.c_str()));
    return errno == EACCES || errno == EPERM ? kVcAccessDenied : kVcWritingFile;
}

}  // namespace

int CreateServerFolder(const std::string& folder, const std::string& comment) {
    int status = CheckTreePath(folder);
    if (status != 0) return status;
    const std::string path = WithoutFinalSlash(folder);
    const std::string name = NameOf(path);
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

int CheckFolderLocks(const std::string& folder, bool* yes_to_all) {
    SemaphoreHold semaphore;
    int status = semaphore.Take(GetSemaphoreFileName(folder));
    if (status != 0) return status;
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

int DeleteArchive(const std::string& given, const std::string& comment) {
    int status = CheckTreePath(given);
    if (status != 0) return status;
    const std::string path = WithoutFinalSlash(given);
    const bool folder = IsDirectoryAt(path) && !IsLinkAt(path);
    const std::string name = NameOf(path);
    std::string line = name;
    std::string deleted_list;
    SemaphoreHold archive_hold;  // an archive's entry and record change under its semaphore
    if (folder) {
        bool yes_to_all = false;
        status = CheckFolderLocks(path, &yes_to_all);
        if (status == 1) return kVcCancelled;
        if (status != 0) return status;
        status = RemoveLockEntry(GetListFileName(path, "nxdir.nrv"), name, nullptr);
        deleted_list = GetListFileName(path, "nxdeldir.nrv");
    } else {
        status = HoldArchiveForChange(path, &archive_hold);
        if (status != 0) return status;
        status = RemoveLockEntry(GetLockFileName(path), name, &line);
        deleted_list = GetListFileName(path, "nxdel.nrv");
    }
    if (status != 0) return status;
    const int saved = AppendListEntry(deleted_list, name, line);
    // A folder's record goes to its own history, whether or not the caller gave the final "/".
    WriteRecordAndComment(folder ? path + "/" : path, folder ? kHistoryFolderDeleted : kHistoryDeleted, Now(), comment);
    return saved;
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
    WriteRecordAndComment(given, kHistoryRecovered, Now(), comment);
    return 0;
}

int DeleteTree(const std::string& folder, const SystemTime& date) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        ShowMessageBox(Format("Could not remove directory %s", folder.c_str()));
        return kVcFileNotFound;
    }
    std::vector<std::string> files, folders;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat info {};
        if (lstat((folder + name).c_str(), &info) != 0) continue;
        (S_ISDIR(info.st_mode) ? folders : files).push_back(name);
    }
    closedir(dir);
    for (const std::string& name : files) {
        const std::string path = folder + name;
        if (!IsLinkAt(path)) {
            SetReadOnly(path, false);
            const int status = WritePurgeHistory(path, date);
            if (status != 0) return status;
        }
        const int status = RemoveFile(path);
        if (status != 0) return status;
    }
    for (const std::string& name : folders) {
        const int status = DeleteTree(folder + name + "/", date);
        if (status != 0) return status;
    }
    if (rmdir(folder.c_str()) != 0) {
        const int status = errno == EACCES || errno == EPERM ? kVcAccessDenied : kVcWritingFile;
        ShowMessageBox(Format("Could not remove directory %s", folder.c_str()));
        ShowMessageBox(Format("status=%d", status));
        return status;
    }
    return 0;
}

int PurgeArchives(const std::string& given) {
    int status = CheckUserNameForRecords();  // the purge records name the user
    if (status != 0) return status;
    status = CheckTreePath(given);
    if (status != 0) return status;
    const std::string path = WithoutFinalSlash(given);
    const std::string name = NameOf(path);
    if (given.back() == '/') {
        // Only a real folder (not a link) that its parent lists as deleted may go.
        if (IsLinkAt(path) || !IsDirectoryAt(path) || !ListNames(GetListFileName(path, "nxdeldir.nrv"), name)) {
            ShowMessageBox(Format("'%s' is not a deleted directory", given.c_str()));
            return kVcInvalidArgument;
        }
        if (!AskYesNo(Format("Are you sure that you wish to permanently delete '%s' including all archives and subdirectories?",
                             given.c_str()))) {
            return 1;
        }
        status = DeleteTree(path + "/", Now());
        if (status != 0) return status;
        std::string line;
        return RemoveListLine(GetListFileName(path, "nxdeldir.nrv"), name, &line);
    }
    // An interrupted check-in is finished first: its staged archive must not come back later.
    SemaphoreHold archive_hold;
    status = HoldArchiveForChange(path, &archive_hold);
    if (status != 0) return status;
    std::string line;
    status = RemoveListLine(GetListFileName(path, "nxdel.nrv"), name, &line);
    if (status != 0 || line.empty()) return status;  // not deleted: left alone
    RemoveLockEntry(GetLockFileName(path), name, nullptr);
    for (const std::string& file : {path, GetDeltaFileName(path)}) {
        if (IsLinkAt(file) || !FileExistsAt(file)) {
            unlink(file.c_str());
            continue;
        }
        SetReadOnly(file, false);
        status = RemoveFile(file);
        if (status != 0) return status;
    }
    return 0;
}

}  // namespace nxvcs
