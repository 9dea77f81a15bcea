#include "ext/symstore/node_key_images.h"

#include <cstring>
#include <new>

#include "ext/symstore/le_bytes.h"

namespace symstore {

bool NodeKeyImages::Holds(const uint8_t* slot, int32_t key_record) {
    return key_record > 0 && GetI32(slot) == key_record;
}

void NodeKeyImages::Store(uint8_t* slot, int32_t key_record, int32_t length) {
    if (length <= 0 || length > kValueRoom) {
        PutI32(slot, 0);
        return;
    }
    PutI32(slot, key_record);
    PutU16(slot + 4, static_cast<uint16_t>(length));
}

uint8_t* NodeKeyImages::Existing(int32_t node, int32_t* capacity) {
    auto found = by_node_.find(node);
    if (found == by_node_.end()) return nullptr;
    *capacity = found->second->capacity;
    return found->second->slots.get();
}

uint8_t* NodeKeyImages::Use(int32_t node, int32_t capacity) {
    auto found = by_node_.find(node);
    if (found != by_node_.end()) {
        Recent::iterator at = found->second;
        if (at->capacity >= capacity) {
            recent_.splice(recent_.begin(), recent_, at);
            return at->slots.get();
        }
        Reset(node);  // the tree's capacity changed: start afresh
    }
    const size_t bytes = static_cast<size_t>(capacity) * kSlotBytes;
    while (!recent_.empty() && bytes_ + bytes > max_bytes_) Reset(recent_.back().node);
    std::unique_ptr<uint8_t[]> slots(new (std::nothrow) uint8_t[bytes]());
    if (!slots) return nullptr;
    try {
        recent_.push_front(NodeSlots{node, capacity, std::move(slots)});
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    try {
        by_node_[node] = recent_.begin();
    } catch (const std::bad_alloc&) {
        recent_.pop_front();
        return nullptr;
    }
    bytes_ += bytes;
    return recent_.front().slots.get();
}

void NodeKeyImages::Inserted(int32_t node, int32_t at, int32_t count) {
    int32_t capacity = 0;
    uint8_t* slots = Existing(node, &capacity);
    if (!slots) return;
    if (at < 1 || count >= capacity || at > count) {
        Reset(node);
        return;
    }
    std::memmove(Slot(slots, at + 1), Slot(slots, at),
                 static_cast<size_t>(count - at) * kSlotBytes);
    PutI32(Slot(slots, at), 0);
}

void NodeKeyImages::Changed(int32_t node, int32_t entry) {
    int32_t capacity = 0;
    uint8_t* slots = Existing(node, &capacity);
    if (!slots) return;
    if (entry < 0 || entry >= capacity) {
        Reset(node);
        return;
    }
    PutI32(Slot(slots, entry), 0);
}

void NodeKeyImages::Reset(int32_t node) {
    auto found = by_node_.find(node);
    if (found == by_node_.end()) return;
    bytes_ -= static_cast<size_t>(found->second->capacity) * kSlotBytes;
    recent_.erase(found->second);
    by_node_.erase(found);
}

void NodeKeyImages::Clear() {
    by_node_.clear();
    recent_.clear();
    bytes_ = 0;
}

const uint8_t* NodeKeyImages::Find(int32_t node) const {
    auto found = by_node_.find(node);
    return found == by_node_.end() ? nullptr : found->second->slots.get();
}

}  // namespace symstore
