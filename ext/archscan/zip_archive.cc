#include "ext/archscan/zip_archive.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/chars.h"
#include "common/error_codes.h"
#include "common/file_io.h"
#include "ext/archscan/archscan_codes.h"
#include "ext/archscan/class_walker.h"
#include "ext/archscan/editor_messages.h"
#include "ext/archscan/raw_inflate.h"

using namespace ::common;
using namespace ::platform;

namespace archscan {
namespace {


constexpr int kSeekStart = 0, kSeekEnd = 2;
constexpr int32_t kEndRecordBytes = 22;
constexpr int32_t kEndRecordReadBytes = 20;  // a record cut before its comment length is read
constexpr int32_t kZip64LocatorBytes = 20, kZip64EndBytes = 56;
constexpr int32_t kCentralHeaderBytes = 46, kLocalHeaderBytes = 30;
constexpr uint16_t kOldestVersionNeeded = 10, kNewestVersionNeeded = 45;  // 45: zip64
constexpr uint16_t kStored = 0, kDeflated = 8;
constexpr uint16_t kSaturated16 = 0xFFFF;
constexpr uint32_t kSaturated32 = 0xFFFFFFFF;
constexpr uint16_t kZip64ExtraId = 1;
// Deflate gives at most 1032 bytes for one byte of its data (258 from every quarter byte).
constexpr uint64_t kMaxInflateRatio = 1032;
constexpr size_t kFoundMessageName = 1017;
constexpr size_t kMaxExtension = 7;

// The archive's numbers are little-endian, read byte by byte; callers check that the bytes lie
// inside what was read.
uint16_t GetU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t GetU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint64_t GetU64(const uint8_t* p) {
    return uint64_t(GetU32(p)) | uint64_t(GetU32(p + 4)) << 32;
}

// Reads exactly `count` bytes: 0, `short_code` when fewer arrive, or the read error.
int ReadExactly(int handle, uint8_t* bytes, int32_t count, int short_code) {
    const int32_t got = NXFILEREAD(handle, bytes, count);
    if (got < 0) return got;
    return got == count ? 0 : short_code;
}

// Whether the four bytes at `offset` are `signature` (false for anything unreadable).
bool SignatureAt(int handle, int64_t offset, uint32_t signature) {
    uint8_t bytes[4];
    return offset >= 0 && ReadFileAt(handle, bytes, 4, offset) == 4 && GetU32(bytes) == signature;
}

bool IsClassEntry(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string_view extension = std::string_view(name).substr(dot, kMaxExtension);
    auto equal_folded = [&](std::string_view want) {
        return extension.size() == want.size() &&
               CompareBytesNoCase(extension.data(), want.data(), int32_t(want.size())) == 0;
    };
    return equal_folded(".class") || equal_folded(".cls");
}

// The position of the end record in `tail` (read from the file's end), or -1: the last one
// whose comment ends exactly at the end of the file, else the last one at all (bytes may
// follow an archive). A signature inside a comment is so passed over.
int32_t EndRecordIn(const std::vector<uint8_t>& tail, int32_t got) {
    int32_t last_seen = -1;
    for (int32_t i = got - kEndRecordReadBytes; i >= 0; --i) {
        const uint8_t* p = tail.data() + i;
        if (p[0] != 'P' || p[1] != 'K' || p[2] != 5 || p[3] != 6) continue;
        if (last_seen < 0) last_seen = i;
        if (i + kEndRecordBytes <= got && i + kEndRecordBytes + GetU16(p + 20) == got) return i;
    }
    return last_seen;
}

// The zip64 end record's values in place of the end record's, when the locator stands right
// before the end record at `record_at`. The record is where the locator says, or, in an
// archive with bytes before it, right before the locator.
void ReadZip64End(int handle, int64_t record_at, ZipEndRecord* record) {
    const int64_t locator_at = record_at - kZip64LocatorBytes;
    uint8_t locator[kZip64LocatorBytes];
    if (locator_at < 0 ||
        ReadFileAt(handle, locator, kZip64LocatorBytes, locator_at) != kZip64LocatorBytes ||
        GetU32(locator) != kZip64LocatorSignature)
        return;
    int64_t end_at = int64_t(GetU64(locator + 8));
    if (!SignatureAt(handle, end_at, kZip64EndSignature)) end_at = locator_at - kZip64EndBytes;
    uint8_t end[kZip64EndBytes];
    if (end_at < 0 || ReadFileAt(handle, end, kZip64EndBytes, end_at) != kZip64EndBytes ||
        GetU32(end) != kZip64EndSignature)
        return;
    record->entries_on_disk = GetU64(end + 24);
    record->total_entries = GetU64(end + 32);
    record->directory_size = GetU64(end + 40);
    record->directory_offset = GetU64(end + 48);
    record->directory_end = end_at;
}

// The bytes before the archive proper: where the directory really starts (its size before
// its end) less where its offset says, when a central header stands there; else 0.
int64_t ArchiveShift(int handle, const ZipEndRecord& end) {
    const int64_t start = end.directory_end - int64_t(end.directory_size);
    const int64_t stated = int64_t(end.directory_offset);
    if (start <= stated || stated < 0) return 0;
    return SignatureAt(handle, start, kCentralSignature) ? start - stated : 0;
}

// The zip64 extra field's values in place of the saturated sizes and offset of `central`.
void ApplyZip64Extra(const uint8_t* extra, size_t size, ZipEntryHeader* central) {
    for (size_t at = 0; at + 4 <= size;) {
        const uint16_t id = GetU16(extra + at);
        const size_t length = GetU16(extra + at + 2);
        const uint8_t* field = extra + at + 4;
        const size_t field_end = std::min(size, at + 4 + length);
        at += 4 + length;
        if (id != kZip64ExtraId) continue;
        const uint8_t* p = field;
        auto take = [&](uint64_t* value) {
            if (*value != kSaturated32 || p + 8 > extra + field_end) return;
            *value = GetU64(p);
            p += 8;
        };
        take(&central->uncompressed_size);
        take(&central->compressed_size);
        take(&central->local_offset);
        return;
    }
}

bool HasSaturatedField(const ZipEntryHeader& central) {
    return central.compressed_size == kSaturated32 || central.uncompressed_size == kSaturated32 ||
           central.local_offset == kSaturated32;
}

// The entry's bytes as its class image, read from the cursor (the data's start).
int ReadEntryBytes(int handle, const ZipEntryHeader& central, uint16_t method,
                   RawInflater* inflater, PoolBlock* image) {
    const uint64_t packed = central.compressed_size;
    const uint64_t size = central.uncompressed_size;
    if (size > kMaxEntryBytes) return kErrZipEntryUnreadable;
    if (method == kStored && packed != size) return kErrZipEntryUnreadable;
    if (method == kDeflated && (packed > kMaxEntryBytes || size > packed * kMaxInflateRatio))
        return kErrZipEntryUnreadable;
    PoolBlock output = NewPoolBlock(int64_t(size));
    if (!output) return kErrInsufficientMemory;
    if (method == kStored) {
        const int rc = ReadExactly(handle, output.get(), int32_t(size), kErrReadingFile);
        if (rc != 0) return rc;
    } else {
        PoolBlock input = NewPoolBlock(int64_t(packed));
        if (!input) return kErrInsufficientMemory;
        int rc = ReadExactly(handle, input.get(), int32_t(packed), kErrReadingFile);
        if (rc == 0)
            rc = inflater->Inflate(input.get(), uint32_t(packed), output.get(), uint32_t(size));
        if (rc != 0) return rc;
    }
    *image = std::move(output);
    return 0;
}

bool VersionIsRead(uint16_t version_needed) {
    return version_needed >= kOldestVersionNeeded && version_needed <= kNewestVersionNeeded;
}

void AnnounceEntry(const std::string& name) {
    if (name.find('$') != std::string::npos) return;  // inner classes go by quietly
    const std::string text = "Found: " + name.substr(0, kFoundMessageName);
    ShowMessage(text.c_str());
}

}  // namespace

int FindEndRecord(int handle, ZipEndRecord* record, int64_t* file_size) {
    const int64_t size = NXFILESEEK(handle, 0, kSeekEnd);
    if (size < 0) return int(size);
    *file_size = size;
    const int64_t start = size > kEndRecordReach ? size - kEndRecordReach : 0;
    const int64_t at = NXFILESEEK(handle, start, kSeekStart);
    if (at < 0) return int(at);
    std::vector<uint8_t> tail(kEndRecordReach);
    const int32_t got = NXFILEREAD(handle, tail.data(), kEndRecordReach);
    if (got < 0) return got;
    const int32_t found = EndRecordIn(tail, got);
    if (found < 0) return kErrZipSignature;
    const uint8_t* p = tail.data() + found;
    *record = {};
    record->signature = GetU32(p);
    record->this_disk = GetU16(p + 4);
    record->directory_disk = GetU16(p + 6);
    record->entries_on_disk = GetU16(p + 8);
    record->total_entries = GetU16(p + 10);
    record->directory_size = GetU32(p + 12);
    record->directory_offset = GetU32(p + 16);
    record->comment_length = found + kEndRecordBytes <= got ? GetU16(p + 20) : 0;
    record->directory_end = start + found;
    if (record->entries_on_disk == kSaturated16 || record->total_entries == kSaturated16 ||
        record->directory_size == kSaturated32 || record->directory_offset == kSaturated32)
        ReadZip64End(handle, start + found, record);
    return 0;
}

int ReadZipHeader(int handle, ZipEntryHeader* header, int64_t offset, bool central) {
    *header = {};
    const int64_t at = NXFILESEEK(handle, offset, kSeekStart);
    if (at < 0) return int(at);
    if (at != offset) return kErrReadingFile;
    // The whole header in one read; a short one is judged field by field, in the order the
    // fields come, as if each had been read on its own.
    const int32_t size = central ? kCentralHeaderBytes : kLocalHeaderBytes;
    uint8_t bytes[kCentralHeaderBytes];
    const int32_t got = NXFILEREAD(handle, bytes, size);
    if (got < 0) return got;
    const uint8_t* p = bytes;
    auto short_before = [&](int32_t end) { return got < int32_t(p - bytes) + end; };
    if (short_before(4)) return kErrReadingFile;
    header->signature = GetU32(p);
    p += 4;
    if (central) {
        if (short_before(2)) return kErrReadingFile;
        header->version_made_by = GetU16(p);
        p += 2;
    }
    if (short_before(10)) return kErrZipHeaderShort;
    header->version_needed = GetU16(p);
    header->flags = GetU16(p + 2);
    header->method = GetU16(p + 4);
    header->time = GetU16(p + 6);
    header->date = GetU16(p + 8);
    p += 10;
    if (header->signature != (central ? kCentralSignature : kLocalSignature))
        return kErrZipSignature;
    if (short_before(16)) return kErrZipHeaderShort;
    header->crc32 = GetU32(p);
    header->compressed_size = GetU32(p + 4);
    header->uncompressed_size = GetU32(p + 8);
    header->name_length = GetU16(p + 12);
    header->extra_length = GetU16(p + 14);
    p += 16;
    if (!central) return 0;
    if (short_before(2)) return kErrReadingFile;
    header->comment_length = GetU16(p);
    p += 2;
    if (short_before(12)) return kErrZipHeaderShort;
    header->disk_start = GetU16(p);
    header->internal_attributes = GetU16(p + 2);
    header->external_attributes = GetU32(p + 4);
    header->local_offset = GetU32(p + 8);
    return 0;
}

int ReadEntryName(int handle, ZipEntryHeader* central, std::string* name) {
    name->resize(central->name_length);
    int rc = ReadExactly(handle, reinterpret_cast<uint8_t*>(name->data()), central->name_length,
                         kErrZipHeaderShort);
    if (rc != 0) return rc;
    name->resize(std::strlen(name->c_str()));  // the name ends at a zero byte, as a text does
    if (!HasSaturatedField(*central)) return 0;
    std::vector<uint8_t> extra(central->extra_length);
    rc = ReadExactly(handle, extra.data(), central->extra_length, kErrZipHeaderShort);
    if (rc != 0) return rc;
    ApplyZip64Extra(extra.data(), extra.size(), central);
    return 0;
}

int ReadEntryData(int handle, int64_t file_size, int64_t shift, const ZipEntryHeader& central,
                  const char* archive_name, RawInflater* inflater, ClassFileLoader* loader) {
    const int64_t local_at = int64_t(central.local_offset) + shift;
    if (central.local_offset >= uint64_t(file_size) || local_at >= file_size)
        return kErrReadingFile;
    ZipEntryHeader local;
    int rc = ReadZipHeader(handle, &local, local_at, false);
    if (rc != 0) return rc;
    // An entry of another method (bzip2, LZMA, ...) is passed over, as one that needs a
    // later version of the format.
    if (local.method != kStored && local.method != kDeflated) return kErrZipEntryUnreadable;
    if (!VersionIsRead(central.version_needed) || !VersionIsRead(local.version_needed))
        return kErrZipVersion;
    // The data must lie inside the file before a block is made for it.
    const int64_t data_start = local_at + kLocalHeaderBytes + local.name_length + local.extra_length;
    if (central.compressed_size > uint64_t(file_size) ||
        data_start + int64_t(central.compressed_size) > file_size)
        return kErrReadingFile;
    if (NXFILESEEK(handle, data_start, kSeekStart) != data_start) return kErrReadingFile;
    PoolBlock image;
    if ((rc = ReadEntryBytes(handle, central, local.method, inflater, &image)) != 0) return rc;
    loader->SetData(archive_name, std::move(image), int32_t(central.uncompressed_size));
    return 0;
}

int LoadArchive(const char* name, uint8_t mode) {
    if (name == nullptr || *name == '\0') return kErrInvalidPointerArgument;
    const int handle = NXFILEOPEN(name, kOpenReadDenyWrite);
    if (handle < 0) return handle;
    ZipEndRecord end;
    int64_t file_size = 0;
    int result = FindEndRecord(handle, &end, &file_size);
    const bool has_directory = result == 0;
    const uint64_t entries = has_directory ? end.entries_on_disk : 0;
    const int64_t shift = entries > 0 ? ArchiveShift(handle, end) : 0;
    std::string entry_name;
    entry_name.reserve(1024);
    RawInflater inflater;
    int64_t offset = int64_t(end.directory_offset) + shift;
    // The count read from the record is 16 bits wide, and writers without zip64 records cut a
    // larger one: after it, the walk goes on while central headers follow.
    for (uint64_t i = 0; has_directory; ++i) {
        if (i >= entries && !SignatureAt(handle, offset, kCentralSignature)) break;
        ZipEntryHeader central;
        int rc = ReadZipHeader(handle, &central, offset, true);
        if (rc == 0) rc = ReadEntryName(handle, &central, &entry_name);
        if (rc != 0) {  // the directory cannot be walked further
            result = rc;
            break;
        }
        // The next header follows the name, the extra field and the comment.
        offset += kCentralHeaderBytes + int64_t(central.name_length) + central.extra_length +
                  central.comment_length;
        if (!IsClassEntry(entry_name)) continue;
        AnnounceEntry(entry_name);
        ClassFileLoader loader(mode);
        rc = ReadEntryData(handle, file_size, shift, central, name, &inflater, &loader);
        if (rc == 0) rc = ProcessClass(loader, entry_name.c_str());
        if (rc != 0) result = rc;
    }
    NXFILECLOSE(handle);
    return result;
}

}  // namespace archscan
