// The layer above the line engine's undo, as the storage tests stand it in: a buffer whose
// modified flag is a hook's, a replayer that may search from the middle of the buffer as from
// a window's view, and a view whose cursor is kept as a point.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/storage/block_cache.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/line_edit.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/text_store.h"
#include "engine/storage/undo_host.h"
#include "engine/storage/undo_line_engine.h"

namespace engine {

class ModifiedHooks : public LineEditHooks {
  public:
    void MarkModified() override { modified = true; }
    void LinesInserted(int32_t first_line, int32_t count) override {
        inserted.push_back({first_line, count});
    }
    bool modified = false;
    std::vector<std::pair<int32_t, int32_t>> inserted;  // each insert notification
};

class Replayer : public UndoLineBuffer {
  public:
    Replayer(EditBuffer& edit, UndoLog& log, ModifiedHooks& hooks)
        : UndoLineBuffer(edit, log), edit_(edit), hooks_(hooks) {}
    bool Modified() override { return hooks_.modified; }
    void SetModified(bool modified) override { hooks_.modified = modified; }

    // Searches may start in the middle of the buffer, as from a window's view.
    int32_t search_from_line = 0;

  protected:
    int32_t SearchStart(LinePosition* start) override {
        InitPositionAtBufferStart(start, edit_.store);
        if (search_from_line == 0) return 0;
        GotoLine(edit_.cache, search_from_line, start, edit_.store);
        return 40;
    }

  private:
    EditBuffer& edit_;
    ModifiedHooks& hooks_;
};

// A window view whose cursor is kept as a point, so no edit can leave it dangling.
class PointView : public UndoView {
  public:
    PointView(BlockCache& cache, TextStore& store) : cache_(cache), store_(store) {}
    void DisplayWords(int32_t words[kUndoDisplayWords]) override {
        words[0] = column;
        words[1] = row;
        words[2] = left_edge;
        words[3] = words[4] = words[5] = 0;
    }
    TextPoint LinePoint() override { return point; }
    uint8_t HexDigit() override { return 0; }
    int32_t HexTop() override { return 0; }
    void SetHexDigit(uint8_t) override {}
    void SetHexTop(int32_t) override {}
    void MarkRefresh(uint32_t) override {}
    int RestoreCursor(const UndoCursorTarget& target, bool lines_reinserted) override {
        if ((target.bits & 2) || lines_reinserted) {
            LinePosition line;
            InitPositionAtBufferStart(&line, store_);
            int rc = GotoPoint(cache_, &line, store_, target.point.offset, target.point.down);
            if (rc < 0) return rc;
            point = target.point;
            if (target.cursor_row < 40) row = target.cursor_row;
        }
        if (target.bits & 1) {
            column = target.column;
            left_edge = target.left_edge;
        }
        return 0;
    }
    void LeaveTopOfFileLine() override {}

    TextPoint point{0, 0};
    int32_t column = 0;
    int32_t row = 0;
    int32_t left_edge = 0;

  private:
    BlockCache& cache_;
    TextStore& store_;
};

}  // namespace engine
