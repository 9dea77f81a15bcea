/*
 * Turns copied controls into one flat block of bytes and back, and resolves the links between the
 * records. Writing first gives each text its offset, then emits header, records and texts in that
 * same order, so the offsets hold only while both passes visit the texts alike. Reading checks
 * counts, sizes and text positions against the data before using them, but leaves the sibling and
 * child links unchecked. PastedGroupChildren checks those when a caller walks from a parent to its
 * children.
 */
#include "desktop/controls/forms/copied_controls.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "desktop/objects/property_block.h"
#include "engine/macro/modules/form_template.h"

namespace desktop {

namespace {

constexpr int64_t kHeaderBytes = 16;
constexpr int64_t kMostCount = 0x7FFFFFFF;

// The loops below use one index for both kTextProperties and a record's texts, so the two must
// have the same length.
static_assert(std::size(kTextProperties) == size_t(kCopiedTextCount));
static_assert(kCopiedRecordBytes == kPropertyBlockBytes);

void PutU32(std::string* out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out->push_back(char((value >> shift) & 0xFF));
}
void PutU16(std::string* out, uint16_t value) {
    out->push_back(char(value & 0xFF));
    out->push_back(char(value >> 8));
}
uint32_t GetU32(std::string_view data, size_t at) {
    uint32_t value = 0;
    // Starts at the highest byte and shifts down to the lowest. The cast to uint8_t keeps bytes
    // from 0x80 up from being sign-extended. The caller must know that four bytes are there.
    for (int i = 3; i >= 0; --i) value = value << 8 | uint8_t(data[at + size_t(i)]);
    return value;
}
uint16_t GetU16(std::string_view data, size_t at) {
    return uint16_t(uint8_t(data[at]) | uint8_t(data[at + 1]) << 8);
}
int32_t GetI32(std::string_view data, size_t at) {
    return int32_t(GetU32(data, at));
}

// A text's room in the string area: its length word and its bytes, padded to 4.
int64_t TextRoom(const std::string& text) {
    // Rounds the bytes up to a multiple of 4 after the length word: 5 bytes take 4 + 8 = 12, none
    // take 4.
    return 4 + (int64_t(text.size()) + 3) / 4 * 4;
}

// The record's words as a property block, so that the property table places the text fields.
std::array<uint32_t, kPropertyBlockWords> AsBlock(const CopiedControl& record) {
    std::array<uint32_t, kPropertyBlockWords> block = {};
    std::copy(record.words.begin(), record.words.end(), block.begin() + kPropertyBlockHeaderWords);
    return block;
}

// The words come from `block`, not from record.words, because only the block holds the text
// offsets. The two 16-bit fields and the child index take 8 bytes and the 28 words 112, which
// makes 120.
void PutRecord(std::string* out, const CopiedControl& record,
               const std::array<uint32_t, kPropertyBlockWords>& block) {
    PutU16(out, uint16_t(record.object_type));
    PutU16(out, record.next_sibling);
    PutU32(out, uint32_t(record.first_child));
    for (int32_t w = kPropertyBlockHeaderWords; w < kPropertyBlockWords; ++w) PutU32(out, block[w]);
}

void PutText(std::string* out, const std::string& text) {
    PutU32(out, uint32_t(text.size()));
    out->append(text);
    out->append(size_t(TextRoom(text) - 4) - text.size(), '\0');
}

// The text at `offset` of the string area; false when it does not lie inside it.
bool ReadText(std::string_view area, uint32_t offset, std::string* text) {
    // The sums are made in 64 bits, so an offset or length near the 32-bit limit cannot wrap round
    // and pass the test.
    if (uint64_t(offset) + 4 > area.size()) return false;
    const uint32_t length = GetU32(area, offset);
    if (uint64_t(offset) + 4 + length > area.size()) return false;
    text->assign(area.substr(size_t(offset) + 4, length));
    return true;
}

}  // namespace

// Leaves `out` untouched when it returns false, since every check comes before the clear.
bool WriteCopiedControls(const CopiedControls& copied, std::string* out) {
    const int64_t t = int64_t(copied.tops.size());
    const int64_t r = int64_t(copied.records.size());
    if (t > kMostCount || r > kMostCount) return false;
    // Every text's offset is known before the records are written.
    std::vector<std::array<uint32_t, kPropertyBlockWords>> blocks;
    blocks.reserve(copied.records.size());
    int64_t offset = 0;
    for (const CopiedControl& record : copied.records) {
        auto block = AsBlock(record);
        for (int32_t i = 0; i < kCopiedTextCount; ++i) {
            // Only the start of a text must fit the 16-bit field; the last text may run past that
            // limit. With a first text of 2 bytes, the second starts at 8.
            if (offset > kLargestStringOffset) return false;
            SetPropertyField(block.data(), kTextProperties[i], uint32_t(offset));
            offset += TextRoom(record.texts[size_t(i)]);
        }
        blocks.push_back(block);
    }
    // For 2 top-level controls and 3 records, the records start at 16 + 8 = 24 and the texts at 24
    // + 360 = 384.
    const int64_t records_at = kHeaderBytes + 4 * t;
    if (records_at + kCopiedRecordBytes * r + offset > kMostCount) return false;
    out->clear();
    out->reserve(size_t(records_at + kCopiedRecordBytes * r + offset));
    PutU32(out, uint32_t(t));
    PutU32(out, uint32_t(records_at));
    PutU32(out, uint32_t(r));
    for (int32_t top : copied.tops) PutU32(out, uint32_t(top));
    PutU32(out, 0);
    for (size_t i = 0; i < copied.records.size(); ++i) PutRecord(out, copied.records[i], blocks[i]);
    for (const CopiedControl& record : copied.records) {
        for (const std::string& text : record.texts) PutText(out, text);
    }
    return true;
}

// Clears `out` first; after a false return it may hold part of the data and must not be used.
bool ReadCopiedControls(std::string_view data, CopiedControls* out) {
    *out = CopiedControls();
    if (data.size() < size_t(kHeaderBytes)) return false;
    const int64_t t = GetI32(data, 0);
    const int64_t records_at = GetI32(data, 4);
    const int64_t r = GetI32(data, 8);
    if (t < 0 || r < 0 || records_at != kHeaderBytes + 4 * t) return false;
    const int64_t area_at = records_at + kCopiedRecordBytes * r;
    // This bounds both counts by the size of the data, so the loops below stay inside it and the
    // resize cannot ask for more records than the data holds.
    if (area_at > int64_t(data.size())) return false;
    for (int64_t i = 0; i < t; ++i) {
        const int32_t top = GetI32(data, size_t(12 + 4 * i));
        if (top < 0 || top >= r) return false;
        out->tops.push_back(top);
    }
    const std::string_view area = data.substr(size_t(area_at));
    out->records.resize(size_t(r));
    for (int64_t i = 0; i < r; ++i) {
        const size_t at = size_t(records_at + kCopiedRecordBytes * i);
        CopiedControl& record = out->records[size_t(i)];
        record.object_type = int16_t(GetU16(data, at));
        record.next_sibling = GetU16(data, at + 2);
        record.first_child = GetI32(data, at + 4);
        for (int32_t w = 0; w < kCopiedBlockWords; ++w) {
            record.words[size_t(w)] = GetU32(data, at + 8 + 4 * size_t(w));
        }
        const auto block = AsBlock(record);
        for (int32_t k = 0; k < kCopiedTextCount; ++k) {
            const uint32_t offset = GetPropertyField(block.data(), kTextProperties[k]);
            if (!ReadText(area, offset, &record.texts[size_t(k)])) return false;
        }
    }
    return true;
}

// `index` must name an existing record. The links count from `group`: with group 5, a first child
// of 1 is record 6; if its next sibling is 3 and that of record 8 is 1, the children are 6 and 8.
// A sole child must name itself as its next sibling. After a false return `children` may be partly
// filled.
bool PastedGroupChildren(const CopiedControls& copied, int32_t group, int32_t index,
                         std::vector<int32_t>* children) {
    children->clear();
    const int64_t count = int64_t(copied.records.size());
    const int32_t relative_first = copied.records[size_t(index)].first_child;
    if (relative_first == 0) return true;
    // A child must lie after its parent, so going down from parent to child always raises the
    // index and must come to an end.
    auto inside = [&](int64_t child) { return child > index && child < count; };
    const int64_t first = int64_t(group) + relative_first;
    if (relative_first < 0 || !inside(first)) return false;
    std::set<int64_t> seen;
    int64_t child = first;
    do {
        if (!seen.insert(child).second) return false;  // a ring that does not close at its start
        children->push_back(int32_t(child));
        child = int64_t(group) + copied.records[size_t(child)].next_sibling;
        if (!inside(child)) return false;
    } while (child != first);
    return true;
}

}  // namespace desktop
