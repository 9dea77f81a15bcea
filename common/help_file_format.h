// The hypertext help file as it lies on disk, and the checked access to its tables.
//
// All integers are 32-bit little-endian and signed; offsets count from the start of the file.
// The file ends in an 80-byte trailer:
//
//   offset  field                         offset  field
//   0       version (1000)                40      style table: count
//   4       contents entry (keyword idx)  44      style table: offset
//   8       keyword table: count          48      paragraph formats: count
//   12      keyword table: offset         52      paragraph formats: offset
//   16      text pool: bytes              56      face names: count
//   20      text pool: offset             60      face names: offset
//   24      link table: count             64      table 8: count
//   28      link table: offset            68      table 8: offset
//   32      topic table: count            72      picture table: count
//   36      topic table: offset           76      picture table: offset
//
// Each table is `count` entries of a fixed size stored contiguously at its offset, anywhere in
// the file:
//
//   table              bytes  fields (offset within the entry)
//   keyword            12     0 name (text-pool offset), 4 topic index, 8 text offset in topic
//   text pool          1      zero-terminated strings the other tables point into
//   link               8      0 topic index, 4 text offset in topic
//   topic              12     0 title (text-pool offset), 4 file offset of text, 8 text length
//   style              16     0 face-name index, 4 flags (1 bold, 2 italic, 4 underline,
//                             8 link), 8 size in tenths of a point, 12 unused
//   paragraph format   92     word 2 first-line indent, 3 left indent (twips), 5 tab count,
//                             6..22 tab stops (twips, ascending); words 0, 1, 4 unused
//   face name          4      0 text-pool offset
//   table 8            4      kept, not used
//   picture            12     0 file offset of packed data, 4 packed length, 8 unpacked length
//
// A help file is outside input: every count and offset is checked before it is used. A table
// must lie inside the file; an index read from one table into another, a text-pool offset, a
// style, format, picture or link number in topic text is checked where it is used, and a bad
// one reads as absent (an empty string, style 0's font, no picture, no link).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/common_namespace.h"

namespace common {

inline constexpr int32_t kHelpFileVersion = 1000;
inline constexpr int32_t kHelpTrailerBytes = 80;

enum HelpTable : int32_t {
    kHelpKeywords,
    kHelpTextPool,
    kHelpLinks,
    kHelpTopics,
    kHelpStyles,
    kHelpParagraphFormats,
    kHelpFaceNames,
    kHelpTable8,
    kHelpPictures,
    kHelpTableCount,
};

// Entry sizes in table order of the trailer.
inline constexpr int32_t kHelpEntryBytes[kHelpTableCount] = {12, 1, 8, 12, 16, 92, 4, 4, 12};

// Style flags.
inline constexpr int32_t kHelpStyleBold = 1;
inline constexpr int32_t kHelpStyleItalic = 2;
inline constexpr int32_t kHelpStyleUnderline = 4;
inline constexpr int32_t kHelpStyleLink = 8;

inline constexpr int32_t kHelpMaxTabStops = 17;
inline constexpr int32_t kHelpFaceNameChars = 31;

inline int32_t ReadLe32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                   uint32_t(p[3]) << 24);
}

struct HelpTableRef {
    int32_t count = 0;
    int32_t offset = 0;
};

struct HelpFileTrailer {
    int32_t version = 0;
    int32_t contents_entry = 0;
    HelpTableRef tables[kHelpTableCount];
};
HelpFileTrailer DecodeHelpTrailer(const uint8_t bytes[kHelpTrailerBytes]);

struct HelpKeywordEntry {
    int32_t name = 0;
    int32_t topic = 0;
    int32_t text_offset = 0;
};
struct HelpLinkEntry {
    int32_t topic = 0;
    int32_t text_offset = 0;
};
struct HelpTopicEntry {
    int32_t title = 0;
    int32_t file_offset = 0;
    int32_t length = 0;
};
struct HelpStyleEntry {
    int32_t face = 0;
    int32_t flags = 0;
    int32_t size = 0;
};
struct HelpParagraphFormat {
    int32_t first_line_indent = 0;
    int32_t left_indent = 0;
    int32_t tab_count = 0;  // clamped to 0..kHelpMaxTabStops
    int32_t tabs[kHelpMaxTabStops] = {};
};
struct HelpPictureEntry {
    int32_t file_offset = 0;
    int32_t packed_length = 0;
    int32_t unpacked_length = 0;
};

// The nine tables of an open file, each as read (the text pool with one zero byte added so
// that every string in it ends inside it).
struct HelpTables {
    HelpFileTrailer trailer;
    int64_t file_size = 0;
    std::vector<uint8_t> bytes[kHelpTableCount];

    int32_t Count(HelpTable t) const {
        return int32_t(bytes[t].size() / size_t(kHelpEntryBytes[t]));
    }
    bool Has(HelpTable t, int32_t i) const { return i >= 0 && i < Count(t); }
    const uint8_t* Entry(HelpTable t, int32_t i) const {
        return bytes[t].data() + size_t(i) * size_t(kHelpEntryBytes[t]);
    }
    // Entries; an index out of range gives a zeroed entry.
    HelpKeywordEntry Keyword(int32_t i) const;
    HelpLinkEntry Link(int32_t i) const;
    HelpTopicEntry Topic(int32_t i) const;
    HelpStyleEntry Style(int32_t i) const;
    HelpParagraphFormat Format(int32_t i) const;
    HelpPictureEntry Picture(int32_t i) const;
    // The zero-terminated string at a text-pool offset; empty when the offset is outside.
    std::string_view PoolString(int32_t offset) const;
    std::string_view TopicTitle(int32_t topic) const { return PoolString(Topic(topic).title); }
    std::string_view KeywordName(int32_t i) const { return PoolString(Keyword(i).name); }
    // The face name of a style, at most kHelpFaceNameChars characters.
    std::string_view StyleFace(int32_t style) const;
};

}  // namespace common
