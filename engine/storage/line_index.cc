/*
 * Keeps running line and byte totals for groups of blocks and answers position queries from them.
 * The notes about changed, added and removed blocks only edit the group lists and set dirty marks;
 * Refresh does the summing before the next query. The lookups therefore rely on a Refresh after
 * the last change, which RefreshedLineIndex provides. Groups are named by an id that stays the
 * same while their place in the chain order shifts, so the block-to-group map survives reordering.
 */
#include "engine/storage/line_index.h"

#include <algorithm>

#include "engine/storage/block_cache.h"
#include "engine/storage/text_store.h"

namespace engine {

namespace {

// FindLine (n a line) and FindByte (n a byte): the last group whose count starts at or before n
// holds n, the next one starting past n (groups without lines, or without bytes, are passed
// over); then the block in it. -1 is not reached while n is below the prefix's count.
template <typename Group>
int32_t FindInGroups(BlockCache& cache, const std::vector<int32_t>& order,
                     const std::vector<Group>& groups, int64_t n, bool by_bytes,
                     int64_t* lines_before, int64_t* bytes_before) {
    size_t lo = 0, hi = order.size();
    while (lo + 1 < hi) {
        size_t mid = (lo + hi) / 2;
        const Group& g = groups[size_t(order[mid])];
        if ((by_bytes ? g.bytes_before : g.lines_before) <= n) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    const Group& g = groups[size_t(order[lo])];
    int64_t lines = g.lines_before;
    int64_t bytes = g.bytes_before;
    for (int32_t block : g.blocks) {
        const BlockEntry& e = cache.Entry(block);
        if (by_bytes ? n < bytes + e.byte_count : n < lines + e.line_count()) {
            *lines_before = lines;
            *bytes_before = bytes;
            return block;
        }
        lines += e.line_count();
        bytes += e.byte_count;
    }
    return -1;
}

}  // namespace

void LineIndex::SetGroupOf(int32_t block, int32_t group) {
    const size_t page = size_t(block) >> kPageBits;
    if (page >= group_of_.size()) group_of_.resize(page + 1);
    if (!group_of_[page]) {
        group_of_[page] = std::make_unique<int32_t[]>(size_t(1) << kPageBits);
        // Group id 0 is valid, so a fresh page must be filled with -1 to read as not covered.
        std::fill_n(group_of_[page].get(), size_t(1) << kPageBits, -1);
    }
    // Block 2500 is slot 452 of page 2.
    group_of_[page][size_t(block) & ((1u << kPageBits) - 1)] = group;
}

int32_t LineIndex::NewGroup() {
    if (!free_groups_.empty()) {
        int32_t id = free_groups_.back();
        free_groups_.pop_back();
        groups_[size_t(id)] = Group{};
        return id;
    }
    groups_.emplace_back();
    return int32_t(groups_.size()) - 1;
}

void LineIndex::Renumber(size_t from) {
    for (size_t i = from; i < order_.size(); ++i) groups_[size_t(order_[i])].order = int32_t(i);
    any_dirty_ = true;
}

void LineIndex::NoteBlockAdded(int32_t after, int32_t added) {
    const int32_t id = GroupOf(after);
    if (id < 0) return;  // past the prefix: the prefix grows over it later
    std::vector<int32_t>& blocks = groups_[size_t(id)].blocks;
    auto at = std::find(blocks.begin(), blocks.end(), after);
    blocks.insert(at + 1, added);
    SetGroupOf(added, id);
    MarkDirty(id);
    // With 256 blocks per group, the 513th block brings the halving: 256 stay and 257 move.
    if (blocks.size() <= size_t(2 * group_)) return;
    // Full: its second half becomes a group of its own, after it.
    const int32_t half = NewGroup();
    Group& g = groups_[size_t(id)];  // NewGroup may have moved the groups
    Group& h = groups_[size_t(half)];
    h.blocks.assign(g.blocks.begin() + group_, g.blocks.end());
    g.blocks.resize(size_t(group_));
    for (int32_t b : h.blocks) SetGroupOf(b, half);
    order_.insert(order_.begin() + g.order + 1, half);
    Renumber(size_t(g.order) + 1);
    MarkDirty(half);
}

void LineIndex::NoteBlockRemoved(int32_t block) {
    const int32_t id = GroupOf(block);
    if (id < 0) return;
    Group& g = groups_[size_t(id)];
    g.blocks.erase(std::find(g.blocks.begin(), g.blocks.end(), block));
    SetGroupOf(block, -1);
    MarkDirty(id);
    // An empty group may not stay: Refresh and last_block() read the first or last block of a
    // group without checking.
    if (!g.blocks.empty()) return;
    const size_t place = size_t(g.order);
    order_.erase(order_.begin() + int64_t(place));
    free_groups_.push_back(id);
    Renumber(place);
}

void LineIndex::Invalidate() {
    // The pages outlive the groups, so their entries are reset while the block lists still exist.
    for (int32_t id : order_) {
        for (int32_t b : groups_[size_t(id)].blocks) SetGroupOf(b, -1);
    }
    groups_.clear();
    free_groups_.clear();
    order_.clear();
    any_dirty_ = true;
}

void LineIndex::SumGroup(BlockCache& cache, Group& group) {
    int64_t lines = 0, bytes = 0;
    for (int32_t b : group.blocks) {
        const BlockEntry& e = cache.Entry(b);
        lines += e.line_count();
        bytes += e.byte_count;
    }
    group.lines = lines;
    group.bytes = bytes;
    group.dirty = false;
}

void LineIndex::Refresh(BlockCache& cache, const TextStore& store) {
    // The chain no longer starts where the prefix does: index it again.
    if (!order_.empty() && groups_[size_t(order_.front())].blocks.front() != store.first_block) {
        Invalidate();
    }
    // Grow the prefix over blocks whose line counts are known.
    int32_t block = order_.empty() ? store.first_block : cache.Entry(last_block()).next;
    while (block >= 0) {
        const BlockEntry& e = cache.Entry(block);
        if (e.unsplit()) break;
        // Growth fills a group to half its limit, which leaves room for blocks added later.
        if (order_.empty() || groups_[size_t(order_.back())].blocks.size() >= size_t(group_)) {
            const int32_t id = NewGroup();
            order_.push_back(id);
            groups_[size_t(id)].order = int32_t(order_.size()) - 1;
        }
        const int32_t id = order_.back();
        groups_[size_t(id)].blocks.push_back(block);
        SetGroupOf(block, id);
        MarkDirty(id);
        block = e.next;
    }
    // Set before the early return: unlinking blocks past the prefix can complete it without any
    // group being dirty.
    complete_ = block < 0;
    if (!any_dirty_) return;
    int64_t lines = 0, bytes = 0;
    for (int32_t id : order_) {
        Group& g = groups_[size_t(id)];
        if (g.dirty) SumGroup(cache, g);
        // Every group's start is set again, but only dirty groups read their blocks: totals of
        // 100, 50 and 70 lines give starts 0, 100 and 150.
        g.lines_before = lines;
        g.bytes_before = bytes;
        lines += g.lines;
        bytes += g.bytes;
    }
    total_lines_ = lines;
    total_bytes_ = bytes;
    any_dirty_ = false;
}

int32_t LineIndex::FindLine(BlockCache& cache, int64_t n, int64_t* lines_before,
                            int64_t* bytes_before) const {
    return FindInGroups(cache, order_, groups_, n, false, lines_before, bytes_before);
}

int32_t LineIndex::FindByte(BlockCache& cache, int64_t n, int64_t* lines_before,
                            int64_t* bytes_before) const {
    return FindInGroups(cache, order_, groups_, n, true, lines_before, bytes_before);
}

bool LineIndex::Before(BlockCache& cache, int32_t block, int64_t* lines_before,
                       int64_t* bytes_before) const {
    const int32_t id = GroupOf(block);
    if (id < 0) return false;
    const Group& g = groups_[size_t(id)];
    int64_t lines = g.lines_before;
    int64_t bytes = g.bytes_before;
    for (int32_t b : g.blocks) {
        if (b == block) break;
        const BlockEntry& e = cache.Entry(b);
        lines += e.line_count();
        bytes += e.byte_count;
    }
    *lines_before = lines;
    *bytes_before = bytes;
    return true;
}

LineIndex& RefreshedLineIndex(BlockCache& cache, TextStore& store) {
    if (!store.line_index) store.line_index = std::make_unique<LineIndex>();
    store.line_index->Refresh(cache, store);
    return *store.line_index;
}

}  // namespace engine
