#include "engine/storage/line_edit.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <span>
#include <vector>

#include "common/error_codes.h"
#include "engine/storage/block_cache.h"
#include "engine/storage/line_index.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/read_cursor.h"
#include "engine/storage/text_store.h"

namespace {

// memcpy and memmove that accept an empty range with any pointers.
void CopyBytes(void* destination, const void* source, size_t n) {
    if (n > 0) std::memcpy(destination, source, n);
}
void MoveBytes(void* destination, const void* source, size_t n) {
    if (n > 0) std::memmove(destination, source, n);
}

int32_t g_batch_depth = 0;
int32_t g_undo_off = 0;        // inner edits that must not be recorded
int32_t g_hold_callbacks = 0;  // insert notifications held back during a copy run
uint32_t g_copied_flags_mask = 0x1FF800;

constexpr uint32_t kLineNewFlags = kLineInserted;
constexpr uint8_t kCtrlZ = 26;

// The flags a copy of a line with `flags` gets: the ones `copied_mask` keeps, marked inserted,
// without the old line number.
uint32_t CopiedLineFlags(uint32_t flags, uint32_t copied_mask = g_copied_flags_mask) {
    return ((flags & copied_mask) | kLineInserted) & kLineFlagsMask;
}

// ---- Blocks.

int Res(EditBuffer& b, int32_t index) {
    BlockNode* node;
    return GetBlock(b.cache, index, b.store, &node);
}

BlockEntry& Ent(EditBuffer& b, int32_t index) {
    return b.cache.Entry(index);
}

// The image of a block, fetched again when something evicted it since.
BlockImage Img(EditBuffer& b, int32_t index) {
    if (!Ent(b, index).resident()) Res(b, index);
    return b.cache.View(Ent(b, index).node);
}

int32_t Area(EditBuffer& b) {
    return b.cache.sizes().area_size;
}

int64_t Used(EditBuffer& b, int32_t index) {
    BlockImage image = Img(b, index);
    return int64_t(image.entry_count()) * kLineEntrySize +
           (int64_t(Ent(b, index).byte_count) << image.attribute_shift());
}

void Dirty(EditBuffer& b, int32_t index) {
    Ent(b, index).node->dirty = 1;
    ++b.store.text_changes;
}

void SetLineCount(EditBuffer& b, int32_t index) {
    BlockImage image = Img(b, index);
    BlockEntry& e = Ent(b, index);
    uint32_t count = uint32_t(image.entry_count() - (image.continues() ? 1 : 0));
    e.flags = (e.flags & ~kLineCountMask) | count;
    NoteBlockCountsChanged(b.store, index);
}

// Imaginary lines and bytes of a block from its entries: a line is counted where its last piece
// lies, its bytes wherever they are.
void RecountImaginary(EditBuffer& b, int32_t index) {
    BlockImage image = Img(b, index);
    BlockEntry& e = Ent(b, index);
    uint32_t lines = 0, bytes = 0;
    const int32_t n = image.entry_count();
    for (int32_t k = 0; k < n; ++k) {
        LineEntry le = image.entry(k);
        if (!(le.flags & kLineImaginary)) continue;
        bytes += le.length;
        if (k != n - 1 || !image.continues()) ++lines;
    }
    e.imaginary_lines = lines;
    e.imaginary_bytes = bytes;
}

int32_t PieceOffset(EditBuffer& b, int32_t index, int32_t k) {
    BlockImage image = Img(b, index);
    int32_t offset = 0;
    for (int32_t j = 0; j < k; ++j) offset += int32_t(image.entry_length(j));
    return offset;
}

void SetEntryLength(EditBuffer& b, int32_t index, int32_t k, uint32_t length) {
    BlockImage image = Img(b, index);
    LineEntry e = image.entry(k);
    e.length = length;
    image.set_entry(k, e);
}

// Opens `n` bytes at text offset `at` (the attribute array follows; the new attribute bytes
// are 0).
void InsertBytes(EditBuffer& b, int32_t index, int64_t at, int64_t n) {
    BlockImage image = Img(b, index);
    BlockEntry& e = Ent(b, index);
    uint8_t* t = image.text();
    const int64_t bc = e.byte_count;
    if (image.attribute_shift() != 0) {
        MoveBytes(t + bc + n + at + n, t + bc + at, size_t(bc - at));
        MoveBytes(t + bc + n, t + bc, size_t(at));
        std::memset(t + bc + n + at, 0, size_t(n));
    }
    MoveBytes(t + at + n, t + at, size_t(bc - at));
    e.byte_count = uint32_t(bc + n);
    NoteBlockCountsChanged(b.store, index);
}

void RemoveBytes(EditBuffer& b, int32_t index, int64_t at, int64_t n) {
    BlockImage image = Img(b, index);
    BlockEntry& e = Ent(b, index);
    uint8_t* t = image.text();
    const int64_t bc = e.byte_count;
    MoveBytes(t + at, t + at + n, size_t(bc - at - n));
    if (image.attribute_shift() != 0) {
        MoveBytes(t + bc - n, t + bc, size_t(at));
        MoveBytes(t + bc - n + at, t + bc + at + n, size_t(bc - at - n));
    }
    e.byte_count = uint32_t(bc - n);
    NoteBlockCountsChanged(b.store, index);
}

void InsertEntry(EditBuffer& b, int32_t index, int32_t k, const LineEntry& entry) {
    BlockImage image = Img(b, index);
    const int32_t count = image.entry_count();
    uint8_t* t = image.text();
    const int32_t start = image.EntryOffset(count - 1);  // lowest entry in use
    if (count > k) {
        MoveBytes(t + start - kLineEntrySize, t + start, size_t(count - k) * kLineEntrySize);
    }
    image.set_entry_count(count + 1);
    image.set_entry(k, entry);
}

void RemoveEntry(EditBuffer& b, int32_t index, int32_t k) {
    BlockImage image = Img(b, index);
    const int32_t count = image.entry_count();
    uint8_t* t = image.text();
    const int32_t start = image.EntryOffset(count - 1);
    MoveBytes(t + start + kLineEntrySize, t + start, size_t(count - 1 - k) * kLineEntrySize);
    image.set_entry_count(count - 1);
}

// Unlinks an empty block from the chain and frees its entry.
void UnlinkBlock(EditBuffer& b, int32_t index) {
    NoteBlockRemoved(b.store, index);
    const int32_t next = Ent(b, index).next;
    const int32_t prev = Ent(b, index).prev;
    if (prev >= 0)
        Ent(b, prev).next = next;
    else
        b.store.first_block = next;
    if (next >= 0) Ent(b, next).prev = prev;
    Ent(b, index).next = -1;
    Ent(b, index).prev = -1;
    b.cache.FreeBlockEntry(index);
}

// A new empty block, in no chain yet, with the given attribute shift. Its index or an error.
int32_t NewLooseBlock(EditBuffer& b, uint8_t shift) {
    const int32_t added = b.cache.NewEmptyBlock(-1, -1, -1);
    if (added < 0) return added;
    BlockEntry& e = Ent(b, added);
    e.flags = kBlockResident;
    e.byte_count = 0;
    e.imaginary_lines = 0;
    e.imaginary_bytes = 0;
    Img(b, added).set_attribute_shift(shift);
    Dirty(b, added);
    return added;
}

// Links the loose block `added` into the chain after `after`.
void LinkBlockAfter(EditBuffer& b, int32_t after, int32_t added) {
    const int32_t next = Ent(b, after).next;
    Ent(b, added).next = next;
    Ent(b, added).prev = after;
    NoteBlockAdded(b.store, after, added);
    Ent(b, after).next = added;
    if (next >= 0) Ent(b, next).prev = added;
}

// A new empty block linked after `after`, with the given attribute shift. Its index or an error.
int32_t NewBlockAfter(EditBuffer& b, int32_t after, uint8_t shift) {
    const int32_t added = NewLooseBlock(b, shift);
    if (added >= 0) LinkBlockAfter(b, after, added);
    return added;
}

// Makes both blocks resident at once (with at least 3 nodes the second fetch never evicts the
// first).
int ResBoth(EditBuffer& b, int32_t first, int32_t second) {
    int rc = Res(b, first);
    if (rc == 0) rc = Res(b, second);
    if (rc == 0 && !Ent(b, first).resident()) rc = Res(b, first);
    return rc;
}

// ---- Hooks and undo.

void Adjust(EditBuffer& b, int32_t lines, int64_t bytes, int32_t target, const LinePosition& e,
            int mode) {
    if (b.hooks != nullptr) b.hooks->AdjustPositions(lines, bytes, target, e, mode);
}

void Modified(EditBuffer& b) {
    if (b.hooks != nullptr) b.hooks->MarkModified();
}

void NoteRange(EditBuffer& b, const LinePosition& p, int64_t bytes) {
    if (b.hooks != nullptr) b.hooks->NoteModifiedRange(p.block_base + p.line_offset, bytes);
}

bool UndoOn(EditBuffer& b) {
    return b.undo != nullptr && g_undo_off == 0 && b.undo->Recording();
}

// A record that could not be written loses the log (the recorder empties it and tells the
// user once); the edit goes on and succeeds, so its callers count it as made.
void Recorded(EditBuffer& b, int rc) {
    if (rc < 0) b.undo->RecordLost();
}

struct UndoOff {
    UndoOff() { ++g_undo_off; }
    ~UndoOff() { --g_undo_off; }
};

struct Batch {
    Batch() { ++g_batch_depth; }
    ~Batch() { --g_batch_depth; }
};

// ---- Lines.

// Line 0 is the buffer's top pseudo line: lines go after it, but its one byte never changes.
bool IsLineZero(EditBuffer& b, const LinePosition& p) {
    return p.block == b.store.first_block && p.line_index == 0;
}

// A piece of a line: its block, entry, text offset in the block, the block's base, its length,
// and the column within it.
struct Piece {
    int32_t block;
    int32_t k;
    int32_t offset;
    int64_t base;
    int32_t length;
    int64_t column;
    bool last;  // the line's last piece
};

LinePosition PositionOf(const Piece& p, int32_t line_number) {
    return LinePosition{p.block, p.offset, -p.k, p.base, line_number};
}

// The piece holding `column` of the line. With `at_end`, a column at a piece boundary stays at
// the end of the earlier piece. A column past the line lands on the last piece.
int LocateColumn(EditBuffer& b, const LinePosition& position, int64_t column, bool at_end,
                 Piece* out) {
    int32_t block = position.block;
    int32_t k = -position.line_index;
    int32_t offset = position.line_offset;
    int64_t base = position.block_base;
    int64_t counted = 0;
    for (;;) {
        int rc = Res(b, block);
        if (rc < 0) return rc;
        BlockImage image = Img(b, block);
        const int32_t length = int32_t(image.entry_length(k));
        const bool last = k != image.entry_count() - 1 || !image.continues();
        if (column < counted + length || (at_end && column == counted + length) || last) {
            *out = {block, k, offset, base, length, column - counted, last};
            return 0;
        }
        counted += length;
        base += Ent(b, block).byte_count;
        block = Ent(b, block).next;
        // Blocks holding only a middle piece that the column lies beyond are passed by their
        // counts, unread: a column far along a long line costs no walk through its text.
        for (;;) {
            const BlockEntry& e = Ent(b, block);
            if (e.unsplit() || e.line_count() != 0 || e.next < 0) break;
            const int64_t end = counted + e.byte_count;
            if (column < end || (at_end && column == end)) break;
            counted = end;
            base += e.byte_count;
            block = e.next;
        }
        k = 0;
        offset = 0;
    }
}

int LocateLastPiece(EditBuffer& b, const LinePosition& position, Piece* out) {
    return LocateColumn(b, position, INT64_MAX / 2, false, out);
}

// The line's full length, line ends included; negative on error.
int64_t FullLength(EditBuffer& b, const LinePosition& position) {
    return QueryLineLength(b.cache, true, position, b.store);
}

void MarkLine(EditBuffer& b, const LinePosition& position, uint32_t flag) {
    if (Res(b, position.block) < 0) return;
    BlockImage image = Img(b, position.block);
    LineEntry e = image.entry(-position.line_index);
    e.flags |= flag;
    image.set_entry(-position.line_index, e);
    Dirty(b, position.block);
}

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

// Appends `n` emitted bytes to entry k of `block`, which ends at the block's text end.
void AppendToPiece(EditBuffer& b, int32_t block, int32_t k, Emitter& emitter, int64_t n) {
    const int64_t at = Ent(b, block).byte_count;
    InsertBytes(b, block, at, n);
    emitter.Emit(Img(b, block).text() + at, n);
    LineEntry e = Img(b, block).entry(k);
    e.length += uint32_t(n);
    Img(b, block).set_entry(k, e);
    b.store.size += n;
}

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
        const uint8_t shift = Img(b_, block).attribute_shift();
        int64_t used = Used(b_, block);
        if (mode == 0) used -= (int64_t(Img(b_, block).entry(k).length) - column) << shift;
        const int64_t room = Area(b_) - used - (mode == 1 ? kLineEntrySize : 0);
        const int64_t rest = count - std::min(count, room > 0 ? room >> shift : 0);
        const int64_t per_block = Area(b_) - kLineEntrySize;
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
                          LinePosition* written, int32_t* last_block) {
    int rc = Res(b, block);
    if (rc < 0) return rc;
    const bool continued = Img(b, block).continues();
    const int32_t piece_offset = PieceOffset(b, block, k);
    int64_t cut = 0;
    uint32_t line_flags = 0;
    if (mode == 0) {
        LineEntry e = Img(b, block).entry(k);
        line_flags = e.flags;
        cut = int64_t(e.length) - column;
        RemoveBytes(b, block, piece_offset + column, cut);
        SetEntryLength(b, block, k, uint32_t(column));
        b.store.size -= cut;
        *written = LinePosition{block, piece_offset, -k, base, line_number};
    }
    const int64_t total = emitter.left();
    const int32_t area = Area(b);
    int32_t current = block;
    int64_t current_base = base;
    int32_t entry = mode == 0 ? k : -1;  // the line's piece in the current block
    bool started = mode == 0;
    for (;;) {
        BlockImage image = Img(b, current);
        const int64_t used = Used(b, current);
        const uint8_t shift = image.attribute_shift();
        int64_t room = area - used - (entry < 0 ? kLineEntrySize : 0);
        if (entry < 0 && (room > 0 || (room == 0 && emitter.left() == 0))) {
            // The new line starts here.
            const int32_t count = image.entry_count();
            InsertEntry(b, current, count, LineEntry{kLineNewFlags, 0, 0});
            entry = count;
            *written = LinePosition{current, int32_t(Ent(b, current).byte_count), -entry,
                                    current_base, line_number};
            started = true;
        }
        if (entry >= 0 && room > 0) {
            int64_t take = std::min(room >> shift, emitter.left());
            if (take > 0) AppendToPiece(b, current, entry, emitter, take);
        }
        Dirty(b, current);
        if (entry >= 0 && emitter.left() == 0) {
            image.set_continues(continued);
            SetLineCount(b, current);
            RecountImaginary(b, current);
            break;
        }
        if (entry >= 0) image.set_continues(true);
        SetLineCount(b, current);
        RecountImaginary(b, current);
        const int64_t next_base = current_base + Ent(b, current).byte_count;
        const int32_t added = blocks.LinkNext(current);
        if (added < 0) return added;
        current = added;
        current_base = next_base;
        if (started) {
            InsertEntry(b, current, 0, LineEntry{line_flags & kLineImaginary, 0, 0});
            entry = 0;
        } else {
            entry = -1;
        }
    }
    *last_block = current;
    Adjust(b, mode == 1 ? 1 : 0, total - cut, -1, *written, 0);
    Modified(b);
    return 0;
}

}  // namespace

int32_t& BatchEditDepth() {
    return g_batch_depth;
}
uint32_t& CopiedFlagsMask() {
    return g_copied_flags_mask;
}

namespace {

// Offset of the block's first byte (line 0's byte is -1). Blocks the line index covers are
// found without a walk; others are summed along the chain, as a split on a huge buffer past
// its first unread chunk still needs.
int64_t BlockBase(EditBuffer& b, int32_t index) {
    int64_t lines_before = 0, bytes_before = 0;
    if (RefreshedLineIndex(b.cache, b.store).Before(b.cache, index, &lines_before, &bytes_before)) {
        return bytes_before - 1;
    }
    int64_t base = -1;
    for (int32_t i = b.store.first_block; i != index; i = Ent(b, i).next)
        base += Ent(b, i).byte_count;
    return base;
}

}  // namespace

int SplitBlockAt(EditBuffer& b, int32_t index, int32_t first, int32_t cut, bool inside) {
    int rc = Res(b, index);
    if (rc < 0) return rc;
    const int32_t count = Img(b, index).entry_count();
    if (first >= count) return 0;
    if (cut > 0) inside = true;
    const uint8_t shift = Img(b, index).attribute_shift();
    const int32_t first_offset = PieceOffset(b, index, first);
    const int64_t move_from = first_offset + cut;  // text offset where the moved bytes start
    const int64_t block_base = BlockBase(b, index);
    const int32_t first_length = int32_t(Img(b, index).entry_length(first));
    int32_t added = NewBlockAfter(b, index, shift);
    if (added < 0) return added;
    // The positions move before the table changes (the adjuster may read lines).
    if (!inside) {
        LinePosition edit_point{index, first_offset, -first, block_base, kNoRenumber};
        Adjust(b, 0, 0, added, edit_point, 0);
    } else {
        LinePosition edit_point{index, first_offset + first_length, -(first + 1), block_base,
                                kNoRenumber};
        Adjust(b, 1, -(first_length - cut), added, edit_point, 0);
    }
    rc = ResBoth(b, added, index);
    if (rc < 0) return rc;

    BlockImage from = Img(b, index);
    BlockImage to = Img(b, added);
    const int64_t bc = Ent(b, index).byte_count;
    const int64_t moved = bc - move_from;

    // Text and attribute bytes.
    CopyBytes(to.text(), from.text() + move_from, size_t(moved));
    if (shift != 0) CopyBytes(to.text() + moved, from.text() + bc + move_from, size_t(moved));
    // Entries: with a cut, entry `first` is shared.
    int32_t j = 0;
    if (inside) {
        LineEntry e = from.entry(first);
        LineEntry tail = e;
        tail.length = e.length - uint32_t(cut);
        to.set_entry(j++, tail);
    }
    for (int32_t i = first + (inside ? 1 : 0); i < count; ++i) to.set_entry(j++, from.entry(i));
    to.set_entry_count(j);
    to.set_continues(from.continues());
    Ent(b, added).byte_count = uint32_t(moved);

    // What stays.
    if (shift != 0) MoveBytes(from.text() + move_from, from.text() + bc, size_t(move_from));
    Ent(b, index).byte_count = uint32_t(move_from);
    if (inside) {
        SetEntryLength(b, index, first, uint32_t(cut));
        from.set_entry_count(first + 1);
        from.set_continues(true);
    } else {
        from.set_entry_count(first);
        from.set_continues(false);
    }
    SetLineCount(b, index);
    SetLineCount(b, added);
    RecountImaginary(b, index);
    RecountImaginary(b, added);
    Dirty(b, index);
    Dirty(b, added);
    return 0;
}

namespace {

// hMaybeJoinBlocks, also rebasing `keep` (a position outside the hooks' reach) when it stands
// in the absorbed block. 1 when the blocks were merged.
int MaybeJoin(EditBuffer& b, int32_t index, LinePosition* keep) {
    if (g_batch_depth > 0 || index < 0) return 0;
    const int32_t next = Ent(b, index).next;
    if (next < 0) return 0;
    // The joined block needs room for both texts whatever else it holds: when their byte counts
    // alone (known for unread chunks too) fill an area, neither block is read to find out.
    if (int64_t(Ent(b, index).byte_count) + Ent(b, next).byte_count >= Area(b)) return 0;
    int rc = ResBoth(b, index, next);
    if (rc < 0) return rc;
    BlockImage a = Img(b, index);
    BlockImage n = Img(b, next);
    if (!Ent(b, index).resident() || !Ent(b, next).resident()) return 0;
    const uint8_t shift = (a.attribute_shift() | n.attribute_shift()) ? 1 : 0;
    const int64_t bc_a = Ent(b, index).byte_count;
    const int64_t bc_n = Ent(b, next).byte_count;
    const int32_t count_a = a.entry_count();
    const int32_t count_n = n.entry_count();
    const bool merge_piece = a.continues() && count_a > 0 && count_n > 0;
    const int32_t entries = count_a + count_n - (merge_piece ? 1 : 0);
    if (int64_t(entries) * kLineEntrySize + ((bc_a + bc_n) << shift) >= Area(b)) return 0;

    const int32_t line_shift = merge_piece ? count_a - 1 : count_a;
    if (b.hooks != nullptr) b.hooks->RebaseBlockPositions(line_shift, int32_t(bc_a), index, next);
    if (keep != nullptr && keep->block == next) {
        keep->block = index;
        keep->line_index -= line_shift;
        keep->line_offset += int32_t(bc_a);
        keep->block_base -= bc_a;
    }
    uint8_t* t = a.text();
    if (shift != 0) {
        // a's attribute bytes move behind the joined text; n's (or zeros) follow them.
        if (a.attribute_shift() != 0) {
            MoveBytes(t + bc_a + bc_n, t + bc_a, size_t(bc_a));
        } else {
            std::memset(t + bc_a + bc_n, 0, size_t(bc_a));
        }
        if (n.attribute_shift() != 0) {
            CopyBytes(t + 2 * bc_a + bc_n, n.text() + bc_n, size_t(bc_n));
        } else {
            std::memset(t + 2 * bc_a + bc_n, 0, size_t(bc_n));
        }
    }
    CopyBytes(t + bc_a, n.text(), size_t(bc_n));
    int32_t j = count_a;
    int32_t i = 0;
    if (merge_piece) {
        LineEntry last = a.entry(count_a - 1);
        last.length += n.entry_length(0);
        a.set_entry(count_a - 1, last);
        i = 1;
    }
    a.set_entry_count(entries);
    for (; i < count_n; ++i) a.set_entry(j++, n.entry(i));
    a.set_continues(n.continues());
    a.set_attribute_shift(shift);
    Ent(b, index).byte_count = uint32_t(bc_a + bc_n);
    SetLineCount(b, index);
    RecountImaginary(b, index);
    Dirty(b, index);
    UnlinkBlock(b, next);
    return 1;
}

// After bytes or lines went: the block may now fit together with a neighbour.
void MergeAround(EditBuffer& b, int32_t block, LinePosition* keep) {
    const int32_t prev = Ent(b, block).prev;
    if (prev >= 0 && MaybeJoin(b, prev, keep) == 1) block = prev;
    MaybeJoin(b, block, keep);
}

}  // namespace

int hMaybeJoinBlocks(EditBuffer& b, int32_t index) {
    int rc = MaybeJoin(b, index, nullptr);
    return rc < 0 ? rc : 0;
}

int hinsertlineb(EditBuffer& b, LinePosition* position, const uint8_t* text, int64_t length,
                 bool add_line_end, LineFill* fill) {
    const int32_t line_number = position->line_number >= 0 ? position->line_number + 1 : -1;
    if (b.hooks != nullptr && g_hold_callbacks == 0) b.hooks->LinesInserted(line_number, 1);
    int64_t point_offset = 0;
    int32_t point_down = 0;
    const bool undo = UndoOn(b);
    if (undo) {
        int rc = QueryPoint(b.cache, &point_offset, &point_down, *position, b.store);
        if (rc < 0) return rc;
    }
    uint8_t eol[2] = {b.store.first_line_end, b.store.last_line_end};
    int64_t eol_length = 0;
    if (add_line_end && b.store.record_length == 0) {
        eol_length = b.store.line_end_length();
        if (eol_length == 1) eol[0] = b.store.last_line_end;
        // A line without a line end gets one before a line follows it.
        const int64_t full = FullLength(b, *position);
        if (full < 0) return int(full);
        int last = full > 0 ? GetLineCharAt(b.cache, full - 1, *position, b.store) : -1;
        if (last != b.store.last_line_end) {
            int rc = hInsertLineText(b, *position, full, eol, eol_length, nullptr);
            if (rc < 0) return rc;
        }
    }
    Piece last;
    int rc = LocateLastPiece(b, *position, &last);
    if (rc < 0) return rc;
    const int64_t n = length + eol_length;
    const int32_t slot = last.k + 1;
    const int32_t slot_offset = last.offset + last.length;
    LinePosition inserted{last.block, slot_offset, -slot, last.base, line_number};
    Emitter emitter{text, fill, length, eol, eol_length};
    const uint8_t shift = Img(b, last.block).attribute_shift();
    if (Used(b, last.block) + (n << shift) + kLineEntrySize < Area(b)) {
        Adjust(b, 1, n, -1, inserted, 0);
        InsertBytes(b, last.block, slot_offset, n);
        InsertEntry(b, last.block, slot, LineEntry{kLineNewFlags, uint32_t(n), 0});
        emitter.Emit(Img(b, last.block).text() + slot_offset, n);
        b.store.size += n;
        SetLineCount(b, last.block);
        Dirty(b, last.block);
        Modified(b);
    } else {
        rc = SplitBlockAt(b, last.block, slot, 0);
        if (rc < 0) return rc;
        rc = Res(b, last.block);
        if (rc < 0) return rc;
        LineBlocks blocks(b);
        rc = blocks.Make(1, last.block, last.k, 0, n);
        if (rc < 0) return rc;
        int32_t last_block;
        rc = WriteLineAcrossBlocks(b, 1, last.block, last.k, last.base, 0, emitter, line_number,
                                   blocks, &inserted, &last_block);
        if (rc < 0) return rc;
        hMaybeJoinBlocks(b, last_block);
    }
    *position = inserted;
    if (undo) Recorded(b, b.undo->LineInserted(point_offset, point_down));
    return 0;
}

int hinsertline(EditBuffer& b, LinePosition* position, const uint8_t* text, int64_t length) {
    return hinsertlineb(b, position, text, length, true, nullptr);
}

int hInsertLineText(EditBuffer& b, const LinePosition& position, int64_t column,
                    const uint8_t* text, int64_t count, LineFill* fill) {
    if (IsLineZero(b, position)) return kErrTopOfFile;
    NoteRange(b, position, count);
    const int64_t full = FullLength(b, position);
    if (full < 0) return int(full);
    if (column > full || count <= 0 || column < 0) return 0;
    const uint32_t line_flags = CurrentLineInfo().flags;
    Piece p;
    int rc = LocateColumn(b, position, column, true, &p);
    if (rc < 0) return rc;
    Emitter emitter{text, fill, count, nullptr, 0};
    auto fits = [&] {
        return Used(b, p.block) + (count << Img(b, p.block).attribute_shift()) <= Area(b);
    };
    // Room is made before the line is marked and the change recorded: an insert refused for
    // want of a block leaves the line's flags and the undo log as they were.
    LineBlocks blocks(b);
    if (!fits()) {
        rc = SplitBlockAt(b, p.block, p.k + 1, 0);
        if (rc < 0) return rc;
        rc = Res(b, p.block);
        if (rc < 0) return rc;
        if (!fits()) {
            rc = blocks.Make(0, p.block, p.k, p.column, count + p.length - p.column);
            if (rc < 0) return rc;
        }
    }
    if (UndoOn(b))
        Recorded(b, b.undo->TextReplaced(position, full, column + 1, count, 0, line_flags));
    MarkLine(b, position, kLineModified);
    if (fits()) {
        const int64_t at = p.offset + p.column;
        LinePosition edit_point = PositionOf(p, position.line_number);
        Adjust(b, 0, count, -1, edit_point, 0);
        InsertBytes(b, p.block, at, count);
        emitter.Emit(Img(b, p.block).text() + at, count);
        SetEntryLength(b, p.block, p.k, uint32_t(p.length + count));
        if (Img(b, p.block).entry(p.k).flags & kLineImaginary) {
            Ent(b, p.block).imaginary_bytes += uint32_t(count);
        }
        b.store.size += count;
        Dirty(b, p.block);
        Modified(b);
        return 0;
    }
    // The piece's bytes after the column go after the new text, with their attribute bytes.
    const int64_t tail_length = p.length - p.column;
    std::vector<uint8_t> tail(static_cast<size_t>(tail_length));
    std::vector<uint8_t> tail_attributes;
    BlockImage image = Img(b, p.block);
    CopyBytes(tail.data(), image.text() + p.offset + p.column, size_t(tail_length));
    if (image.attribute_shift() != 0) {
        const int64_t bc = Ent(b, p.block).byte_count;
        tail_attributes.assign(image.text() + bc + p.offset + p.column,
                               image.text() + bc + p.offset + p.length);
    }
    emitter.tail = tail.data();
    emitter.tail_left = tail_length;
    LinePosition written;
    int32_t last_block;
    rc = WriteLineAcrossBlocks(b, 0, p.block, p.k, p.base, p.column, emitter, position.line_number,
                               blocks, &written, &last_block);
    if (rc < 0) return rc;
    hMaybeJoinBlocks(b, last_block);
    bool any = false;
    for (uint8_t a : tail_attributes) any |= a != 0;
    if (any) {
        UndoOff off;
        SetCharAttributes(b, position, tail_attributes.data(), int64_t(tail_attributes.size()),
                          column + count, nullptr);
    }
    return 0;
}

namespace {

struct RepeatFill : LineFill {
    uint8_t c;
};

void FillRepeat(LineFill* self, uint8_t* destination, int64_t count) {
    std::memset(destination, static_cast<RepeatFill*>(self)->c, size_t(count));
}

}  // namespace

int InsertLineChars(EditBuffer& b, const LinePosition& position, int64_t column, uint8_t c,
                    int64_t count) {
    RepeatFill fill;
    fill.fill = FillRepeat;
    fill.c = c;
    return hInsertLineText(b, position, column, nullptr, count, &fill);
}

namespace {

// Removes entry k (a whole piece) of `block` with its bytes; frees the block when it becomes
// empty. `line_number` is the edit point's number (kNoRenumber for a tail piece).
bool RemovePiece(EditBuffer& b, int32_t block, int32_t k, int64_t base, int32_t line_number,
                 int mode = 0) {
    const int32_t offset = PieceOffset(b, block, k);
    const uint32_t length = Img(b, block).entry_length(k);
    LinePosition edit_point{block, offset, -k, base, line_number};
    Adjust(b, -1, -int64_t(length), -1, edit_point, mode);
    RemoveBytes(b, block, offset, length);
    RemoveEntry(b, block, k);
    b.store.size -= length;
    Dirty(b, block);
    if (Img(b, block).entry_count() == 0) {
        UnlinkBlock(b, block);
        return true;
    }
    SetLineCount(b, block);
    RecountImaginary(b, block);
    return false;
}

// Deletes every byte after the line's first piece (undo off).
int TrimLineToFirstPiece(EditBuffer& b, const LinePosition& position) {
    int rc = Res(b, position.block);
    if (rc < 0) return rc;
    BlockImage image = Img(b, position.block);
    const int32_t k = -position.line_index;
    if (k != image.entry_count() - 1 || !image.continues()) return 0;
    const int64_t first = image.entry_length(k);
    const int64_t full = FullLength(b, position);  // (may evict the block)
    if (full < 0) return int(full);
    UndoOff off;
    Batch batch;  // the line's block must stay where it is
    return hDeleteLineText(b, position, first, full - first);
}

}  // namespace

int hDeleteLineText(EditBuffer& b, const LinePosition& position, int64_t column, int64_t count) {
    if (IsLineZero(b, position)) return kErrTopOfFile;
    NoteRange(b, position, -count);
    const int64_t full = FullLength(b, position);
    if (full < 0) return int(full);
    if (column < 0 || count <= 0 || column + count > full) return 0;
    if (UndoOn(b)) {
        const uint32_t flags = CurrentLineInfo().flags;
        Recorded(b, b.undo->AttributesSaved(position, column, count));
        Recorded(b, b.undo->TextReplaced(position, full, column + 1, 0, count, flags));
    }
    MarkLine(b, position, kLineModified);
    Piece p;
    int rc = LocateColumn(b, position, column, false, &p);
    if (rc < 0) return rc;
    int64_t remaining = count;
    bool first_piece = p.block == position.block && p.k == -position.line_index;
    while (remaining > 0) {
        rc = Res(b, p.block);
        if (rc < 0) return rc;
        const int64_t take = std::min<int64_t>(remaining, p.length - p.column);
        const bool whole_tail = !first_piece && p.column == 0 && take == p.length;
        const int32_t next = Ent(b, p.block).next;
        const int64_t next_base = p.base + Ent(b, p.block).byte_count;
        const bool was_last = p.last;
        if (whole_tail) {
            // A whole later piece: a block holding only it goes; otherwise the entry goes, and
            // when it was the line's last piece the block before stops continuing.
            const int32_t prev = Ent(b, p.block).prev;
            if (Img(b, p.block).entry_count() == 1 && !was_last) {
                LinePosition edit_point{p.block, 0, 0, p.base, kNoRenumber};
                Adjust(b, 0, -take, -1, edit_point, 0);
                b.store.size -= take;
                RemoveBytes(b, p.block, 0, take);
                RemoveEntry(b, p.block, 0);
                UnlinkBlock(b, p.block);
            } else {
                RemovePiece(b, p.block, 0, p.base, kNoRenumber);
                if (was_last) {
                    rc = Res(b, prev);
                    if (rc < 0) return rc;
                    Img(b, prev).set_continues(false);
                    SetLineCount(b, prev);
                    RecountImaginary(b, prev);
                    Dirty(b, prev);
                }
            }
            remaining -= take;
            if (was_last) break;
            // The next piece now follows in the block after the removed one (or in it).
            int32_t block = Ent(b, prev).next;
            int64_t base = p.base;
            if (block < 0) break;
            rc = Res(b, block);
            if (rc < 0) return rc;
            BlockImage image = Img(b, block);
            p = {block,
                 0,
                 0,
                 base,
                 int32_t(image.entry_length(0)),
                 0,
                 image.entry_count() != 1 || !image.continues()};
            continue;
        }
        if (take > 0) {
            LinePosition edit_point =
                PositionOf(p, first_piece ? position.line_number : kNoRenumber);
            Adjust(b, 0, -take, -1, edit_point, 0);
            RemoveBytes(b, p.block, p.offset + p.column, take);
            SetEntryLength(b, p.block, p.k, uint32_t(p.length - take));
            if (Img(b, p.block).entry(p.k).flags & kLineImaginary) {
                Ent(b, p.block).imaginary_bytes -= uint32_t(take);
            }
            b.store.size -= take;
            Dirty(b, p.block);
            remaining -= take;
        }
        if (remaining == 0 || was_last) {
            // The caller's line must stay where its position names it.
            if (p.block != position.block)
                MergeAround(b, p.block, nullptr);
            else
                MaybeJoin(b, p.block, nullptr);
            break;
        }
        rc = Res(b, next);
        if (rc < 0) return rc;
        BlockImage image = Img(b, next);
        p = {next,
             0,
             0,
             next_base - take,
             int32_t(image.entry_length(0)),
             0,
             image.entry_count() != 1 || !image.continues()};
        first_piece = false;
    }
    Modified(b);
    return 0;
}

namespace {

// How many of the last bytes of the line (`full` bytes long) are its line end: 0, 1 or 2.
// Records have none.
int64_t TrailingLineEndBytes(EditBuffer& b, const LinePosition& position, int64_t full) {
    if (b.store.record_length > 0 || full <= 0 ||
        GetLineCharAt(b.cache, full - 1, position, b.store) != b.store.last_line_end) {
        return 0;
    }
    if (b.store.line_end_length() == 2 && full > 1 &&
        GetLineCharAt(b.cache, full - 2, position, b.store) == b.store.first_line_end) {
        return 2;
    }
    return 1;
}

}  // namespace

int hreplacelineb(EditBuffer& b, const LinePosition& position, const uint8_t* text, int64_t length,
                  bool keep_line_end) {
    if (IsLineZero(b, position)) return kErrTopOfFile;
    NoteRange(b, position, length);
    if (UndoOn(b)) {
        const int64_t full = FullLength(b, position);
        if (full < 0) return int(full);
        Recorded(b, b.undo->AttributesSaved(position, 0, full));
        Recorded(b, b.undo->LineReplaced(position));
    }
    UndoOff off;
    const int64_t full = FullLength(b, position);
    if (full < 0) return int(full);
    // The line's line-end bytes, when kept.
    std::string eol;
    if (keep_line_end) {
        const int64_t eol_bytes = TrailingLineEndBytes(b, position, full);
        if (eol_bytes == 2) eol.push_back(char(b.store.first_line_end));
        if (eol_bytes > 0) eol.push_back(char(b.store.last_line_end));
    }
    // New text in front, then the old bytes go.
    Batch batch;
    std::string replacement(reinterpret_cast<const char*>(text), size_t(length));
    replacement += eol;
    int rc = hInsertLineText(b, position, 0, reinterpret_cast<const uint8_t*>(replacement.data()),
                             int64_t(replacement.size()), nullptr);
    if (rc < 0) return rc;
    if (full > 0) {
        rc = hDeleteLineText(b, position, int64_t(replacement.size()), full);
        if (rc < 0) return rc;
    }
    if (replacement.empty()) MarkLine(b, position, kLineModified);
    // The line's attribute bytes are cleared.
    {
        std::vector<uint8_t> zeros(replacement.size(), 0);
        uint8_t probe;
        if (!zeros.empty() && GetCharAttributes(b.cache, b.store, position, &probe, 1, 0) == 1) {
            SetCharAttributes(b, position, zeros.data(), int64_t(zeros.size()), 0, nullptr);
        }
    }
    return 0;
}

int hreplaceline(EditBuffer& b, const LinePosition& position, const uint8_t* text, int64_t length) {
    return hreplacelineb(b, position, text, length, true);
}

int hdeleteline(EditBuffer& b, LinePosition* position) {
    if (IsLineZero(b, *position)) return kErrTopOfFile;
    if (b.hooks != nullptr) b.hooks->LinesDeleted(position->line_number, 1);
    if (UndoOn(b)) {
        const int64_t full = FullLength(b, *position);
        if (full < 0) return int(full);
        Recorded(b, b.undo->AttributesSaved(*position, 0, full));
        Recorded(b, b.undo->LineDeleted(*position));
    }
    int rc = TrimLineToFirstPiece(b, *position);
    if (rc < 0) return rc;
    const LinePosition line = *position;
    rc = Res(b, line.block);
    if (rc < 0) return rc;
    const int32_t k = -line.line_index;
    const bool last_entry = k == Img(b, line.block).entry_count() - 1;
    const uint32_t length = Img(b, line.block).entry_length(k);
    const uint32_t flags = Img(b, line.block).entry(k).flags;
    int result = 0;
    LinePosition after = *position;
    if (last_entry) {
        // The position leaves the line first: to the next line, or the line before at the end.
        rc = NextLine(b.cache, &after, b.store);
        if (rc == kErrBottomOfFile) {
            after = *position;
            rc = PrevLine(b.cache, &after, b.store);
            if (rc < 0) return rc;
            result = kErrBottomOfFile;
        } else if (rc < 0) {
            return rc;
        } else {
            after.line_number = position->line_number;
            after.block_base -= length;
        }
    }
    UncountLineFlags(flags, b.store);
    rc = Res(b, line.block);
    if (rc < 0) return rc;
    const int32_t neighbour = Ent(b, line.block).prev;
    if (!RemovePiece(b, line.block, k, line.block_base, line.line_number)) {
        MergeAround(b, line.block, &after);
    } else if (neighbour >= 0) {
        MergeAround(b, neighbour, &after);
    }
    *position = after;
    Modified(b);
    return result;
}

int hJoinLine(EditBuffer& b, const LinePosition& position, bool keep_line_end) {
    if (IsLineZero(b, position)) return kErrTopOfFile;
    LinePosition next = position;
    int rc = NextLine(b.cache, &next, b.store);
    if (rc < 0) return rc;
    if (b.hooks != nullptr) b.hooks->LinesDeleted(next.line_number, 1);
    const int64_t full = FullLength(b, position);
    if (full < 0) return int(full);
    const int64_t eol_bytes = keep_line_end ? 0 : TrailingLineEndBytes(b, position, full);
    if (eol_bytes > 0) {
        rc = hDeleteLineText(b, position, full - eol_bytes, eol_bytes);
        if (rc < 0) return rc;
    } else {
        if (UndoOn(b)) Recorded(b, b.undo->FlagsSaved(position, CurrentLineInfo().flags));
        MarkLine(b, position, kLineModified);
    }
    if (UndoOn(b)) Recorded(b, b.undo->LinesJoined(position, full - eol_bytes));

    // The next line is found again: deleting the line end may have moved it.
    next = position;
    rc = NextLine(b.cache, &next, b.store);
    if (rc < 0) return rc;
    rc = Res(b, next.block);
    if (rc < 0) return rc;
    const int32_t nk = -next.line_index;
    const uint32_t next_flags = Img(b, next.block).entry(nk).flags;
    UncountLineFlags(next_flags, b.store);
    if (nk > 0) {
        // Same block: the two entries become one; no text moves.
        Adjust(b, -1, 0, -1, next, 1);
        BlockImage image = Img(b, next.block);
        LineEntry before = image.entry(nk - 1);
        before.length += image.entry_length(nk);
        image.set_entry(nk - 1, before);
        RemoveEntry(b, next.block, nk);
        // A removed entry that was the block's continuing last one passes the flag on.
        SetLineCount(b, next.block);
        RecountImaginary(b, next.block);
        Dirty(b, next.block);
    } else {
        const int32_t prev = Ent(b, next.block).prev;
        BlockImage image = Img(b, next.block);
        if (image.entry_length(0) == 0 && (image.entry_count() > 1 || !image.continues())) {
            // An empty next line goes; positions on it join the line before, as in a join.
            RemovePiece(b, next.block, 0, next.block_base, next.line_number, 1);
        } else {
            Adjust(b, -1, 0, -1, next, 2);
            rc = Res(b, prev);
            if (rc < 0) return rc;
            Img(b, prev).set_continues(true);
            SetLineCount(b, prev);
            RecountImaginary(b, prev);
            Dirty(b, prev);
            rc = Res(b, next.block);
            if (rc < 0) return rc;
            RecountImaginary(b, next.block);
        }
        rc = hMaybeJoinBlocks(b, prev);
        if (rc < 0) return rc;
    }
    Modified(b);
    return 0;
}

int hSplitLine(EditBuffer& b, const LinePosition& position, int64_t column, int mode) {
    if (IsLineZero(b, position)) return kErrTopOfFile;
    const int64_t length = QueryLineLength(b.cache, mode == 1, position, b.store);
    if (length < 0) return int(length);
    if (mode != 2) column = std::clamp<int64_t>(column, 0, length);
    if (mode == 2) mode = 0;
    // At column 0 the whole text moves to the new line, and its old line number goes with it;
    // decided before the line end is inserted, which moves the cut past it.
    const bool old_number_moves = column == 0;
    bool inserted_eol = false;
    if (mode == 0 && b.store.record_length == 0) {
        uint8_t eol[2] = {b.store.first_line_end, b.store.last_line_end};
        int64_t n = b.store.line_end_length();
        if (n == 1) eol[0] = b.store.last_line_end;
        int rc = hInsertLineText(b, position, column, eol, n, nullptr);
        if (rc < 0) return rc;
        column += n;
        inserted_eol = true;
    }
    if (!inserted_eol) {
        if (UndoOn(b)) {
            int64_t flags = QueryLineFlags(b.cache, position, b.store);
            if (flags >= 0) Recorded(b, b.undo->FlagsSaved(position, uint32_t(flags)));
        }
        MarkLine(b, position, kLineModified);
    }
    Piece p;
    int rc = LocateColumn(b, position, column, true, &p);
    if (rc < 0) return rc;
    if (UndoOn(b)) Recorded(b, b.undo->LineSplit(position, column));

    // The new line's entry follows the piece holding the column; a full block is split first.
    if (Used(b, p.block) + kLineEntrySize > Area(b)) {
        rc = SplitBlockAt(b, p.block, p.k + 1, 0);
        if (rc < 0) return rc;
        rc = Res(b, p.block);
        if (rc < 0) return rc;
    }
    const int32_t new_line =
        position.line_number >= 0 ? position.line_number + 1 : position.line_number;
    if (Used(b, p.block) + kLineEntrySize <= Area(b)) {
        LinePosition edit_point{p.block, p.offset + int32_t(p.column), -(p.k + 1), p.base,
                                new_line};
        Adjust(b, 1, 0, -1, edit_point, 0);
        BlockImage image = Img(b, p.block);
        LineEntry piece = image.entry(p.k);
        LineEntry rest{kLineNewFlags, uint32_t(p.length - p.column), 0};
        if (old_number_moves) {
            // The old line number goes with the text to the new line.
            rest.flags |= piece.flags & ~kLineFlagsMask;
            rest.old_high = piece.old_high;
            piece.flags &= kLineFlagsMask;
            piece.old_high = 0;
        }
        piece.length = uint32_t(p.column);
        image.set_entry(p.k, piece);
        InsertEntry(b, p.block, p.k + 1, rest);
        SetLineCount(b, p.block);
        RecountImaginary(b, p.block);
        Dirty(b, p.block);
    } else {
        // A block full of text: cut it at the column; the rest starts the new block and, no
        // longer continued, is a line of its own.
        rc = SplitBlockAt(b, p.block, p.k, int32_t(p.column), true);
        if (rc < 0) return rc;
        const int32_t added = Ent(b, p.block).next;
        rc = ResBoth(b, p.block, added);
        if (rc < 0) return rc;
        // Only line numbers change: the edit point lies past the new block's entries.
        LinePosition edit_point{added, int32_t(Ent(b, added).byte_count),
                                -Img(b, added).entry_count(), p.base + Ent(b, p.block).byte_count,
                                new_line};
        Adjust(b, 1, 0, -1, edit_point, 0);
        rc = ResBoth(b, p.block, added);
        if (rc < 0) return rc;
        Img(b, p.block).set_continues(false);
        SetLineCount(b, p.block);
        SetLineCount(b, added);
        // The cut piece's old line number went to both parts; one line keeps it.
        LineEntry rest = Img(b, added).entry(0);
        rest.flags = (rest.flags & ~kLineFlagsMask) | kLineNewFlags;
        LineEntry piece = Img(b, p.block).entry(p.k);
        if (old_number_moves) {
            piece.flags &= kLineFlagsMask;
            piece.old_high = 0;
        } else {
            rest.flags &= kLineFlagsMask;
            rest.old_high = 0;
        }
        Img(b, p.block).set_entry(p.k, piece);
        Img(b, added).set_entry(0, rest);
        RecountImaginary(b, p.block);
        RecountImaginary(b, added);
        Dirty(b, p.block);
        Dirty(b, added);
    }
    Modified(b);
    return 0;
}

int SetLineFlagBits(EditBuffer& b, const LinePosition& position, uint32_t value, uint32_t or_mask,
                    uint32_t and_not_mask) {
    int rc = Res(b, position.block);
    if (rc < 0) return rc;
    const int32_t k = -position.line_index;
    LineEntry e = Img(b, position.block).entry(k);
    const uint32_t old = e.flags & kLineFlagsMask;
    uint32_t flags = value;
    if (or_mask != 0)
        flags = (old | or_mask) & ~and_not_mask;
    else if (and_not_mask != 0)
        flags = old & ~and_not_mask;
    flags &= kLineFlagsMask;
    if (flags == old) return 0;
    if (UndoOn(b)) Recorded(b, b.undo->FlagsSaved(position, old));  // the flags change anyway
    rc = Res(b, position.block);
    if (rc < 0) return rc;
    e.flags = (e.flags & ~kLineFlagsMask) | flags;
    Img(b, position.block).set_entry(k, e);
    Dirty(b, position.block);
    UncountLineFlags(old, b.store);
    CountLineFlags(flags, b.store);
    if ((old ^ flags) & kLineImaginary) {
        // Every piece carries the mark.
        int32_t block = position.block;
        int32_t j = k;
        for (;;) {
            BlockImage image = Img(b, block);
            LineEntry piece = image.entry(j);
            piece.flags = (piece.flags & ~kLineImaginary) | (flags & kLineImaginary);
            image.set_entry(j, piece);
            RecountImaginary(b, block);
            Dirty(b, block);
            if (j != image.entry_count() - 1 || !image.continues()) break;
            block = Ent(b, block).next;
            rc = Res(b, block);
            if (rc < 0) return rc;
            j = 0;
        }
        if (b.hooks != nullptr)
            b.hooks->NoteModifiedRange(position.block_base + position.line_offset, 0);
    }
    return 0;
}

void SetOldLineNumber(EditBuffer& b, const LinePosition& position, uint32_t number) {
    if (Res(b, position.block) < 0) return;
    const int32_t k = -position.line_index;
    LineEntry e = Img(b, position.block).entry(k);
    const uint32_t old = OldLineNumberOf(e.flags, e.old_high);
    number &= 0x1FFFFFF;
    if (old == number) return;
    if (UndoOn(b) && b.undo->OldNumberSaved(position, old) < 0) return;
    if (Res(b, position.block) < 0) return;
    e.flags = (e.flags & kLineFlagsMask) | (number << 23);
    e.old_high = uint16_t(number >> 9);
    Img(b, position.block).set_entry(k, e);
    Dirty(b, position.block);
}

namespace {

// Splits a block about its middle so that an attribute array fits.
int SplitBlockForAttributes(EditBuffer& b, int32_t index) {
    BlockImage image = Img(b, index);
    const int32_t count = image.entry_count();
    const int64_t target = (int64_t(Ent(b, index).byte_count) + count * kLineEntrySize) / 2;
    int64_t sum = 0;
    int32_t k = 0;
    for (; k < count - 1; ++k) {
        const int64_t length = image.entry_length(k);
        if (sum + length + kLineEntrySize >= target && length > 1) break;
        sum += length + kLineEntrySize;
    }
    const int64_t length = image.entry_length(k);
    if (length <= 1) return SplitBlockAt(b, index, std::max(k, 1), 0);
    int64_t keep = std::clamp<int64_t>(target - sum - 4, 1, length - 1);
    return SplitBlockAt(b, index, k, int32_t(keep), true);
}

}  // namespace

int SetCharAttributes(EditBuffer& b, const LinePosition& position, const uint8_t* values,
                      int64_t count, int64_t column, LineFill* fill) {
    const int64_t full = FullLength(b, position);
    if (full < 0) return int(full);
    if (column < 0 || column >= full || count == 0) return 0;
    const bool repeat = count < 0;
    int64_t remaining = std::min(repeat ? -count : count, full - column);
    if (UndoOn(b)) Recorded(b, b.undo->AttributesSaved(position, column, remaining));
    // A split can move the line to another block, and the caller's position is not among
    // those the line engine moves: work on a copy that is found again by its line number.
    LinePosition where = position;
    int64_t done = 0;
    while (remaining > 0) {
        Piece p;
        int rc = LocateColumn(b, where, column + done, false, &p);
        if (rc < 0) return rc;
        for (int tries = 0; tries < 2 && Img(b, p.block).attribute_shift() == 0; ++tries) {
            const int64_t need = int64_t(Img(b, p.block).entry_count()) * kLineEntrySize +
                                 2 * int64_t(Ent(b, p.block).byte_count);
            if (need <= Area(b)) break;
            where.line_number = -1;  // unknown: counted afresh
            rc = ComputeLineNumber(b.cache, &where, b.store, LineNumberMode::kRead, nullptr);
            if (rc < 0) return rc;
            const int32_t line = where.line_number;
            rc = SplitBlockForAttributes(b, p.block);
            if (rc < 0) return rc;
            rc = GotoLine(b.cache, line, &where, b.store);
            if (rc < 0) return rc;
            rc = LocateColumn(b, where, column + done, false, &p);
            if (rc < 0) return rc;
        }
        BlockImage image = Img(b, p.block);
        const int64_t bc = Ent(b, p.block).byte_count;
        if (image.attribute_shift() == 0) {
            if (int64_t(image.entry_count()) * kLineEntrySize + 2 * bc > Area(b)) {
                return kErrNotEnoughMemory;
            }
            std::memset(image.text() + bc, 0, size_t(bc));
            image.set_attribute_shift(1);
        }
        const int64_t take = std::min<int64_t>(remaining, p.length - p.column);
        uint8_t* at = image.text() + bc + p.offset + p.column;
        if (fill != nullptr)
            fill->fill(fill, at, take);
        else if (repeat)
            std::memset(at, values[0], size_t(take));
        else
            CopyBytes(at, values + done, size_t(take));
        Dirty(b, p.block);
        done += take;
        remaining -= take;
    }
    return 0;
}

int GetCharAttributes(BlockCache& cache, TextStore& store, const LinePosition& position,
                      uint8_t* destination, int64_t count, int64_t column) {
    EditBuffer b{cache, store};
    int any = 0;
    int64_t done = 0;
    std::memset(destination, 0, size_t(std::max<int64_t>(count, 0)));
    // Each piece after the first is looked for from where the piece before it ends, so a line
    // running through many blocks is walked once, not once per block.
    LinePosition from = position;
    int64_t from_column = column;
    while (done < count) {
        Piece p;
        int rc = LocateColumn(b, from, from_column, false, &p);
        if (rc < 0) return rc;
        if (p.column >= p.length) break;
        const int64_t take = std::min<int64_t>(count - done, p.length - p.column);
        BlockImage image = Img(b, p.block);
        const int64_t bc = Ent(b, p.block).byte_count;
        if (image.attribute_shift() != 0) {
            any = 1;
            CopyBytes(destination + done, image.text() + bc + p.offset + p.column, size_t(take));
        }
        done += take;
        if (p.last) break;
        from = LinePosition{Ent(b, p.block).next, 0, 0, p.base + bc, position.line_number};
        from_column = 0;
    }
    return any;
}

int SetTrailingCtrlZ(EditBuffer& b, int mode, bool quiet) {
    LinePosition last;
    int rc = GotoBottom(b.cache, &last, b.store);
    if (rc < 0) return rc;
    const int64_t full = FullLength(b, last);
    if (full < 0) return int(full);
    const int final_byte = full > 0 ? GetLineCharAt(b.cache, full - 1, last, b.store) : -1;
    const bool present = final_byte == kCtrlZ && b.store.size > 0;
    if (mode == 2) return present ? 1 : 0;
    if (mode == 0 && !present) {
        const uint8_t z = kCtrlZ;
        LinePosition changed = last;
        // A last line that ends with the buffer's own line end gets a new line for the Ctrl-Z;
        // testing for LF alone glued it after the CR of a CR-only buffer, making a line with a
        // line end in its middle.
        if (final_byte == b.store.last_line_end || b.store.size == 0) {
            rc = hinsertlineb(b, &changed, &z, 1, false, nullptr);
        } else {
            rc = hInsertLineText(b, last, full, &z, 1, nullptr);
        }
        if (rc < 0) return rc;
        if (quiet) SetLineFlagBits(b, changed, 0, 0, kLineModified | kLineInserted);
        return 0;
    }
    if (mode == 1 && present) {
        if (full == 1 && last.line_number != 0) {
            LinePosition p = last;
            rc = hdeleteline(b, &p);
            return rc == kErrBottomOfFile ? 0 : rc;
        }
        rc = hDeleteLineText(b, last, full - 1, 1);
        if (rc < 0) return rc;
        if (quiet) SetLineFlagBits(b, last, 0, 0, kLineModified);
    }
    return 0;
}

int hCopyLine(EditBuffer& destination, LinePosition* destination_position, TextStore& source,
              const LinePosition& source_position, bool convert_line_end) {
    BlockCache& cache = destination.cache;
    const int64_t full = QueryLineLength(cache, true, source_position, source);
    if (full < 0) return int(full);
    const uint32_t flags = CurrentLineInfo().flags & kLineFlagsMask;
    // A private copy: the insert may move the source when both lines share a block.
    std::vector<uint8_t> text(size_t(full) + 1);
    int64_t length =
        GetLineCopy(cache, text.data(), full, !convert_line_end, source_position, source);
    if (length < 0) return int(length);
    int rc;
    {
        Batch batch;
        rc = hinsertlineb(destination, destination_position, text.data(), length, convert_line_end,
                          nullptr);
    }
    if (rc < 0) return rc;
    return SetLineFlagBits(destination, *destination_position, CopiedLineFlags(flags), 0, 0);
}

int hCopyLineText(EditBuffer& destination, const LinePosition& destination_position,
                  int64_t destination_column, TextStore& source,
                  const LinePosition& source_position, int64_t source_column, int64_t count) {
    BlockCache& cache = destination.cache;
    const int64_t full = QueryLineLength(cache, true, source_position, source);
    if (full < 0) return int(full);
    if (source_column < 0 || source_column >= full || count <= 0) return 0;
    count = std::min(count, full - source_column);
    // A private copy: the insert may move the source when both lines share a block.
    std::vector<uint8_t> text(size_t(full) + 1);
    const int64_t length = GetLineCopy(cache, text.data(), full, true, source_position, source);
    if (length < 0) return int(length);
    Batch batch;
    return hInsertLineText(destination, destination_position, destination_column,
                           text.data() + source_column, count, nullptr);
}

namespace {

// The run copier's state: where the next source line is, the last source line (or the list of
// source lines, in the order they are copied), and how line ends are written.
struct LineRunCopy {
    TextStore* source = nullptr;
    LinePosition from{};
    LinePosition last{};
    bool convert = false;
    uint8_t eol[2] = {0, 0};
    int32_t eol_length = 0;  // bytes the destination appends when converting
    bool at_end = false;
    int32_t lines = 0;
    int64_t bytes = 0;
    std::span<const LinePosition> list;  // list mode when not empty: `from` is list[next]
    size_t next = 0;
};

// A run copying from `source` into `destination`'s buffer, converting line ends when the two
// end their lines differently.
LineRunCopy StartRun(TextStore& source, const TextStore& destination) {
    LineRunCopy run{};
    run.source = &source;
    run.convert = source.record_length != destination.record_length ||
                  source.first_line_end != destination.first_line_end ||
                  source.last_line_end != destination.last_line_end;
    if (destination.record_length == 0) {
        run.eol_length = destination.line_end_length();
        run.eol[0] = run.eol_length == 2 ? destination.first_line_end : destination.last_line_end;
        run.eol[1] = destination.last_line_end;
    }
    return run;
}

// Whether the copy of a source line read with its line end (`text`, `length` bytes) must have
// one added: a listed line can be the source's last line, which may have none, and its copy
// lands among other lines.
bool AddsLineEnd(const LineRunCopy& run, const uint8_t* text, int64_t length) {
    return run.convert || (!run.list.empty() && StripLineEnds(text, length, *run.source) == length);
}

// How many listed lines ahead of the one copied the memory is asked for: the block's entry
// (which says where the block's node is) twice as far ahead as the line's bytes, so that the
// second request finds the entry at hand instead of waiting for it.
constexpr size_t kListAhead = 12;
constexpr size_t kListEntryAhead = 2 * kListAhead;

// Asks the memory for what ResidentLineText reads of the line (its entry and its first bytes)
// when its block is resident; reads nothing else and changes nothing.
void PrefetchListedLine(BlockCache& cache, const LinePosition& line) {
    const BlockEntry& e = cache.Entry(line.block);
    if (!e.resident() || e.unsplit()) return;
    const BlockImage image = cache.View(e.node);
    __builtin_prefetch(image.text() + image.EntryOffset(-line.line_index));
    __builtin_prefetch(image.text() + line.line_offset);
}

// Steps the source to its next line; at_end once the last line was copied.
int AdvanceSource(BlockCache& cache, LineRunCopy& run) {
    if (!run.list.empty()) {
        if (++run.next == run.list.size()) {
            run.at_end = true;
        } else {
            run.from = run.list[run.next];
            // Listed lines (a sort's) lie anywhere: the memory is asked for one a few lines
            // ahead, so its reads overlap with the copies before it.
            if (run.next + kListEntryAhead < run.list.size())
                __builtin_prefetch(&cache.Entry(run.list[run.next + kListEntryAhead].block));
            if (run.next + kListAhead < run.list.size())
                PrefetchListedLine(cache, run.list[run.next + kListAhead]);
        }
        return 0;
    }
    if (SameLine(run.from, run.last)) {
        run.at_end = true;
        return 0;
    }
    int rc = NextLine(cache, &run.from, *run.source);
    if (rc == kErrBottomOfFile) run.at_end = true;
    return rc == kErrBottomOfFile ? 0 : rc;
}

// One step of a run: with `single`, one line through hCopyLine; otherwise as many whole lines
// as fit are appended to the destination's block behind the destination line (its block is
// split after it first), with one position adjustment for all of them. The destination ends
// on the last line copied.
int hqlinecopy(EditBuffer& b, LinePosition* destination, LineRunCopy& run, bool single) {
    BlockCache& cache = b.cache;
    Piece last;
    int rc = LocateLastPiece(b, *destination, &last);
    if (rc < 0) return rc;
    // A line that runs on into the next block, or a first piece that is not the line's only
    // one, is not a place to append whole lines behind.
    const bool spans = last.block != destination->block;
    if (single || spans) {
        bool convert = run.convert;
        if (!convert && !run.list.empty()) {
            const uint8_t* text = nullptr;
            const int64_t length = GetLineText(cache, &text, true, run.from, *run.source);
            if (length < 0) return int(length);
            convert = AddsLineEnd(run, text, length);
        }
        rc = hCopyLine(b, destination, *run.source, run.from, convert);
        if (rc < 0) return rc;
        const int64_t length = QueryLineLength(cache, true, *destination, b.store);
        run.bytes += length + 8;
        ++run.lines;
        return AdvanceSource(cache, run);
    }
    if (last.k != Img(b, last.block).entry_count() - 1) {
        rc = SplitBlockAt(b, last.block, last.k + 1, 0);
        if (rc < 0) return rc;
    }
    const int32_t block = last.block;
    const int32_t area = Area(b);
    const int32_t first_new = last.k + 1;
    const int64_t first_offset = last.offset + last.length;
    int32_t added = 0;
    int64_t added_bytes = 0;
    while (!run.at_end) {
        // A source line lying whole in a resident block is read where it lies, which loads
        // nothing, while the destination block is resident. Otherwise the destination block
        // is fetched first: reading the source line through the cache then never evicts it
        // (the cache keeps at least three nodes), and the text pointer stays valid.
        const uint8_t* text = nullptr;
        uint32_t flags = 0;
        int64_t length = ResidentLineText(cache, run.from, &text, &flags);
        if (length >= 0 && Ent(b, block).resident()) {
            if (run.convert) length = StripLineEnds(text, length, *run.source);
        } else {
            rc = Res(b, block);
            if (rc < 0) return rc;
            length = GetLineText(cache, &text, !run.convert, run.from, *run.source);
            if (length < 0) return int(length);
            flags = CurrentLineInfo().flags;
        }
        const bool add_end = AddsLineEnd(run, text, length);
        const int64_t n = length + (add_end ? run.eol_length : 0);
        BlockImage image = Img(b, block);
        const uint8_t shift = image.attribute_shift();
        if (Used(b, block) + (n << shift) + kLineEntrySize >= area) break;
        const int64_t at = Ent(b, block).byte_count;
        InsertBytes(b, block, at, n);
        uint8_t* to = image.text() + at;
        CopyBytes(to, text, size_t(length));
        if (add_end) CopyBytes(to + length, run.eol, size_t(run.eol_length));
        const uint32_t copied_flags = CopiedLineFlags(flags);
        InsertEntry(b, block, image.entry_count(), LineEntry{copied_flags, uint32_t(n), 0});
        CountLineFlags(copied_flags, b.store);
        Dirty(b, block);
        b.store.size += n;
        added_bytes += n;
        ++added;
        run.bytes += n + 8;
        if ((rc = AdvanceSource(cache, run)) < 0) break;
    }
    if (added > 0) {
        SetLineCount(b, block);
        RecountImaginary(b, block);
        Dirty(b, block);
        const int32_t line_number =
            destination->line_number >= 0 ? destination->line_number + 1 : -1;
        LinePosition edit_point{block, int32_t(first_offset), -first_new, last.base, line_number};
        Adjust(b, added, added_bytes, -1, edit_point, 0);
        Modified(b);
        const int32_t last_k = first_new + added - 1;
        *destination = LinePosition{block, PieceOffset(b, block, last_k), -last_k, last.base,
                                    destination->line_number >= 0
                                        ? destination->line_number + added
                                        : -1};
        run.lines += added;
        return rc;
    }
    if (rc < 0) return rc;
    // Not even one line fits behind: that line goes through the line inserter, which makes
    // room for it.
    return hqlinecopy(b, destination, run, true);
}

// ---- Copying whole blocks.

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
        BlockImage to = Img(b_, added);
        const bool ends_continuing = k1 == from.entry_count() - 1 && from.continues();
        // The loop keeps its state in locals: its stores go through byte pointers, which
        // would make the compiler reload members and globals after each one.
        const uint32_t copied_mask = g_copied_flags_mask;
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
        BlockEntry& entry = Ent(b_, added);
        entry.byte_count = bytes;
        entry.imaginary_lines = imaginary_lines;
        entry.imaginary_bytes = imaginary_bytes;
        entry.flags = (entry.flags & ~kLineCountMask) |
                      uint32_t(k1 - k0 + 1 - (ends_continuing ? 1 : 0));
        bytes_ += bytes;
        return 0;
    }

    // Links every block made, in order, after `after` (a block of the destination's chain
    // whose base is `base`); the last copied line's position goes to `*last` (its number left
    // to the caller).
    void LinkAfter(int32_t after, int64_t base, LinePosition* last) {
        int64_t block_base = base;
        for (size_t i = 0; i < made_.size(); ++i) {
            block_base += Ent(b_, after).byte_count;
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

// Copies the source lines from `first` to `last` after the destination's line block by block:
// each source block's stretch of the range (whole blocks in the middle, part of the first and
// the last) becomes a new block, with its text and line table copied at once, and the new
// blocks are linked in behind the destination line (its block is split after it first). The
// range is copied completely before the destination changes, so the source may be the
// destination's own buffer, the destination line anywhere, even inside the range; and a copy
// that fails for want of a block leaves the destination as it was. Line ends are copied as
// they are. The block the copies follow goes to `*front` (for joining); the destination ends
// on the last copied line. 0 or an error.
int CopyRangeBlocks(EditBuffer& destination, LinePosition* destination_position,
                    TextStore& source, const LinePosition& first, const LinePosition& last,
                    int32_t* copied_lines, int32_t* front) {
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
    if (at.k != Img(destination, at.block).entry_count() - 1) {
        rc = SplitBlockAt(destination, at.block, at.k + 1, 0);
        if (rc < 0) return rc;
    }
    // The destination's line number is known (CopyAsOneStep counted it).
    const int32_t line_number = destination_position->line_number;
    LinePosition edit_point{at.block, at.offset + at.length, -(at.k + 1), at.base,
                            line_number + 1};
    Adjust(destination, copies.lines(), copies.bytes(), -1, edit_point, 0);
    LinePosition copied_last;
    copies.LinkAfter(at.block, at.base, &copied_last);
    copied_last.line_number = line_number + copies.lines();
    *destination_position = copied_last;
    *copied_lines = copies.lines();
    *front = at.block;
    Modified(destination);
    return 0;
}

// Whether CopyRangeBlocks should copy this range: its lines keep their bytes, and it reaches
// past its first block, so that whole blocks are worth copying.
bool CopiesBlockWise(EditBuffer& destination, TextStore& source, const LineRunCopy& run,
                     const LinePosition& first, const LinePosition& last) {
    EditBuffer from{destination.cache, source};
    return !run.convert && first.block != last.block && !IsLineZero(from, first);
}

}  // namespace

namespace {

// What the copiers of many lines share: `copy` writes the lines after *destination_position
// (batched: no blocks joined, no notifications) and returns 0 or an error, setting `*front`
// to the block the copies were linked in behind when it made new blocks for them; the lines
// it reports copied are then announced once, the blocks around the first and the last copy
// may join, and the copies become one undo step.
template <typename Copy>
int CopyAsOneStep(EditBuffer& destination, LinePosition* destination_position,
                  int32_t* copied_lines, Copy copy) {
    BlockCache& cache = destination.cache;
    *copied_lines = 0;
    int64_t point_offset = 0;
    int32_t point_down = 0;
    const bool undo = UndoOn(destination);
    if (undo) {
        int rc =
            QueryPoint(cache, &point_offset, &point_down, *destination_position, destination.store);
        if (rc < 0) return rc;
    }
    int rc = ComputeLineNumber(cache, destination_position, destination.store,
                               LineNumberMode::kRead, nullptr);
    if (rc < 0) return rc;
    const int32_t first_line = destination_position->line_number + 1;
    int32_t front = -1;
    {
        UndoOff off;
        Batch batch;
        ++g_hold_callbacks;
        rc = copy(&front);
        --g_hold_callbacks;
    }
    if (*copied_lines > 0 && destination.hooks != nullptr) {
        destination.hooks->LinesInserted(first_line, *copied_lines);
    }
    if (rc < 0) {
        // The copies made before the failure stay, and no record names them.
        if (undo && *copied_lines > 0) destination.undo->RecordLost();
        return rc;
    }
    if (front >= 0) MaybeJoin(destination, front, destination_position);
    MaybeJoin(destination, destination_position->block, nullptr);
    if (undo) {
        int64_t last_offset;
        int32_t last_down;
        int recorded =
            QueryPoint(cache, &last_offset, &last_down, *destination_position, destination.store);
        if (recorded >= 0) {
            recorded =
                destination.undo->LinesCopied(point_offset, point_down, last_offset, last_down);
        }
        Recorded(destination, recorded);
    }
    return 0;
}

// Whether the line at `position` is the last entry of its block (and does not go on into the
// next): lines appended behind it then need no block split.
bool EndsItsBlock(EditBuffer& b, const LinePosition& position) {
    if (Res(b, position.block) < 0) return false;
    const BlockImage image = Img(b, position.block);
    return -position.line_index == image.entry_count() - 1 && !image.continues();
}

// Copies the run's lines, filling whole blocks where it can. The first lines, up to a block's
// worth, go in one by one, into the destination's block where they fit, unless the
// destination line already ends its block (as after an earlier run).
int CopyRunLines(EditBuffer& destination, LinePosition* destination_position, LineRunCopy& run,
                 int32_t* copied_lines) {
    int rc = 0;
    const bool appends = EndsItsBlock(destination, *destination_position);
    while (rc >= 0 && !run.at_end) {
        const bool single = !appends && run.bytes < Area(destination);
        rc = hqlinecopy(destination, destination_position, run, single);
    }
    *copied_lines = run.lines;
    return rc;
}

}  // namespace

int CopyLineRun(EditBuffer& destination, LinePosition* destination_position, TextStore& source,
                const LinePosition& first, const LinePosition& last, int32_t* copied_lines) {
    BlockCache& cache = destination.cache;
    return CopyAsOneStep(destination, destination_position, copied_lines, [&](int32_t* front) {
        LineRunCopy run = StartRun(source, destination.store);
        run.from = first;
        run.last = last;
        if (CopiesBlockWise(destination, source, run, first, last)) {
            return CopyRangeBlocks(destination, destination_position, source, first, last,
                                   copied_lines, front);
        }
        if (&source != &destination.store) {
            return CopyRunLines(destination, destination_position, run, copied_lines);
        }
        // Within one buffer the source's place is kept as line numbers: every line copied in
        // front of a source line moves it down by one.
        LinePosition a = first, z = last;
        int rc;
        if ((rc = ComputeLineNumber(cache, &a, source, LineNumberMode::kRead, nullptr)) < 0 ||
            (rc = ComputeLineNumber(cache, &z, source, LineNumberMode::kRead, nullptr)) < 0) {
            return rc;
        }
        const int32_t after = destination_position->line_number;
        for (int32_t i = 0; i <= z.line_number - a.line_number; ++i) {
            const int32_t shift = a.line_number + i > after ? i : 0;
            rc = GotoLine(cache, a.line_number + i + shift, &run.from, source);
            if (rc < 0) break;
            rc = hCopyLine(destination, destination_position, source, run.from, run.convert);
            if (rc < 0) break;
            ++*copied_lines;
        }
        return rc;
    });
}

int CopyLineList(EditBuffer& destination, LinePosition* destination_position, TextStore& source,
                 std::span<const LinePosition> lines, int32_t* copied_lines) {
    return CopyAsOneStep(destination, destination_position, copied_lines, [&](int32_t*) {
        if (lines.empty()) return 0;
        LineRunCopy run = StartRun(source, destination.store);
        run.list = lines;
        run.from = lines[0];
        return CopyRunLines(destination, destination_position, run, copied_lines);
    });
}
