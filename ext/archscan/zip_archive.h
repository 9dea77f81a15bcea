// Jar and zip archives read in place: the end record, the central directory and, for each entry
// whose name ends in ".class" or ".cls", its local header and data (stored, or deflated and
// inflated here), handed to a class loader and processed as a class file would be, with the
// archive standing as the file of every tag and reference.
//
// Layouts (little-endian). End of central directory, found in the last 65,557 bytes (the
// record and the longest comment):
//
//   offset  width  field
//   0       u32    signature 0x06054b50 ("PK" 5 6)
//   4       u16    number of this disk
//   6       u16    disk where the central directory starts
//   8       u16    entries of the central directory on this disk (the count used)
//   10      u16    total entries
//   12      u32    size of the central directory
//   16      u32    offset of the central directory
//   20      u16    comment length
//
// When a count, the size or the offset is saturated (0xFFFF, 0xFFFFFFFF), the zip64 end
// record, found through the 20-byte locator right before the end record (signature
// 0x07064b50, the record's offset as u64 at 8), holds them at full width: signature
// 0x06064b50, then at 24 the entries on this disk, 32 the total, 40 the directory's size and
// 48 its offset, u64 each.
//
// Central (46 bytes) and local (30 bytes) headers, each followed by the name and the extra
// field, and a central one by the comment:
//
//   central  local  width  field
//   0        0      u32    signature 0x02014b50 ("PK" 1 2) / 0x04034b50 ("PK" 3 4)
//   4        -      u16    version made by
//   6        4      u16    version needed to extract (10 .. 45 read)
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
// A saturated size or offset of a central header stands in its zip64 extra field (id 1): the
// uncompressed size, the compressed size and the local header's offset, u64 each, those
// saturated only, in that order.
//
// Offsets count from the archive's first byte. An archive with bytes before it (a
// self-extracting stub or a shell header put in front of a jar) has its directory further on
// than its offset says: the directory ends where the end record (or zip64 end record) starts,
// so it starts its size before that, and the difference is added to every offset.
//
// The sizes come from the central header (a local header may hold zeros and a data
// descriptor). Before a block is made for an entry its data must lie inside the file, a stored
// entry's two sizes must agree, and a deflated entry's size must be one deflate can give, at
// most kMaxEntryBytes.
#pragma once

#include <cstdint>
#include <string>

#include "ext/archscan/class_file_loader.h"
#include "ext/archscan/raw_inflate.h"

namespace archscan {

inline constexpr uint32_t kEndRecordSignature = 0x06054b50;
inline constexpr uint32_t kCentralSignature = 0x02014b50;
inline constexpr uint32_t kLocalSignature = 0x04034b50;
inline constexpr uint32_t kZip64EndSignature = 0x06064b50;
inline constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
// The end record is looked for in this many bytes at the end of the file: the record itself
// and the longest comment it can carry.
inline constexpr int32_t kEndRecordReach = 22 + 65535;
// The largest entry inflated: a class file is far smaller.
inline constexpr uint32_t kMaxEntryBytes = 64u << 20;

// The end record, with the zip64 end record's values in place of saturated ones.
struct ZipEndRecord {
    uint32_t signature = 0;
    uint16_t this_disk = 0;
    uint16_t directory_disk = 0;
    uint64_t entries_on_disk = 0;
    uint64_t total_entries = 0;
    uint64_t directory_size = 0;
    uint64_t directory_offset = 0;
    uint16_t comment_length = 0;
    // Where the directory ends in the file: the zip64 end record, or else the end record.
    int64_t directory_end = 0;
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
    uint64_t compressed_size = 0;    // from the zip64 extra field when saturated (central)
    uint64_t uncompressed_size = 0;  // the same
    uint16_t name_length = 0;
    uint16_t extra_length = 0;
    uint16_t comment_length = 0;  // central only
    uint16_t disk_start = 0;      // central only
    uint16_t internal_attributes = 0;
    uint32_t external_attributes = 0;
    uint64_t local_offset = 0;  // central only; from the zip64 extra field when saturated
};

// The end record of the open file `handle` (the last one in the file whose comment ends at
// the file's end, else the last one at all), read through to the zip64 end record when it
// says so, and the file's size. 0; -4134 when there is none in the last kEndRecordReach
// bytes; or the seek or read error.
int FindEndRecord(int handle, ZipEndRecord* record, int64_t* file_size);

// A central or local header at `offset`. 0; -33 for a seek that misses or a short signature,
// version-made-by or comment-length field; -4133 for another short field; -4134 for the wrong
// signature; or the read error. The version needed is left to the caller.
int ReadZipHeader(int handle, ZipEntryHeader* header, int64_t offset, bool central);

// The entry's name (read right after its central header) into `name`, cut at a zero byte,
// then its extra field, whose zip64 values take the place of the saturated sizes and offset.
// 0; -4133 for a short name or extra field; or the read error.
int ReadEntryName(int handle, ZipEntryHeader* central, std::string* name);

// The entry's data, inflated (by `inflater`) when deflated, handed to `loader` with the
// archive's name; `file_size` is the archive's, `shift` the bytes before the archive proper. 0; -33 for data
// that passes the end of the file; -4135 for a version needed outside 10 .. 45; -4136 for
// another method, sizes that do not fit, or data that does not inflate; -8; or the error of
// the local header.
int ReadEntryData(int handle, int64_t file_size, int64_t shift, const ZipEntryHeader& central,
                  const char* archive_name, RawInflater* inflater, ClassFileLoader* loader);

// Every class entry of the archive processed (mode kModeReferences or kModeTags). The
// directory is read to its last header, also past a count that was cut to 16 bits. 0, or the
// last error met: errors of the directory walk end the archive; those of one entry (another
// method, a version needed that is not read, damaged data or class) are remembered and the
// next entry is read. -3073 without a name.
int LoadArchive(const char* name, uint8_t mode);

}  // namespace archscan
