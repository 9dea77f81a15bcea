// HelpIndexFile: the keyword index of a set of help files as a little-endian byte file:
//
//   u16 0xFFFF marker, u16 help-file count,
//   per help file: name, 0x00, title, 0x01,
//   u16 reserved 0,
//   2657 x i32: file offset of each bucket's chain record, -1 for an empty bucket,
//   chain records in bucket order: u32 size (entry bytes + 2), then entries of
//   {u8 help-file index, u8 keyword length, keyword bytes}.
//
// The file comes from outside: the reader checks every count, offset and length against the
// file's size and refuses a damaged file with an error code, never reading past its bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ext/nxhlp/help_file_list.h"
#include "ext/nxhlp/help_keyword_table.h"

namespace nxhlp {

inline constexpr uint16_t kIndexMarker = 0xFFFF;
inline constexpr size_t kStreamBufferBytes = 4096;

// Creates or replaces `path` with the index of `files` and `table`. 0, or the open's error or
// the first write or seek error.
int WriteHelpIndex(const char* path, const HelpFileList& files, const HelpKeywordTable& table);

// The header of an index: its help files and its bucket offsets.
struct HelpIndexHeader {
    HelpFileList files;
    std::vector<int32_t> offsets;  // kBucketCount entries
};

// One keyword of a chain record.
struct IndexedKeyword {
    uint8_t help_file;
    std::string keyword;
};

// Reads the header from the index bytes `file`. 0; -3000 "Incorrect version" for a wrong
// marker; -53 "End of file reached" when a name, title or the bucket table runs past the end.
int ParseHelpIndexHeader(std::string_view file, HelpIndexHeader* header);

// Reads the chain record at `offset`. 0; -33 "Error reading file" for an offset outside the
// file (an empty bucket's -1 included); -53 when the record or one of its entries runs past
// the file or the record; -3000 when an entry names a help file beyond `file_count`.
int ParseChainRecord(std::string_view file, int32_t offset, size_t file_count,
                     std::vector<IndexedKeyword>* keywords);

// The entries of a chain record's entry bytes: 0, -53 when an entry runs past them, -3000
// when one names a help file beyond `file_count`.
int ParseChainEntries(std::string_view record, size_t file_count,
                      std::vector<IndexedKeyword>* keywords);

// The entry bytes of the chain record at `offset` of the file `path`, read with the record's
// size checked against the file's length. 0, the open error, -33 for an offset outside the
// file (an empty bucket's -1 included), -53 for a record that runs past the end.
int ReadChainRecord(const char* path, int32_t offset, std::string* record);

// The whole content of a file into `bytes`: 0 or the open or read error.
int ReadIndexBytes(const char* path, std::string* bytes);

// The first two bytes of a file: 1 when they are the marker, 0 when not (or the file is
// shorter), the open error when it cannot be opened.
int IsHelpIndexFile(const char* path);

}  // namespace nxhlp

namespace nxhlp {

// The help-file list of index bytes, without looking at the marker (a listing of any file of
// this layout). 0, or -53 when a name or title runs past the end (the list is then empty).
int ParseHelpFileNames(std::string_view file, HelpFileList* files);

}  // namespace nxhlp
