// PendingPositions: positions an index has added to the position chains of keys that already
// had one, held in memory and not yet written into the chains' sets. Adding a record to a key
// with many records otherwise reads the key's first set from the file for every record (the
// sets of keys inserted in no particular order are rarely in the block cache); held here, the
// positions of one key go into its sets in one go, with one read of its first set.
//
// Lists are found by the seek position of the chain's first set (the head, which names the
// chain in the index's leaf entry). A head stays the head until the chain is written, since only
// writing the held positions, or a change of the index (which writes the key's positions
// first), moves a chain's sets.
//
// Layout: a table (open addressing, linear probing) finds a head's list; a list of one position
// keeps it in its table slot (most keys get one record between two writes of their chains);
// a longer one is a chain of runs of kRunPositions positions, the runs cut from chunks of
// kChunkRuns that the lists of one index share. A run a list gives back goes on a free list
// and serves the next list, so holding and writing lists costs no allocation once the chunks
// are there.
//
// Memory: every database has one PendingAllowance (in its cache) that all its indexes' lists
// share. What an index's lists cost is the memory they have taken: the table and every chunk,
// counted from the moment it is allocated until it is freed (when the index holds no list any
// more, or its lists are cleared), and kWriteBytesPerList for each list held: what writing the
// lists out takes beside them (their heads in order, and the new heads of the chains whose
// first set moved), so that writing them adds nothing to the memory they were allowed. A list
// refuses a position when the allowance is used up and no free run is left, or when a new list
// needs the table to grow and the grown table would take the allowance past its limit; its
// index then writes its lists out (or adds the position to the chain at once). So the lists
// take at most kMostBytesPastLimit more than the limit.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace symstore {

struct PendingAllowance {
    // Large enough to hold the positions of many thousands of keys (some 13,000 lists of 20
    // positions); small beside the record copies the cache keeps (record_image_cache.h).
    static constexpr int64_t kDefaultBytes = 1536 * 1024;

    bool Full() const { return used >= limit; }

    int64_t used = 0;
    int64_t limit = kDefaultBytes;
    // The lists held. Writing one out can take a block beside the room its positions fill (its
    // first open set grown to a whole block, or a set put in front of a chain of full ones),
    // whatever little memory it takes: the room kept back near the size limit counts them.
    int64_t lists = 0;
};

class PendingPositions {
public:
    PendingPositions() = default;
    ~PendingPositions() { Clear(); }
    PendingPositions(const PendingPositions&) = delete;
    PendingPositions& operator=(const PendingPositions&) = delete;

    bool Empty() const { return lists_ == 0; }
    bool Holds(int32_t head) const { return lists_ != 0 && slots_[Probe(head)].head == head; }
    // What the lists take of the allowance.
    int64_t Bytes() const { return bytes_; }
    // Whether a position for `head` would be held without allocating: its list's last run has
    // room, or a free run is left, or (a new list, while the allowance is not used up) the
    // table has room.
    bool HasRoomFor(int32_t head) const;

    // Holds `position` for the chain from `head` (head > 0): 0, or -8 when the allowance is
    // used up or memory cannot be had (nothing is held then). A position held twice is refused
    // when the chain is written (AddPositionsToChain).
    int Hold(PendingAllowance& allowance, int32_t head, int32_t position);
    // The positions held for `head`, in the order they came, into `out` (replacing what it
    // held); the list is gone afterwards. `out` is left empty when none are held.
    void Take(int32_t head, std::vector<int32_t>* out);
    // The heads that have lists.
    std::vector<int32_t> Heads() const;
    // Forgets every list (their chains went away) and frees their memory.
    void Clear();

    static constexpr int32_t kRunPositions = 7;
    static constexpr int64_t kWriteBytesPerList = 12;

private:
    static constexpr int32_t kChunkRuns = 512;
    static constexpr int32_t kChunkBytes = kChunkRuns * (kRunPositions + 1) * 4;
    static constexpr uint32_t kFirstSlots = 256;

public:
    // What the lists may take beyond the allowance's limit: the first table, one chunk and one
    // list, each taken while the allowance was not yet used up.
    static constexpr int64_t kMostBytesPastLimit =
        int64_t{kFirstSlots} * 16 + kChunkBytes + kWriteBytesPerList;

private:
    // A run: the index of the list's next run (-1 at the list's end), then kRunPositions
    // positions, the last run's filled from the front.
    static constexpr int32_t kRunInts = kRunPositions + 1;

    // head 0: an empty slot. `count` positions lie in the runs from `first` to `last`, but for
    // a list of one position, which is `first` itself (last is -1 then).
    struct Slot {
        int32_t head;
        int32_t first;
        int32_t last;
        int32_t count;
    };
    static_assert(sizeof(Slot) == 16);

    int32_t* Run(int32_t run) {
        return chunks_[static_cast<size_t>(run / kChunkRuns)].get() + (run % kChunkRuns) * kRunInts;
    }
    uint32_t SlotOf(int32_t head) const {
        return (static_cast<uint32_t>(head) * 2654435761u) >> slot_shift_;
    }
    // The slot holding `head`, or the empty slot where it would go (the table is never full).
    uint32_t Probe(int32_t head) const;
    // Removes the entry in `slot`, moving later entries of its run back so that every entry
    // stays reachable from its home slot.
    void EraseSlot(uint32_t slot);
    // A run for a list (its next index -1): a free one, or one of a new chunk. -1 when the
    // allowance is used up or memory cannot be had.
    int32_t NewRun(PendingAllowance& allowance);
    // Room in the table for one more list. False when the allowance is used up, when a grown
    // table would take it past its limit (the first table aside), or memory cannot be had.
    bool MakeSlot(PendingAllowance& allowance);
    void Charge(PendingAllowance& allowance, int64_t bytes);

    std::unique_ptr<Slot[]> slots_;
    uint32_t capacity_ = 0;     // table slots, a power of two (0: no table)
    uint32_t slot_shift_ = 32;  // 32 - log2(capacity_)
    int32_t lists_ = 0;         // table entries
    std::vector<std::unique_ptr<int32_t[]>> chunks_;
    int32_t runs_made_ = 0;  // runs cut from the chunks so far
    int32_t free_run_ = -1;  // the first run of the free list (linked as lists are)
    PendingAllowance* allowance_ = nullptr;
    int64_t bytes_ = 0;
};

}  // namespace symstore
