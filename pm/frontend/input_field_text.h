// The text of a one-line input field and what editing does to it: a byte string, the cursor
// and the selection anchor. The selection runs from the anchor to the cursor (either way);
// anchor == cursor means nothing is selected. Invariant: 0 <= anchor, cursor <= size().
//
// Typing replaces the selection; Backspace and Delete remove the selection when there is one,
// else one byte before or at the cursor. Moving without extending drops the selection (a plain
// Left or Right then lands on the selection's near edge); moving with extending keeps the
// anchor. The window (input_field.h) maps keys and messages to these operations.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class InputFieldText {
  public:
    const std::string& text() const { return text_; }
    int32_t cursor() const { return cursor_; }
    int32_t anchor() const { return anchor_; }
    int32_t size() const { return int32_t(text_.size()); }
    int32_t SelectionStart() const { return cursor_ < anchor_ ? cursor_ : anchor_; }
    int32_t SelectionEnd() const { return cursor_ < anchor_ ? anchor_ : cursor_; }
    bool HasSelection() const { return cursor_ != anchor_; }

    // Replaces the selection (or inserts at the cursor); the cursor follows the new text.
    void ReplaceSelection(std::string_view text);
    // The whole text anew; the cursor at its end, nothing selected.
    void SetText(std::string_view text);
    // Selects start..end (0-based, clamped to the text); the cursor goes to `end`.
    void Select(int32_t start, int32_t end);
    // The cursor at `position` (clamped), nothing selected.
    void SetCursor(int32_t position);

    void Left(bool extend);
    void Right(bool extend);
    void Home(bool extend);
    void End(bool extend);
    // Backspace and Delete; false when there was nothing to remove.
    bool Rubout();
    bool DeleteAtCursor();

  private:
    void MoveTo(int32_t position, bool extend);
    void RemoveSelection();

    std::string text_;
    int32_t cursor_ = 0;
    int32_t anchor_ = 0;
};
