/*
 * Unpacks the trailer and the tables of a help file from raw little-endian bytes into plain
 * structs. DecodeHelpTrailer only reads numbers, while the HelpTables accessors work on the byte
 * vectors in `bytes`, which have to be filled beforehand. Each accessor tests its index with Has
 * before forming an Entry pointer, and the name lookups follow an offset from such an entry into
 * PoolString.
 */
#include "common/help_file_format.h"

#include <algorithm>
#include <cstring>

namespace common {

// Nothing is checked here: version, counts and offsets come out as stored, negative ones included.
HelpFileTrailer DecodeHelpTrailer(const uint8_t bytes[kHelpTrailerBytes]) {
    HelpFileTrailer t;
    t.version = ReadLe32(bytes);
    t.contents_entry = ReadLe32(bytes + 4);
    // The trailer lists the tables in the order of HelpTable.
    for (int32_t i = 0; i < kHelpTableCount; ++i) {
        // Each table has an 8-byte pair after the two leading words: styles (i = 4) read their
        // count at 40 and offset at 44, and the last pair ends at byte 80.
        t.tables[i].count = ReadLe32(bytes + 8 + 8 * i);
        t.tables[i].offset = ReadLe32(bytes + 12 + 8 * i);
    }
    return t;
}

HelpKeywordEntry HelpTables::Keyword(int32_t i) const {
    if (!Has(kHelpKeywords, i)) return {};
    const uint8_t* e = Entry(kHelpKeywords, i);
    return {ReadLe32(e), ReadLe32(e + 4), ReadLe32(e + 8)};
}

HelpLinkEntry HelpTables::Link(int32_t i) const {
    if (!Has(kHelpLinks, i)) return {};
    const uint8_t* e = Entry(kHelpLinks, i);
    return {ReadLe32(e), ReadLe32(e + 4)};
}

HelpTopicEntry HelpTables::Topic(int32_t i) const {
    if (!Has(kHelpTopics, i)) return {};
    const uint8_t* e = Entry(kHelpTopics, i);
    return {ReadLe32(e), ReadLe32(e + 4), ReadLe32(e + 8)};
}

HelpStyleEntry HelpTables::Style(int32_t i) const {
    if (!Has(kHelpStyles, i)) return {};
    const uint8_t* e = Entry(kHelpStyles, i);
    return {ReadLe32(e), ReadLe32(e + 4), ReadLe32(e + 8)};
}

HelpParagraphFormat HelpTables::Format(int32_t i) const {
    HelpParagraphFormat f;
    if (!Has(kHelpParagraphFormats, i)) return f;
    const uint8_t* e = Entry(kHelpParagraphFormats, i);
    f.first_line_indent = ReadLe32(e + 8);
    f.left_indent = ReadLe32(e + 12);
    // The clamp bounds both sides of the loop below: 17 stops fill `tabs`, and 24 + 4 * 17 = 92 is
    // exactly the entry size.
    f.tab_count = std::clamp(ReadLe32(e + 20), 0, kHelpMaxTabStops);
    for (int32_t t = 0; t < f.tab_count; ++t) f.tabs[t] = ReadLe32(e + 24 + 4 * t);
    return f;
}

HelpPictureEntry HelpTables::Picture(int32_t i) const {
    if (!Has(kHelpPictures, i)) return {};
    const uint8_t* e = Entry(kHelpPictures, i);
    return {ReadLe32(e), ReadLe32(e + 4), ReadLe32(e + 8)};
}

std::string_view HelpTables::PoolString(int32_t offset) const {
    const std::vector<uint8_t>& pool = bytes[kHelpTextPool];
    if (offset < 0 || size_t(offset) >= pool.size()) return {};
    const char* s = reinterpret_cast<const char*>(pool.data()) + offset;
    // The pool ends in a zero byte added when it was read.
    return std::string_view(s, strlen(s));
}

std::string_view HelpTables::StyleFace(int32_t style) const {
    // A style out of range reads as zeroed, so it takes face 0.
    const int32_t face = Style(style).face;
    if (!Has(kHelpFaceNames, face)) return {};
    std::string_view name = PoolString(ReadLe32(Entry(kHelpFaceNames, face)));
    return name.substr(0, kHelpFaceNameChars);
}

}  // namespace common
