// Writing a line's bytes into blocks: the bytes an edit writes (text, a fill, then a tail),
// and a line too long for its block written on across new blocks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/storage/block_layout.h"
#include "engine/storage/edit_buffer.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

namespace line_engine {

// Bytes to write: the text (or the fill), then the tail.
struct Emitter {
    const uint8_t* text;
    LineFill* fill;
    int64_t text_left;
    const uint8_t* tail;
    int64_t tail_left;

    int64_t left() const { return text_left + tail_left; }
    void Emit(uint8_t* destination, int64_t n) {
        int64_t from_text = std::min(n, text_left);
        if (from_text > 0) {
            if (fill != nullptr) {
                fill->fill(fill, destination, from_text);
            } else if (text != nullptr) {
                CopyBytes(destination, text, size_t(from_text));
                text += from_text;
            } else {
                std::memset(destination, ' ', size_t(from_text));
            }
            text_left -= from_text;
        }
        int64_t from_tail = n - std::max<int64_t>(from_text, 0);
        if (from_tail > 0) {
            CopyBytes(destination + from_text, tail, size_t(from_tail));
            tail += from_tail;
            tail_left -= from_tail;
        }
    }
};

// The new blocks a line written across blocks takes, made before anything is changed; the ones
// it leaves unused are freed with it.
class LineBlocks {
  public:
    explicit LineBlocks(EditBuffer& b) : b_(b) {}
    LineBlocks(const LineBlocks&) = delete;
    LineBlocks& operator=(const LineBlocks&) = delete;
    ~LineBlocks() {
        for (size_t i = used_; i < made_.size(); ++i) b_.cache.FreeBlockEntry(made_[i]);
    }

    // Makes, loose and empty, the blocks WriteLineAcrossBlocks fills with `count` bytes written
    // at `column` of entry k of `block` (mode 0) or as a new line after it (mode 1): the first
    // block keeps what its room takes, each new one the area less one line entry. 0, or the
    // error of the block that could not be made.
    int Make(int mode, int32_t block, int32_t k, int64_t column, int64_t count) {
        const uint8_t shift = BlockImageOf(b_, block).attribute_shift();
        int64_t used = UsedSpace(b_, block);
        if (mode == 0) used -= (int64_t(BlockImageOf(b_, block).entry(k).length) - column) << shift;
        const int64_t room = AreaSize(b_) - used - (mode == 1 ? kLineEntrySize : 0);
        const int64_t rest = count - std::min(count, room > 0 ? room >> shift : 0);
        const int64_t per_block = AreaSize(b_) - kLineEntrySize;
        int64_t needed = (rest + per_block - 1) / per_block;
        if (mode == 1 && room < 0 && count == 0) needed = 1;  // an empty line's entry
        for (int64_t i = 0; i < needed; ++i) {
            const int32_t added = NewLooseBlock(b_, 0);
            if (added < 0) return added;
            made_.push_back(added);
        }
        return 0;
    }
    // The next block made, linked after `after` (one made now should the count fall short).
    int32_t LinkNext(int32_t after) {
        if (used_ == made_.size()) return NewBlockAfter(b_, after, 0);
        const int32_t added = made_[used_++];
        LinkBlockAfter(b_, after, added);
        return added;
    }

  private:
    EditBuffer& b_;
    std::vector<int32_t> made_;
    size_t used_ = 0;
};

// Writes a line that does not fit into its block, filling the block and continuing into new
// blocks. Mode 0 rewrites entry k of `block` from `column` (its bytes from there on are cut
// first; callers pass what must follow as the emitter's tail); mode 1 writes a new line after
// entry k. Entry k must be the block's last entry. The new line's (mode 1) or the piece's
// (mode 0) position goes to `*written`; the last block written to `*last_block`.
// The caller makes the new blocks the line needs first, with `blocks.Make`: a block that cannot
// be had then fails the edit before anything is changed (never a line cut short, its tail lost,
// or a block continuing into nothing).
int WriteLineAcrossBlocks(EditBuffer& b, int mode, int32_t block, int32_t k, int64_t base,
                          int64_t column, Emitter emitter, int32_t line_number, LineBlocks& blocks,
                          LinePosition* written, int32_t* last_block);

}  // namespace line_engine

}  // namespace engine
