// What the selection operations share: a walk position kept in the buffer's ring, the
// selection's records and line numbers, and deleting a run of whole lines with one call of the
// buffer's deleted-lines callbacks.
#pragma once

#include <cstdint>
#include <string>

#include "engine/editing/buffer_record.h"
#include "engine/editing/position_record.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/line_position.h"

namespace engine {

// A detached view of the buffer on a given line: edits move it like a view. Released at the
// end of the scope.
class WalkPosition {
  public:
    WalkPosition(BufferRecord* buffer, const LinePosition& line, int32_t column = 0);
    ~WalkPosition();
    WalkPosition(const WalkPosition&) = delete;
    WalkPosition& operator=(const WalkPosition&) = delete;
    // False when no position record could be had.
    bool ok() const { return p_ != nullptr; }
    PositionRecord* get() { return p_; }
    LinePosition line() const;
    void set_line(const LinePosition& line);

  private:
    PositionRecord* p_ = nullptr;
};

// The end record of a selection (the begin record itself for a single-position mark).
PositionRecord* SelectionEndRecord(PositionRecord* begin);

// The line number of a line of the buffer (computed when not known).
int32_t LineNumberOf(BufferRecord* buffer, const LinePosition& line);

// The line's length in display columns, without its line end.
int32_t DisplayLineLength(BufferRecord* buffer, const LinePosition& line);

// Deletes `count` lines from `first` on, telling the buffer's deleted-lines callbacks once
// (first line number, count) and not for each line. 0, or the first error of the line engine
// ("Bottom of file" on the buffer's last line is success).
int DeleteLineRun(BufferRecord* buffer, const LinePosition& first, int32_t count);

}  // namespace engine
