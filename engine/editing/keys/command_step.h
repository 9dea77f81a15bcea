// The end of a command step in a window, and undo and redo on a window's buffer.
//
// A command step is what one command did. After each command (and before undo and redo) the
// step is finished: views leave the top-of-file line when that is pending, and the buffer's
// undo step is closed at the cursor, so that undo takes back whole commands.
//
// WindowUndo joins the undo log of storage to a window: its view (the cursor words and the
// place the replay puts the cursor back to) and its buffer's editing primitives, each edit
// recorded through a BufferEdit.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/editing/buffer_text.h"
#include "engine/editing/window_record.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/undo_host.h"
#include "engine/storage/undo_line_engine.h"

namespace engine {

// A view's six display words (column, cursor row, left edge, hex display, display word, row
// hint) and its line's point, as the undo log records them.
void ViewDisplayWords(const PositionRecord* view, int32_t words[kUndoDisplayWords]);
TextPoint ViewLinePoint(const PositionRecord* view);
// The buffer's undo log takes the view as the one last recorded, so that the first step closed
// records only what changed from there (a buffer just loaded: its home position).
void RecordViewAsSeen(BufferRecord* buffer, const PositionRecord* view);

// The window's view as the undo log sees it.
class WindowUndoView final : public UndoView {
  public:
    explicit WindowUndoView(WindowRecord* window) : window_(window) {}
    void DisplayWords(int32_t words[kUndoDisplayWords]) override;
    TextPoint LinePoint() override;
    uint8_t HexDigit() override;
    int32_t HexTop() override;
    void SetHexDigit(uint8_t digit) override;
    void SetHexTop(int32_t top) override;
    void MarkRefresh(uint32_t bits) override;
    int RestoreCursor(const UndoCursorTarget& target, bool lines_reinserted) override;
    void LeaveTopOfFileLine() override;

  private:
    WindowRecord* window_;
};

// A buffer's editing primitives for the replay; the modified flag is the buffer's bit 0.
class BufferUndoReplay final : public UndoLineBuffer {
  public:
    // `edit` must outlive the replay object.
    BufferUndoReplay(BufferRecord* buffer, BufferEdit& edit);
    bool Modified() override;
    void SetModified(bool modified) override;
    void AfterLinesDeleted() override;

  private:
    BufferRecord* buffer_;
};

// Moves views off line 0 when that is pending: every editor window's view on line 0 goes to
// line 1 at row 0 (an empty line 1 is made, without changing the modified flag, when the
// buffer has none). While the top-of-file line is shown only a view in a buffer without line 1
// moves, onto a new empty line 1 at row 1: nothing could be typed on line 0. Clears the
// pending flag.
void LeaveTopOfFileLine();

// Finishes the command step of the window: leaves the top-of-file line when pending and closes
// the undo step at the cursor. Nothing for a window without a view.
void FinishCommandStep(WindowRecord* window);

// Undo and redo on the current window, letter 'U' (undo), 'C' (undo, with the cursor-only steps
// before a cursor-only step), 'R' (redo), 'Z' and 'Y' (one state of the text back or forward,
// as the undo and redo keys go: undo_keys.h) or 'S' (only finish the step, unless a recorded
// keyboard macro plays). A buffer that keeps no undo undoes nothing (0). The result of
// UndoRedo (a change mask >= 0 or an error); -2073 without a view.
int UndoCommand(char letter);

// 0 when undo ('U', the undo key 'Z') or redo ('R', the redo key 'Y') can run on the window's
// buffer, else -2033 "Nothing to undo" / -2034 "Nothing to redo"; the window's step is
// finished first. 0 for an id that names no window and for a window without a view.
int NXQUNDOSTATUS(int32_t window_id, char letter);

}  // namespace engine
