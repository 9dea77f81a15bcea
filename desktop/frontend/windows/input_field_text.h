// The text of a one-line input field and what the field's requests do to it: a byte string, the
// caret, the selection anchor and the insert mode.
//
// Invariants: 0 <= anchor, 0 <= caret. The caret is not limited to the text: a caret past the
// end stands for blanks, and text inserted there is padded with blanks up to it. The selection
// runs from the anchor to the caret (either way); anchor == caret means nothing is selected.
// Setting the caret alone drops the selection (the anchor follows it).
//
// Characters: the text is UTF-8 where it is valid. A character is a valid sequence with the
// zero-width marks that follow it (Utf8CharacterLength); a caret step, a deletion and a
// selection edge that falls inside the text never split one; a byte that starts no valid
// sequence is a character of its own. Past the end every position is one blank character.
//
// Insert mode (the default) shifts the rest of the text right; overwrite mode replaces as many
// characters as it types and extends the text where it runs past the end. A character typed a
// byte at a time replaces with its first byte only, its further bytes complete it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

class InputFieldText {
  public:
    const std::string& text() const { return text_; }
    int32_t cursor() const { return cursor_; }
    int32_t anchor() const { return anchor_; }
    int32_t size() const { return int32_t(text_.size()); }
    bool insert_mode() const { return insert_mode_; }
    void set_insert_mode(bool insert) { insert_mode_ = insert; }
    int32_t SelectionStart() const { return cursor_ < anchor_ ? cursor_ : anchor_; }
    int32_t SelectionEnd() const { return cursor_ < anchor_ ? anchor_ : cursor_; }
    bool HasSelection() const { return cursor_ != anchor_; }

    // Deletes an active selection (also for an empty `bytes`), then puts the bytes in at the
    // caret in the current mode; the caret follows them.
    void Insert(std::string_view bytes);
    // The selection, or else the character at the caret (nothing at or past the end).
    void Delete();
    // The selection, or else the character before the caret (nothing at caret 0).
    void Rubout();
    // One character left (never below 0) or right (no upper limit); the selection goes.
    void Left();
    void Right();
    // The caret at max(position, 0), nothing selected.
    void SetCursor(int32_t position);
    // The caret at max(caret, 0) and the anchor at max(anchor, 0).
    void Select(int32_t anchor, int32_t caret);
    // The whole text anew; the caret and the selection stay as they are.
    void SetText(std::string_view text);

    // Character boundaries: the start of the character that holds byte `position` (a position
    // at or past the end is its own start), the byte length of the character there, and the
    // start of the character before `position`.
    int32_t CharStart(int32_t position) const;
    int32_t CharLength(int32_t position) const;
    int32_t PreviousChar(int32_t position) const;

  private:
    void RemoveSelection();
    void RemoveRange(int32_t from, int32_t to);

    std::string text_;
    int32_t cursor_ = 0;
    int32_t anchor_ = 0;
    bool insert_mode_ = true;
};

}  // namespace desktop
