/*
 * Inserts whole lines and runs of bytes, in place when the block has room and otherwise by
 * splitting the block and, if need be, writing the line over new blocks. Both inserts draw their
 * bytes from an Emitter, which is given a buffer or a fill callback, and a line end or the saved
 * rest of the line to follow. Blocks are reserved before the bytes are written. A line insert may
 * first call the text insert to end the line before it, so the last piece is located after that.
 */
#include "engine/storage/line_insert.h"

#include <cstring>
#include <vector>

#include "common/error_codes.h"
#include "engine/storage/block_layout.h"
#include "engine/storage/block_split_join.h"
#include "engine/storage/char_attributes.h"
#include "engine/storage/edit_notices.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/line_pieces.h"
#include "engine/storage/line_writer.h"
#include "engine/storage/read_cursor.h"

namespace engine {

using namespace line_engine;

int hinsertlineb(EditBuffer& b, LinePosition* position, const uint8_t* text, int64_t length,
                 bool add_line_end, LineFill* fill) {
    const int32_t line_number = position->line_number >= 0 ? position->line_number + 1 : -1;
    if (b.hooks != nullptr && b.inserts_held == 0) b.hooks->LinesInserted(line_number, 1);
    int64_t point_offset = 0;
    int32_t point_down = 0;
    const bool undo = RecordsUndo(b);
    if (undo) {
        // The undo point is taken while the text is still unchanged; the record itself is written
        // once the line stands.
        int rc = QueryPoint(b.cache, &point_offset, &point_down, *position, b.store);
        if (rc < 0) return rc;
    }
    uint8_t eol[2] = {b.store.first_line_end, b.store.last_line_end};
    int64_t eol_length = 0;
    if (add_line_end && b.store.record_length == 0) {
        eol_length = b.store.line_end_length();
        // A one-byte line end is read from the array's first slot.
        if (eol_length == 1) eol[0] = b.store.last_line_end;
        // A line without a line end gets one before a line follows it.
        const int64_t full = FullLineLength(b, *position);
        if (full < 0) return int(full);
        // An empty line gives -1, which matches no byte, so it gets a line end too.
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
    // After a last piece in entry 4 at offset 200 with 30 bytes, the new line is entry 5, at
    // offset 230, with line_index -5.
    LinePosition inserted{last.block, slot_offset, -slot, last.base, line_number};
    Emitter emitter{text, fill, length, eol, eol_length};
    const uint8_t shift = BlockImageOf(b, last.block).attribute_shift();
    // In a block with an attribute shift of 1 each byte counts twice: 80 bytes need 160, plus 12
    // for the entry.
    if (UsedSpace(b, last.block) + (n << shift) + kLineEntrySize < AreaSize(b)) {
        AdjustPositions(b, 1, n, -1, inserted, 0);
        InsertBytes(b, last.block, slot_offset, n);
        InsertEntry(b, last.block, slot, LineEntry{kLineNewFlags, uint32_t(n), 0});
        emitter.Emit(BlockImageOf(b, last.block).text() + slot_offset, n);
        b.store.size += n;
        SetLineCount(b, last.block);
        MarkBlockDirty(b, last.block);
        MarkBufferModified(b);
    } else {
        // Splitting after the last piece moves the following lines away, so the new line can run
        // on from the end of this block.
        rc = SplitBlockAt(b, last.block, slot, 0);
        if (rc < 0) return rc;
        rc = LoadBlock(b, last.block);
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
    if (undo) CheckUndoRecord(b, b.undo->LineInserted(point_offset, point_down));
    return 0;
}

int hinsertline(EditBuffer& b, LinePosition* position, const uint8_t* text, int64_t length) {
    return hinsertlineb(b, position, text, length, true, nullptr);
}

int hInsertLineText(EditBuffer& b, const LinePosition& position, int64_t column,
                    const uint8_t* text, int64_t count, LineFill* fill) {
    if (IsLineZero(b, position)) return kErrTopOfFile;
    NoteModifiedRange(b, position, count);
    const int64_t full = FullLineLength(b, position);
    if (full < 0) return int(full);
    // A column equal to the full length is allowed and appends.
    if (column > full || count <= 0 || column < 0) return 0;
    const uint32_t line_flags = CurrentLineInfo().flags;
    Piece p;
    int rc = LocateColumn(b, position, column, true, &p);
    if (rc < 0) return rc;
    Emitter emitter{text, fill, count, nullptr, 0};
    // Worked out anew at each call, as a split in between may have made room. No entry is added,
    // so only the bytes count, and an exact fit will do.
    auto fits = [&] {
        return UsedSpace(b, p.block) + (count << BlockImageOf(b, p.block).attribute_shift()) <=
               AreaSize(b);
    };
    // Room is made before the line is marked and the change recorded: an insert refused for
    // want of a block leaves the line's flags and the undo log as they were.
    LineBlocks blocks(b);
    if (!fits()) {
        rc = SplitBlockAt(b, p.block, p.k + 1, 0);
        if (rc < 0) return rc;
        rc = LoadBlock(b, p.block);
        if (rc < 0) return rc;
        if (!fits()) {
            // The rest of the piece is written again too: inserting 5000 bytes at column 40 of a
            // 100-byte piece asks for 5060.
            rc = blocks.Make(0, p.block, p.k, p.column, count + p.length - p.column);
            if (rc < 0) return rc;
        }
    }
    if (RecordsUndo(b))
        CheckUndoRecord(b, b.undo->TextReplaced(position, full, column + 1, count, 0, line_flags));
    MarkLineFlag(b, position, kLineModified);
    if (fits()) {
        const int64_t at = p.offset + p.column;
        LinePosition edit_point = PositionOf(p, position.line_number);
        AdjustPositions(b, 0, count, -1, edit_point, 0);
        InsertBytes(b, p.block, at, count);
        emitter.Emit(BlockImageOf(b, p.block).text() + at, count);
        SetEntryLength(b, p.block, p.k, uint32_t(p.length + count));
        // Bytes of imaginary lines are also totalled per block, so that total grows with the
        // entry.
        if (BlockImageOf(b, p.block).entry(p.k).flags & kLineImaginary) {
            BlockEntryOf(b, p.block).imaginary_bytes += uint32_t(count);
        }
        b.store.size += count;
        MarkBlockDirty(b, p.block);
        MarkBufferModified(b);
        return 0;
    }
    // The piece's bytes after the column go after the new text, with their attribute bytes.
    const int64_t tail_length = p.length - p.column;
    // Copied out first, because the new text is written from this column on in the same block.
    std::vector<uint8_t> tail(static_cast<size_t>(tail_length));
    std::vector<uint8_t> tail_attributes;
    BlockImage image = BlockImageOf(b, p.block);
    CopyBytes(tail.data(), image.text() + p.offset + p.column, size_t(tail_length));
    if (image.attribute_shift() != 0) {
        // Attribute bytes follow the text in the same order: with 1000 text bytes, the one for
        // byte 40 is at 1040.
        const int64_t bc = BlockEntryOf(b, p.block).byte_count;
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
        // The attributes only return to bytes that moved count places on, and the insert already
        // has its own record, so undo is paused here.
        UndoPause pause(b);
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
    // The fill lives in this stack frame, which is enough because the Emitter that draws from it
    // is gone when the insert returns.
    RepeatFill fill;
    fill.fill = FillRepeat;
    fill.c = c;
    return hInsertLineText(b, position, column, nullptr, count, &fill);
}

}  // namespace engine
