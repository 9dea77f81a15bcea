/*
 * Keeps key images per node under a byte allowance, dropping the node used longest ago when more
 * room is needed. The list owns the images and gives the order of use, while the map leads from a
 * node number to its list element, so the two must change together. bytes_ charges a node by the
 * capacity of its images, not their count, so it moves only when a node is added, grows or is
 * dropped. Use hands out the node's list that Find and Add then work on.
 */
#include "ext/symstore/node_key_images.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace symstore {

namespace {

std::vector<NodeKeyImages::Image>::const_iterator FirstAtOrAfter(
    const std::vector<NodeKeyImages::Image>& images, int32_t entry) {
    return std::lower_bound(
        images.begin(), images.end(), entry,
        [](const NodeKeyImages::Image& image, int32_t e) { return image.entry < e; });
}

}  // namespace

bool NodeKeyImages::MakeRoom(size_t more, const NodeImages* keep) {
    // Nodes dropped on the way stay dropped even when the call then stops at keep and fails.
    while (bytes_ + more > max_bytes_) {
        if (recent_.empty() || &recent_.back() == keep) return false;
        Reset(recent_.back().node);
    }
    return true;
}

NodeKeyImages::NodeImages* NodeKeyImages::Use(int32_t node) {
    auto found = by_node_.find(node);
    if (found != by_node_.end()) {
        // Splicing relinks the element without moving it, so the iterator in the map stays valid.
        recent_.splice(recent_.begin(), recent_, found->second);
        return &recent_.front();
    }
    if (!MakeRoom(sizeof(NodeImages), nullptr)) return nullptr;
    try {
        recent_.push_front(NodeImages{node, {}});
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    try {
        by_node_[node] = recent_.begin();
    } catch (const std::bad_alloc&) {
        // Without its map entry the element could never be found again, so it is taken back out.
        recent_.pop_front();
        return nullptr;
    }
    bytes_ += BytesOf(recent_.front());
    return &recent_.front();
}

const NodeKeyImages::Image* NodeKeyImages::Find(const NodeImages& node, int32_t entry,
                                                int32_t key_record) {
    auto at = FirstAtOrAfter(node.images, entry);
    if (at == node.images.end() || at->entry != entry || at->key_record != key_record)
        return nullptr;
    return &*at;
}

void NodeKeyImages::Add(NodeImages& node, int32_t entry, int32_t key_record, const uint8_t* values,
                        int32_t length) {
    if (length <= 0 || length > kValueRoom || key_record <= 0) return;
    // Kept as an offset because the reserve below may move the images and invalidate iterators.
    auto offset = FirstAtOrAfter(node.images, entry) - node.images.begin();
    const bool replaces = offset < static_cast<ptrdiff_t>(node.images.size()) &&
                          node.images[static_cast<size_t>(offset)].entry == entry;
    if (!replaces && node.images.size() == node.images.capacity()) {
        // The list doubles: the larger list must fit the allowance first.
        const size_t before = BytesOf(node);
        // The capacities asked for run 4, 8, 16; only the added part needs room, so going from 4
        // to 8 asks for four images.
        const size_t grown = std::max<size_t>(4, node.images.capacity() * 2);
        if (!MakeRoom((grown - node.images.capacity()) * sizeof(Image), &node)) return;
        try {
            node.images.reserve(grown);
        } catch (const std::bad_alloc&) {
            return;
        }
        bytes_ += BytesOf(node) - before;
    }
    auto at = node.images.begin() + offset;
    if (!replaces) at = node.images.insert(at, Image{});  // capacity is there: no allocation
    at->entry = entry;
    at->key_record = key_record;
    at->length = static_cast<uint16_t>(length);
    std::memcpy(at->values, values, static_cast<size_t>(length));
}

void NodeKeyImages::Inserted(int32_t node, int32_t at) {
    auto found = by_node_.find(node);
    if (found == by_node_.end()) return;
    std::vector<Image>& images = found->second->images;
    // Images of entries 2, 5 and 9 become 2, 6 and 10 after an insert at 5, so the list stays
    // sorted.
    for (auto it = images.begin() + (FirstAtOrAfter(images, at) - images.begin());
         it != images.end(); ++it)
        ++it->entry;
}

void NodeKeyImages::Changed(int32_t node, int32_t entry) {
    auto found = by_node_.find(node);
    if (found == by_node_.end()) return;
    std::vector<Image>& images = found->second->images;
    auto it = images.begin() + (FirstAtOrAfter(images, entry) - images.begin());
    // Erasing leaves the capacity alone, so bytes_ needs no change.
    if (it != images.end() && it->entry == entry) images.erase(it);
}

void NodeKeyImages::Reset(int32_t node) {
    auto found = by_node_.find(node);
    if (found == by_node_.end()) return;
    // The charge comes off first, since it is computed from the element about to be erased.
    bytes_ -= BytesOf(*found->second);
    recent_.erase(found->second);
    by_node_.erase(found);
}

void NodeKeyImages::Clear() {
    by_node_.clear();
    recent_.clear();
    bytes_ = 0;
}

const NodeKeyImages::NodeImages* NodeKeyImages::Held(int32_t node) const {
    auto found = by_node_.find(node);
    return found == by_node_.end() ? nullptr : &*found->second;
}

}  // namespace symstore
