/*
 * Keeps block copies in one large allocation cut into equal slots, with two tables that mirror
 * each other: block number to slot and slot to block number. Slot is the entry that allocates the
 * store and assigns slots; Find, Take and Forget only look a block up and treat a different block
 * size as a miss. Every change must update both tables and count_ together, because NextSlot
 * relies on them to tell unused slots from used ones.
 */
#include "ext/symstore/block_copies.h"

#include <cstring>
#include <new>

namespace symstore {

bool BlockCopies::Allocate(int32_t block_size) {
    // A different block size throws away all copies, since slot addresses depend on it. With
    // 4096-byte blocks there are 12582912 / 4096 = 3072 slots.
    if (store_ && block_size_ == block_size) return true;
    Release();
    const auto slots = static_cast<int32_t>(kBytes / block_size);
    if (slots < 1) return false;
    // Not value-initialised: the pages are touched only as copies fill them.
    store_.reset(new (std::nothrow) uint8_t[static_cast<size_t>(slots) * size_t(block_size)]);
    if (!store_) return false;
    block_size_ = block_size;
    slots_ = slots;
    block_of_slot_.assign(static_cast<size_t>(slots), kNone);
    return true;
}

int32_t BlockCopies::NextSlot() {
    if (!free_slots_.empty()) {
        const int32_t slot = free_slots_.back();
        free_slots_.pop_back();
        return slot;
    }
    if (count_ < slots_) return count_;  // no slot given back: slots [0, count_) are all used
    // Every slot is in use here, so block_of_slot_ holds a real block number and needs no kNone
    // check. Slot adds back the count taken off below.
    const int32_t slot = hand_;
    hand_ = (hand_ + 1) % slots_;
    slot_of_block_[static_cast<size_t>(block_of_slot_[static_cast<size_t>(slot)])] = kNone;
    block_of_slot_[static_cast<size_t>(slot)] = kNone;
    --count_;
    return slot;
}

void BlockCopies::FreeSlot(int32_t slot) {
    const int32_t block = block_of_slot_[static_cast<size_t>(slot)];
    slot_of_block_[static_cast<size_t>(block)] = kNone;
    block_of_slot_[static_cast<size_t>(slot)] = kNone;
    free_slots_.push_back(slot);
    --count_;
}

const uint8_t* BlockCopies::Find(int32_t position, int32_t block_size) const {
    // Testing count_ first also keeps the division sound: while copies exist, block_size_ is
    // positive.
    if (count_ == 0 || block_size != block_size_ || position <= 0) return nullptr;
    const auto block = static_cast<size_t>(position / block_size);
    if (block >= slot_of_block_.size()) return nullptr;
    const int32_t slot = slot_of_block_[block];
    return slot == kNone ? nullptr : store_.get() + static_cast<size_t>(slot) * size_t(block_size);
}

uint8_t* BlockCopies::Slot(int32_t position, int32_t block_size) {
    if (position <= 0 || block_size <= 0 || !Allocate(block_size)) return nullptr;
    const auto block = static_cast<size_t>(position / block_size);
    // Grows by half beyond the need, so rising positions do not resize it each time: block 100
    // gives 151 entries.
    if (block >= slot_of_block_.size()) slot_of_block_.resize(block + block / 2 + 1, kNone);
    int32_t slot = slot_of_block_[block];
    if (slot == kNone) {
        slot = NextSlot();
        // The block counts as kept from here on, before its bytes are filled in, so a failed fill
        // must be followed by Forget.
        slot_of_block_[block] = slot;
        block_of_slot_[static_cast<size_t>(slot)] = static_cast<int32_t>(block);
        ++count_;
    }
    return store_.get() + static_cast<size_t>(slot) * size_t(block_size);
}

bool BlockCopies::Take(int32_t position, uint8_t* into, int32_t block_size) {
    if (count_ == 0 || block_size != block_size_ || position <= 0) return false;
    const auto block = static_cast<size_t>(position / block_size);
    if (block >= slot_of_block_.size()) return false;
    const int32_t slot = slot_of_block_[block];
    if (slot == kNone) return false;
    std::memcpy(into, store_.get() + static_cast<size_t>(slot) * size_t(block_size),
                static_cast<size_t>(block_size));
    FreeSlot(slot);
    return true;
}

void BlockCopies::Forget(int32_t position, int32_t block_size) {
    if (count_ == 0 || block_size != block_size_ || position <= 0) return;
    const auto block = static_cast<size_t>(position / block_size);
    if (block >= slot_of_block_.size()) return;
    const int32_t slot = slot_of_block_[block];
    if (slot != kNone) FreeSlot(slot);
}

void BlockCopies::Clear() {
    slot_of_block_.clear();
    // The count, free list and hand are reset together: a free slot left over would be handed out
    // a second time once count_ reached it.
    block_of_slot_.assign(static_cast<size_t>(slots_), kNone);
    free_slots_.clear();
    count_ = 0;
    hand_ = 0;
}

void BlockCopies::Release() {
    // Clear runs first because it sizes block_of_slot_ by slots_, which is zeroed below.
    Clear();
    store_.reset();
    block_of_slot_.clear();
    block_of_slot_.shrink_to_fit();
    slot_of_block_.shrink_to_fit();
    free_slots_.shrink_to_fit();
    block_size_ = 0;
    slots_ = 0;
}

}  // namespace symstore
