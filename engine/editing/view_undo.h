// The undo log's view of a window and its buffer, and the undo operations the macros and
// extension libraries reach: the undo status, undo and redo of the current window.
//
// Finishing the command step here means closing the undo step of the window's buffer; moving
// the cursor into view is left to the display's next refresh.
#pragma once

#include <cstdint>

#include "engine/editing/buffer_text.h"
#include "engine/editing/window_record.h"
#include "engine/storage/undo_host.h"

// A window's current view as the undo log sees and moves it. The window must show a view of a
// buffer with text.
class WindowUndoView final : public UndoView {
  public:
    explicit WindowUndoView(WindowRecord* window);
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
    PositionRecord* view_;
};

// The edit primitives of a buffer as the undo replay uses them, with the buffer's own edit
// (positions move, the buffer hears of the edits) and its modified flag.
struct BufferEditHolder {
    explicit BufferEditHolder(BufferRecord* buffer) : buffer_edit(buffer) {}
    BufferEdit buffer_edit;
};

class BufferUndo final : private BufferEditHolder, public UndoLineBuffer {
  public:
    explicit BufferUndo(BufferRecord* buffer);
    bool Modified() override;
    void SetModified(bool modified) override;

  private:
    BufferRecord* buffer_;
};

// Closes the undo step of the window's buffer (nothing without a text view).
void CloseWindowUndoStep(WindowRecord* window);

// Window id 0 is the current window. Closes the step, then 0 when undo ('U') or redo ('R')
// can run, else -2033 "Nothing to undo" / -2034 "Nothing to redo"; 0 for an id that names no
// window and for a window without a view (the window is not made current).
int NXQUNDOSTATUS(int32_t window_id, char letter);

// Undo and redo on the current window: 'U' one step, 'C' one step and the cursor-only steps
// before it, 'R' redo one step, 'S' close the step. Without undo (step limit 0) 'U' and 'C'
// undo nothing and only ask for the modified indicator and the line to be drawn again. The
// change mask (>= 0) or an error; -2073 without a view.
int UndoInCurrentWindow(char letter);
