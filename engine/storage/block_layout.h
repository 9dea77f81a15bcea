// The line engine's primitives on a block's layout: fetching a block, its text bytes, its line
// entries, its counts, and linking blocks into and out of the buffer's chain. They keep no
// invariant of line_edit.h on their own: each edit calls them in an order that leaves its
// blocks valid before it returns.
//
// Inline: the copy and insert loops call them once per line.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/storage/block_cache.h"
#include "engine/storage/edit_buffer.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/text_store.h"

namespace engine {

namespace line_engine {

// memcpy and memmove that accept an empty range with any pointers.
inline void CopyBytes(void* destination, const void* source, size_t n) {
    if (n > 0) std::memcpy(destination, source, n);
}
inline void MoveBytes(void* destination, const void* source, size_t n) {
    if (n > 0) std::memmove(destination, source, n);
}

// Makes the block resident (reading or splitting it first when it must); 0 or an error.
inline int LoadBlock(EditBuffer& b, int32_t index) {
    BlockNode* node;
    return GetBlock(b.cache, index, b.store, &node);
}

// The block's table entry.
inline BlockEntry& BlockEntryOf(EditBuffer& b, int32_t index) {
    return b.cache.Entry(index);
}

// The image of a block, fetched again when something evicted it since.
inline BlockImage BlockImageOf(EditBuffer& b, int32_t index) {
    if (!BlockEntryOf(b, index).resident()) LoadBlock(b, index);
    return b.cache.View(BlockEntryOf(b, index).node);
}

// The bytes a block's entries, text and attribute bytes may use together.
inline int32_t AreaSize(EditBuffer& b) {
    return b.cache.sizes().area_size;
}

// The bytes the block's entries, text and attribute bytes use.
inline int64_t UsedSpace(EditBuffer& b, int32_t index) {
    BlockImage image = BlockImageOf(b, index);
    return int64_t(image.entry_count()) * kLineEntrySize +
           (int64_t(BlockEntryOf(b, index).byte_count) << image.attribute_shift());
}

// The block must be written before its node is reused; what was learnt of its lines is old.
inline void MarkBlockDirty(EditBuffer& b, int32_t index) {
    BlockEntryOf(b, index).node->dirty = 1;
    ++b.store.text_changes;
}

// The block's line count from its entries (a continuing last piece is not a line here).
inline void SetLineCount(EditBuffer& b, int32_t index) {
    BlockImage image = BlockImageOf(b, index);
    BlockEntry& e = BlockEntryOf(b, index);
    uint32_t count = uint32_t(image.entry_count() - (image.continues() ? 1 : 0));
    e.flags = (e.flags & ~kLineCountMask) | count;
    NoteBlockCountsChanged(b.store, index);
}

// Imaginary lines and bytes of a block from its entries: a line is counted where its last piece
// lies, its bytes wherever they are.
inline void RecountImaginary(EditBuffer& b, int32_t index) {
    BlockImage image = BlockImageOf(b, index);
    BlockEntry& e = BlockEntryOf(b, index);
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

inline int32_t PieceOffset(EditBuffer& b, int32_t index, int32_t k) {
    BlockImage image = BlockImageOf(b, index);
    int32_t offset = 0;
    for (int32_t j = 0; j < k; ++j) offset += int32_t(image.entry_length(j));
    return offset;
}

inline void SetEntryLength(EditBuffer& b, int32_t index, int32_t k, uint32_t length) {
    BlockImage image = BlockImageOf(b, index);
    LineEntry e = image.entry(k);
    e.length = length;
    image.set_entry(k, e);
}

// Opens `n` bytes at text offset `at` (the attribute array follows; the new attribute bytes
// are 0).
inline void InsertBytes(EditBuffer& b, int32_t index, int64_t at, int64_t n) {
    BlockImage image = BlockImageOf(b, index);
    BlockEntry& e = BlockEntryOf(b, index);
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

inline void RemoveBytes(EditBuffer& b, int32_t index, int64_t at, int64_t n) {
    BlockImage image = BlockImageOf(b, index);
    BlockEntry& e = BlockEntryOf(b, index);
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

inline void InsertEntry(EditBuffer& b, int32_t index, int32_t k, const LineEntry& entry) {
    BlockImage image = BlockImageOf(b, index);
    const int32_t count = image.entry_count();
    uint8_t* t = image.text();
    const int32_t start = image.EntryOffset(count - 1);  // lowest entry in use
    if (count > k) {
        MoveBytes(t + start - kLineEntrySize, t + start, size_t(count - k) * kLineEntrySize);
    }
    image.set_entry_count(count + 1);
    image.set_entry(k, entry);
}

inline void RemoveEntry(EditBuffer& b, int32_t index, int32_t k) {
    BlockImage image = BlockImageOf(b, index);
    const int32_t count = image.entry_count();
    uint8_t* t = image.text();
    const int32_t start = image.EntryOffset(count - 1);
    MoveBytes(t + start + kLineEntrySize, t + start, size_t(count - 1 - k) * kLineEntrySize);
    image.set_entry_count(count - 1);
}

// Unlinks an empty block from the chain and frees its entry.
inline void UnlinkBlock(EditBuffer& b, int32_t index) {
    NoteBlockRemoved(b.store, index);
    const int32_t next = BlockEntryOf(b, index).next;
    const int32_t prev = BlockEntryOf(b, index).prev;
    if (prev >= 0)
        BlockEntryOf(b, prev).next = next;
    else
        b.store.first_block = next;
    if (next >= 0) BlockEntryOf(b, next).prev = prev;
    BlockEntryOf(b, index).next = -1;
    BlockEntryOf(b, index).prev = -1;
    b.cache.FreeBlockEntry(index);
}

// A new empty block, in no chain yet, with the given attribute shift. Its index or an error.
inline int32_t NewLooseBlock(EditBuffer& b, uint8_t shift) {
    const int32_t added = b.cache.NewEmptyBlock(-1, -1, -1);
    if (added < 0) return added;
    BlockEntry& e = BlockEntryOf(b, added);
    e.flags = kBlockResident;
    e.byte_count = 0;
    e.imaginary_lines = 0;
    e.imaginary_bytes = 0;
    BlockImageOf(b, added).set_attribute_shift(shift);
    MarkBlockDirty(b, added);
    return added;
}

// Links the loose block `added` into the chain after `after`.
inline void LinkBlockAfter(EditBuffer& b, int32_t after, int32_t added) {
    const int32_t next = BlockEntryOf(b, after).next;
    BlockEntryOf(b, added).next = next;
    BlockEntryOf(b, added).prev = after;
    NoteBlockAdded(b.store, after, added);
    BlockEntryOf(b, after).next = added;
    if (next >= 0) BlockEntryOf(b, next).prev = added;
}

// A new empty block linked after `after`, with the given attribute shift. Its index or an error.
inline int32_t NewBlockAfter(EditBuffer& b, int32_t after, uint8_t shift) {
    const int32_t added = NewLooseBlock(b, shift);
    if (added >= 0) LinkBlockAfter(b, after, added);
    return added;
}

// Makes both blocks resident at once (with at least 3 nodes the second fetch never evicts the
// first).
inline int LoadBothBlocks(EditBuffer& b, int32_t first, int32_t second) {
    int rc = LoadBlock(b, first);
    if (rc == 0) rc = LoadBlock(b, second);
    if (rc == 0 && !BlockEntryOf(b, first).resident()) rc = LoadBlock(b, first);
    return rc;
}

}  // namespace line_engine

}  // namespace engine
