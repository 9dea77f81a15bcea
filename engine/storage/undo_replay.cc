/*
 * Takes back or redoes one step of a buffer's log. UndoRedo chooses the start position from the
 * sign of undoCounter, and ReplayUndoStep walks from newer to older records, copying the fixed
 * part of each and dispatching it through kHandlers. Text edits happen at once in the handlers,
 * while cursor, selection, hex and modified-flag values gather in the shared UndoReplayState and
 * are applied by UndoRedo after the step. Handlers whose records carry variable data must move the
 * shared cursor past all of it, or the next record would be read from the wrong place.
 * CloseUndoStep then turns the inverses recorded on the way into a step of their own.
 */
#include "engine/storage/undo_replay.h"

#include <cstring>
#include <vector>

#include "engine/storage/block_cache.h"
#include "engine/storage/undo_host.h"
#include "engine/storage/undo_log.h"
#include "engine/storage/undo_record.h"
#include "engine/storage/undo_recorders.h"
#include "engine/storage/undo_selection.h"
#include "engine/storage/undo_state.h"
#include "engine/storage/undo_step.h"

namespace engine {

namespace {

constexpr uint32_t kRefreshView = 0x1033;
constexpr uint32_t kRefreshLine = 0x40;
constexpr uint32_t kRefreshHex = 0x1080;

struct Replay {
    UndoBuffer& buffer;
    UndoView& view;
    UndoLog& log;
    UndoCursor cursor;  // just past the fixed part of the record being replayed
    // Points at a local copy in ReplayUndoStep that the next record replaces, so a handler must
    // copy what it wants to keep.
    const uint8_t* record;
};

// Record text read straight from the log; what a primitive leaves unread is skipped so that the
// replay position always ends just past the record.
class LogTextSource : public UndoTextSource {
  public:
    LogTextSource(Replay& r, int64_t size) : r_(r), left_(size) {}
    int Read(uint8_t* dest, int32_t count) override {
        // Asking for more than the record holds is an error, as the bytes beyond belong to the
        // next record.
        if (count > left_) return kErrSpillFileIo;
        left_ -= count;
        return ReadUndoBytes(r_.log, &r_.cursor, dest, count);
    }
    // Runs after the primitive whether or not it succeeded. The null destination makes the read a
    // plain skip, and with left_ cleared a second call skips nothing.
    int Finish() {
        int64_t rest = left_;
        left_ = 0;
        return ReadUndoBytes(r_.log, &r_.cursor, nullptr, rest);
    }

  private:
    Replay& r_;
    int64_t left_;
};

// The lines of a kind-7 record, and of the negative-count records that follow it as one run.
class LogLineSource : public UndoLineSource {
  public:
    // The sign is only a marker: -1 gives one line to read with run_ set, while 3 gives three
    // lines and no search for further records.
    LogLineSource(Replay& r, int32_t count)
        : r_(r), left_(count < 0 ? -count : count), run_(count < 0) {}
    // Returns false both at the end and on failure, and *error tells them apart: 0 at the end,
    // negative on failure. Unread text of the previous line is skipped first, because the next
    // header lies behind it.
    bool NextLine(uint32_t* flags, uint16_t* old_high, int32_t* length, int* error) override {
        *error = SkipText();
        if (*error < 0) return false;
        // With lines left, MergeNextRecord is not called. At 0, a plain record ends here, while a
        // run goes on if the merge succeeds and brings new lines.
        if (left_ == 0 && !(run_ && (*error = MergeNextRecord()) == 0 && left_ > 0)) return false;
        uint8_t h[undo::kLineHeaderSize];
        if ((*error = ReadUndoBytes(r_.log, &r_.cursor, h, sizeof h)) < 0) return false;
        *flags = undo::Get32(h);
        *length = undo::GetI32(h + 4);
        *old_high = uint16_t(h[8] | h[9] << 8);
        // From here ReadText may hand out just this line's bytes, and SkipText knows how many
        // remain.
        text_left_ = *length;
        --left_;
        return true;
    }
    int ReadText(uint8_t* dest, int32_t count) override {
        if (count > text_left_) return kErrSpillFileIo;
        text_left_ -= count;
        return ReadUndoBytes(r_.log, &r_.cursor, dest, count);
    }
    // Skips whatever the inserter did not read.
    int Drain() {
        // NextLine does the skipping, so looping until it returns false puts the cursor past the
        // whole run even when the inserter stopped halfway. The result is 0 at the regular end.
        for (;;) {
            uint32_t flags;
            uint16_t high;
            int32_t length;
            int error;
            if (!NextLine(&flags, &high, &length, &error)) return error;
        }
    }

  private:
    int SkipText() {
        int64_t rest = text_left_;
        text_left_ = 0;
        return ReadUndoBytes(r_.log, &r_.cursor, nullptr, rest);
    }
    // With the run's count used up: a following record of kind exactly 7 (no step flags) with a
    // negative count continues the run. 0, with left_ > 0 when it did.
    int MergeNextRecord() {
        // The run may continue in an older block. If there is none, left_ stays 0 and NextLine
        // takes that as the end.
        if (r_.cursor.offset >= UndoRecordRoom(*r_.log.cache)) {
            bool moved;
            int rc = StepToOlderBlock(r_.log, &r_.cursor, &moved);
            if (rc < 0 || !moved) return rc;
        }
        BlockNode* node;
        if (GetUndoBlock(r_.log, r_.cursor.block, &node) < 0) return kErrSpillFileIo;
        const uint8_t* next = UndoRecordArea(node) + r_.cursor.offset;
        // The whole byte is compared, without the kind mask, so a record that opens another step
        // does not match and the run stays inside its own step.
        if (next[0] != undo::kDeletedLines) return 0;
        // The count is picked out by a literal offset instead of a RecordReader, so a change to
        // the kind-7 layout must be made here too.
        int32_t count = undo::GetI32(next + 16);
        if (count >= 0) return 0;
        // The cursor moves past the fixed part only once the record is accepted; a rejected one
        // stays in place for the main loop to replay.
        r_.cursor.offset += undo::kRecordSize[undo::kDeletedLines];
        left_ = -count;
        return 0;
    }

    Replay& r_;
    int32_t left_;
    bool run_;
    int64_t text_left_ = 0;
};

TextPoint PointAt(undo::RecordReader& in) {
    TextPoint p;
    p.offset = in.I64();
    p.down = in.I32();
    return p;
}

// ---- Handlers, one per record kind. Each reads its record's fields in the order they were
// written, does the inverse edit and returns 0 or an error.

int ViewColumn(Replay& r) {
    UndoReplayState& s = UndoReplay();
    undo::RecordReader in(r.record);
    s.change_mask |= kUndoViewChanged;
    // Records come newest first and later ones overwrite these fields, so the value left at the
    // end is the step's oldest, the one from before its changes.
    s.column = in.I32();
    if ((r.record[0] & undo::kKindMask) == undo::kColumnAndLeftEdge) {
        s.left_edge = in.I32();
        r.view.MarkRefresh(kRefreshView);
    }
    // Bit 1 reports a column and bit 2, set in ViewPoint, a point; both reach RestoreCursor as
    // target.bits.
    s.view_bits |= 1;
    return 0;
}

int ViewPoint(Replay& r) {
    UndoReplayState& s = UndoReplay();
    undo::RecordReader in(r.record);
    s.change_mask |= kUndoViewChanged;
    s.point.offset = in.I64();
    s.cursor_row = in.I32();
    // The shorter kind carries no down count and means 0.
    s.point.down = (r.record[0] & undo::kKindMask) == undo::kCursorPointDown ? in.I32() : 0;
    s.view_bits |= 2;
    return 0;
}

int Selection(Replay& r) {
    UndoReplayState& s = UndoReplay();
    s.change_mask |= kUndoSelectionChanged;
    // Kept raw and decoded in UndoRedo after all edits of the step, since its points refer to the
    // text as it will be then. If a step has several, the oldest wins.
    std::memcpy(s.selection_record, r.record, undo::kRecordSize[undo::kSelection]);
    s.selection_met = true;
    return 0;
}

int Deselect(Replay&) {
    UndoReplay().change_mask |= kUndoSelectionChanged;
    if (UndoSelectionModel* model = GetUndoSelectionModel()) model->Deselect();
    return 0;
}

int DeleteLines(Replay& r) {
    undo::RecordReader in(r.record);
    TextPoint before = PointAt(in);
    bool copied = (r.record[0] & undo::kKindMask) == undo::kCopiedLines;
    // The second point exists in kCopiedLines records alone; for a single inserted line a null
    // pointer is passed instead.
    TextPoint last = copied ? PointAt(in) : TextPoint{};
    UndoReplay().change_mask |= kUndoLinesDeleted;
    int rc = r.buffer.DeleteLinesAfter(before, copied ? &last : nullptr);
    r.buffer.AfterLinesDeleted();
    return rc;
}

int ReinsertLines(Replay& r) {
    UndoReplayState& s = UndoReplay();
    undo::RecordReader in(r.record);
    TextPoint at = PointAt(in);
    int32_t count = in.I32();
    s.change_mask |= kUndoLinesReinserted;
    s.lines_reinserted = true;
    r.view.MarkRefresh(kRefreshView);
    // The point already has the one added by RecordDeletedLines, so it names the first line to
    // come back. Drain runs even after a failed insert to keep the cursor on a record boundary,
    // and the insert's error takes precedence.
    LogLineSource lines(r, count);
    int rc = r.buffer.InsertLines(at, lines);
    int drained = lines.Drain();
    return rc < 0 ? rc : drained;
}

int ReplaceText(Replay& r) {
    undo::RecordReader in(r.record);
    bool at_point = (r.record[0] & undo::kKindMask) == undo::kReplacedTextAtPoint;
    TextPoint at;
    at.offset = in.I64();
    int32_t column = in.I32();
    int32_t new_count = in.I32();
    uint32_t flags = in.U32();
    // This field sits between flags and old_count for the at-point kind; reading it elsewhere
    // would shift old_count.
    if (at_point) at.down = in.I32();
    int32_t old_count = in.I32();
    UndoReplay().change_mask |= kUndoTextChanged;
    r.view.MarkRefresh(at == r.view.LinePoint() ? kRefreshLine : kRefreshView);
    LogTextSource text(r, old_count);
    // The inverse swaps the roles: new_count bytes go out and old_count logged bytes come in. The
    // logged column is 1-based and the primitive takes it 0-based, so column 4 becomes 3.
    int rc = r.buffer.ReplaceText(at, column - 1, new_count, text, old_count, flags);
    int finished = text.Finish();
    return rc < 0 ? rc : finished;
}

int Modified(Replay& r) {
    // Just noted here: UndoRedo compares it with the buffer's flag once the step is done, and
    // finish may override it.
    UndoReplay().modified_to_restore = r.record[1];
    r.view.MarkRefresh(kRefreshView);
    return 0;
}

int HexDigit(Replay& r) {
    UndoReplay().hex_digit_to_restore = r.record[1];
    r.view.MarkRefresh(kRefreshHex);
    return 0;
}

int HexTop(Replay& r) {
    undo::RecordReader in(r.record);
    UndoReplay().hex_top_to_restore = in.I32();
    r.view.MarkRefresh(kRefreshHex);
    return 0;
}

int LineFlags(Replay& r) {
    undo::RecordReader in(r.record);
    TextPoint at = PointAt(in);
    uint32_t flags = in.U32();
    UndoReplay().change_mask |= kUndoFlagsChanged;
    int rc = r.buffer.SetLineFlags(at, flags);
    r.view.MarkRefresh(kRefreshView);
    return rc;
}

int RunEnd(Replay&) {
    // The marker has done its work by stopping MergeNextRecord; it still needs a row, since the
    // table is indexed by kind.
    return 0;
}

int LineEnds(Replay& r) {
    UndoReplay().change_mask |= kUndoLineEndsChanged;
    r.view.MarkRefresh(kRefreshView);
    // This handler records its own inverse, and must do so before SetLineEnds, or the log would
    // receive the new ends instead of the current ones. The ends are set even if that record
    // fails.
    int rc = RecordLineEnds(r.log, r.buffer.FirstLineEnd(), r.buffer.LastLineEnd());
    r.buffer.SetLineEnds(r.record[1], r.record[2]);
    return rc < 0 ? rc : 0;
}

// Named after the recorded change, not the action: a logged join is undone by splitting at the
// first line's old length, and the new second line gets its former flags back. Split below works
// the other way round.
int Join(Replay& r) {
    undo::RecordReader in(r.record);
    TextPoint at = PointAt(in);
    int32_t column = in.I32();
    uint32_t flags = in.U32();
    UndoReplay().change_mask |= kUndoTextChanged;
    r.view.MarkRefresh(kRefreshView);
    return r.buffer.SplitLine(at, column, flags);
}

int Split(Replay& r) {
    undo::RecordReader in(r.record);
    TextPoint at = PointAt(in);
    UndoReplay().change_mask |= kUndoTextChanged;
    r.view.MarkRefresh(kRefreshView);
    return r.buffer.JoinLine(at);
}

int OldLineNumber(Replay& r) {
    undo::RecordReader in(r.record);
    TextPoint at = PointAt(in);
    int32_t number = in.I32();
    UndoReplay().change_mask |= kUndoFlagsChanged;
    int rc = r.buffer.SetOldLineNumber(at, number);
    r.view.MarkRefresh(kRefreshView);
    return rc;
}

int Attributes(Replay& r) {
    undo::RecordReader in(r.record);
    TextPoint at = PointAt(in);
    int32_t start = in.I32();
    int32_t count = in.I32();
    UndoReplay().change_mask |= kUndoAttributesRestored;
    LogTextSource bytes(r, count);
    int rc = r.buffer.SetAttributes(at, start, count, bytes);
    // Skips attribute bytes that SetAttributes left unread, as ReplaceText does for its text.
    int finished = bytes.Finish();
    r.view.MarkRefresh(kRefreshView);
    return rc < 0 ? rc : finished;
}

struct Handler {
    undo::Kind kind;
    int (*replay)(Replay&);
};

// Indexed directly by the kind value in ReplayUndoStep, so the row order matters as much as the
// content.
constexpr Handler kHandlers[] = {
    {undo::kColumn, ViewColumn},
    {undo::kColumnAndLeftEdge, ViewColumn},
    {undo::kCursorPoint, ViewPoint},
    {undo::kCursorPointDown, ViewPoint},
    {undo::kSelection, Selection},
    {undo::kDeselect, Deselect},
    {undo::kInsertedLine, DeleteLines},
    {undo::kDeletedLines, ReinsertLines},
    {undo::kReplacedText, ReplaceText},
    {undo::kReplacedTextAtPoint, ReplaceText},
    {undo::kModified, Modified},
    {undo::kCopiedLines, DeleteLines},
    {undo::kHexDigit, HexDigit},
    {undo::kHexTop, HexTop},
    {undo::kLineFlags, LineFlags},
    {undo::kRunEnd, RunEnd},
    {undo::kLineEnds, LineEnds},
    {undo::kJoin, Join},
    {undo::kSplit, Split},
    {undo::kOldLineNumber, OldLineNumber},
    {undo::kAttributes, Attributes},
};
static_assert(sizeof kHandlers / sizeof kHandlers[0] == undo::kKindCount);
// The size check alone would pass with two rows swapped, and a record would then go to the wrong
// handler; this makes it a build error.
constexpr bool HandlersInKindOrder() {
    for (int i = 0; i < undo::kKindCount; ++i) {
        if (kHandlers[i].kind != i) return false;
    }
    return true;
}
static_assert(HandlersInKindOrder());

// Seeds the collected values with the present state, so whatever no record touches is put back as
// it is now. The two hex values are seeded in UndoRedo instead.
void ResetStepState(UndoBuffer& buffer, UndoView& view) {
    UndoReplayState& s = UndoReplay();
    int32_t words[kUndoDisplayWords];
    view.DisplayWords(words);
    s.view_bits = 0;
    s.column = words[0];
    s.cursor_row = words[1];
    s.left_edge = words[2];
    s.point = view.LinePoint();
    s.change_mask = 0;
    s.lines_reinserted = false;
    s.selection_met = false;
    s.selection_record[0] = 0;
    s.modified_to_restore = buffer.Modified() ? 1 : 0;
}

// Whether a record lies at or before the replay position (an older block counts). 0 or -2033.
int CheckUndoReplay(UndoLog& log) {
    if (log.undoReplayBlock < 0) return kErrNothingToUndo;
    if (log.undoReplayOffset < UndoRecordRoom(*log.cache)) return 0;
    // The move is tried on a copy, so asking leaves the log's replay position alone.
    UndoCursor probe{log.undoReplayBlock, log.undoReplayOffset};
    bool moved;
    if (StepToOlderBlock(log, &probe, &moved) < 0) return kErrSpillFileIo;
    return moved ? 0 : kErrNothingToUndo;
}

// Replays one step from the replay position. 0, -2033 or a handler's error.
int ReplayUndoStep(char mode, UndoBuffer& buffer, UndoView& view) {
    UndoLog& log = buffer.Log();
    ResetStepState(buffer, view);
    Replay r{buffer, view, log, {log.undoReplayBlock, log.undoReplayOffset}, nullptr};
    int32_t room = UndoRecordRoom(*log.cache);
    // Tells the end of the log after some work, which is success, from having found nothing at
    // all.
    bool replayed = false;
    bool first_cursor_only = false;
    // True while nothing but modified-flag records was replayed (none at first). A step that
    // holds nothing but the modified flag (what a save leaves: the flag went off
    // and nothing else changed) is no change of its own the user could take back: it goes
    // together with the step before it, so that one undo takes back the last edit and the
    // flag with it, and its redo puts both back at once.
    bool only_modified_flag = true;
    // The flag value of such a step, which holds over the older step's own (-1: none). The
    // file on disk is the saved text, so whatever the older step restores, the buffer differs
    // from it: as after undoing the flag's step alone, the flag stays on for the rest of the run.
    int32_t flag_step_value = -1;
    // Stores the replay position, so the next undo goes on from there. It is called on each exit
    // and also after each replayed record, which is how the flag step's value keeps overriding
    // modified-flag records of the older step. A nonzero modified_lock makes UndoRedo leave the
    // buffer's flag as it is.
    auto finish = [&](int rc) {
        log.undoReplayBlock = r.cursor.block;
        log.undoReplayOffset = r.cursor.offset;
        if (flag_step_value >= 0) {
            UndoReplay().modified_to_restore = uint8_t(flag_step_value);
            if (flag_step_value == 1) UndoReplay().modified_lock = 2;
        }
        return rc;
    };
    for (;;) {
        if (r.cursor.block < 0) return finish(replayed ? 0 : kErrNothingToUndo);
        if (r.cursor.offset >= room) {
            bool moved;
            // Moved on a copy, so that on failure or at the oldest block the stored position stays
            // where it was.
            UndoCursor probe = r.cursor;
            if (StepToOlderBlock(log, &probe, &moved) < 0) return finish(kErrSpillFileIo);
            if (!moved) return finish(replayed ? 0 : kErrNothingToUndo);
            r.cursor = probe;
            continue;
        }
        BlockNode* node;
        if (GetUndoBlock(log, r.cursor.block, &node) < 0) return finish(kErrSpillFileIo);
        const uint8_t* at = UndoRecordArea(node) + r.cursor.offset;
        uint8_t kind_byte = at[0];
        // The walk ends in front of this record without passing it, so a further undo stops here
        // again and reports that nothing is left.
        if (kind_byte & undo::kOldestKept) return finish(replayed ? 0 : kErrNothingToUndo);
        // The bit sits on a step's newest record, the first one met. After a save, the save's flag
        // record opens the first step; at the next start only_modified_flag still holds, so its
        // value goes to flag_step_value and the edit step is replayed too; the start after that
        // ends the replay. In mode 'C' the walk goes on while both the first step and the one
        // ahead are cursor-only.
        if (kind_byte & undo::kStepStart) {
            bool cursor_only = (kind_byte & undo::kCursorOnly) != 0;
            if (only_modified_flag) {
                if (replayed) flag_step_value = UndoReplay().modified_to_restore;
                first_cursor_only = cursor_only;
            } else if (!(mode == 'C' && first_cursor_only && cursor_only)) {
                return finish(0);
            }
        }
        int kind = kind_byte & undo::kKindMask;
        if (kind != undo::kModified) only_modified_flag = false;
        if (kind >= undo::kKindCount) return finish(kErrSpillFileIo);  // a damaged log
        // Looked up after the range check because kind is the index.
        int32_t size = undo::kRecordSize[kind];
        // A fixed part lies within one block, so it can be copied directly; the variable part
        // behind it goes through ReadUndoBytes.
        if (r.cursor.offset + size > room) return finish(kErrSpillFileIo);
        // The handler's edits may evict this block: it works on a copy of the fixed part.
        uint8_t record[undo::kMaxRecordSize];
        std::memcpy(record, at, size_t(size));
        record[0] = uint8_t(kind);
        r.record = record;
        // Advanced before the handler runs, because the text and line sources start reading at the
        // cursor.
        r.cursor.offset += size;
        replayed = true;
        int rc = kHandlers[kind].replay(r);
        if (rc < 0) return finish(rc);
        finish(0);
    }
}

}  // namespace

// The counter is positive while undoing, negative while redoing and 0 outside a run. If each step
// makes records, two undos bring it from 0 to 2; the first redo turns it to -2, restarts at the
// newest step and leaves -1, the second leaves 0, and a third finds nothing to redo.
int UndoRedo(char mode, UndoBuffer& buffer, UndoView& view) {
    UndoLog& log = buffer.Log();
    UndoReplayState& s = UndoReplay();
    int nothing = mode == 'R' ? kErrNothingToRedo : kErrNothingToUndo;
    if (log.undoMaxSteps == 0 || log.undoNewest < 0) return nothing;
    if (mode == 'R') {
        if (log.undoCounter == 0) return kErrNothingToRedo;
        if (log.undoCounter > 0) {
            log.undoCounter = -log.undoCounter;
            ResetUndoReplay(log);
        }
    } else if (log.undoCounter < 1) {
        // Covers a fresh undo as well as one after a redo: both drop the run and start at the
        // newest step, which after a redo is that redo's own inverse.
        log.undoCounter = 0;
        ResetUndoReplay(log);
    }
    // Read from the view beforehand, so a step without hex records finds no difference below and
    // changes nothing.
    s.hex_digit_to_restore = view.HexDigit();
    s.hex_top_to_restore = view.HexTop();
    s.replaying = true;
    s.records_made = false;

    int rc = ReplayUndoStep(mode, buffer, view);
    if (rc >= 0 && log.undoSavedInRun) s.modified_to_restore = 1;  // the file holds other text
    if (rc >= 0) {
        bool modified = buffer.Modified();
        if (modified && s.modified_to_restore == 0) s.change_mask |= kUndoNoLongerModified;
        // With the lock at 0 the flag follows the step; once it has been switched on here the lock
        // becomes 2, and later replays skip this part while it stays so.
        if (s.modified_lock == 0) {
            if (modified && s.modified_to_restore == 0) {
                buffer.SetModified(false);
            } else if (!modified && s.modified_to_restore == 1) {
                buffer.SetModified(true);
                s.modified_lock = 2;
            }
        }
        UndoCursorTarget target;
        target.bits = s.view_bits;
        target.column = s.column;
        target.left_edge = s.left_edge;
        target.point = s.point;
        target.cursor_row = s.cursor_row;
        // A failed search becomes the result but the rest still runs, except the selection;
        // a selection that cannot be made again skips the rest.
        int moved = view.RestoreCursor(target, s.lines_reinserted);
        if (moved < 0) rc = moved;
        bool selection_failed = false;
        if (moved >= 0 && s.selection_met) {
            if (UndoSelectionModel* model = GetUndoSelectionModel()) {
                // Fields must be read in the order of the record; separate statements guarantee
                // that.
                undo::RecordReader in(s.selection_record);
                UndoSelectionTarget t;
                t.begin = PointAt(in);
                t.begin_column = in.I32();
                t.end = PointAt(in);
                t.end_column = in.I32();
                t.type = in.Byte();
                t.flags = in.Byte();
                t.mark_kind = in.Byte();
                int restored = model->Restore(view, t);
                if (restored < 0) {
                    rc = restored;
                    selection_failed = true;
                }
            }
        }
        if (!selection_failed) {
            view.LeaveTopOfFileLine();
            if (view.HexDigit() != s.hex_digit_to_restore) {
                view.SetHexDigit(s.hex_digit_to_restore);
                s.change_mask |= kUndoViewChanged;
            }
            if (view.HexTop() != s.hex_top_to_restore) {
                view.SetHexTop(s.hex_top_to_restore);
                s.change_mask |= kUndoViewChanged;
            }
        }
    }
    // ReplayUndoStep does not know about redo and reports the undo code, which is translated here.
    if (rc == kErrNothingToUndo && mode == 'R') rc = kErrNothingToRedo;
    // Set for the length of CloseUndoStep alone, and just when a successful replay has recorded
    // nothing itself.
    if (rc >= 0 && !s.records_made) s.force_column = true;
    // Runs after errors too, so inverses of the edits made before the failure are closed as a
    // step.
    CloseUndoStep(buffer, view);
    s.force_column = false;
    // Tested after the close, so records made while closing count as well. Adding one moves an
    // undo run up and a redo run towards 0.
    if (s.records_made) log.undoCounter += 1;
    // A request to clear waits until here, since emptying the log earlier would take away the
    // records the replay is still reading.
    if (s.clear_after_replay) {
        s.clear_after_replay = false;
        ClearUndoLog(log);
    }
    if (s.note_update_reason) s.note_update_reason(2);
    s.replaying = false;
    return rc < 0 ? rc : int(s.change_mask);
}

int QueryUndoStatus(UndoBuffer& buffer, char mode) {
    UndoLog& log = buffer.Log();
    int nothing = mode == 'R' ? kErrNothingToRedo : kErrNothingToUndo;
    if (log.undoMaxSteps == 0 || log.undoNewest < 0) return nothing;
    if (mode == 'R') return log.undoCounter == 0 ? kErrNothingToRedo : 0;
    // After a redo there is always that redo to take back, so no position needs checking.
    if (log.undoCounter < 0) return 0;
    // Outside a run the stored position may be stale, so it is moved to the newest step before the
    // check, as UndoRedo would do.
    if (log.undoCounter == 0) ResetUndoReplay(log);
    return CheckUndoReplay(log);
}

}  // namespace engine
