/*
 * Saves the interpreter's state (names table, name heap, variables, default options and on-demand
 * data) as a run of typed records, and loads it back. Writing first settles the sizes and order of
 * the data records, then sends the records through a buffered writer to a temporary file, which is
 * renamed over the target. Reading gathers the fixed records, applies them together, and then
 * matches data records to on-demand entries purely by position. Both directions therefore depend
 * on the same entry order. When the cache limit is not zero, the finished file also becomes the
 * paging file, and names entries hold offsets into it.
 */
#include "engine/macro/modules/state_file.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/dir_paths.h"
#include "common/error_codes.h"
#include "common/file_errors.h"
#include "common/suballoc.h"
#include "engine/editing/settings/default_options.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/modules/default_options_record.h"
#include "engine/macro/modules/module_cache.h"
#include "engine/macro/modules/names_records.h"
#include "engine/macro/modules/run_length.h"
#include "engine/macro/modules/state_variables.h"
#include "platform/os/os_file.h"
#include "platform/os/os_file_replace.h"
#include "platform/os/os_save_files.h"

namespace engine {

namespace {

constexpr int32_t kBad = kErrIncorrectVersion;
constexpr int32_t kStreamBuffer = 20000;
// Entries with one of these bits have their data records first in the file and are loaded at once
// even when paging is on; the remaining entries can wait on disk.
constexpr uint16_t kFirstPassBits = kEntryHasDefinit | kEntryHasDefmain | kEntryResident;

// Packed kinds are stored run-length encoded: number1 is the stored length and number2 the
// unpacked one. Other kinds are stored as they are, with number2 as their length.
bool IsPacked(uint32_t kind) {
    return kind & (kNameEventTable | kNameForm);
}

// The on-demand entries in record order: the first pass, then the second.
std::vector<int32_t> OnDemandOrder(const NamesTable* names, size_t* first_pass) {
    // Data records carry no entry index, so writer and reader must both arrive at this order from
    // the same state bits. If entries 1 to 4 are all on-demand and only 2 and 4 have a first-pass
    // bit, the order is 2, 4, 1, 3 and first_pass is 2. Changing the order breaks the reading of
    // existing files.
    std::vector<int32_t> order;
    for (int pass = 0; pass < 2; ++pass) {
        // Entry 0 is never given a data record.
        for (int32_t i = 1; i < names->count; ++i) {
            const NameEntry& e = names->entries[i];
            if (!(e.kind & kNameOnDemandKinds)) continue;
            if (((e.state & kFirstPassBits) != 0) == (pass == 0)) order.push_back(i);
        }
        if (pass == 0) *first_pass = order.size();
    }
    return order;
}

// Residency is part of a module's record type, which lets the reader restore the flag from the
// record alone. A kind that matches none of the tests is written as a picture, so callers pass
// on-demand entries only.
uint8_t RecordTypeOf(const NameEntry& e) {
    if (e.kind & kNameModule) {
        return (e.state & kEntryResident) ? kRecordResidentModuleImage : kRecordModuleImage;
    }
    if (e.kind & kNameEventTable) return kRecordEventTable;
    if (e.kind & kNameForm) return kRecordForm;
    return kRecordPicture;
}

// Records through a 20,000-byte buffer; the first failed write sticks.
class RecordWriter {
  public:
    explicit RecordWriter(int fd) : fd_(fd) { buffer_.reserve(kStreamBuffer); }

    void Record(uint8_t type, const uint8_t* data, size_t length) {
        uint8_t h[kRecordHeaderSize];
        // The header is the version in two bytes, the format byte, the type byte, then the data
        // length in four bytes; ReadRecords takes it apart at the same offsets.
        PutU16(h, kRecordVersion);
        h[2] = kRecordFormat;
        h[3] = type;
        PutU32(h + 4, uint32_t(length));
        Bytes(h, kRecordHeaderSize);
        Bytes(data, length);
    }
    void Bytes(const uint8_t* data, size_t length) {
        // The position counts bytes accepted, buffered or not, and goes on counting after a
        // failure. Callers can thus take offsets without flushing and need to look for errors only
        // in Finish.
        position_ += int64_t(length);
        if (failed_) return;
        // Flushing before a large block keeps the bytes in order. With 15,000 bytes waiting, a
        // block of 6,000 would make 21,000, so the buffer is written out and then holds the 6,000;
        // a block of 25,000 is written directly after the flush.
        if (buffer_.size() + length > size_t(kStreamBuffer)) Flush();
        if (length >= size_t(kStreamBuffer)) {
            Write(data, length);
        } else if (length) {
            buffer_.insert(buffer_.end(), data, data + length);
        }
    }
    // Must be called after the last record: there is no flush on destruction, so the tail would
    // otherwise be lost and a failed write go unnoticed.
    bool Finish() {
        Flush();
        return !failed_;
    }
    int64_t position() const { return position_; }

  private:
    void Flush() {
        if (!buffer_.empty()) Write(buffer_.data(), buffer_.size());
        buffer_.clear();
    }
    void Write(const uint8_t* data, size_t length) {
        // A short write counts as a failure, and nothing more is written after it.
        if (!failed_ && SaveFiles().Write(fd_, data, int64_t(length)) != int64_t(length)) {
            failed_ = true;
        }
    }

    int fd_;
    std::vector<uint8_t> buffer_;
    int64_t position_ = 0;
    bool failed_ = false;
};

// Creates "$norvsv.<n>" beside the target; the descriptor, with the name in *temp.
int CreateTempBeside(const std::string& target, std::string* temp) {
    // The temporary file shares the target's directory so that the final rename stays within one
    // file system. A negative result carries the error number, which the caller negates and maps.
    const std::string dir = OsDirectoryOf(target);
    return OsCreateUnderFreeName(
        [&dir](int32_t n) { return dir + "/" + kStateTempPrefix + std::to_string(n); },
        kStateTempNumbers, temp);
}

// The packed bytes of every event table and form in memory, by entry; number 1 is set.
struct DataPlan {
    std::vector<int32_t> order;
    size_t first_pass = 0;
    // Parallel to order; an element stays empty when its entry is not packed or is not in memory.
    std::vector<std::vector<uint8_t>> packed;
};

// Has to run before WriteRecords, because the name entries are written ahead of the data and must
// already hold the final number1 and number2, against which the reader interprets the data
// records.
int32_t PlanDataRecords(Interpreter& in, DataPlan* plan) {
    plan->order = OnDemandOrder(in.names, &plan->first_pass);
    plan->packed.resize(plan->order.size());
    for (size_t k = 0; k < plan->order.size(); ++k) {
        NameEntry& e = in.names->entries[plan->order[k]];
        if ((e.kind & kNameModule) && (e.state & kEntryInMemory)) {
            // The reader refuses a module whose record length differs from number2, so the size is
            // taken from the image that will be written.
            e.number2 = static_cast<const ModuleImage*>(e.native)->size;
        }
        if (!IsPacked(e.kind) || !(e.state & kEntryInMemory)) continue;
        const auto* data = static_cast<const uint8_t*>(e.native);
        std::vector<uint8_t>& out = plan->packed[k];
        // The first call, without an output buffer, only measures; the second fills the buffer of
        // exactly that size.
        out.resize(size_t(RleEncode(nullptr, data, e.number2)));
        RleEncode(out.data(), data, e.number2);
        e.number1 = int32_t(out.size());
    }
    return 0;
}

// Writes every record; the file offset of each data record's data goes to *offsets.
int32_t WriteRecords(Interpreter& in, RecordWriter& w, const DataPlan& plan,
                     std::vector<int64_t>* offsets) {
    NamesTable* names = in.names;
    NameHeap* heap = names->heap;
    uint8_t word[4];
    PutU32(word, uint32_t(Options().state_word));
    w.Record(kRecordStateWord, word, 4);
    uint8_t header[kNamesHeaderBytes];
    WriteNamesTableHeader(names, header);
    w.Record(kRecordNamesHeader, header, sizeof header);
    // Compaction comes before the control, area and slot records, since the three must describe
    // the same heap layout.
    CompactNameHeap(heap);
    uint8_t control[kNameHeapControlBytes];
    WriteNameHeapControl(heap, control);
    w.Record(kRecordHeapControl, control, sizeof control);
    std::vector<uint8_t> bytes(NameHeapUsedBytes(heap));
    WriteNameHeapArea(heap, bytes.data());
    w.Record(kRecordHeapArea, bytes.data(), bytes.size());
    bytes.assign(size_t(heap->count) * 4, 0);
    WriteNameHeapSlots(heap, bytes.data());
    w.Record(kRecordHeapSlots, bytes.data(), bytes.size());
    // The whole capacity is written, not just the entries in use, with the buffer zeroed
    // beforehand.
    bytes.assign(size_t(names->capacity) * kNameEntryBytes, 0);
    WriteNameEntries(names, bytes.data());
    w.Record(kRecordNameEntries, bytes.data(), bytes.size());
    StateVariableRecords variables;
    if (BuildStateVariables(in.vm, &variables) != 0) return kErrInsufficientMemory;
    w.Record(kRecordValueMemory, variables.memory.data(), variables.memory.size());
    w.Record(kRecordGlobalTable, variables.table.data(), variables.table.size());
    w.Record(kRecordCells, variables.cells.data(), variables.cells.size());
    w.Record(kRecordCellData, variables.data.data(), variables.data.size());
    bytes.assign(kDefaultOptionsRecordBytes, 0);
    WriteDefaultOptionsRecord(bytes.data());
    w.Record(kRecordDefaultOptions, bytes.data(), bytes.size());

    for (size_t k = 0; k < plan.order.size(); ++k) {
        const NameEntry& e = names->entries[plan.order[k]];
        const uint8_t type = RecordTypeOf(e);
        // Taken before the record is written, hence the added header size: the offset points at
        // the data itself, as e.data does. Offsets are pushed for entries in memory too, so that
        // offsets[k] belongs to order[k].
        offsets->push_back(w.position() + kRecordHeaderSize);
        if (e.state & kEntryInMemory) {
            if (IsPacked(e.kind)) {
                w.Record(type, plan.packed[k].data(), plan.packed[k].size());
            } else if (e.kind & kNameModule) {
                const auto* image = static_cast<const ModuleImage*>(e.native);
                w.Record(type, image->bytes, size_t(image->size));
            } else {
                w.Record(type, static_cast<const uint8_t*>(e.native), size_t(e.number2));
            }
            continue;
        }
        // Data still on disk is copied as it is stored (packed kinds stay packed).
        const int64_t length = IsPacked(e.kind) ? e.number1 : e.number2;
        // An entry that is not in memory can be copied only from the current paging file, which
        // therefore has to stay open until all records are written.
        if (length < 0 || in.cache.paging_fd < 0) return kErrReadingFile;
        bytes.resize(size_t(length));
        if (OsSeek(in.cache.paging_fd, e.data, 0) != int64_t(e.data) ||
            OsRead(in.cache.paging_fd, bytes.data(), length) != length) {
            return kErrReadingFile;
        }
        w.Record(type, bytes.data(), bytes.size());
    }
    return 0;
}

// After a successful write with paging on: every on-demand entry pages from the new file.
void PageFromNewFile(Interpreter& in, const DataPlan& plan, const std::vector<int64_t>& offsets,
                     int fd) {
    // The old paging file can go only now, when its data has been copied to the new one; from here
    // on the cache owns fd.
    ClosePagingFile(in.cache);
    in.cache.paging_fd = fd;
    for (size_t k = 0; k < plan.order.size(); ++k) {
        const int32_t index = plan.order[k];
        NameEntry& e = in.names->entries[index];
        e.data = uint32_t(offsets[k]);
        // The data now has a copy on disk, so an entry in memory no longer has to be kept as
        // memory-only and is registered with the cache like other paged blocks.
        e.state &= uint16_t(~kEntryMemoryOnly);
        if (e.state & kEntryInMemory) RegisterCacheBlock(in, index);
    }
}

}  // namespace

// The target is untouched until the rename, so a failure before that leaves an existing state file
// as it was. Writing is refused while modules wait in the reload queue. A path that cannot be made
// absolute within 4096 bytes ends the call before any file is created.
int32_t WriteStateFile(Interpreter& in, const char* path) {
    if (!in.reload_queue.empty()) return kErrWriteStateDuringRelink;
    char absolute[4096];
    if (const int status = MakeAbsolutePath(absolute, int(sizeof absolute), path)) return status;
    const std::string target = absolute;
    std::string temp;
    const int fd = CreateTempBeside(target, &temp);
    if (fd < 0) return MapErrno(-fd, kErrWritingFile);
    DataPlan plan;
    std::vector<int64_t> offsets;
    int32_t status = PlanDataRecords(in, &plan);
    if (status == 0) {
        RecordWriter writer(fd);
        status = WriteRecords(in, writer, plan, &offsets);
        // Finish is asked only when all records were produced; a write error that stuck earlier
        // comes to light here.
        if (status == 0 && !writer.Finish()) status = kErrWritingFile;
    }
    // The new file takes the old one's permissions, a first state file those of any new file;
    // one that cannot be given them keeps its own and is still written.
    if (status == 0) {
        OsFileFacts old;
        OsQueryFileFacts(target.c_str(), true, &old);
        // Do not use fd after this branch; paging opens the target anew below.
        if (OsSealNewFile(fd, {.mode = OsModeFor(old), .mode_required = false}) != 0) {
            status = kErrWritingFile;
        }
    } else {
        SaveFiles().Close(fd);
    }
    if (status == 0 && OsRenameOver(temp, target, false) != 0) status = kErrWritingFile;
    if (status != 0) {
        SaveFiles().Unlink(temp.c_str());
        return status;
    }
    // A limit of zero means no paging: the data stays in memory and no file is kept open.
    if (in.cache.limit != 0) {
        const int reader = OsOpenFile(
            target.c_str(), {OsAccess::kRead, OsDisposition::kOpenExisting, OsShare::kDenyNone});
        // Failure to reopen is not reported as an error, because the state file itself is
        // complete. The former paging descriptor stays open in that case, so the offsets of
        // entries not in memory still apply to it.
        if (reader >= 0) {
            PageFromNewFile(in, plan, offsets, reader);
        } else {
            // The data stays where it is: in memory, memory-only, or in the old file's pages.
            for (int32_t index : plan.order) {
                if (in.names->entries[index].state & kEntryInMemory) {
                    MakeNameDataResident(in.names, index);
                }
            }
        }
    }
    in.cache.state_path = target;
    return 0;
}

// ---- Reading ---------------------------------------------------------------------------------

namespace {

// Indexed directly by record type, which is why there are 29 slots: the highest fixed type is 28.
struct FixedRecords {
    std::vector<uint8_t> data[29];
    bool seen[29] = {};
};

// Seeks to an absolute offset each time, so callers need not care where an earlier read left the
// descriptor.
bool ReadExactly(int fd, int64_t offset, void* out, int64_t count) {
    return OsSeek(fd, offset, 0) == offset && OsRead(fd, out, count) == count;
}

int32_t ApplyFixedRecords(Interpreter& in, FixedRecords& f) {
    // All fixed records must be present before the first one is applied; a file that lacks one is
    // refused while the interpreter's state is still unchanged.
    for (int type : {1, 2, 3, 4, 5, 6, 7, 8, 9, 20, 28}) {
        if (!f.seen[type]) return kBad;
    }
    if (f.data[kRecordStateWord].size() != 4) return kBad;
    if (int32_t status = ReadDefaultOptionsRecord(f.data[20].data(), int64_t(f.data[20].size()))) {
        return status;
    }
    NameHeap* heap = in.names->heap;
    auto& d = f.data;
    if (int32_t status =
            ReadNameHeapRecords(heap, d[2].data(), int64_t(d[2].size()), d[3].data(),
                                int64_t(d[3].size()), d[4].data(), int64_t(d[4].size()))) {
        return status;
    }
    // The ring refers to names entries by index, so it is emptied before the table is replaced.
    ClearCacheRing(in.cache);
    if (int32_t status = ReadNamesTableRecords(in.names, d[1].data(), int64_t(d[1].size()),
                                               d[5].data(), int64_t(d[5].size()))) {
        return status;
    }
    StateVariableRecords variables;
    // The buffers are moved, not copied; d[6] to d[9] must not be used after this.
    variables.memory = std::move(d[6]);
    variables.table = std::move(d[7]);
    variables.cells = std::move(d[8]);
    variables.data = std::move(d[9]);
    if (int32_t status = RestoreStateVariables(in.vm, variables)) return status;
    Options().state_word = int32_t(GetU32(d[kRecordStateWord].data()));
    return 0;
}

bool TypeMatches(const NameEntry& e, uint8_t type) {
    // Either module type will do, because TakeDataRecord sets the resident flag from the record
    // rather than comparing it with the entry.
    if (e.kind & kNameModule)
        return type == kRecordModuleImage || type == kRecordResidentModuleImage;
    return type == RecordTypeOf(e);
}

// Enters one data record for its entry: read into memory, or (paging, second pass) only its
// offset noted.
int32_t TakeDataRecord(Interpreter& in, int fd, int32_t index, uint8_t type, int64_t offset,
                       uint32_t length, bool read_now) {
    NameEntry& e = in.names->entries[index];
    if (!TypeMatches(e, type)) return kBad;
    // For packed kinds the record decides the stored length. For the others the length is already
    // fixed by the entry: a picture with number2 of 1200 and a record of 1199 bytes is refused.
    if (IsPacked(e.kind)) {
        e.number1 = int32_t(length);
    } else if (length != uint32_t(e.number2)) {
        return kBad;
    }
    // e.data has 32 bits, so data beginning beyond that range could not be addressed.
    if (offset > int64_t(UINT32_MAX)) return kBad;
    e.data = uint32_t(offset);
    e.native = nullptr;
    // The bits loaded with the entry describe the run that wrote the file; here nothing is in
    // memory yet.
    e.state &= uint16_t(~(kEntryInMemory | kEntryMemoryOnly));
    if (e.kind & kNameModule) {
        e.state &= uint16_t(~kEntryResident);
        if (type == kRecordResidentModuleImage) e.state |= kEntryResident;
    }
    if (!read_now) return 0;
    int32_t status = 0;
    // Needs e.data and the lengths set above. A read error is reported as a bad file, while other
    // errors, such as lack of memory, keep their own code.
    void* block = ReadEntryDataFromFile(fd, e, &status);
    if (!block) return status == kErrReadingFile ? kBad : status;
    e.native = block;
    e.state |= kEntryInMemory;
    // Without paging the file is closed after loading, so an offset would be useless and the
    // memory block is the sole copy.
    if (in.cache.limit == 0) {
        e.state |= kEntryMemoryOnly;
        e.data = 0;
    }
    if (e.kind & kNameModule) {
        auto* image = static_cast<ModuleImage*>(block);
        // The image carries its entry's index both in the structure and in its bytes, and both
        // must match the place it has now. The definit and defmain bits are likewise taken afresh
        // from the image's own words.
        image->names_index = index;
        image->resident = e.state & kEntryResident;
        PutU16(image->bytes + kImageNamesIndex, uint16_t(index));
        e.state &= uint16_t(~(kEntryHasDefinit | kEntryHasDefmain));
        if (image->Word(kImageDefinit)) e.state |= kEntryHasDefinit;
        if (image->Word(kImageDefmain)) e.state |= kEntryHasDefmain;
    }
    if (in.cache.limit != 0) RegisterCacheBlock(in, index);
    return 0;
}

int32_t ReadRecords(Interpreter& in, int fd, int64_t size) {
    FixedRecords fixed;
    std::vector<int32_t> order;
    size_t first_pass = 0;
    bool applied = false;
    size_t next = 0;  // next on-demand entry to take a data record
    int64_t at = 0;
    while (at < size) {
        uint8_t h[kRecordHeaderSize];
        if (size - at < kRecordHeaderSize || !ReadExactly(fd, at, h, kRecordHeaderSize))
            return kBad;
        if (GetU16(h) != kRecordVersion || h[2] != kRecordFormat) return kBad;
        const uint8_t type = h[3];
        const uint32_t length = GetU32(h + 4);
        at += kRecordHeaderSize;
        // Checked before any buffer is sized: with 50 bytes left after the header, a length of 51
        // is refused instead of leading to a huge allocation or a read past the end.
        if (int64_t(length) > size - at) return kBad;
        const bool data_record = type == kRecordModuleImage || type == kRecordResidentModuleImage ||
                                 type == kRecordEventTable || type == kRecordPicture ||
                                 type == kRecordForm;
        if (data_record) {
            // The first data record closes the fixed part, since only the loaded names table tells
            // which entries expect data. The order is computed once, before TakeDataRecord starts
            // changing the state bits it depends on.
            if (!applied) {
                if (const int32_t status = ApplyFixedRecords(in, fixed)) return status;
                applied = true;
                order = OnDemandOrder(in.names, &first_pass);
            }
            if (next >= order.size()) return kBad;
            // With paging on and first_pass at 2, data records 0 and 1 are loaded and record 2
            // onwards only have their offsets noted.
            const bool read_now = in.cache.limit == 0 || next < first_pass;
            if (const int32_t status =
                    TakeDataRecord(in, fd, order[next], type, at, length, read_now)) {
                return status;
            }
            ++next;
        } else {
            const bool fixed_type = (type >= 1 && type <= 9) || type == kRecordDefaultOptions ||
                                    type == kRecordStateWord;
            // Fixed records may come in any sequence, but not twice and not after data. The type
            // test must stay first, as it keeps the index into seen within its 29 slots.
            if (!fixed_type || applied || fixed.seen[type]) return kBad;
            fixed.seen[type] = true;
            fixed.data[type].resize(length);
            if (length && !ReadExactly(fd, at, fixed.data[type].data(), length)) return kBad;
        }
        at += length;
    }
    // A file without data records reaches this point unapplied; it is valid only if no entry
    // expects data.
    if (!applied) {
        if (const int32_t status = ApplyFixedRecords(in, fixed)) return status;
        order = OnDemandOrder(in.names, &first_pass);
    }
    // Every on-demand entry must have found its record.
    return next == order.size() ? 0 : kBad;
}

}  // namespace

int32_t ReadStateFile(Interpreter& in, const char* path) {
    // Only one state file can be loaded into a cache; state_read is set on success, so a failed
    // attempt does not block another.
    if (in.cache.state_read) return kBad;
    char absolute[4096];
    if (const int status = MakeAbsolutePath(absolute, int(sizeof absolute), path)) return status;
    const int fd =
        OsOpenFile(absolute, {OsAccess::kRead, OsDisposition::kOpenExisting, OsShare::kDenyNone});
    if (fd < 0) return MapErrno(-fd, kErrFileNotFound);
    const int64_t size = OsSeek(fd, 0, 2);
    int32_t status = size < 0 ? kErrReadingFile : ReadRecords(in, fd, size);
    if (status == 0) {
        in.cache.state_read = true;
        in.cache.state_path = absolute;
        if (in.cache.limit != 0) {
            // With paging on, the descriptor passes to the cache, which reads the deferred entries
            // through it; the early return skips the close below. In all other cases it is closed
            // here.
            ClosePagingFile(in.cache);
            in.cache.paging_fd = fd;
            return 0;
        }
    }
    OsClose(fd);
    return status;
}

void OpWriteStateFile(Interpreter& in) {
    // The byte is not used, but it must be consumed so that the interpreter goes on at the right
    // place.
    in.FetchByte();
    const lstr* path = nullptr;
    if (PopString(in.vm, &path) != 0) return;
    // Copied so that the name is zero-terminated and does not depend on the interpreter's string
    // memory during the write.
    const std::string target(path->view());
    const int32_t status = WriteStateFile(in, target.c_str());
    if (status != 0) {
        in.ReportMacroError(status);
    } else {
        in.SetMacroRc(0);
    }
}

}  // namespace engine
