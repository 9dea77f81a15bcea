#include "engine/storage/block_range_copy.h"

#include <vector>

#include "engine/storage/block_layout.h"
#include "engine/storage/block_split_join.h"
#include "engine/storage/edit_notices.h"
#include "engine/storage/line_pieces.h"

namespace engine {

namespace line_engine {

namespace {

// Loose blocks holding copies of a source range, made before anything of the destination
// changes; whatever is not linked into the destination's chain is freed with it.
class CopiedBlocks {
  public:
    explicit CopiedBlocks(EditBuffer& b) : b_(b) {}
    CopiedBlocks(const CopiedBlocks&) = delete;
    CopiedBlocks& operator=(const CopiedBlocks&) = delete;
    ~CopiedBlocks() {
        for (size_t i = linked_; i < made_.size(); ++i) b_.cache.FreeBlockEntry(made_[i]);
    }

    // Copies entries k0..k1 of the source block `from` (resident as `node`, entry k0's text at
    // `offset`) into a new loose block: the text without attribute bytes, and the line table
    // with the flags a copied line gets. `*continuing` says whether entry k0 goes on a line
    // begun in an earlier block, and is left saying the same of the next entry. 0 or an error.
    int Add(BlockNode* node, int32_t k0, int32_t k1, int32_t offset, bool* continuing) {
        const int32_t added = NewLooseBlock(b_, 0);
        if (added < 0) return added;
        made_.push_back(added);
        // Getting the node never evicts the block used just before (block_cache.h).
        BlockImage from = b_.cache.View(node);
        BlockImage to = BlockImageOf(b_, added);
        const bool ends_continuing = k1 == from.entry_count() - 1 && from.continues();
        // The loop keeps its state in locals: its stores go through byte pointers, which
        // would make the compiler reload members and globals after each one.
        const uint32_t copied_mask = b_.copied_flags_mask;
        uint32_t line_flags = line_flags_;
        bool piece_goes_on = *continuing;  // only entry k0 can go on an earlier line
        uint32_t bytes = 0, imaginary_lines = 0, imaginary_bytes = 0;
        int32_t last_first = -1, last_first_offset = 0, lines = 0;
        for (int32_t j = k0; j <= k1; ++j) {
            const LineEntry e = from.entry(j);
            uint32_t flags;
            if (piece_goes_on) {
                // Later pieces carry only the imaginary mark, as a line written across blocks.
                flags = line_flags & kLineImaginary;
                piece_goes_on = false;
            } else {
                // A line's first piece: the copied flags, no old line number.
                line_flags = CopiedLineFlags(e.flags, copied_mask);
                flags = line_flags;
                if (flags & kLineCountedFlags) CountLineFlags(flags, b_.store);
                last_first = j - k0;
                last_first_offset = int32_t(bytes);
                ++lines;
            }
            to.set_entry(j - k0, LineEntry{flags, e.length, 0});
            if (flags & kLineImaginary) [[unlikely]] {
                imaginary_bytes += e.length;
                if (j != k1 || !ends_continuing) ++imaginary_lines;
            }
            bytes += e.length;
        }
        *continuing = ends_continuing;
        line_flags_ = line_flags;
        lines_ += lines;
        if (last_first >= 0) {
            last_line_ = {int32_t(made_.size() - 1), last_first_offset, last_first};
        }
        CopyBytes(to.text(), from.text() + offset, bytes);
        to.set_entry_count(k1 - k0 + 1);
        to.set_continues(ends_continuing);
        BlockEntry& entry = BlockEntryOf(b_, added);
        entry.byte_count = bytes;
        entry.imaginary_lines = imaginary_lines;
        entry.imaginary_bytes = imaginary_bytes;
        entry.flags =
            (entry.flags & ~kLineCountMask) | uint32_t(k1 - k0 + 1 - (ends_continuing ? 1 : 0));
        bytes_ += bytes;
        return 0;
    }

    // Links every block made, in order, after `after` (a block of the destination's chain
    // whose base is `base`); the last copied line's position goes to `*last` (its number left
    // to the caller).
    void LinkAfter(int32_t after, int64_t base, LinePosition* last) {
        int64_t block_base = base;
        for (size_t i = 0; i < made_.size(); ++i) {
            block_base += BlockEntryOf(b_, after).byte_count;
            LinkBlockAfter(b_, after, made_[i]);
            if (int32_t(i) == last_line_.block) {
                *last = {made_[i], last_line_.offset, -last_line_.entry, block_base, -1};
            }
            after = made_[i];
        }
        linked_ = made_.size();
        b_.store.size += bytes_;
    }

    int32_t lines() const { return lines_; }
    int64_t bytes() const { return bytes_; }

  private:
    struct Place {
        int32_t block;  // among made_
        int32_t offset;
        int32_t entry;
    };
    EditBuffer& b_;
    std::vector<int32_t> made_;
    size_t linked_ = 0;
    uint32_t line_flags_ = 0;  // the flags of the line being copied
    Place last_line_{-1, 0, 0};
    int32_t lines_ = 0;
    int64_t bytes_ = 0;
};

}  // namespace

int CopyRangeBlocks(EditBuffer& destination, LinePosition* destination_position, TextStore& source,
                    const LinePosition& first, const LinePosition& last, int32_t* copied_lines,
                    int32_t* front) {
    BlockCache& cache = destination.cache;
    EditBuffer from{cache, source};
    Piece end;
    int rc = LocateLastPiece(from, last, &end);
    if (rc < 0) return rc;
    CopiedBlocks copies(destination);
    bool continuing = false;
    int32_t block = first.block;
    int32_t k0 = -first.line_index;
    int32_t offset = first.line_offset;
    for (;;) {
        BlockNode* node;
        rc = GetBlock(cache, block, source, &node);
        if (rc < 0) return rc;
        const int32_t k1 = block == end.block ? end.k : cache.View(node).entry_count() - 1;
        rc = copies.Add(node, k0, k1, offset, &continuing);
        if (rc < 0) return rc;
        if (block == end.block) break;
        block = cache.Entry(block).next;
        k0 = 0;
        offset = 0;
    }
    Piece at;
    rc = LocateLastPiece(destination, *destination_position, &at);
    if (rc < 0) return rc;
    if (at.k != BlockImageOf(destination, at.block).entry_count() - 1) {
        rc = SplitBlockAt(destination, at.block, at.k + 1, 0);
        if (rc < 0) return rc;
    }
    // The destination's line number is known (CopyAsOneStep counted it).
    const int32_t line_number = destination_position->line_number;
    LinePosition edit_point{at.block, at.offset + at.length, -(at.k + 1), at.base, line_number + 1};
    AdjustPositions(destination, copies.lines(), copies.bytes(), -1, edit_point, 0);
    LinePosition copied_last;
    copies.LinkAfter(at.block, at.base, &copied_last);
    copied_last.line_number = line_number + copies.lines();
    *destination_position = copied_last;
    *copied_lines = copies.lines();
    *front = at.block;
    MarkBufferModified(destination);
    return 0;
}

}  // namespace line_engine

}  // namespace engine
