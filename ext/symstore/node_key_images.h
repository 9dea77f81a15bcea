// In-memory images of the keys a B-tree's nodes name. A node entry holds only a 32-bit prefix
// of its key and the position of a record that carries the whole key (btree_node.h), so a
// search key that ties on the prefix (names sharing their first letters) is compared with that
// record: a hash probe for its copy, or a block read, for every such comparison. The images
// keep the key values of a node's entries beside the node, so such a comparison reads no record.
//
// An entry's image is made the first time the entry is compared in full, from the record. A
// binary search probes few entries of a node, and mostly the same ones (the middle, the
// quarters, ...), so a node keeps images only of the entries compared: a short list sorted by
// entry number, each image the entry's number, the key record it was made from and the key
// values (RecordBuffer::WriteKeyImage). A key whose values do not fit kValueRoom gets none and
// is compared with its record as before.
//
// Invariant: an image held for entry i of a node is the key of entry i as the node holds it
// now. The tree reports every change of a node's keys: an entry inserted moves the images of
// the entries after it up one (Inserted), a key replaced forgets its image (Changed), entries
// rewritten as a whole (splits, merges, removals, freed nodes) forget the node's images
// (Reset). The record a key names always carries that key (the tree moves a key to another
// record before its record goes), so an image stays right for as long as its entry does. Only
// the index that owns the tree changes it (as for its cursor's place in a set); the images live
// and die with that index.
//
// Memory: at most kMaxBytes for one index (2 MB: beside the record copies, the insert of a
// large tag file stays within its allowance, and about four of five full comparisons of its
// name index find an image; 6 MB would make it nine of ten). Past it the images of the node
// used longest ago go (least recently used), so the nodes every search passes (the root and
// inner nodes) keep theirs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

namespace symstore {

class NodeKeyImages {
  public:
    static constexpr int32_t kValueRoom = 34;
    static constexpr size_t kMaxBytes = 2u << 20;

    struct Image {
        int32_t entry;
        int32_t key_record;
        uint16_t length;  // of the key values
        uint8_t values[kValueRoom];
    };
    // The images of one node, sorted by entry number.
    struct NodeImages {
        int32_t node;
        std::vector<Image> images;
    };

    explicit NodeKeyImages(size_t max_bytes = kMaxBytes) : max_bytes_(max_bytes) {}

    // The images of `node` (made empty when it has none; the node becomes the most recently
    // used), or null when no memory can be had. Valid until the next Use, Reset or Clear.
    NodeImages* Use(int32_t node);
    // The key values of entry `entry` when its image was made from `key_record`, else null.
    static const Image* Find(const NodeImages& node, int32_t entry, int32_t key_record);
    // Keeps the `length` bytes of key values at `values` as the image of entry `entry`, made
    // from `key_record` (nothing when length is 0 or more than kValueRoom, or memory is short).
    void Add(NodeImages& node, int32_t entry, int32_t key_record, const uint8_t* values,
             int32_t length);

    // Entry `at` of `node` was inserted: the images of entries at and after it move up one.
    void Inserted(int32_t node, int32_t at);
    // The key of entry `entry` of `node` was replaced.
    void Changed(int32_t node, int32_t entry);
    // Every key of `node` may have changed (or the node left the tree).
    void Reset(int32_t node);
    void Clear();

    // The images of `node` when it has any (for checks), else null.
    const NodeImages* Held(int32_t node) const;
    int32_t NodeCount() const { return static_cast<int32_t>(by_node_.size()); }
    size_t Bytes() const { return bytes_; }

  private:
    using Recent = std::list<NodeImages>;  // most recently used first

    static size_t BytesOf(const NodeImages& node) {
        return sizeof(NodeImages) + node.images.capacity() * sizeof(Image);
    }
    // Drops nodes used longest ago, never `keep`, until `more` bytes fit the allowance; false
    // when they cannot.
    bool MakeRoom(size_t more, const NodeImages* keep);

    Recent recent_;
    std::unordered_map<int32_t, Recent::iterator> by_node_;
    size_t max_bytes_;
    size_t bytes_ = 0;
};

}  // namespace symstore
