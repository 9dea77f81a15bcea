#include "engine/editing/in_place_write.h"

#include <charconv>
#include <vector>

#include "common/error_codes.h"
#include "common/messages.h"
#include "engine/editing/backup_name.h"
#include "engine/editing/buffer_save.h"
#include "engine/editing/file_copy.h"
#include "engine/editing/file_move.h"
#include "engine/editing/file_replace.h"
#include "platform/os/os_dir.h"
#include "platform/os/os_process.h"

namespace {

constexpr char kRecordMagic[] = "NXINPLACE1\n";
// Room for the magic, a name of any length Linux allows and two numbers.
constexpr int64_t kRecordHeaderMax = 8192;

std::string RecordHeader(const std::string& file, int64_t old_size) {
    return std::string(kRecordMagic) + std::to_string(file.size()) + "\n" + file + "\n" +
           std::to_string(old_size) + "\n";
}

// What a record's header says; `header_size` 0 when it is damaged.
struct RecordHeaderFacts {
    std::string file;
    int64_t old_size = 0;
    int64_t header_size = 0;
};

// Reads a decimal number ended by '\n' at text[*at], stepping past it.
bool TakeNumber(std::string_view text, size_t* at, int64_t* out) {
    const size_t end = text.find('\n', *at);
    if (end == std::string_view::npos || end == *at) return false;
    const auto [ptr, ec] = std::from_chars(text.data() + *at, text.data() + end, *out);
    if (ec != std::errc() || ptr != text.data() + end || *out < 0) return false;
    *at = end + 1;
    return true;
}

RecordHeaderFacts ParseRecordHeader(std::string_view text) {
    RecordHeaderFacts facts;
    const std::string_view magic(kRecordMagic);
    if (text.substr(0, magic.size()) != magic) return facts;
    size_t at = magic.size();
    int64_t name_length = 0;
    if (!TakeNumber(text, &at, &name_length)) return facts;
    if (name_length == 0 || int64_t(text.size() - at) < name_length + 1) return facts;
    std::string file(text.substr(at, size_t(name_length)));
    at += size_t(name_length);
    if (text[at++] != '\n' || file[0] != '/') return facts;
    int64_t old_size = 0;
    if (!TakeNumber(text, &at, &old_size)) return facts;
    facts.file = std::move(file);
    facts.old_size = old_size;
    facts.header_size = int64_t(at);
    return facts;
}

// Reads up to `count` bytes, as many as the file has.
int64_t ReadUpTo(int fd, char* out, int64_t count) {
    int64_t got = 0;
    while (got < count) {
        const int64_t n = SaveFiles().Read(fd, out + got, count - got);
        if (n < 0) return n;
        if (n == 0) break;
        got += n;
    }
    return got;
}

// Closes `fd`; the first error of `rc` and the close wins.
int32_t CloseKeeping(int fd, int32_t rc) {
    const int closed = SaveFiles().Close(fd);
    return rc != 0 ? rc : LayerError(closed, kErrWritingFile);
}

// Writes the bytes of the open file `in` (from where it stands) over `file` from its first
// byte, then cuts `file` to `size` bytes and syncs it.
int32_t OverwriteFrom(int in, const std::string_view lead, const std::string& file,
                      int64_t size) {
    SaveFileLayer& files = SaveFiles();
    const int out = files.OpenOverwrite(file.c_str());
    if (out < 0) return LayerError(out, kErrWritingFile);
    int32_t rc = WriteAllThrough(out, lead.data(), int64_t(lead.size()));
    if (rc == 0) rc = CopyFileBytes(in, out);
    if (rc == 0) rc = LayerError(files.Truncate(out, size), kErrWritingFile);
    if (rc == 0) rc = LayerError(files.Sync(out), kErrWritingFile);
    return CloseKeeping(out, rc);
}

// Copies the old text of `file` (`old_size` bytes) into a new record at `record`.
int32_t MakeRecord(const std::string& file, int64_t old_size, const std::string& record) {
    SaveFileLayer& files = SaveFiles();
    const std::string directory = DirectoryOf(record);
    if (int32_t rc = CreateDirectoryPath(directory); rc != 0) return rc;
    std::string part;
    OsTempFileClaim claim;
    const int32_t out = CreateTempFileIn(directory, &part, &claim);
    if (out < 0) return out;
    const std::string header = RecordHeader(file, old_size);
    int32_t rc = WriteAllThrough(out, header.data(), int64_t(header.size()));
    if (rc == 0) {
        const int in = files.OpenRead(file.c_str());
        if (in < 0) {
            rc = LayerError(in, kErrReadingFile);
        } else {
            rc = CopyFileBytes(in, out);
            files.Close(in);
        }
    }
    if (rc == 0) rc = LayerError(files.Sync(out), kErrWritingFile);
    rc = CloseKeeping(out, rc);
    // Only a complete, synced record gets the name that recovery trusts.
    if (rc == 0) rc = LayerError(files.Rename(part.c_str(), record.c_str()), kErrWritingFile);
    if (rc == 0) rc = LayerError(files.SyncDirectory(directory.c_str()), kErrWritingFile);
    if (rc != 0) {
        files.Unlink(part.c_str());
        files.Unlink(record.c_str());
    }
    return rc;
}

// Puts the old text kept in `record` back into its target. `expected` (when not empty) must be
// the target the record names. 0 (the record is then removed) or an error (it is kept).
int32_t PutBackFromRecord(const std::string& record, const std::string& expected) {
    SaveFileLayer& files = SaveFiles();
    const int in = files.OpenRead(record.c_str());
    if (in < 0) return LayerError(in, kErrReadingFile);
    std::vector<char> head(static_cast<size_t>(kRecordHeaderMax));
    const int64_t got = ReadUpTo(in, head.data(), kRecordHeaderMax);
    int32_t rc = got < 0 ? LayerError(got, kErrReadingFile) : 0;
    const RecordHeaderFacts facts =
        ParseRecordHeader(std::string_view(head.data(), size_t(got > 0 ? got : 0)));
    OsFileFacts record_facts;
    if (rc == 0 && (facts.header_size == 0 || (!expected.empty() && facts.file != expected) ||
                    OsQueryHandleFacts(in, &record_facts) != 0 ||
                    record_facts.size != facts.header_size + facts.old_size)) {
        rc = kErrReadingFile;  // not a record of ours, or a damaged one: left alone
    }
    if (rc == 0) {
        const std::string_view lead(head.data() + facts.header_size,
                                    size_t(got - facts.header_size));
        rc = OverwriteFrom(in, lead, facts.file, facts.old_size);
    }
    files.Close(in);
    if (rc == 0) files.Unlink(record.c_str());
    return rc;
}

// Whether the free space takes a copy of the old text in the record directory and the
// target's growth (both on one file system when they share it).
bool RoomForInPlaceWrite(const std::string& file, const std::string& directory,
                         int64_t old_size, int64_t new_size) {
    SaveFileLayer& files = SaveFiles();
    const int64_t record_need = old_size + kRecordHeaderMax;
    const int64_t growth = new_size > old_size ? new_size - old_size : 0;
    const int64_t record_free = files.FreeBytes(directory.c_str());
    const int64_t target_free = files.FreeBytes(DirectoryOf(file).c_str());
    if (record_free < 0 || target_free < 0) return false;
    OsFileFacts record_fs, target_fs;
    const bool shared = OsQueryFileFacts(directory.c_str(), true, &record_fs) == 0 &&
                        OsQueryFileFacts(file.c_str(), true, &target_fs) == 0 &&
                        record_fs.device == target_fs.device;
    if (shared) return target_free >= record_need + growth;
    return record_free >= record_need && target_free >= growth;
}

std::string ExistingAncestor(std::string directory) {
    OsFileFacts facts;
    while (directory.size() > 1 &&
           (OsQueryFileFacts(directory.c_str(), true, &facts) != 0 || !facts.exists)) {
        directory = DirectoryOf(directory);
    }
    return directory;
}

std::string ErrorText(int32_t code) {
    return GetErrorMessage(code, nullptr);
}

}  // namespace

std::string InPlaceRecordDirectory() {
    return DefaultBackupRoot();
}

int32_t WriteOverTargetKeepingOld(const std::string& temp, const std::string& file,
                                  std::string* message) {
    const std::string kept = "; the new text is kept in " + temp;
    OsFileFacts old_facts, new_facts;
    if (int rc = OsQueryFileFacts(file.c_str(), true, &old_facts); rc != 0) {
        *message = "Save failed: " + ErrorText(LayerError(rc, kErrReadingFile)) + kept;
        return LayerError(rc, kErrReadingFile);
    }
    if (int rc = OsQueryFileFacts(temp.c_str(), true, &new_facts); rc != 0 || !new_facts.exists) {
        *message = "Save failed: " + ErrorText(kErrReadingFile) + kept;
        return kErrReadingFile;
    }
    if (!old_facts.exists) {  // nothing to write over, and no new name may be made here
        *message = "Save failed: " + file + " cannot be created" + kept;
        return kErrAccessDenied;
    }
    if (int32_t rc = ReadBuffersBackedBy(file); rc != 0) {
        *message = "Save failed: " + ErrorText(rc) + kept;
        return rc;
    }
    const std::string directory = InPlaceRecordDirectory();
    const std::string record =
        directory + "/" + kInPlaceRecordPrefix + std::to_string(OsProcessId());
    if (!RoomForInPlaceWrite(file, ExistingAncestor(directory), old_facts.size,
                             new_facts.size)) {
        *message = "Save failed: not enough disk space to write " + file + " in place" + kept;
        return kErrInsufficientDiskSpace;
    }
    if (int32_t rc = MakeRecord(file, old_facts.size, record); rc != 0) {
        *message = "Save failed: the old text could not be copied to " + record + ": " +
                   ErrorText(rc) + kept;
        return rc;
    }

    SaveFileLayer& files = SaveFiles();
    int32_t rc;
    const int in = files.OpenRead(temp.c_str());
    if (in < 0) {
        rc = LayerError(in, kErrReadingFile);
    } else {
        rc = OverwriteFrom(in, {}, file, new_facts.size);
        files.Close(in);
    }
    // The save is done only when the record is gone: a record left behind would put the old
    // text back at the next start.
    if (rc == 0) rc = LayerError(files.Unlink(record.c_str()), kErrWritingFile);
    if (rc == 0) {
        files.Unlink(temp.c_str());
        return 0;
    }
    const std::string cause = ErrorText(rc);
    if (PutBackFromRecord(record, file) == 0) {
        *message = "Save failed writing " + file + ": " + cause + "; it holds its old text" + kept;
    } else {
        *message = "Save failed writing " + file + ": " + cause + "; its old text is kept in " +
                   record + kept;
    }
    return rc;
}

int32_t RecoverInPlaceWrites(std::string_view directory) {
    const std::string dir(directory);
    std::vector<OsDirEntry> entries;
    const std::string_view prefix(kInPlaceRecordPrefix);
    if (OsReadDirectory(dir.c_str(), &entries, [&](std::string_view name) {
            return name.substr(0, prefix.size()) == prefix;
        }) != 0) {
        return 0;
    }
    int32_t put_back = 0;
    for (const OsDirEntry& e : entries) {
        int pid = 0;
        const std::string_view digits = std::string_view(e.name).substr(prefix.size());
        const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
        if (ec != std::errc() || ptr != digits.data() + digits.size() || !e.status.is_regular) {
            continue;
        }
        if (pid != OsProcessId() && OsProcessExists(pid)) continue;  // a save still running
        if (PutBackFromRecord(dir + "/" + e.name, "") == 0) ++put_back;
    }
    return put_back;
}
