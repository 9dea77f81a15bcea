#include "engine/editing/saving/in_place_write.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "common/error_codes.h"
#include "common/file_replace.h"
#include "common/messages.h"
#include "engine/editing/saving/backup_name.h"
#include "engine/editing/saving/buffer_save.h"
#include "engine/editing/saving/file_compare.h"
#include "engine/editing/saving/file_copy.h"
#include "engine/editing/saving/file_move.h"
#include "platform/os/os_dir.h"
#include "platform/os/os_file.h"
#include "platform/os/os_process.h"
#include "platform/os/os_temp_claim.h"

namespace engine {

namespace {

// Version 1 records (from before the new text's place was noted) and version 2 ones (from
// before the written file itself was noted) are still read.
constexpr char kRecordMagicV1[] = "NXINPLACE1\n";
constexpr char kRecordMagicV2[] = "NXINPLACE2\n";
constexpr char kRecordMagic[] = "NXINPLACE3\n";
// The further name a file with other names gets in its own directory while it is written over
// (the first free number 0..499 after the prefix).
constexpr char kWrittenLinkPrefix[] = "$nrvil.";
constexpr int32_t kWrittenLinkNumbers = 500;
// Room for the magic, two names of any length Linux allows and three numbers.
constexpr int64_t kRecordHeaderMax = 16384;

// The file a save writes over: its name, the file itself (device and inode) and, for a file
// with other names, a further name of it that no other program knows (empty when none could
// be made), through which the next start reaches that very file whatever became of the name.
struct WrittenFile {
    std::string name;
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t links = 0;  // the names it had
    std::string link;
};

std::string RecordHeader(const WrittenFile& file, int64_t old_size, const std::string& temp,
                         int64_t new_size) {
    return std::string(kRecordMagic) + std::to_string(file.name.size()) + "\n" + file.name +
           "\n" + std::to_string(old_size) + "\n" + std::to_string(temp.size()) + "\n" + temp +
           "\n" + std::to_string(new_size) + "\n" + std::to_string(file.device) + "\n" +
           std::to_string(file.inode) + "\n" + std::to_string(file.links) + "\n" +
           std::to_string(file.link.size()) + "\n" + file.link + "\n";
}

// What a record's header says; `header_size` 0 when it is damaged. `temp` is empty in a
// version 1 record; `device` and `inode` are 0 (not known) before version 3.
struct RecordHeaderFacts {
    std::string file;
    int64_t old_size = 0;
    std::string temp;
    int64_t new_size = 0;
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t links = 0;
    std::string link;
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

// Reads an absolute name given as "<length>\n<name>\n" at text[*at], stepping past it; with
// `may_be_empty` the length may be 0 (no name).
bool TakeName(std::string_view text, size_t* at, std::string* out, bool may_be_empty = false) {
    int64_t length = 0;
    if (!TakeNumber(text, at, &length)) return false;
    if (length == 0 && may_be_empty && *at < text.size() && text[*at] == '\n') {
        ++*at;
        out->clear();
        return true;
    }
    if (length == 0 || int64_t(text.size() - *at) < length + 1) return false;
    std::string name(text.substr(*at, size_t(length)));
    *at += size_t(length);
    if (text[(*at)++] != '\n' || name[0] != '/') return false;
    *out = std::move(name);
    return true;
}

RecordHeaderFacts ParseRecordHeader(std::string_view text) {
    RecordHeaderFacts facts;
    const std::string_view magic(kRecordMagic), magic_v1(kRecordMagicV1), magic_v2(kRecordMagicV2);
    const std::string_view start = text.substr(0, magic.size());
    const bool v1 = start == magic_v1, v2 = start == magic_v2;
    if (!v1 && !v2 && start != magic) return facts;
    size_t at = magic.size();
    std::string file, temp, link;
    int64_t old_size = 0, new_size = 0, device = 0, inode = 0, links = 0;
    if (!TakeName(text, &at, &file) || !TakeNumber(text, &at, &old_size)) return facts;
    if (!v1 && (!TakeName(text, &at, &temp) || !TakeNumber(text, &at, &new_size))) return facts;
    if (!v1 && !v2 &&
        (!TakeNumber(text, &at, &device) || !TakeNumber(text, &at, &inode) ||
         !TakeNumber(text, &at, &links) || !TakeName(text, &at, &link, true))) {
        return facts;
    }
    facts.file = std::move(file);
    facts.old_size = old_size;
    facts.temp = std::move(temp);
    facts.new_size = new_size;
    facts.device = uint64_t(device);
    facts.inode = uint64_t(inode);
    facts.links = uint64_t(links);
    facts.link = std::move(link);
    facts.header_size = int64_t(at);
    return facts;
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

// Copies the old text of `file` (`old_size` bytes) into a new record at `record`, which also
// names where the new text (`new_size` bytes) waits: the temporary file `temp`.
int32_t MakeRecord(const WrittenFile& file, int64_t old_size, const std::string& temp,
                   int64_t new_size, const std::string& record) {
    SaveFileLayer& files = SaveFiles();
    const std::string directory = OsDirectoryOf(record);
    if (int32_t rc = CreateDirectoryPath(directory); rc != 0) return rc;
    std::string part;
    OsTempFileClaim claim;
    const int32_t out = CreateTempFileIn(directory, &part, &claim);
    if (out < 0) return out;
    const std::string header = RecordHeader(file, old_size, temp, new_size);
    int32_t rc = WriteAllThrough(out, header.data(), int64_t(header.size()));
    if (rc == 0) {
        const int in = files.OpenRead(file.name.c_str());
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

// An open, checked record: its header's facts and the bytes read past the header.
struct OpenedRecord {
    int fd = -1;
    RecordHeaderFacts facts;
    std::string lead;  // the first old bytes, read with the header
};

// Opens `record` and checks it. `expected` (when not empty) must be the target the record
// names. 0, or an error (a record that is not ours or is damaged is left alone); the
// descriptor is open only on success.
int32_t OpenRecord(const std::string& record, const std::string& expected, OpenedRecord* out) {
    SaveFileLayer& files = SaveFiles();
    const int in = files.OpenRead(record.c_str());
    if (in < 0) return LayerError(in, kErrReadingFile);
    std::vector<char> head(static_cast<size_t>(kRecordHeaderMax));
    const int64_t got = files.ReadUpTo(in, head.data(), kRecordHeaderMax);
    int32_t rc = got < 0 ? LayerError(got, kErrReadingFile) : 0;
    const RecordHeaderFacts facts =
        ParseRecordHeader(std::string_view(head.data(), size_t(got > 0 ? got : 0)));
    OsFileFacts record_facts;
    if (rc == 0 && (facts.header_size == 0 || (!expected.empty() && facts.file != expected) ||
                    OsQueryHandleFacts(in, &record_facts) != 0 ||
                    record_facts.size != facts.header_size + facts.old_size)) {
        rc = kErrReadingFile;
    }
    if (rc != 0) {
        files.Close(in);
        return rc;
    }
    out->fd = in;
    out->facts = facts;
    out->lead.assign(head.data() + facts.header_size, size_t(got - facts.header_size));
    return 0;
}

// Puts the old text of the opened record back into the file it was written over, reached as
// `written`, and closes the record. 0 (the record is then removed) or an error (it is kept).
int32_t PutBackFromOpenedRecord(const std::string& record, const std::string& written,
                                OpenedRecord* opened) {
    const int32_t rc = OverwriteFrom(opened->fd, opened->lead, written, opened->facts.old_size);
    SaveFiles().Close(opened->fd);
    opened->fd = -1;
    if (rc == 0) SaveFiles().Unlink(record.c_str());
    return rc;
}

// Puts the old text kept in `record` back into its target. `expected` (when not empty) must be
// the target the record names. 0 (the record is then removed) or an error (it is kept).
int32_t PutBackFromRecord(const std::string& record, const std::string& expected) {
    OpenedRecord opened;
    if (int32_t rc = OpenRecord(record, expected, &opened); rc != 0) return rc;
    return PutBackFromOpenedRecord(record, opened.facts.file, &opened);
}

// Whether `path` leads to the file `facts` names by device and inode (links followed, or not).
bool LeadsTo(const std::string& path, bool follow_links, const RecordHeaderFacts& facts) {
    OsFileFacts found;
    return OsQueryFileFacts(path.c_str(), follow_links, &found) == 0 && found.exists &&
           found.is_regular && found.device == facts.device && found.inode == facts.inode;
}

// How the start reaches the file the record's save wrote over: through the further name it made
// (a file with other names), else through the file's name while that still leads to it. Empty
// when neither does and the file had other names: the name was given to another file since, and
// the written one has names this process does not know. (A file that had no other name is gone
// with its name, and the name is looked at as it is; so is the name of a record from before the
// file was noted.)
std::string ReachWrittenFile(const RecordHeaderFacts& facts) {
    if (facts.device == 0 && facts.inode == 0) return facts.file;
    if (!facts.link.empty() && LeadsTo(facts.link, false, facts)) return facts.link;
    if (LeadsTo(facts.file, true, facts) || facts.links <= 1) return facts.file;
    return {};
}

// Whether the file written over, reached as `written`, already holds the whole new text the
// record's save was writing: the temporary file it names is still there, complete, and the
// file holds the same bytes.
bool NewTextComplete(const RecordHeaderFacts& facts, const std::string& written) {
    return !facts.temp.empty() && FilesHoldSameBytes(facts.temp, written, facts.new_size);
}

// A file's bytes read by offset, from `base` on.
struct ByteSource {
    int fd = -1;
    int64_t base = 0;
    int64_t size = 0;  // bytes from `base` on
};

// Reads `count` bytes of `source` at `offset`; false when they cannot all be read.
bool ReadSourceBytes(const ByteSource& source, int64_t offset, char* out, int64_t count) {
    return count == 0 || OsReadAt(source.fd, out, count, source.base + offset) == count;
}

// Where the target stands against the new and the old text, compared byte by byte.
struct TargetComparison {
    bool readable = false;
    int64_t new_prefix = 0;  // the target's first bytes that are the new text's
    int64_t old_from = 0;    // from here to the end of the shorter one, the target is the old text
};

TargetComparison CompareTarget(const ByteSource& target, const ByteSource& fresh,
                               const ByteSource& old) {
    constexpr int64_t kChunk = 1 << 16;
    std::vector<char> t(kChunk), n(kChunk), o(kChunk);
    TargetComparison c;
    const int64_t with_new = std::min(target.size, fresh.size);
    const int64_t with_old = std::min(target.size, old.size);
    bool new_matches = true;
    for (int64_t at = 0; at < std::max(with_new, with_old); at += kChunk) {
        const int64_t want = std::min(kChunk, std::max(with_new, with_old) - at);
        const int64_t want_new = new_matches ? std::clamp<int64_t>(with_new - at, 0, want) : 0;
        const int64_t want_old = std::clamp<int64_t>(with_old - at, 0, want);
        if (!ReadSourceBytes(target, at, t.data(), want) ||
            !ReadSourceBytes(fresh, at, n.data(), want_new) ||
            !ReadSourceBytes(old, at, o.data(), want_old)) {
            return c;
        }
        for (int64_t i = 0; i < want_new && new_matches; ++i) {
            new_matches = t[size_t(i)] == n[size_t(i)];
            if (new_matches) c.new_prefix = at + i + 1;
        }
        for (int64_t i = 0; i < want_old; ++i) {
            if (t[size_t(i)] != o[size_t(i)]) c.old_from = at + i + 1;
        }
    }
    c.readable = true;
    return c;
}

// Whether the file written over (reached as `written`) still holds what a save killed while it
// wrote the new text over it can have
// left there. The write goes from the first byte on and the file is cut only after the whole
// new text is in, so such a file is the new text's first w bytes followed by the old text from
// w on, as long as the old text, or longer where the new text went past its end: for some w,
// both agree. Anything else (another length, other bytes, a file another program replaced) was
// written after the kill, and putting the old text back would destroy it. The new text is
// taken from the temporary file the record names; without it only the old text itself counts.
bool HoldsWhatTheKilledSaveLeft(const OpenedRecord& opened, const std::string& written) {
    const RecordHeaderFacts& facts = opened.facts;
    SaveFileLayer& files = SaveFiles();
    OsFileFacts target_facts, temp_facts;
    if (OsQueryFileFacts(written.c_str(), true, &target_facts) != 0 || !target_facts.exists ||
        !target_facts.is_regular) {
        return false;
    }
    const int64_t size = target_facts.size;
    // The write never leaves the file shorter than the old text: a shorter one (emptied, cut)
    // was written by another program after the kill.
    if (size < facts.old_size) return false;
    ByteSource target{files.OpenRead(written.c_str()), 0, size};
    if (target.fd < 0) return false;
    ByteSource fresh;  // the new text, when it is still there whole
    if (!facts.temp.empty() && OsQueryFileFacts(facts.temp.c_str(), true, &temp_facts) == 0 &&
        temp_facts.exists && temp_facts.size == facts.new_size) {
        fresh = ByteSource{files.OpenRead(facts.temp.c_str()), 0, facts.new_size};
    }
    if (fresh.fd < 0) fresh.size = 0;
    const ByteSource old{opened.fd, facts.header_size, facts.old_size};
    const TargetComparison c = CompareTarget(target, fresh, old);
    files.Close(target.fd);
    if (fresh.fd >= 0) files.Close(fresh.fd);
    if (!c.readable) return false;
    // Longer than the old text: the new text was written past the old end, and the target is
    // nothing but the new text's first bytes.
    if (size > facts.old_size) return c.new_prefix >= size;
    return c.old_from <= c.new_prefix;
}

// Copies the old text of `record` (whose header says `facts`) into a file of its own beside the
// record, which the user can open as it is. 0 with `*kept` its name, or an error (nothing is left behind).
int32_t KeepOldTextApart(const std::string& record, const RecordHeaderFacts& facts,
                         std::string* kept) {
    SaveFileLayer& files = SaveFiles();
    OsTempFileClaim claim;
    const int32_t out = CreateTempFileIn(OsDirectoryOf(record), kept, &claim);
    if (out < 0) return out;
    const int in = files.OpenRead(record.c_str());
    int32_t rc = in < 0 ? LayerError(in, kErrReadingFile) : 0;
    if (rc == 0) {
        // Past the header (its bytes are read and dropped), the rest is the old text.
        std::vector<char> header(size_t(facts.header_size));
        if (files.ReadUpTo(in, header.data(), facts.header_size) != facts.header_size) {
            rc = kErrReadingFile;
        }
        if (rc == 0) rc = CopyFileBytes(in, out);
        files.Close(in);
    }
    if (rc == 0) rc = LayerError(files.Sync(out), kErrWritingFile);
    rc = CloseKeeping(out, rc);
    if (rc != 0) {
        files.Unlink(kept->c_str());
        return rc;
    }
    claim.Release();  // kept on purpose, and named to the user
    return 0;
}

// Whether the free space takes a copy of the old text in the record directory and the
// target's growth (both on one file system when they share it).
bool RoomForInPlaceWrite(const std::string& file, const std::string& directory,
                         int64_t old_size, int64_t new_size) {
    SaveFileLayer& files = SaveFiles();
    const int64_t record_need = old_size + kRecordHeaderMax;
    const int64_t growth = new_size > old_size ? new_size - old_size : 0;
    const int64_t record_free = files.FreeBytes(directory.c_str());
    const int64_t target_free = files.FreeBytes(OsDirectoryOf(file).c_str());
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
        directory = OsDirectoryOf(directory);
    }
    return directory;
}

std::string ErrorText(int32_t code) {
    return GetErrorMessage(code, nullptr);
}

// For a file with other names (hard links), a further name in its own directory, so that a start
// after a kill reaches the very file that was written, whatever another program does with the
// name meanwhile. Empty for a file with one name, and when none can be made (the file's other
// names then go unnamed in what the start says). Made durable before the record names it.
std::string MakeWrittenLink(const std::string& file, const OsFileFacts& facts) {
    if (facts.links <= 1) return {};
    SaveFileLayer& files = SaveFiles();
    std::string base = OsDirectoryOf(file);
    if (base.back() != '/') base += '/';
    base += kWrittenLinkPrefix;
    for (int32_t n = 0; n < kWrittenLinkNumbers; ++n) {
        const std::string link = base + std::to_string(n);
        const int rc = files.Link(file.c_str(), link.c_str());
        if (rc == -EEXIST) continue;
        if (rc != 0) return {};
        OsFileFacts linked;
        if (OsQueryFileFacts(link.c_str(), false, &linked) != 0 || !linked.exists ||
            linked.device != facts.device || linked.inode != facts.inode ||
            files.SyncDirectory(OsDirectoryOf(link).c_str()) != 0) {
            files.Unlink(link.c_str());
            return {};
        }
        return link;
    }
    return {};
}

// Takes away the further name of a written file (when it still is one).
void DropWrittenLink(const RecordHeaderFacts& facts) {
    if (!facts.link.empty() && LeadsTo(facts.link, false, facts)) {
        SaveFiles().Unlink(facts.link.c_str());
    }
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
    const WrittenFile written{file, old_facts.device, old_facts.inode, old_facts.links,
                              MakeWrittenLink(file, old_facts)};
    RecordHeaderFacts link_facts;  // what DropWrittenLink needs
    link_facts.device = written.device, link_facts.inode = written.inode;
    link_facts.link = written.link;
    if (int32_t rc = MakeRecord(written, old_facts.size, temp, new_facts.size, record); rc != 0) {
        DropWrittenLink(link_facts);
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
        DropWrittenLink(link_facts);
        files.Unlink(temp.c_str());
        return 0;
    }
    const std::string cause = ErrorText(rc);
    if (PutBackFromRecord(record, file) == 0) {
        DropWrittenLink(link_facts);
        *message = "Save failed writing " + file + ": " + cause + "; it holds its old text" + kept;
    } else {
        *message = "Save failed writing " + file + ": " + cause + "; its old text is kept in " +
                   record + kept;
    }
    return rc;
}

std::vector<InPlaceRecovery> RecoverInPlaceWrites(std::string_view directory) {
    const std::string dir(directory);
    std::vector<InPlaceRecovery> done;
    std::vector<OsDirEntry> entries;
    const std::string_view prefix(kInPlaceRecordPrefix);
    if (OsReadDirectory(dir.c_str(), &entries, [&](std::string_view name) {
            return name.substr(0, prefix.size()) == prefix;
        }) != 0) {
        return done;
    }
    for (const OsDirEntry& e : entries) {
        int pid = 0;
        const std::string_view digits = std::string_view(e.name).substr(prefix.size());
        const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
        if (ec != std::errc() || ptr != digits.data() + digits.size() || !e.status.is_regular) {
            continue;
        }
        if (pid != OsProcessId() && OsProcessExists(pid)) continue;  // a save still running
        const std::string record = dir + "/" + e.name;
        OpenedRecord opened;
        if (OpenRecord(record, "", &opened) != 0) continue;
        InPlaceRecovery outcome;
        const RecordHeaderFacts& facts = opened.facts;
        outcome.file = facts.file;
        outcome.temp = facts.temp;
        outcome.record = record;
        // The file the save wrote, by the name it had or the further name the save gave it.
        const std::string written = ReachWrittenFile(facts);
        outcome.name_moved = written != facts.file && !LeadsTo(facts.file, true, facts);
        if (written.empty()) {
            // The name leads to another file now, and the written one has no name this start
            // can reach: it is named by device and inode, its old text kept apart.
            outcome.unreached = "device " + std::to_string(facts.device) + ", inode " +
                                std::to_string(facts.inode);
            const int32_t kept = KeepOldTextApart(record, facts, &outcome.old_text);
            SaveFiles().Close(opened.fd);
            if (kept != 0) outcome.old_text.clear();
            if (kept == 0) SaveFiles().Unlink(record.c_str());
            outcome.result = InPlaceRecovery::kTargetChangedSince;
        } else if (NewTextComplete(facts, written)) {
            // The write was over when the editor stopped: the file keeps the new text, and
            // the old text, which the save meant to replace, goes with its record.
            SaveFiles().Close(opened.fd);
            if (SaveFiles().Unlink(record.c_str()) != 0) continue;
            SaveFiles().Unlink(outcome.temp.c_str());  // the same bytes as the file
            outcome.result = InPlaceRecovery::kNewTextKept;
        } else if (!HoldsWhatTheKilledSaveLeft(opened, written)) {
            // Another program wrote the file after the kill: it stays as it is, and the old
            // text goes to a file of its own that the user is told about.
            const int32_t kept = KeepOldTextApart(record, facts, &outcome.old_text);
            SaveFiles().Close(opened.fd);
            if (kept != 0) outcome.old_text.clear();
            if (kept == 0) SaveFiles().Unlink(record.c_str());
            outcome.result = InPlaceRecovery::kTargetChangedSince;
        } else {
            outcome.result = PutBackFromOpenedRecord(record, written, &opened) == 0
                                 ? InPlaceRecovery::kOldTextPutBack
                                 : InPlaceRecovery::kOldTextInRecord;
        }
        // The further name is needed as long as the record is.
        if (outcome.result != InPlaceRecovery::kOldTextInRecord) DropWrittenLink(facts);
        OsFileFacts temp_facts;
        if (outcome.temp.empty() || OsQueryFileFacts(outcome.temp.c_str(), true, &temp_facts) != 0 ||
            !temp_facts.exists) {
            outcome.temp.clear();
        }
        done.push_back(std::move(outcome));
    }
    return done;
}

std::string DescribeInPlaceRecovery(const InPlaceRecovery& r) {
    std::string text = "A save of " + r.file + " was cut short while it wrote the file";
    // The name was given to another file after the kill: that one is not touched, and what is
    // said of the written file is said of it under its other names.
    const std::string moved =
        r.name_moved ? ", and another program has since put another file under the name " +
                           r.file + ", which was left as it is"
                     : "";
    const std::string it = r.name_moved ? "the file the save wrote (under its other names)" : r.file;
    switch (r.result) {
        case InPlaceRecovery::kNewTextKept:
            return text + ", after the whole new text was written" + moved + ": " + it +
                   " holds the new text.";
        case InPlaceRecovery::kOldTextPutBack:
            text += moved + ": " + it + " holds its old text again";
            break;
        case InPlaceRecovery::kOldTextInRecord:
            text += moved + ": the old text of " + it +
                    " could not be put back and is kept in " + r.record;
            break;
        case InPlaceRecovery::kTargetChangedSince: {
            const std::string kept = r.old_text.empty() ? r.record : r.old_text;
            if (!r.unreached.empty()) {
                text += moved + "; the file the save wrote (" + r.unreached +
                        "), which has other names, may hold part of the new text and was not "
                        "found to be mended; the text from before that save is kept in " +
                        kept;
            } else {
                text += ", and another program has changed " + it +
                        " since: it was left as it is; the text from before that save is kept "
                        "in " + kept;
            }
            break;
        }
    }
    return text + (r.temp.empty() ? "; the new text was not kept."
                                   : "; the new text is kept in " + r.temp + ".");
}

}  // namespace engine
