/*
 * Keeps file blocks in a bounded set of memory slots and writes a changed one out before its slot
 * goes to another block. slot_of_block_ and block_of_slot_ mirror each other, and count_ and
 * dirty_count_ sum them up, so a change to one has to reach the others in the same step. Slot and
 * Keep run through Allocate, which sizes the tables, then Claim, which finds or takes a slot;
 * HandOver and Forget end in FreeSlot, which leaves the buffer in place for the next block.
 */
#include "ext/symstore/blocks/block_copies.h"

#include <algorithm>
#include <new>

#include "common/error_codes.h"
#include "ext/symstore/blocks/block_buffer.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {

void BlockCopies::SetLimitBytes(int64_t bytes) {
    // Allocate returns early while slots exist, so the old store has to go for the new limit to
    // count.
    Release();
    limit_bytes_ = bytes;
}

bool BlockCopies::Allocate(int32_t block_size) {
    // Another block size falls through and drops every copy, dirty ones unwritten.
    if (slots_ > 0 && block_size_ == block_size) return true;
    Release();
    // The default 12 MiB with blocks of 4096 bytes gives 3072 slots; a limit below one block gives
    // none, and the store stays empty.
    const auto slots = static_cast<int32_t>(limit_bytes_ / block_size);
    if (slots < 1) return false;
    // The buffers come as slots are first used.
    block_size_ = block_size;
    slots_ = slots;
    buffer_of_slot_.assign(static_cast<size_t>(slots), nullptr);
    block_of_slot_.assign(static_cast<size_t>(slots), kNone);
    dirty_of_slot_.assign(static_cast<size_t>(slots), 0);
    return true;
}

void BlockCopies::SetDirty(int32_t slot, bool dirty) {
    uint8_t& flag = dirty_of_slot_[static_cast<size_t>(slot)];
    // Adding the difference keeps the count right when the flag does not change: clean to dirty
    // adds 1, dirty to dirty 0, dirty to clean -1.
    dirty_count_ += int32_t(dirty) - int32_t(flag);
    flag = dirty ? 1 : 0;
}

bool BlockCopies::IsDirtyBlock(int64_t block) const {
    if (block <= 0 || block >= BlockSpan()) return false;
    const int32_t slot = slot_of_block_[static_cast<size_t>(block)];
    return slot != kNone && dirty_of_slot_[static_cast<size_t>(slot)];
}

int BlockCopies::WriteDirtyRun(int32_t slot) {
    if (!writer_) return kErrDbReadWrite;
    const int32_t block = block_of_slot_[static_cast<size_t>(slot)];
    // The run grows forward first, then backward with what is left of kRunBlocks. With blocks 5 to
    // 50 dirty and this one 20, last reaches 50 (31 blocks), then first drops to 19, which makes
    // 32. Block 0 never counts as dirty, so a run cannot reach the header.
    int32_t first = block, last = block;
    while (last - first + 1 < kRunBlocks && IsDirtyBlock(int64_t{last} + 1)) ++last;
    while (last - first + 1 < kRunBlocks && IsDirtyBlock(int64_t{first} - 1)) --first;
    const uint8_t* blocks[kRunBlocks];
    for (int32_t b = first; b <= last; ++b)
        blocks[b - first] = SlotBytes(slot_of_block_[static_cast<size_t>(b)]);
    const int rc = writer_->WriteBlockRun(blocks, last - first + 1, first * block_size_,
                                          block_size_);
    // No flag has changed yet, so the whole run can be tried again.
    if (rc < 0) return rc;
    for (int32_t b = first; b <= last; ++b) MarkClean(b);
    return kOk;
}

int32_t BlockCopies::NextSlot(int* error) {
    // Slots given back come first because the next test relies on it: with slots 0 to 4 used and 2
    // given back, count_ is 4, yet slot 4 still holds a copy.
    if (!free_slots_.empty()) {
        const int32_t slot = free_slots_.back();
        free_slots_.pop_back();
        return slot;
    }
    if (count_ < slots_) return count_;  // no slot given back: slots [0, count_) are all used
    const int32_t slot = hand_;
    if (dirty_of_slot_[static_cast<size_t>(slot)]) {
        // The oldest copy holds bytes the file has yet to get: they go there first.
        if (int rc = WriteDirtyRun(slot); rc < 0) {
            *error = rc;
            return kNone;
        }
    }
    // hand_ moves only once any dirty bytes are written, so after a failed write the next call
    // tries the same slot.
    hand_ = (hand_ + 1) % slots_;
    slot_of_block_[static_cast<size_t>(block_of_slot_[static_cast<size_t>(slot)])] = kNone;
    block_of_slot_[static_cast<size_t>(slot)] = kNone;
    // The slot is now in neither the tables nor the free list, so Claim has to fill it before
    // NextSlot runs again.
    --count_;
    return slot;
}

void BlockCopies::FreeSlot(int32_t slot) {
    const int32_t block = block_of_slot_[static_cast<size_t>(slot)];
    slot_of_block_[static_cast<size_t>(block)] = kNone;
    block_of_slot_[static_cast<size_t>(slot)] = kNone;
    SetDirty(slot, false);
    free_slots_.push_back(slot);
    --count_;
}

int32_t BlockCopies::SlotOf(int32_t position, int32_t block_size) const {
    if (count_ == 0 || block_size != block_size_ || position <= 0) return kNone;
    const auto block = static_cast<size_t>(position / block_size);
    return block < slot_of_block_.size() ? slot_of_block_[block] : kNone;
}

const uint8_t* BlockCopies::Find(int32_t position, int32_t block_size) const {
    const int32_t slot = SlotOf(position, block_size);
    return slot == kNone ? nullptr : SlotBytes(slot);
}

int32_t BlockCopies::Claim(int32_t position, bool dirty, int* error) {
    const auto block = static_cast<size_t>(position / block_size_);
    // Grows by half beyond the block asked for, so that blocks met in rising order do not each
    // cause a resize: block 100 gives 151 entries.
    if (block >= slot_of_block_.size()) slot_of_block_.resize(block + block / 2 + 1, kNone);
    int32_t slot = slot_of_block_[block];
    if (slot == kNone) {
        slot = NextSlot(error);
        if (slot == kNone) return kNone;
        // Only a slot never used before has no buffer; it stays unused when none can be had.
        uint8_t*& buffer = buffer_of_slot_[static_cast<size_t>(slot)];
        if (!buffer && !(buffer = block_buffer::New(block_size_))) {
            *error = kErrInsufficientMemory;
            return kNone;
        }
        // Linked only once a buffer is there: count_ is unchanged after a failed allocation, so a
        // never used slot is offered again.
        slot_of_block_[block] = slot;
        block_of_slot_[static_cast<size_t>(slot)] = static_cast<int32_t>(block);
        ++count_;
    }
    // Replaces the flag of a copy already kept, so `dirty` has to describe the bytes about to be
    // put there.
    SetDirty(slot, dirty);
    return slot;
}

uint8_t* BlockCopies::Slot(int32_t position, int32_t block_size, bool dirty, int* error) {
    int scratch = 0;
    if (!error) error = &scratch;
    // The size is tested before Allocate divides by it, and a call refused by these first tests
    // does not drop the copies of another block size. *error stays as it was.
    if (position <= 0 || block_size <= 0 || (dirty && !writer_) || !Allocate(block_size))
        return nullptr;
    const int32_t slot = Claim(position, dirty, error);
    return slot == kNone ? nullptr : SlotBytes(slot);
}

bool BlockCopies::Keep(int32_t position, int32_t block_size, bool dirty, uint8_t** buffer,
                       int* error) {
    int scratch = 0;
    if (!error) error = &scratch;
    if (position <= 0 || block_size <= 0 || (dirty && !writer_) || !Allocate(block_size))
        return false;
    const int32_t slot = Claim(position, dirty, error);
    if (slot == kNone) return false;
    std::swap(buffer_of_slot_[static_cast<size_t>(slot)], *buffer);
    return true;
}

bool BlockCopies::HandOver(int32_t position, int32_t block_size, uint8_t** buffer,
                           bool* dirty) {
    const int32_t slot = SlotOf(position, block_size);
    if (slot == kNone) return false;
    std::swap(buffer_of_slot_[static_cast<size_t>(slot)], *buffer);
    // Read before FreeSlot, which clears the flag.
    if (dirty) *dirty = dirty_of_slot_[static_cast<size_t>(slot)] != 0;
    FreeSlot(slot);
    return true;
}

void BlockCopies::Forget(int32_t position, int32_t block_size) {
    const int32_t slot = SlotOf(position, block_size);
    if (slot != kNone) FreeSlot(slot);
}

const uint8_t* BlockCopies::DirtyCopy(int32_t block) const {
    return IsDirtyBlock(block) ? SlotBytes(slot_of_block_[static_cast<size_t>(block)]) : nullptr;
}

void BlockCopies::MarkClean(int32_t block) {
    if (block <= 0 || block >= BlockSpan()) return;
    const int32_t slot = slot_of_block_[static_cast<size_t>(block)];
    if (slot != kNone) SetDirty(slot, false);
}

void BlockCopies::Clear() {
    slot_of_block_.clear();
    // The buffers stay in their slots. With count_ and hand_ back at 0, slots are handed out from
    // 0 again and later reused in that order.
    block_of_slot_.assign(static_cast<size_t>(slots_), kNone);
    dirty_of_slot_.assign(static_cast<size_t>(slots_), 0);
    free_slots_.clear();
    count_ = 0;
    dirty_count_ = 0;
    hand_ = 0;
}

void BlockCopies::Release() {
    Clear();
    for (uint8_t* buffer : buffer_of_slot_) block_buffer::Delete(buffer);
    buffer_of_slot_.clear();
    buffer_of_slot_.shrink_to_fit();
    block_of_slot_.clear();
    block_of_slot_.shrink_to_fit();
    dirty_of_slot_.clear();
    dirty_of_slot_.shrink_to_fit();
    slot_of_block_.shrink_to_fit();
    free_slots_.shrink_to_fit();
    block_size_ = 0;
    slots_ = 0;
}

// The test-support functions (testing/block_copies_testing.h).

bool CheckBlockCopiesInvariants(const BlockCopies& copies, std::string* why) {
    auto fail = [&](const char* text) {
        if (why) *why = text;
        return false;
    };
    int32_t used = 0, dirty = 0;
    for (int32_t slot = 0; slot < copies.slots_; ++slot) {
        const int32_t block = copies.block_of_slot_[static_cast<size_t>(slot)];
        const bool is_dirty = copies.dirty_of_slot_[static_cast<size_t>(slot)] != 0;
        if (block == BlockCopies::kNone) {
            if (is_dirty) return fail("a free copy slot is marked dirty");
            continue;
        }
        // Each used slot must be the one its block points back to, so two slots cannot hold the
        // same block.
        if (block <= 0 || block >= copies.BlockSpan() ||
            copies.slot_of_block_[static_cast<size_t>(block)] != slot)
            return fail("a copy's slot and block disagree");
        if (!copies.buffer_of_slot_[static_cast<size_t>(slot)]) return fail("a copy has no buffer");
        ++used;
        dirty += is_dirty;
    }
    if (used != copies.count_) return fail("the copy count is wrong");
    if (dirty != copies.dirty_count_) return fail("the dirty copy count is wrong");
    if (dirty > 0 && !copies.writer_) return fail("a dirty copy has nowhere to go");
    for (int32_t slot : copies.free_slots_)
        if (copies.block_of_slot_[static_cast<size_t>(slot)] != BlockCopies::kNone)
            return fail("a slot given back still holds a copy");
    return true;
}

int32_t CopyCount(const BlockCopies& copies) {
    return copies.count_;
}

}  // namespace symstore
