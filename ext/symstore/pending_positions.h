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
// Memory: every database has one PendingAllowance (in its cache) that all its indexes' lists
// share; a list refuses a position when the allowance is used up, and its index then writes
// its lists out (or adds the position to the chain at once).
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace symstore {

struct PendingAllowance {
    // Large enough to hold the positions of many thousands of keys; small beside the record
    // copies the cache keeps (record_image_cache.h).
    static constexpr int64_t kDefaultBytes = 2 * 1024 * 1024;

    bool Full() const { return used >= limit; }

    int64_t used = 0;
    int64_t limit = kDefaultBytes;
};

class PendingPositions {
public:
    PendingPositions() = default;
    ~PendingPositions() { Clear(); }
    PendingPositions(const PendingPositions&) = delete;
    PendingPositions& operator=(const PendingPositions&) = delete;

    bool Empty() const { return lists_.empty(); }
    bool Holds(int32_t head) const { return !lists_.empty() && lists_.count(head) != 0; }
    // What the lists take of the allowance.
    int64_t Bytes() const { return bytes_; }

    // Holds `position` for the chain from `head`: 0, or -8 when the allowance is used up or
    // memory cannot be had (nothing is held then). A position held twice is refused when the
    // chain is written (AddPositionsToChain).
    int Hold(PendingAllowance& allowance, int32_t head, int32_t position);
    // The positions held for `head`, in the order they came; the list is gone afterwards.
    std::vector<int32_t> Take(int32_t head);
    // The heads that have lists.
    std::vector<int32_t> Heads() const;
    // Forgets every list (their chains went away).
    void Clear();

private:
    // The memory a list costs besides its positions: the map's node and bucket, the vector and
    // its allocation's header.
    static constexpr int64_t kListBytes = 96;

    void Release(int64_t bytes);

    std::unordered_map<int32_t, std::vector<int32_t>> lists_;
    PendingAllowance* allowance_ = nullptr;
    int64_t bytes_ = 0;
};

}  // namespace symstore
