/*
 * Ties undo records to the line storage in both directions. The recorder half reads what an edit
 * is about to destroy (text, flags, old line numbers, attributes), names the place by a point and
 * hands both to the log's Record functions. The replay half takes such points, finds the line
 * again and performs the inverse edit with the ordinary line primitives. Points are used instead
 * of line positions because a position goes stale once lines around it change. The recorder's
 * methods that read the old state therefore have to run before the edit, and the replay searches
 * again between its own edits.
 */
#include "engine/storage/undo_line_engine.h"

#include <cstdint>
#include <string>
#include <vector>

#include "engine/storage/block_image.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/read_cursor.h"
#include "engine/storage/text_store.h"
#include "engine/storage/undo_recorders.h"

namespace engine {

namespace {

// Record fields are 32-bit; a longer line or count cannot be recorded.
bool Fits32(int64_t v) {
    // Negative values are refused along with large ones: 2147483647 passes, 2147483648 and -1 do
    // not.
    return v >= 0 && v <= INT32_MAX;
}

// The line's text, line ends included, copied out of the cache (recording may evict blocks).
int LineCopy(BlockCache& cache, const LinePosition& line, TextStore& store, std::string* out) {
    const uint8_t* text = nullptr;
    int64_t n = GetLineText(cache, &text, true, line, store);
    if (n < 0) return int(n);
    out->assign(reinterpret_cast<const char*>(text), size_t(n));
    return 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Recording

int UndoLineRecorder::PointOfLine(const LinePosition& line, TextPoint* point) {
    return QueryPoint(cache_, &point->offset, &point->down, line, store_);
}

// The step back is made on a copy, so the caller's position is untouched. Naming a line through
// its predecessor gives a point that still holds after the line itself is deleted or emptied.
int UndoLineRecorder::PointBefore(const LinePosition& line, TextPoint* point) {
    LinePosition before = line;
    int rc = PrevLine(cache_, &before, store_);
    if (rc < 0) return rc;
    return PointOfLine(before, point);
}

int UndoLineRecorder::LineInserted(int64_t point_offset, int32_t point_down) {
    return RecordInsertedLines(log_, {point_offset, point_down});
}

// Call this while the deleted bytes are still in the line, since they are read from it here.
// `column` is 1-based, unlike the 0-based column of UndoLineBuffer::ReplaceText.
int UndoLineRecorder::TextReplaced(const LinePosition& line, int64_t old_length, int64_t column,
                                   int64_t inserted, int64_t deleted, uint32_t flags) {
    if (!Fits32(old_length) || !Fits32(column) || !Fits32(inserted) || !Fits32(deleted)) {
        return kErrSpillFileIo;
    }
    std::string old;
    if (deleted > 0) {
        // Only the deleted bytes are read: a character out of a long line copies no more.
        old.resize(size_t(deleted));
        // The read takes a 0-based start, hence the minus one: column 4 with 3 deleted bytes reads
        // bytes 3, 4 and 5.
        const int64_t n = GetLineBytes(cache_, reinterpret_cast<uint8_t*>(old.data()), column - 1,
                                       deleted, line, store_);
        if (n < 0) return int(n);
        // A short read must not be recorded: the rest of `old` would still hold the zeros from
        // resize, and undo would insert them as text.
        if (n < deleted) return kErrSpillFileIo;
    }
    TextPoint before;
    // This sum is the line's length after the edit. With old length 5, 5 deleted and 0 inserted it
    // is 0, and an emptied line can no longer be found by its own offset, so the record also needs
    // the line before it. Otherwise `before` keeps its default.
    if (old_length + inserted - deleted == 0) {
        int rc = PointBefore(line, &before);
        if (rc < 0) return rc;
    }
    return RecordReplacedText(log_, line.block_base + line.line_offset, before, int32_t(old_length),
                              int32_t(column), reinterpret_cast<const uint8_t*>(old.data()),
                              int32_t(deleted), int32_t(inserted), flags);
}

// Has to run while the line still exists, because text, flags, old number and predecessor are all
// looked up from it.
int UndoLineRecorder::LineDeleted(const LinePosition& line) {
    std::string text;
    int rc = LineCopy(cache_, line, store_, &text);
    if (rc < 0) return rc;
    if (!Fits32(int64_t(text.size()))) return kErrSpillFileIo;
    int64_t flags = QueryLineFlags(cache_, line, store_);
    if (flags < 0) return int(flags);
    int64_t old = QueryOldLineNumber(cache_, line, store_);
    if (old < 0) return int(old);
    TextPoint before;
    if ((rc = PointBefore(line, &before)) < 0) return rc;
    // The old line number is split over two fields: its low 9 bits go into bits 23 to 31 of the
    // flags word, the rest into the 16-bit field. For 1000 that is 488 and 1, and 1 * 512 + 488
    // gives 1000 again. The image only points at the bytes of `text`, which must stay alive and
    // unchanged until the record is written.
    UndoLineImage image{uint32_t(flags) | uint32_t(old & 0x1FF) << 23, uint16_t(old >> 9),
                        reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size())};
    return RecordDeletedLines(log_, before, &image, 1);
}

// A replacement is recorded as a deletion followed by an insertion after the same predecessor.
// Replay runs from the newest record back, so it first removes the new line and then brings the
// old one back. Call it before the replacement, as LineDeleted reads the old line.
int UndoLineRecorder::LineReplaced(const LinePosition& line) {
    int rc = LineDeleted(line);
    if (rc < 0) return rc;
    TextPoint before;
    if ((rc = PointBefore(line, &before)) < 0) return rc;
    return RecordInsertedLines(log_, before);
}

int UndoLineRecorder::AttributesSaved(const LinePosition& line, int64_t column, int64_t count) {
    // An empty range leaves no record and counts as success.
    if (count <= 0) return 0;
    if (!Fits32(column) || !Fits32(count)) return kErrSpillFileIo;
    std::vector<uint8_t> bytes(static_cast<size_t>(count));
    // Recorded even when no block of the range carries attribute bytes: setting attributes
    // there must be undone to zeros, and the call does not say whether it comes from a setter.
    int rc = GetCharAttributes(cache_, store_, line, bytes.data(), count, column);
    if (rc < 0) return rc;
    TextPoint point;
    if ((rc = PointOfLine(line, &point)) < 0) return rc;
    return RecordDeletedAttrs(log_, point, int32_t(column), bytes.data(), int32_t(count));
}

// The flags are recorded as the caller passes them and are not queried here, so the caller has to
// supply the values that undo should bring back.
int UndoLineRecorder::FlagsSaved(const LinePosition& line, uint32_t flags) {
    TextPoint before;
    int rc = PointBefore(line, &before);
    if (rc < 0) return rc;
    return RecordLineFlags(log_, before, flags);
}

int UndoLineRecorder::OldNumberSaved(const LinePosition& line, uint32_t number) {
    TextPoint before;
    int rc = PointBefore(line, &before);
    if (rc < 0) return rc;
    return RecordOldLineNumber(log_, before, int32_t(number));
}

// Both lines must still be separate here. The join does away with the second line, so its flags
// are saved for the split that undoes it, and `first_length` keeps where the cut belongs.
int UndoLineRecorder::LinesJoined(const LinePosition& line, int64_t first_length) {
    if (!Fits32(first_length)) return kErrSpillFileIo;
    LinePosition next = line;
    int rc = NextLine(cache_, &next, store_);
    if (rc < 0) return rc;
    int64_t next_flags = QueryLineFlags(cache_, next, store_);
    if (next_flags < 0) return int(next_flags);
    TextPoint point;
    if ((rc = PointOfLine(line, &point)) < 0) return rc;
    return RecordLineJoin(log_, point, int32_t(first_length), uint32_t(next_flags));
}

// The inverse is a join, which needs a place but no column, so the length argument is not
// recorded.
int UndoLineRecorder::LineSplit(const LinePosition& line, int64_t) {
    TextPoint before;
    int rc = PointBefore(line, &before);
    if (rc < 0) return rc;
    return RecordLineSplit(log_, before);
}

// Copied lines are undone by deleting them, so the two ends of the run are enough and no text is
// saved.
int UndoLineRecorder::LinesCopied(int64_t first_offset, int32_t first_down, int64_t last_offset,
                                  int32_t last_down) {
    return RecordCopiedLines(log_, {first_offset, first_down}, {last_offset, last_down});
}

void UndoLineRecorder::RecordLost() {
    LoseUndoLog(log_);
}

// ---------------------------------------------------------------------------------------------
// Replaying

uint8_t UndoLineBuffer::FirstLineEnd() {
    return edit_.store.first_line_end;
}
uint8_t UndoLineBuffer::LastLineEnd() {
    return edit_.store.last_line_end;
}
void UndoLineBuffer::SetLineEnds(uint8_t first, uint8_t last) {
    edit_.store.first_line_end = first;
    edit_.store.last_line_end = last;
}

// Sets the position a search starts from and returns the limit that Find hands on to GotoOffset.
int32_t UndoLineBuffer::SearchStart(LinePosition* start) {
    InitPositionAtBufferStart(start, edit_.store);
    return 0;
}

// `down_more` is added to the point's own line count: the point {100, 2} with 1 more is searched
// as offset 100 and 3 lines down. Passing 1 thus reaches the line after the one the point names.
// The search runs backwards only when the offset lies before the start position.
int UndoLineBuffer::Find(TextPoint at, int32_t down_more, LinePosition* line) {
    int32_t limit = SearchStart(line);
    int direction = at.offset < line->block_base + line->line_offset ? -1 : 1;
    return GotoOffset(edit_.cache, line, edit_.store, at.offset, at.down + down_more, limit,
                      direction);
}

// Merges the record with the line's present flags, so it must run after the edits that can change
// them. With present flags 0x2C1 and a masked record of 0x1002 the result is 0x12C1: the low byte
// and bit 0x200 stay, and the rest comes from the record.
int UndoLineBuffer::RestoreFlags(const LinePosition& line, uint32_t recorded) {
    int64_t current = QueryLineFlags(edit_.cache, line, edit_.store);
    if (current < 0) return int(current);
    uint32_t flags = RestoredLineFlags(uint32_t(current), recorded & kLineFlagsMask);
    return SetLineFlagBits(edit_, line, flags, 0, 0);
}

int UndoLineBuffer::DeleteLinesAfter(TextPoint before, const TextPoint* last) {
    LinePosition line;
    int rc = Find(before, 1, &line);
    if (rc < 0) return rc;
    int32_t count = 1;
    if (last != nullptr) {
        LinePosition end;
        if ((rc = Find(*last, 0, &end)) < 0) return rc;
        // Both numbers are reset and computed the same way, because the run's length is taken from
        // their difference.
        line.line_number = -1;
        end.line_number = -1;
        if ((rc = ComputeLineNumber(edit_.cache, &line, edit_.store, LineNumberMode::kRead,
                                    nullptr)) < 0 ||
            (rc = ComputeLineNumber(edit_.cache, &end, edit_.store, LineNumberMode::kRead,
                                    nullptr)) < 0) {
            return rc;
        }
        count = end.line_number - line.line_number + 1;
        if (count < 1) return kErrInvalidPoint;
    }
    for (int32_t i = 0; i < count; ++i) {
        // After a deletion the next line of the run has moved up to follow `before`, so the same
        // search finds it. The old position cannot be reused.
        if (i > 0 && (rc = Find(before, 1, &line)) < 0) return rc;
        rc = hdeleteline(edit_, &line);
        // Deleting the buffer's last line reports the bottom of the file.
        if (rc < 0 && !(rc == kErrBottomOfFile && i == count - 1)) return rc;
    }
    return 0;
}

int UndoLineBuffer::InsertLines(TextPoint at, UndoLineSource& lines) {
    LinePosition line;
    int rc = Find(at, 0, &line);
    if (rc == 0) {
        // Lines are inserted after a position, so the run needs the line in front of the one now
        // standing at `at`.
        rc = PrevLine(edit_.cache, &line, edit_.store);
    } else if (rc == kErrInvalidPoint) {
        // The run was deleted from the end of the buffer: it goes after the last line.
        InitPositionAtBufferStart(&line, edit_.store);
        rc = GotoBottom(edit_.cache, &line, edit_.store);
    }
    if (rc < 0) return rc;
    // `after` carries the place from one round to the next, since each insertion makes `line`
    // stale. It moves on to the line just inserted, which keeps the run in buffer order.
    TextPoint after;
    if ((rc = QueryPoint(edit_.cache, &after.offset, &after.down, line, edit_.store)) < 0) {
        return rc;
    }
    std::vector<uint8_t> text;
    uint32_t flags;
    uint16_t old_high;
    int32_t length;
    int error = 0;
    while (lines.NextLine(&flags, &old_high, &length, &error)) {
        text.resize(size_t(length));
        // The text has to be taken before the next NextLine call, because ReadText delivers the
        // line whose header was read last.
        if ((rc = lines.ReadText(text.data(), length)) < 0) return rc;
        if ((rc = Find(after, 0, &line)) < 0) return rc;
        if ((rc = hinsertlineb(edit_, &line, text.data(), length, false, nullptr)) < 0) {
            return rc;
        }
        if ((rc = Find(after, 1, &line)) < 0) return rc;
        if ((rc = RestoreFlags(line, flags)) < 0) return rc;
        // The qualifier is needed: inside this class the plain name finds the member function,
        // which hides the free one.
        engine::SetOldLineNumber(edit_, line, OldLineNumberOf(flags, old_high));
        if ((rc = QueryPoint(edit_.cache, &after.offset, &after.down, line, edit_.store)) < 0) {
            return rc;
        }
    }
    // Still 0 when the run simply ended; otherwise the code NextLine set when it stopped early.
    return error;
}

// Deletes first and inserts at the same column: on "abcdefg", column 3 with 2 deleted and "WXYZ"
// inserted gives "abcWXYZfg". The new bytes are read in full before the first edit, so a failed
// read leaves the line as it was.
int UndoLineBuffer::ReplaceText(TextPoint at, int32_t column, int32_t delete_count,
                                UndoTextSource& text, int32_t insert_count, uint32_t flags) {
    std::vector<uint8_t> bytes(static_cast<size_t>(insert_count));
    int rc = text.Read(bytes.data(), insert_count);
    if (rc < 0) return rc;
    LinePosition line;
    if ((rc = Find(at, 0, &line)) < 0) return rc;
    // The line is found again through the line before it: its own point changes when it is
    // emptied on the way.
    TextPoint before;
    LinePosition prev = line;
    if ((rc = PrevLine(edit_.cache, &prev, edit_.store)) < 0 ||
        (rc = QueryPoint(edit_.cache, &before.offset, &before.down, prev, edit_.store)) < 0) {
        return rc;
    }
    if (delete_count > 0 && (rc = hDeleteLineText(edit_, line, column, delete_count)) < 0) {
        return rc;
    }
    if (insert_count > 0) {
        if ((rc = Find(before, 1, &line)) < 0) return rc;
        rc = hInsertLineText(edit_, line, column, bytes.data(), insert_count, nullptr);
        if (rc < 0) return rc;
    }
    // Flags come last because the edits above can mark the line as modified, which would overwrite
    // restored values.
    if ((rc = Find(before, 1, &line)) < 0) return rc;
    return RestoreFlags(line, flags);
}

int UndoLineBuffer::SetLineFlags(TextPoint at, uint32_t recorded_flags) {
    LinePosition line;
    int rc = Find(at, 0, &line);
    if (rc < 0) return rc;
    return RestoreFlags(line, recorded_flags);
}

int UndoLineBuffer::SplitLine(TextPoint at, int32_t column, uint32_t second_flags) {
    LinePosition line;
    int rc = Find(at, 0, &line);
    if (rc < 0) return rc;
    // Only a cut: the line end the join removed comes back with its own record.
    if ((rc = hSplitLine(edit_, line, column, 1)) < 0) return rc;
    // The first half keeps the point `at`, so the new second line is one further down. Only that
    // line's flags are restored here.
    if ((rc = Find(at, 1, &line)) < 0) return rc;
    return RestoreFlags(line, second_flags);
}

int UndoLineBuffer::JoinLine(TextPoint at) {
    LinePosition line;
    int rc = Find(at, 0, &line);
    if (rc < 0) return rc;
    // The line end stays: the split's own records take it out again.
    return hJoinLine(edit_, line, true);
}

int UndoLineBuffer::SetOldLineNumber(TextPoint at, int32_t number) {
    LinePosition line;
    int rc = Find(at, 0, &line);
    if (rc < 0) return rc;
    engine::SetOldLineNumber(edit_, line, uint32_t(number));
    return 0;
}

int UndoLineBuffer::SetAttributes(TextPoint at, int32_t start, int32_t count,
                                  UndoTextSource& bytes) {
    std::vector<uint8_t> values(static_cast<size_t>(count));
    int rc = bytes.Read(values.data(), count);
    if (rc < 0) return rc;
    LinePosition line;
    if ((rc = Find(at, 0, &line)) < 0) return rc;
    // Zeros where the text has no attribute bytes (or only zeros) are already in place: giving
    // a plain block an attribute array would double its size for nothing.
    bool all_zero = true;
    for (uint8_t v : values) all_zero = all_zero && v == 0;
    if (all_zero) {
        // Zeros may be skipped only if the range already reads as zeros. Where it holds other
        // values they still have to be written, or the undone attributes would remain.
        std::vector<uint8_t> now(static_cast<size_t>(count));
        rc = GetCharAttributes(edit_.cache, edit_.store, line, now.data(), count, start);
        if (rc < 0) return rc;
        bool now_zero = true;
        for (uint8_t v : now) now_zero = now_zero && v == 0;
        if (now_zero) return 0;
    }
    return SetCharAttributes(edit_, line, values.data(), count, start, nullptr);
}

}  // namespace engine
