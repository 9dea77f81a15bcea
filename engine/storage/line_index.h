// LineIndex: cumulative line and byte counts over a buffer's block chain, so that the block
// holding line n (or the chain's last block) is found without walking the whole block table.
//
// The index covers a prefix of the chain: the blocks from the first one up to (not including)
// the first whose line count is not known yet (an unsplit chunk), or the whole chain. The
// covered blocks are kept in chain order in groups of up to 2 * kGroup blocks (a group takes
// added blocks in place and is halved when full); each group has its line and byte totals and
// the totals of all groups before it. A query costs a binary search over the groups and a walk
// of at most one group's entries; a block added or removed costs work in proportion to one
// group and the number of groups, never to the chain.
//
// Keeping it right: whoever changes the counts of a block of the chain calls
// NoteBlockCountsChanged (its group is summed again on the next query); whoever links a new
// block after another calls NoteBlockAdded, and whoever unlinks one calls NoteBlockRemoved;
// whoever gives the buffer a new chain calls InvalidateLineIndex. Splitting an unsplit chunk or
// learning its line counts needs no call: such chunks lie past the prefix, and the prefix grows
// over them on a later query.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/storage/engine_namespace.h"

namespace engine {

class BlockCache;
struct TextStore;

class LineIndex {
  public:
    static constexpr int32_t kGroup = 256;

    // `group`: blocks per group as the prefix grows (tests use small ones).
    explicit LineIndex(int32_t group = kGroup) : group_(group) {}

    // Brings the index up to date with the chain; cheap when nothing changed.
    void Refresh(BlockCache& cache, const TextStore& store);

    // After Refresh: lines and bytes of the covered prefix (line 0 and its byte included).
    int64_t lines() const { return total_lines_; }
    int64_t bytes() const { return total_bytes_; }
    // The prefix is the whole chain.
    bool complete() const { return complete_; }
    bool empty() const { return order_.empty(); }
    int32_t last_block() const { return groups_[size_t(order_.back())].blocks.back(); }

    // After Refresh: the covered block holding line n (n < lines()), the lines and bytes of the
    // blocks before it.
    int32_t FindLine(BlockCache& cache, int64_t n, int64_t* lines_before,
                     int64_t* bytes_before) const;
    // After Refresh: the covered block holding byte n of the prefix (n < bytes(); byte 0 is
    // line 0's), the lines and bytes of the blocks before it. Blocks without bytes are passed
    // over, as a walk of the chain passes them.
    int32_t FindByte(BlockCache& cache, int64_t n, int64_t* lines_before,
                     int64_t* bytes_before) const;
    // After Refresh: the lines and bytes before a covered block; false when it is not covered.
    bool Before(BlockCache& cache, int32_t block, int64_t* lines_before,
                int64_t* bytes_before) const;

    // Called on every change of a block's counts (each typed character): kept inline.
    void NoteBlockCountsChanged(int32_t block) {
        const int32_t group = GroupOf(block);
        if (group >= 0) MarkDirty(group);
    }
    void NoteBlockAdded(int32_t after, int32_t added);
    void NoteBlockRemoved(int32_t block);
    void Invalidate();

  private:
    struct Group {
        std::vector<int32_t> blocks;  // in chain order
        int64_t lines = 0;
        int64_t bytes = 0;
        int64_t lines_before = 0;  // of the groups before it
        int64_t bytes_before = 0;
        int32_t order = 0;  // its place in order_
        bool dirty = true;  // lines and bytes must be summed again
    };

    // Block index -> group id, in pages made on first use: a buffer whose few blocks have high
    // indexes (the table is shared by all buffers) costs a few pages, not the whole table.
    static constexpr int32_t kPageBits = 10;

    // The group of a covered block, or -1.
    int32_t GroupOf(int32_t block) const {
        const size_t page = size_t(block) >> kPageBits;
        if (block < 0 || page >= group_of_.size() || !group_of_[page]) return -1;
        return group_of_[page][size_t(block) & ((1u << kPageBits) - 1)];
    }
    void SetGroupOf(int32_t block, int32_t group);
    int32_t NewGroup();
    void Renumber(size_t from);
    void MarkDirty(int32_t group) {
        groups_[size_t(group)].dirty = true;
        any_dirty_ = true;
    }
    void SumGroup(BlockCache& cache, Group& group);

    int32_t group_;
    std::vector<Group> groups_;  // by id; ids on free_groups_ are unused
    std::vector<int32_t> free_groups_;
    std::vector<int32_t> order_;                        // group ids in chain order
    std::vector<std::unique_ptr<int32_t[]>> group_of_;  // -1 when not covered
    bool any_dirty_ = true;  // some group's totals, or the groups' order, changed
    bool complete_ = false;
    int64_t total_lines_ = 0;
    int64_t total_bytes_ = 0;
};

// The store's index, up to date.
LineIndex& RefreshedLineIndex(BlockCache& cache, TextStore& store);

// The hooks for the code that changes a buffer's chain (see above) are in text_store.h:
// NoteBlockCountsChanged, NoteBlockAdded, NoteBlockRemoved, InvalidateLineIndex.

}  // namespace engine
