// In-memory images of the keys a B-tree's nodes name. A node entry holds only a 32-bit prefix
// of its key and the position of a record that carries the whole key (btree_node.h), so a
// search key that ties on the prefix (names sharing their first letters) is compared with that
// record: a hash probe for its copy, or a block read, for every such comparison. The images
// keep each entry's key values beside the node, so such a comparison reads no record.
//
// A node's images are one array of fixed slots indexed by entry number (slot 0 unused: entry
// 0 holds no key). An entry's image is made the first time the entry is compared in full, from
// the record; a key whose values do not fit a slot gets none and is compared with its record as
// before. Slot layout:
//
//   offset  width  field
//   0       4      key record position the image was made from (0: no image)
//   4       2      length k of the key values
//   6       2      unused
//   8       k      the key values (RecordBuffer::WriteKeyImage)
//
// Invariant: an image held for entry i of a node is the key of entry i as the node holds it
// now. The tree reports every change of a node's keys: an entry inserted moves the later images
// up (Inserted), a key replaced forgets its image (Changed), entries rewritten as a whole
// (splits, merges, removals, freed nodes) forget the node's images (Reset). Entries whose key
// records stay where they are keep their images. The record a key names always carries that key
// (the tree moves a key to another record before its record goes), so an image stays right for
// as long as its entry does. Only the index that owns the tree changes it (as for its cursor's
// place in a set); the images live and die with that index.
//
// Memory: at most kMaxBytes for one index (6 MB: the inner nodes and some 200 leaves of
// 8192-byte blocks). Past it the images of the node used longest ago go
// (least recently used), so the nodes every search passes (the root and inner nodes) keep theirs.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>

namespace symstore {

class NodeKeyImages {
public:
    static constexpr int32_t kSlotBytes = 40;
    static constexpr int32_t kValuesOffset = 8;
    static constexpr int32_t kValueRoom = kSlotBytes - kValuesOffset;
    static constexpr size_t kMaxBytes = 6u << 20;

    explicit NodeKeyImages(size_t max_bytes = kMaxBytes) : max_bytes_(max_bytes) {}

    // The slots of `node` (at least `capacity` of them), made empty when the node has none, or
    // null when no memory can be had. Valid until the next call of any other member than Slot,
    // Holds, Values and Store.
    uint8_t* Use(int32_t node, int32_t capacity);
    static uint8_t* Slot(uint8_t* slots, int32_t entry) { return slots + entry * kSlotBytes; }
    // Whether the slot holds an image made from `key_record`.
    static bool Holds(const uint8_t* slot, int32_t key_record);
    static const uint8_t* Values(const uint8_t* slot) { return slot + kValuesOffset; }
    static uint8_t* Values(uint8_t* slot) { return slot + kValuesOffset; }
    // Marks the slot as holding the `length` bytes of key values written at Values(slot) for
    // `key_record` (length 0 or more than kValueRoom: no image).
    static void Store(uint8_t* slot, int32_t key_record, int32_t length);

    // Entry `at` of `node` was inserted, the node holding `count` pointers before it: the images
    // of entries at..count-1 move up one, entry `at` has none.
    void Inserted(int32_t node, int32_t at, int32_t count);
    // The key of entry `entry` of `node` was replaced.
    void Changed(int32_t node, int32_t entry);
    // Every key of `node` may have changed (or the node left the tree).
    void Reset(int32_t node);
    void Clear();

    // The slots of `node` when it has images (for checks), else null.
    const uint8_t* Find(int32_t node) const;
    int32_t NodeCount() const { return static_cast<int32_t>(by_node_.size()); }
    size_t Bytes() const { return bytes_; }

private:
    struct NodeSlots {
        int32_t node;
        int32_t capacity;
        std::unique_ptr<uint8_t[]> slots;
    };
    using Recent = std::list<NodeSlots>;  // most recently used first

    // The node's slots when it has images, without marking them used.
    uint8_t* Existing(int32_t node, int32_t* capacity);

    Recent recent_;
    std::unordered_map<int32_t, Recent::iterator> by_node_;
    size_t max_bytes_;
    size_t bytes_ = 0;
};

}  // namespace symstore
