/*
 * Turns a change to a buffer into a log record holding what is needed to take it back. A recorder
 * fills the fixed fields through a RecordWriter and, where old text or attributes are needed, adds
 * them as UndoBytes spans; both go through Write to WriteUndoRecord. The field order is a contract
 * with the handlers in undo_replay.cc, which read the fields back in the same order.
 * RecordLineReplace narrows a change first and leaves the choice of record kind to
 * RecordReplacedText.
 */
#include "engine/storage/undo_recorders.h"

#include <algorithm>
#include <vector>

#include "engine/storage/undo_record.h"
#include "engine/storage/undo_selection.h"
#include "engine/storage/undo_state.h"

namespace engine {

using undo::RecordWriter;

namespace {

int Write(UndoLog& log, const RecordWriter& record, const UndoBytes* body = nullptr,
          int count = 0) {
    return WriteUndoRecord(log, record.data(), record.size(), body, count);
}

}  // namespace

int RecordInsertedLines(UndoLog& log, TextPoint before) {
    if (log.undoMaxSteps == 0) return 0;
    InvalidateSelectionSnapshot();
    RecordWriter r(undo::kInsertedLine);
    // The point goes in without the extra one, since replay hands it to DeleteLinesAfter, which
    // takes the line before the inserted one.
    r.I64(before.offset).I32(before.down);
    return Write(log, r);
}

int RecordDeletedLines(UndoLog& log, TextPoint before, const UndoLineImage* lines, int32_t count) {
    if (log.undoMaxSteps == 0 || count <= 0) return 0;
    InvalidateSelectionSnapshot();
    bool run = UndoReplay().one_line_run;
    // One record per line while a selection operation deletes line by line.
    if (run && count > 1) {
        for (int32_t i = 0; i < count; ++i) {
            int rc = RecordDeletedLines(log, before, lines + i, 1);
            if (rc < 0) return rc;
        }
        return 0;
    }
    // Sized once up front: the body spans point into this array, so it must neither grow nor go
    // away before Write returns.
    std::vector<uint8_t> headers(size_t(count) * undo::kLineHeaderSize);
    std::vector<UndoBytes> body(size_t(count) * 2);
    for (int32_t i = 0; i < count; ++i) {
        uint8_t* h = headers.data() + size_t(i) * undo::kLineHeaderSize;
        undo::Put32(h, lines[i].flags);
        undo::Put32(h + 4, uint32_t(lines[i].length));
        h[8] = uint8_t(lines[i].old_high);
        h[9] = uint8_t(lines[i].old_high >> 8);
        h[10] = h[11] = 0;
        body[size_t(i) * 2] = {h, undo::kLineHeaderSize};
        body[size_t(i) * 2 + 1] = {lines[i].text, lines[i].length};
    }
    RecordWriter r(undo::kDeletedLines);
    // A count of -1 stands for one line and marks the record as part of a run, so LogLineSource
    // goes on into the record after it.
    r.I64(before.offset).I32(before.down + 1).I32(run ? -1 : count);
    return Write(log, r, body.data(), int(body.size()));
}

int RecordReplacedText(UndoLog& log, int64_t line_offset, TextPoint before, int32_t old_length,
                       int32_t column, const uint8_t* old_text, int32_t old_count,
                       int32_t new_count, uint32_t flags) {
    if (log.undoMaxSteps == 0) return 0;
    UndoBytes body{old_text, old_count};
    // A line left without bytes cannot be found by its offset any more.
    if (int64_t(old_length) + new_count - old_count != 0) {
        RecordWriter r(undo::kReplacedText);
        r.I64(line_offset).I32(column).I32(new_count).U32(flags).I32(old_count);
        return Write(log, r, &body, 1);
    }
    // With old_length 5, old_count 5 and new_count 0 the sum is 0 and this kind is used. Its extra
    // field, the line's down count, sits between flags and old_count, where ReplaceText expects
    // it.
    RecordWriter r(undo::kReplacedTextAtPoint);
    r.I64(before.offset).I32(column).I32(new_count).U32(flags).I32(before.down + 1).I32(old_count);
    return Write(log, r, &body, 1);
}

// Cuts the common start and end off both texts so that the record holds just the differing middle.
// Old "abcXdef" against new "abcYYdef" gives head 3 and tail 3, so one old byte, two new ones and
// column 4. Equal texts still make a record, with both counts 0.
int RecordLineReplace(UndoLog& log, int64_t line_offset, TextPoint before, int32_t old_length,
                      const uint8_t* old_text, int32_t replaced, const uint8_t* new_text,
                      int32_t new_length, uint32_t flags) {
    if (log.undoMaxSteps == 0) return 0;
    int32_t limit = std::min(replaced, new_length);
    int32_t head = 0;
    while (head < limit && old_text[head] == new_text[head]) ++head;
    int32_t tail = 0;
    // The tail may not reach into the head. For "aa" against "aaa" the head takes 2 and leaves no
    // room, giving counts 0 and 1; without the bound the tail would be 2 and old_count -2.
    while (tail < limit - head &&
           old_text[replaced - 1 - tail] == new_text[new_length - 1 - tail]) {
        ++tail;
    }
    int32_t old_count = replaced - tail - head;
    int32_t new_count = new_length - tail - head;
    return RecordReplacedText(log, line_offset, before, old_length, head + 1, old_text + head,
                              old_count, new_count, flags);
}

int RecordLineFlags(UndoLog& log, TextPoint before, uint32_t old_flags) {
    if (log.undoMaxSteps == 0) return 0;
    RecordWriter r(undo::kLineFlags);
    r.I64(before.offset).I32(before.down + 1).U32(old_flags);
    return Write(log, r);
}

int RecordOldLineNumber(UndoLog& log, TextPoint before, int32_t old_number) {
    if (log.undoMaxSteps == 0) return 0;
    RecordWriter r(undo::kOldLineNumber);
    r.I64(before.offset).I32(before.down + 1).I32(old_number);
    return Write(log, r);
}

int RecordLineSplit(UndoLog& log, TextPoint before) {
    if (log.undoMaxSteps == 0) return 0;
    RecordWriter r(undo::kSplit);
    r.I64(before.offset).I32(before.down + 1);
    return Write(log, r);
}

int RecordLineJoin(UndoLog& log, TextPoint first, int32_t column, uint32_t second_flags) {
    if (log.undoMaxSteps == 0) return 0;
    RecordWriter r(undo::kJoin);
    // No one is added here: the point already names the first line, the one replay splits at
    // column.
    r.I64(first.offset).I32(first.down).I32(column).U32(second_flags);
    return Write(log, r);
}

int RecordLineEnds(UndoLog& log, uint8_t first_end, uint8_t last_end) {
    if (log.undoMaxSteps == 0) return 0;
    RecordWriter r(undo::kLineEnds);
    r.Byte(first_end).Byte(last_end);
    return Write(log, r);
}

int RecordStepMarker(UndoLog& log) {
    if (log.undoMaxSteps == 0) return 0;
    // On replay this record changes nothing, but its kind stops MergeNextRecord from joining two
    // neighbouring runs into one.
    return Write(log, RecordWriter(undo::kRunEnd));
}

int RecordCopiedLines(UndoLog& log, TextPoint before, TextPoint last) {
    if (log.undoMaxSteps == 0) return 0;
    InvalidateSelectionSnapshot();
    RecordWriter r(undo::kCopiedLines);
    r.I64(before.offset).I32(before.down).I64(last.offset).I32(last.down);
    return Write(log, r);
}

int RecordDeletedAttrs(UndoLog& log, TextPoint line, int32_t start, const uint8_t* attributes,
                       int32_t count) {
    if (log.undoMaxSteps == 0) return 0;
    // Declared outside the branch because the body span may point into it until Write returns.
    std::vector<uint8_t> zeros;
    if (attributes == nullptr) {
        zeros.assign(size_t(count), 0);
        attributes = zeros.data();
    }
    UndoBytes body{attributes, count};
    RecordWriter r(undo::kAttributes);
    r.I64(line.offset).I32(line.down).I32(start).I32(count);
    return Write(log, r, &body, 1);
}

int RecordDeselect(UndoLog& log) {
    if (log.undoMaxSteps == 0) return 0;
    return Write(log, RecordWriter(undo::kDeselect));
}

}  // namespace engine
