// Copies of stored records that B-tree searches compare keys with. A separator holds only a
// 32-bit prefix of its key, so keys that tie on the prefix (names sharing their first letters)
// are told apart by the record the separator names; without these copies every such
// comparison fetches that record's block, which with a small block cache is a read from the
// file. A record read (ReadRecordAt) comes from its copy when a whole one is kept.
//
// The copies lie one after another in a ring of kRingBytes, each a header (position, lengths)
// followed by the bytes it holds; a table (open addressing) finds a position's copy. When the
// ring is full the oldest copies make room (first in, first out), so a search's working set of
// key records (a few hundred thousand in a large tag file) stays whole as long as it fits, and
// no two positions push each other out merely by hashing alike. The ring's pages are touched
// only as copies fill them, so memory grows with use up to kRingBytes plus the table.
//
// A copy is whole, or holds only the record's leading bytes: those a key comparison reads
// (RecordBuffer::KeyBytesEnd), kept for records index entries name that are too long to be
// kept whole. A record read takes whole copies only (Find); a comparison takes either
// when the bytes it reads are there (FindLeading).
//
// Beside each copy its table slot holds a key head (RecordBuffer::KeyHead): bytes of the
// record's key that follow the 4-byte prefix a B-tree separator holds, for one index's first
// key field. A search whose key ties with a separator's prefix compares heads first and reads
// the copy only when they are equal, so most comparisons touch the table alone. A head is set
// only from the copy's own bytes and goes with the copy, so it is always the stored record's.
//
// Key digests (RecordBuffer::KeyDigest) of records B-tree entries name lie in a small table of
// their own (one entry a slot, the newest of the positions that share it): an index whose
// first key field the prefix holds whole orders its ties by them without a copy. Short-key
// digests (RecordBuffer::ShortKeyDigest) share the table, their tags apart: an index of a text
// and small numbers orders by them keys whose equal heads end the text. A digest is set
// only from the record's own bytes (a copy or the stored record) and goes whenever its copy
// would (Forget, Clear, or a new copy of the position), so it is always the stored record's.
//
// Invariant: the bytes a copy holds for a position are byte for byte the stored record's there,
// its links included, so that a record may be read from a whole copy. So whatever changes or
// removes a stored record forgets its copy (Forget), and whatever frees storage of unknown
// content forgets every copy (Clear). The copies hold no state of the file; closing the cache
// drops them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "ext/symstore/le_bytes.h"

namespace symstore {

class RecordImageCache {
public:
    static constexpr int32_t kImageBytes = 116;
    static constexpr uint32_t kRingBytes = 20 * 1024 * 1024;

    // The whole copy of the record at `position` (its length in *length when given), or null.
    // Valid until the next Put, PutLeading, Forget, Clear or Release.
    const uint8_t* Find(int32_t position, int32_t* length = nullptr) const;
    // The copy of the record at `position`, whole or not, with the number of bytes it holds in
    // *held (and whether that is the whole record in *whole, when given); or null. Valid as
    // Find's.
    const uint8_t* FindLeading(int32_t position, int32_t* held, bool* whole = nullptr) const;
    // FindHead and FindLeading in one look at the table: the key head in *head (0 when none)
    // and a handle of the copy of `position` (null when none) that LeadingBytes opens. The
    // copy's bytes are not touched here: a comparison that its head decides never reads them.
    // Valid as Find's.
    const uint8_t* FindCopyAndHead(int32_t position, uint64_t* head) const {
        *head = 0;
        if (count_ == 0 || position <= 0) return nullptr;
        const Slot& slot = slots_[Probe(position)];
        if (slot.position != position) return nullptr;
        *head = slot.head;
        return ring_.get() + slot.offset;
    }
    // The bytes of the copy behind a FindCopyAndHead handle, as FindLeading gives them.
    static const uint8_t* LeadingBytes(const uint8_t* handle, int32_t* held, bool* whole) {
        *held = GetU16(handle + 4);
        *whole = *held == GetU16(handle + 6);
        return handle + kHeaderBytes;
    }
    // Keeps `head`, made from the bytes of the copy of `position`, beside it (nothing when no
    // copy of `position` is kept).
    void SetHead(int32_t position, uint64_t head);
    // Asks the processor to fetch the table slot where `position` would be, ahead of a
    // FindHead or FindLeading of it (a binary search knows its next candidates early).
    void PrefetchSlot(int32_t position) const {
        if (capacity_ > 0) __builtin_prefetch(&slots_[SlotOf(position)]);
    }
    // Asks the processor to fetch the copy of `position` ahead of a FindLeading of it, when its
    // table slot (fetched by PrefetchSlot a while before) shows that a comparison with a key of
    // head `head` reads it: the slot keeps no head, or `head`. Only the position's home slot is
    // looked at: a copy further along its run is left to FindLeading.
    void PrefetchCopy(int32_t position, uint64_t head) const {
        if (capacity_ == 0) return;
        const Slot& slot = slots_[SlotOf(position)];
        if (slot.position != position || (slot.head != 0 && slot.head != head)) return;
        const uint8_t* copy = ring_.get() + slot.offset;
        __builtin_prefetch(copy);
        __builtin_prefetch(copy + 63);  // the key's bytes may run into the next line
    }
    // Keeps a copy of the `length` bytes of the record at `position` in place of any earlier
    // one (nothing when longer than kImageBytes, or when memory cannot be allocated).
    void Put(int32_t position, const uint8_t* image, int32_t length);
    // Put for a record only read: once the ring is full (Full), the copy is kept for one
    // offer in kReadAdmission only. A walk over more records than the ring holds, repeated
    // (a scan over most of a large table), would otherwise make every copy push out one the
    // walk reads again before its turn comes, so that no copy ever serves it; admitting few
    // lets a lasting share of the records stay, and those serve every walk. Which offers are
    // admitted is drawn from a fixed sequence, so a run repeats.
    void Offer(int32_t position, const uint8_t* image, int32_t length) {
        if (Full() && !AdmitOffer()) return;
        Put(position, image, length);
    }
    // One offer in this many is kept once the ring is full.
    static constexpr uint32_t kReadAdmission = 4;
    // Whether a new copy would push out older ones: the ring has wrapped, or the table is at
    // its largest and fullest.
    bool Full() const {
        return wrapped_ || (capacity_ >= kMaxSlots &&
                            static_cast<uint64_t>(count_ + 1) * 4 > uint64_t{capacity_} * 3);
    }
    // Keeps a copy of the first `leading` bytes of the `length`-byte record at `position`,
    // unless a copy of at least as many of its bytes is kept already (the stored record is the
    // same, so that one serves as well). Nothing when `leading` is outside 0..length or above
    // kImageBytes.
    void PutLeading(int32_t position, const uint8_t* image, int32_t length, int32_t leading);
    // The key digest of tag `tag` kept for `position` into *digest: false when none is kept.
    bool FindDigest(int32_t position, uint32_t tag, uint64_t* digest) const {
        if (!digests_) return false;
        const DigestSlot& slot = digests_[DigestSlotOf(position)];
        if (slot.position != position || slot.tag != tag) return false;
        *digest = slot.digest;
        return true;
    }
    // Keeps `digest`, of tag `tag` (not 0), made from the bytes of the stored record at
    // `position` (or a copy of them), in place of the digest its slot held.
    void SetDigest(int32_t position, uint32_t tag, uint64_t digest);
    void Forget(int32_t position);
    // Sets the link at byte `link` (0 next, 4 previous) of the copy of `position`, when one is
    // kept, to `value`: as the stored record's link was just set.
    void SetLink(int32_t position, int32_t link, int32_t value);
    void Clear();
    // Frees the ring and the table (a closed database).
    void Release();

private:
    // The test-support header (testing/record_image_cache_testing.h) counts the copies and
    // reads the key heads.
    friend int32_t CopyCount(const RecordImageCache& copies);
    friend uint64_t FindHead(const RecordImageCache& copies, int32_t position);

  // A table slot: position 0 is an empty slot; `offset` is where the copy's header lies;
  // `head` its key head (0 none).
  struct Slot {
      int32_t position;
      uint32_t offset;
      uint64_t head;
    };
    // position (4), bytes held (2), the record's length (2): a whole copy holds all of them
    static constexpr uint32_t kHeaderBytes = 8;
    static constexpr uint32_t kFirstSlots = 1024;
    // At most 3/4 of the slots are used, so the table holds at most 393,216 copies in 8 MB.
    static constexpr uint32_t kMaxSlots = 1u << 19;

    static uint32_t CopyBytes(int32_t held) {
        return kHeaderBytes + ((static_cast<uint32_t>(held) + 3u) & ~3u);
    }
    // The header of the copy of `position`, or null.
    const uint8_t* CopyOf(int32_t position) const;
    // Copies `held` bytes of a `length`-byte record (held <= length <= 65535).
    void Store(int32_t position, const uint8_t* image, int32_t held, int32_t length);
    // The high bits of the product: its low bits depend only on the position's low bits, and
    // positions of records in different blocks often share those (the same offset in a block).
    uint32_t SlotOf(int32_t position) const {
        return (static_cast<uint32_t>(position) * 2654435761u) >> slot_shift_;
    }
    // The slot holding `position`, or the empty slot where it would go.
    uint32_t Probe(int32_t position) const {
        uint32_t slot = SlotOf(position);
        while (slots_[slot].position != 0 && slots_[slot].position != position)
            slot = (slot + 1) & (capacity_ - 1);
        return slot;
    }
    // Removes the table's entry in `slot`, moving later entries of its run back so that every
    // entry stays reachable from its home slot.
    void EraseSlot(uint32_t slot);
    bool GrowTable();
    // Room for `bytes` at head_ (wrapping to 0 when the end is too near), dropping the oldest
    // copies as needed: the offset.
    uint32_t MakeRoom(uint32_t bytes);
    // Room in the table for one more entry: the table grows up to kMaxSlots, then the oldest
    // copies go. False when the table cannot grow.
    bool MakeSlot();
    // Drops the copy at tail_ from the table (when the table still refers to it) and moves on;
    // at the end of the older lap, moves on to 0.
    void DropOldest();

    struct DigestSlot {
        int32_t position;  // 0: empty
        uint32_t tag;
        uint64_t digest;
    };
    // 128 KB: the key records of the ties a search meets are few (a few per distinct key of
    // such an index), and the ones searched often stay.
    static constexpr uint32_t kDigestBits = 13;
    static constexpr uint32_t kDigestSlots = 1u << kDigestBits;
    static uint32_t DigestSlotOf(int32_t position) {
        return (static_cast<uint32_t>(position) * 2654435761u) >> (32 - kDigestBits);
    }
    void ForgetDigest(int32_t position) {
        if (digests_ && digests_[DigestSlotOf(position)].position == position)
            digests_[DigestSlotOf(position)].position = 0;
    }

    // The next draw of the admission sequence (xorshift): true for one offer in
    // kReadAdmission.
    bool AdmitOffer() {
        admission_ ^= admission_ << 13;
        admission_ ^= admission_ >> 17;
        admission_ ^= admission_ << 5;
        return admission_ % kReadAdmission == 0;
    }

    uint32_t admission_ = 2463534242u;  // the admission sequence's state, never 0
    std::unique_ptr<DigestSlot[]> digests_;  // allocated on the first SetDigest
    std::unique_ptr<uint8_t[]> ring_;  // allocated on the first Put
    // The table lies in mapped pages (os_work_memory.h) rather than the heap: a table given
    // up as the table grows goes back to the system at once, where the heap would keep it
    // (and the next database's tables beside it) resident.
    struct UnmapSlots {
        size_t bytes;  // value-initialized (0) with an empty table
        void operator()(Slot* slots) const;
    };
    std::unique_ptr<Slot[], UnmapSlots> slots_;
    uint32_t capacity_ = 0;  // table slots, a power of two
    uint32_t slot_shift_ = 32;  // 32 - log2(capacity_)
    int32_t count_ = 0;      // table entries
    // Copies lie in [tail_, head_) before the ring wraps; after it, in [tail_, lap_end_) (the
    // older ones) and [0, head_).
    uint32_t head_ = 0;
    uint32_t tail_ = 0;
    uint32_t lap_end_ = 0;
    bool wrapped_ = false;
};

}  // namespace symstore
