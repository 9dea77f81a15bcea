// The undo log joined to the line engine, in both directions.
//
// UndoLineRecorder is the line engine's UndoRecorder for one buffer: each call reads what the
// change is about to destroy through the position (the old text, the line's flags and old line
// number, the points around it) and hands it to the recorders of undo_recorders.h.
//
// UndoLineBuffer is the replay's side: the primitives of UndoBuffer carried out with the line
// engine's edits (which record their own inverses through the buffer's recorder). A line is
// always found again by its point, never by a position kept across an edit, because an edit may
// merge, split or free the block a position names. The modified flag belongs to the layer
// above, which completes the class.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"
#include "engine/storage/line_edit.h"
#include "engine/storage/undo_host.h"
#include "engine/storage/undo_log.h"

namespace engine {

class UndoLineRecorder : public UndoRecorder {
  public:
    UndoLineRecorder(UndoLog& log, BlockCache& cache, TextStore& store)
        : log_(log), cache_(cache), store_(store) {}

    // Not while the open step has lost a record: nothing of that step can be undone.
    bool Recording() const override { return log_.undoMaxSteps != 0 && log_.undoStepLost == 0; }
    int LineInserted(int64_t point_offset, int32_t point_down) override;
    int TextReplaced(const LinePosition& line, int64_t old_length, int64_t column, int64_t inserted,
                     int64_t deleted, uint32_t flags) override;
    // The whole line is replaced: recorded as the old line deleted and a new one inserted in
    // its place, which replay turns back without needing the new text.
    int LineReplaced(const LinePosition& line) override;
    int LineDeleted(const LinePosition& line) override;
    int AttributesSaved(const LinePosition& line, int64_t column, int64_t count) override;
    int FlagsSaved(const LinePosition& line, uint32_t flags) override;
    int OldNumberSaved(const LinePosition& line, uint32_t number) override;
    int LinesJoined(const LinePosition& line, int64_t first_length) override;
    int LineSplit(const LinePosition& line, int64_t column) override;
    // A run copied in after the line at the first point; the last copied line at the second.
    int LinesCopied(int64_t first_offset, int32_t first_down, int64_t last_offset,
                    int32_t last_down) override;
    // LoseUndoLog: the log is emptied, the step limit stays.
    void RecordLost() override;

  private:
    // The point of the line before `line` (line 0's point for line 1).
    int PointBefore(const LinePosition& line, TextPoint* point);
    int PointOfLine(const LinePosition& line, TextPoint* point);

    UndoLog& log_;
    BlockCache& cache_;
    TextStore& store_;
};

class UndoLineBuffer : public UndoBuffer {
  public:
    UndoLineBuffer(EditBuffer& edit, UndoLog& log) : edit_(edit), log_(log) {}

    UndoLog& Log() override { return log_; }
    uint8_t FirstLineEnd() override;
    uint8_t LastLineEnd() override;
    void SetLineEnds(uint8_t first, uint8_t last) override;

    int DeleteLinesAfter(TextPoint before, const TextPoint* last) override;
    int InsertLines(TextPoint at, UndoLineSource& lines) override;
    int ReplaceText(TextPoint at, int32_t column, int32_t delete_count, UndoTextSource& text,
                    int32_t insert_count, uint32_t flags) override;
    int SetLineFlags(TextPoint at, uint32_t recorded_flags) override;
    int SplitLine(TextPoint at, int32_t column, uint32_t second_flags) override;
    int JoinLine(TextPoint at) override;
    int SetOldLineNumber(TextPoint at, int32_t number) override;
    int SetAttributes(TextPoint at, int32_t start, int32_t count, UndoTextSource& bytes) override;

  protected:
    // The line at the point, `down_more` lines further on; -2026 when there is none.
    int Find(TextPoint at, int32_t down_more, LinePosition* line);
    // Where a search for a point starts, and how many lines around it are tried before the
    // block table is walked: the layer above gives a copy of the window's view (which it keeps
    // in step with every edit), so that lines near the cursor are found at once. By default the
    // top of the buffer and no lines.
    virtual int32_t SearchStart(LinePosition* start);

  private:
    int RestoreFlags(const LinePosition& line, uint32_t recorded);

    EditBuffer& edit_;
    UndoLog& log_;
};

}  // namespace engine
