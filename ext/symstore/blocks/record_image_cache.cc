/*
 * Puts copies of records one after another into a byte ring and keeps a hash table from record
 * position to ring offset. Put and PutLeading check their arguments and hand over to Store, which
 * makes room in the table, then in the ring, writes the copy and enters it. Erasing a table entry
 * leaves its bytes in the ring, dead, until DropOldest passes over them. Lookups go through Probe,
 * which needs a table, so they test count_ first. Key digests lie in an array of their own and can
 * be kept without a copy.
 */
#include "ext/symstore/blocks/record_image_cache.h"

#include <bit>
#include <cstring>
#include <new>

#include "ext/symstore/le_bytes.h"
#include "platform/os/os_work_memory.h"

using namespace ::platform;

namespace symstore {

const uint8_t* RecordImageCache::CopyOf(int32_t position) const {
    // A count of 0 also covers the time before the table exists, when Probe would read a null
    // array. Position 0 marks empty slots, so looking it up would match one.
    if (count_ == 0 || position <= 0) return nullptr;
    const Slot& slot = slots_[Probe(position)];
    return slot.position == position ? ring_.get() + slot.offset : nullptr;
}

const uint8_t* RecordImageCache::Find(int32_t position, int32_t* length) const {
    const uint8_t* copy = CopyOf(position);
    if (!copy || GetU16(copy + 4) != GetU16(copy + 6)) return nullptr;
    if (length) *length = GetU16(copy + 6);
    return copy + kHeaderBytes;
}

const uint8_t* RecordImageCache::FindLeading(int32_t position, int32_t* held, bool* whole) const {
    const uint8_t* copy = CopyOf(position);
    if (!copy) return nullptr;
    *held = GetU16(copy + 4);
    if (whole) *whole = *held == GetU16(copy + 6);
    return copy + kHeaderBytes;
}

void RecordImageCache::SetHead(int32_t position, uint64_t head) {
    if (count_ == 0 || position <= 0) return;
    Slot& slot = slots_[Probe(position)];
    if (slot.position == position) slot.head = head;
}

void RecordImageCache::EraseSlot(uint32_t slot) {
    const uint32_t mask = capacity_ - 1;
    uint32_t hole = slot;
    for (uint32_t at = (hole + 1) & mask; slots_[at].position != 0; at = (at + 1) & mask) {
        // An entry may fill the hole when its home slot is not in the (cyclic) range
        // (hole, at]: from its home, probing passes the hole before reaching `at`.
        const uint32_t home = SlotOf(slots_[at].position);
        // With 1024 slots, hole 1022 and at 1, an entry whose home is 1023 gives 0 < 3 and stays;
        // one whose home is 1022 gives 1023 < 3, which is false, and moves into the hole.
        const bool home_after_hole = ((home - hole - 1) & mask) < ((at - hole) & mask);
        if (home_after_hole) continue;
        slots_[hole] = slots_[at];
        hole = at;
    }
    slots_[hole].position = 0;
    --count_;
}

void RecordImageCache::UnmapSlots::operator()(Slot* slots) const {
    OsUnmapWorkMemory(slots, bytes);
}

bool RecordImageCache::GrowTable() {
    const uint32_t capacity = capacity_ ? capacity_ * 2 : kFirstSlots;
    const size_t bytes = sizeof(Slot) * capacity;
    // Mapped pages are zero: every slot starts empty.
    std::unique_ptr<Slot[], UnmapSlots> old(static_cast<Slot*>(OsMapWorkMemory(bytes)),
                                            UnmapSlots{bytes});
    if (!old) return false;
    old.swap(slots_);
    const uint32_t old_capacity = capacity_;
    capacity_ = capacity;
    // Probe uses capacity_ and slot_shift_, so both must be set before the entries are put back.
    // For 1024 slots the shift is 32 - 10 = 22, which leaves a 10-bit slot number.
    slot_shift_ = 32u - static_cast<uint32_t>(std::countr_zero(capacity));
    for (uint32_t i = 0; i < old_capacity; ++i)
        if (old[i].position != 0) slots_[Probe(old[i].position)] = old[i];
    return true;
}

void RecordImageCache::DropOldest() {
    if (wrapped_ && tail_ >= lap_end_) {
        // The older lap is gone: what remains starts at 0.
        tail_ = 0;
        wrapped_ = false;
        return;
    }
    if (!wrapped_ && tail_ >= head_) return;  // no copies left
    const uint8_t* copy = ring_.get() + tail_;
    const int32_t position = GetI32(copy);
    const uint32_t slot = Probe(position);
    // The table may already name a newer copy of this position at another offset, or none; then
    // only the dead bytes are passed over.
    if (slots_[slot].position == position && slots_[slot].offset == tail_) EraseSlot(slot);
    tail_ += CopyBytes(GetU16(copy + 4));
}

uint32_t RecordImageCache::MakeRoom(uint32_t bytes) {
    for (;;) {
        if (!wrapped_) {
            if (bytes <= kRingBytes - head_) return head_;
            // No room left at the end: the next copies start again at 0, over the oldest.
            lap_end_ = head_;
            head_ = 0;
            wrapped_ = true;
        }
        if (head_ + bytes <= tail_) return head_;
        DropOldest();
    }
}

bool RecordImageCache::MakeSlot() {
    // With no table this is 4 > 0 and makes the first one; with 1024 slots the 769th entry doubles
    // it. At kMaxSlots several drops may be needed, as a dead copy frees no entry.
    while (static_cast<uint64_t>(count_ + 1) * 4 > static_cast<uint64_t>(capacity_) * 3) {
        if (capacity_ < kMaxSlots) return GrowTable();
        DropOldest();
    }
    return true;
}

void RecordImageCache::Put(int32_t position, const uint8_t* image, int32_t length) {
    if (length < 0 || length > kImageBytes || position <= 0) return;
    Store(position, image, length, length);
}

void RecordImageCache::PutLeading(int32_t position, const uint8_t* image, int32_t length,
                                  int32_t leading) {
    if (leading < 0 || leading > length || leading > kImageBytes || position <= 0 ||
        length > 0xFFFF)
        return;
    if (const uint8_t* copy = CopyOf(position); copy && GetU16(copy + 4) >= leading) return;
    Store(position, image, leading, length);
}

void RecordImageCache::Store(int32_t position, const uint8_t* image, int32_t held,
                             int32_t length) {
    if (!ring_) {
        // The bytes are left uninitialized: zeroing them would touch all 20 MB at once.
        ring_.reset(new (std::nothrow) uint8_t[kRingBytes]);
        if (!ring_) return;
    }
    ForgetDigest(position);  // a new copy: the record may have changed
    if (!MakeSlot()) return;
    // Probed only after MakeSlot, which may move entries. Without the erase, the increment of
    // count_ below would count a replaced position twice.
    uint32_t slot = Probe(position);
    if (slots_[slot].position == position) EraseSlot(slot);  // the old copy is dead from now
    const uint32_t bytes = CopyBytes(held);
    const uint32_t at = MakeRoom(bytes);
    uint8_t* copy = ring_.get() + at;
    PutI32(copy, position);
    PutU16(copy + 4, static_cast<uint16_t>(held));
    PutU16(copy + 6, static_cast<uint16_t>(length));
    if (held > 0) std::memcpy(copy + kHeaderBytes, image, static_cast<size_t>(held));
    head_ = at + bytes;
    // Making room may have moved entries of the table: probe again.
    slot = Probe(position);
    slots_[slot] = Slot{position, at, 0};
    ++count_;
}

void RecordImageCache::SetDigest(int32_t position, uint32_t tag, uint64_t digest) {
    if (position <= 0 || tag == 0) return;
    if (!digests_) {
        digests_.reset(new (std::nothrow) DigestSlot[kDigestSlots]());
        if (!digests_) return;
    }
    digests_[DigestSlotOf(position)] = DigestSlot{position, tag, digest};
}

void RecordImageCache::Forget(int32_t position) {
    // Comes before the count_ test because a digest can be kept with no copy in the table.
    ForgetDigest(position);
    if (count_ == 0 || position <= 0) return;
    const uint32_t slot = Probe(position);
    if (slots_[slot].position == position) EraseSlot(slot);
}

void RecordImageCache::SetLink(int32_t position, int32_t link, int32_t value) {
    if (count_ == 0 || position <= 0 || link < 0) return;
    const Slot& slot = slots_[Probe(position)];
    if (slot.position != position) return;
    uint8_t* copy = ring_.get() + slot.offset;
    // All four bytes of the link must be held: link 4 needs 8. A shorter copy is forgotten
    // instead.
    if (GetU16(copy + 4) >= static_cast<uint32_t>(link) + 4)
        PutI32(copy + kHeaderBytes + link, value);
    else
        Forget(position);
}

void RecordImageCache::Clear() {
    if (digests_) std::memset(digests_.get(), 0, sizeof(DigestSlot) * kDigestSlots);
    if (count_ > 0) std::memset(slots_.get(), 0, sizeof(Slot) * capacity_);
    count_ = 0;
    head_ = tail_ = lap_end_ = 0;
    wrapped_ = false;
}

void RecordImageCache::Release() {
    Clear();
    ring_.reset();
    slots_.reset();
    digests_.reset();
    capacity_ = 0;
    // Shifting a 32-bit value by 32 is undefined, so SlotOf must not run until GrowTable sets a
    // new shift; the tests of count_ and capacity_ see to that.
    slot_shift_ = 32;
}

// The test-support functions (testing/record_image_cache_testing.h).

int32_t CopyCount(const RecordImageCache& copies) {
    return copies.count_;
}

uint64_t FindHead(const RecordImageCache& copies, int32_t position) {
    if (copies.count_ == 0 || position <= 0) return 0;
    const RecordImageCache::Slot& slot = copies.slots_[copies.Probe(position)];
    return slot.position == position ? slot.head : 0;
}

}  // namespace symstore
