// Jar and zip archives read in place: the end record, the central directory and, for each entry
// whose name ends in ".class" or ".cls", its local header and data (stored, or deflated and
// inflated here), handed to a class loader and processed as a class file would be, with the
// archive standing as the file of every tag and reference.
//
// Layouts (little-endian). End of central directory, found in the last 4096 bytes:
//
//   offset  width  field
//   0       u32    signature 0x06054b50 ("PK" 5 6)
//   4       u16    number of this disk
//   6       u16    disk where the central directory starts
//   8       u16    entries of the central directory on this disk (the count used)
//   10      u16    total entries
//   12      u32    size of the central directory
//   16      u32    offset of the central directory
//   20      u16    comment length (not read)
//
// Central (46 bytes) and local (30 bytes) headers, each followed by the name and the extra
// field, and a central one by the comment:
//
//   central  local  width  field
//   0        0      u32    signature 0x02014b50 ("PK" 1 2) / 0x04034b50 ("PK" 3 4)
//   4        -      u16    version made by
//   6        4      u16    version needed to extract (10 .. 20 accepted)
//   8        6      u16    general-purpose flags (not used)
//   10       8      u16    compression method (0 stored, 8 deflated)
//   12       10     u16    time, 14 / 12 date, 16 / 14 CRC-32 (not used)
//   20       18     u32    compressed size
//   24       22     u32    uncompressed size
//   28       26     u16    name length
//   30       28     u16    extra field length
//   32       -      u16    comment length
//   34..41   -             disk start, internal and external attributes (not used)
//   42       -      u32    offset of the local header
//
// The sizes come from the central header (a local header may hold zeros and a data
// descriptor). Before a block is made for an entry its data must lie inside the file, a stored
// entry's two sizes must agree, and a deflated entry's size must be one deflate can give, at
// most kMaxEntryBytes.
#pragma once

#include <cstdint>
#include <string>

#include "ext/archscan/class_file_loader.h"

namespace archscan {

inline constexpr uint32_t kEndRecordSignature = 0x06054b50;
inline constexpr uint32_t kCentralSignature = 0x02014b50;
inline constexpr uint32_t kLocalSignature = 0x04034b50;
// The end record is looked for in this many bytes at the end of the file.
inline constexpr int32_t kEndRecordReach = 4096;
// The largest entry inflated: a class file is far smaller.
inline constexpr uint32_t kMaxEntryBytes = 64u << 20;

struct ZipEndRecord {
    uint32_t signature = 0;
    uint16_t this_disk = 0;
    uint16_t directory_disk = 0;
    uint16_t entries_on_disk = 0;
    uint16_t total_entries = 0;
    uint32_t directory_size = 0;
    uint32_t directory_offset = 0;
};

struct ZipEntryHeader {
    uint32_t signature = 0;
    uint16_t version_made_by = 0;  // central only
    uint16_t version_needed = 0;
    uint16_t flags = 0;
    uint16_t method = 0;
    uint16_t time = 0;
    uint16_t date = 0;
    uint32_t crc32 = 0;
    uint32_t compressed_size = 0;
    uint32_t uncompressed_size = 0;
    uint16_t name_length = 0;
    uint16_t extra_length = 0;
    uint16_t comment_length = 0;  // central only
    uint16_t disk_start = 0;      // central only
    uint16_t internal_attributes = 0;
    uint32_t external_attributes = 0;
    uint32_t local_offset = 0;  // central only
};

// The end record of the open file `handle`, and the file's size. 0; -4134 when there is none in
// the last 4096 bytes (a record at the very first byte read is not looked at); or the seek or
// read error.
int FindEndRecord(int handle, ZipEndRecord* record, int64_t* file_size);

// A central or local header at `offset`. 0; -33 for a seek that misses or a short signature,
// version-made-by or comment-length field; -4133 for another short field; -4134 for the wrong
// signature; -4135 for a version needed outside 10 .. 20; or the read error.
int ReadZipHeader(int handle, ZipEntryHeader* header, int64_t offset, bool central);

// The entry's name (read right after its central header) into `name`, cut at a zero byte.
// 0; -4133 for a short name; or the read error.
int ReadEntryName(int handle, const ZipEntryHeader& central, std::string* name);

// The entry's data, inflated when deflated, handed to `loader` with the archive's name;
// `file_size` is the archive's. 0; -33 for data that passes the end of the file; -4136 for
// another method, sizes that do not fit, or data that does not inflate; -8; or the error of
// the local header.
int ReadEntryData(int handle, int64_t file_size, const ZipEntryHeader& central,
                  const char* archive_name, ClassFileLoader* loader);

// Every class entry of the archive processed (mode kModeReferences or kModeTags). 0, or the last
// error met: errors of the directory walk end the archive; those of one entry are remembered
// and the next entry is read. -3073 without a name.
int LoadArchive(const char* name, uint8_t mode);

}  // namespace archscan
