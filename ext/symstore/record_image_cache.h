// Copies of stored records that B-tree searches compare keys with. A separator holds only a
// 32-bit prefix of its key, so keys that tie on the prefix (names sharing their first letters)
// are told apart by the record the separator names; without these copies every such
// comparison fetches that record's block, which with a small block cache is a read from the
// file. Searches in one node probe the same few entries first, so a modest number of copies
// saves most of those reads; a record read (ReadRecordAt) comes from its copy when one is kept.
//
// Direct-mapped by position: a copy lives in the one entry its position hashes to, until
// another position takes the entry. Only records of at most kImageBytes are copied.
//
// Invariant: a copy held for a position is byte for byte the stored record there, its links
// included, so that a record may be read from its copy. So whatever changes or removes a stored
// record forgets its copy (Forget), and whatever frees storage of unknown content forgets every
// copy (Clear, which only moves the generation on). The copies hold no state of the file; closing the cache drops them.
#pragma once

#include <cstdint>
#include <memory>

namespace symstore {

class RecordImageCache {
public:
    static constexpr int32_t kEntryBits = 16;
    static constexpr int32_t kEntries = 1 << kEntryBits;
    static constexpr int32_t kImageBytes = 116;

    // The copy of the record at `position` (its length in *length when given), or null.
    const uint8_t* Find(int32_t position, int32_t* length = nullptr) const;
    // Keeps a copy of the `length` bytes of the record at `position` (nothing when longer than
    // kImageBytes, or when the entries cannot be allocated).
    void Put(int32_t position, const uint8_t* image, int32_t length);
    void Forget(int32_t position);
    void Clear();
    // Frees the entries (a closed database).
    void Release();

private:
    struct Entry {
        int32_t position;
        uint32_t generation;
        int32_t length;
        uint8_t image[kImageBytes];
    };
    static uint32_t SlotOf(int32_t position) {
        return (static_cast<uint32_t>(position) * 2654435761u) >> (32 - kEntryBits);
    }

    std::unique_ptr<Entry[]> entries_;  // allocated on the first Put
    uint32_t generation_ = 1;           // entries of other generations are empty
};

}  // namespace symstore
