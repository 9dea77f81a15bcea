// IndexDefinition: one index of a table, over its 96-byte stored definition: name, kind,
// flags, size, up to eight key fields with their case modes, and for a stored B-tree the
// positions of its root and of its first and last leaves.
//
//   offset  width    field
//   0       2        number of keys (0-8)
//   2       1        kind (IndexKind)
//   3       1        flags (index_flags)
//   4       8 x 2    key words: bits 0-11 field number, 0x1000 case mode +1, 0x2000 mode -1
//   20      2        size: buckets of a hash kind, node capacity of a B-tree
//   22      6        reserved, 0
//   28      4        B-tree root node position (-1 none)
//   32      4        B-tree first leaf position
//   36      4        B-tree last leaf position
//   40      32       index name, at most 32 characters, padded with 0 bytes
//   72      1        0: ends the name
//   73      23       reserved, 0
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "ext/symstore/database/record_buffer.h"
#include "ext/symstore/database/record_layout.h"

namespace symstore {

class IndexAccess;
class TableObject;
struct Database;

enum class IndexKind : uint8_t {
    kBTree = 0,
    kSortedArray = 1,
    kHashTable = 2,
    kDiskHashTable = 3,
    kPersistentHash = 4,
    kTrie = 5,
    kSuffixTree = 6,
    kHeap = 7,
    kBTreeHash = 8,
};

namespace index_flags {
inline constexpr uint8_t kDuplicates = 0x01;  // without it an existing key is refused (-3900)
inline constexpr uint8_t kMarkFlag2 = 0x02;   // key fields get field flag 0x02
inline constexpr uint8_t kMarkFlag4 = 0x04;   // key fields get field flag 0x04
inline constexpr uint8_t kClustering = 0x08;  // inserts place records near their neighbours
}  // namespace index_flags

namespace index_image {
inline constexpr int32_t kKeyCount = 0;
inline constexpr int32_t kKind = 2;
inline constexpr int32_t kFlags = 3;
inline constexpr int32_t kKeys = 4;
inline constexpr int32_t kMaxKeys = 8;
inline constexpr int32_t kSizeField = 20;
inline constexpr int32_t kRoot = 28;
inline constexpr int32_t kFirstLeaf = 32;
inline constexpr int32_t kLastLeaf = 36;
inline constexpr int32_t kName = 40;
inline constexpr int32_t kNameLength = 32;
inline constexpr int32_t kSize = 96;
inline constexpr uint16_t kFieldBits = 0x0FFF;
inline constexpr uint16_t kExactBit = 0x1000;
inline constexpr uint16_t kTieBreakBit = 0x2000;
}  // namespace index_image

class IndexDefinition {
public:
    // An own, cleared image with the name (cut to 32), kind, flags and size; no keys.
    IndexDefinition(std::string_view name, IndexKind kind, uint8_t flags, int32_t size);
    // A view over a stored 96-byte image (an own cleared image when null).
    explicit IndexDefinition(uint8_t* image = nullptr);
    ~IndexDefinition();
    IndexDefinition(const IndexDefinition&) = delete;
    IndexDefinition& operator=(const IndexDefinition&) = delete;

    // The table's fields, for the prefix-decides flag; may be null.
    void SetLayout(const RecordLayout* layout);
    const uint8_t* Image() const { return image_; }

    int32_t KeyCount() const;
    int32_t KeyFieldAt(int32_t k) const;
    int KeyModeAt(int32_t k) const;
    // The key fields, without allocating while the stored key words are unchanged: the list is
    // re-derived whenever the count or a key word in the image differs from the copy it was
    // derived from, so a change made through any view of the image is always seen. The
    // reference stays valid until the next call after such a change.
    const std::vector<KeyField>& Keys() const;
    // -3907 past eight keys.
    int AddIndexKey(int32_t field, int mode);
    // -3922 for a key number that is not in the index.
    int SetIndexKey(int32_t k, int32_t field, int mode);

    int32_t KindCode() const { return image_[index_image::kKind]; }
    void SetKind(IndexKind kind) { image_[index_image::kKind] = static_cast<uint8_t>(kind); }
    uint8_t Flags() const { return image_[index_image::kFlags]; }
    int32_t SizeValue() const;
    void SetSizeValue(int32_t size);
    int32_t Root() const;
    void SetRoot(int32_t position);
    int32_t FirstLeaf() const;
    void SetFirstLeaf(int32_t position);
    int32_t LastLeaf() const;
    void SetLastLeaf(int32_t position);
    std::string_view Name() const;
    void SetName(std::string_view name);

    // True when the B-tree may take equal prefixes for equal keys (one key whose prefix holds
    // the whole value).
    bool PrefixDecides() const { return prefix_decides_; }

    // The open access object, opened when needed: a hash index is built from the table's
    // records (its size raised to the record count). Null when the index cannot be opened (a
    // kind that is not built, or a B-tree, which this engine does not open yet).
    IndexAccess* GetIndexAccess(Database db, TableObject& table);
    // The access object when one is made (null otherwise); makes none.
    IndexAccess* LoadedIndexAccess() const { return access_.get(); }
    void DropIndexAccess();

private:
    void SetKeyWord(int32_t k, int32_t field, int mode);
    void DerivePrefixDecides();

    uint8_t own_[index_image::kSize] = {};
    uint8_t* image_;
    const RecordLayout* layout_ = nullptr;
    bool prefix_decides_ = false;
    // The key count and key words (image bytes 0-1 and 4-19) Keys() was last derived from.
    mutable std::array<uint8_t, 2 + 2 * index_image::kMaxKeys> keys_source_ = {};
    mutable bool keys_derived_ = false;
    mutable std::vector<KeyField> keys_;
    std::unique_ptr<IndexAccess> access_;
    int32_t access_root_ = -1;
};

}  // namespace symstore
