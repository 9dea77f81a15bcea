#include "ext/archscan/zip_archive.h"

#include <cstring>
#include <vector>

#include "common/chars.h"
#include "common/error_codes.h"
#include "common/file_io.h"
#include "ext/archscan/archscan_codes.h"
#include "ext/archscan/class_walker.h"
#include "ext/archscan/editor_messages.h"
#include "ext/archscan/raw_inflate.h"
#include "ext/symstore/le_bytes.h"

namespace archscan {
namespace {

using symstore::GetU16;  // the archive's numbers are little-endian
using symstore::GetU32;

constexpr int kOpenReadDenyWrite = 0;
constexpr int kSeekStart = 0, kSeekEnd = 2;
constexpr int32_t kEndRecordBytes = 20;  // the part of the record that is read
constexpr int32_t kCentralHeaderBytes = 46, kLocalHeaderBytes = 30;
constexpr uint16_t kOldestVersionNeeded = 10, kNewestVersionNeeded = 20;
constexpr uint16_t kStored = 0, kDeflated = 8;
// Deflate gives at most 1032 bytes for one byte of its data (258 from every quarter byte).
constexpr uint64_t kMaxInflateRatio = 1032;
constexpr size_t kFoundMessageName = 1017;
constexpr size_t kMaxExtension = 7;

// Reads exactly `count` bytes: 0, `short_code` when fewer arrive, or the read error.
int ReadExactly(int handle, uint8_t* bytes, int32_t count, int short_code) {
    const int32_t got = NXFILEREAD(handle, bytes, count);
    if (got < 0) return got;
    return got == count ? 0 : short_code;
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

// The entry's bytes as its class image, read from the cursor (the data's start).
int ReadEntryBytes(int handle, const ZipEntryHeader& central, uint16_t method, PoolBlock* image) {
    const uint32_t packed = central.compressed_size;
    const uint32_t size = central.uncompressed_size;
    if (size > kMaxEntryBytes) return kErrZipEntryUnreadable;
    if (method == kStored && packed != size) return kErrZipEntryUnreadable;
    if (method == kDeflated && size > uint64_t(packed) * kMaxInflateRatio)
        return kErrZipEntryUnreadable;
    PoolBlock output = NewPoolBlock(size);
    if (!output) return kErrInsufficientMemory;
    if (method == kStored) {
        const int rc = ReadExactly(handle, output.get(), int32_t(size), kErrReadingFile);
        if (rc != 0) return rc;
    } else {
        PoolBlock input = NewPoolBlock(packed);
        if (!input) return kErrInsufficientMemory;
        int rc = ReadExactly(handle, input.get(), int32_t(packed), kErrReadingFile);
        if (rc == 0) rc = InflateRaw(input.get(), packed, output.get(), size);
        if (rc != 0) return rc;
    }
    *image = std::move(output);
    return 0;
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
    // Downward from the last place a whole record fits; the first byte is not examined.
    for (int32_t i = got - kEndRecordBytes; i >= 1; --i) {
        const uint8_t* p = tail.data() + i;
        if (p[0] != 'P' || p[1] != 'K' || p[2] != 5 || p[3] != 6) continue;
        record->signature = GetU32(p);
        record->this_disk = GetU16(p + 4);
        record->directory_disk = GetU16(p + 6);
        record->entries_on_disk = GetU16(p + 8);
        record->total_entries = GetU16(p + 10);
        record->directory_size = GetU32(p + 12);
        record->directory_offset = GetU32(p + 16);
        return 0;
    }
    return kErrZipSignature;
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
    if (header->version_needed < kOldestVersionNeeded ||
        header->version_needed > kNewestVersionNeeded)
        return kErrZipVersion;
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

int ReadEntryName(int handle, const ZipEntryHeader& central, std::string* name) {
    name->resize(central.name_length);
    const int rc = ReadExactly(handle, reinterpret_cast<uint8_t*>(name->data()),
                               central.name_length, kErrZipHeaderShort);
    if (rc != 0) return rc;
    name->resize(std::strlen(name->c_str()));  // the name ends at a zero byte, as a text does
    return 0;
}

int ReadEntryData(int handle, int64_t file_size, const ZipEntryHeader& central,
                  const char* archive_name, ClassFileLoader* loader) {
    ZipEntryHeader local;
    int rc = ReadZipHeader(handle, &local, central.local_offset, false);
    if (rc != 0) return rc;
    if (local.method != kStored && local.method != kDeflated) return kErrZipEntryUnreadable;
    // The data must lie inside the file before a block is made for it.
    const int64_t data_start =
        int64_t(central.local_offset) + kLocalHeaderBytes + local.name_length + local.extra_length;
    if (data_start + int64_t(central.compressed_size) > file_size) return kErrReadingFile;
    if (NXFILESEEK(handle, data_start, kSeekStart) != data_start) return kErrReadingFile;
    PoolBlock image;
    if ((rc = ReadEntryBytes(handle, central, local.method, &image)) != 0) return rc;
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
    const uint32_t entries = result == 0 ? end.entries_on_disk : 0;
    std::string entry_name;
    entry_name.reserve(1024);
    int64_t offset = end.directory_offset;
    for (uint32_t i = 0; i < entries; ++i) {
        ZipEntryHeader central;
        int rc = ReadZipHeader(handle, &central, offset, true);
        if (rc == 0) rc = ReadEntryName(handle, central, &entry_name);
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
        rc = ReadEntryData(handle, file_size, central, name, &loader);
        if (rc == 0) rc = ProcessClass(loader, entry_name.c_str());
        if (rc != 0) result = rc;
    }
    NXFILECLOSE(handle);
    return result;
}

}  // namespace archscan
