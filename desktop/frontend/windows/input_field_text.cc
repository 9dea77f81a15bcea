/*
 * Keeps a byte string with a caret and an anchor and edits it in whole characters. Insert, Delete
 * and Rubout first remove a selection if there is one, then work at the caret and leave caret and
 * anchor together. Positions are byte offsets that may lie past the end, so the code that touches
 * the string clamps or pads first. Character boundaries are found by walking from the start of the
 * text.
 */
#include "desktop/frontend/windows/input_field_text.h"

#include <algorithm>

#include "common/utf8.h"

namespace desktop {

namespace {

const uint8_t* BytesOf(std::string_view text) {
    return reinterpret_cast<const uint8_t*>(text.data());
}

// The number of characters of `bytes` as the field steps over them (see CharLength).
int32_t CountChars(std::string_view bytes) {
    int32_t count = 0;
    for (size_t i = 0; i < bytes.size(); ++count) {
        i += Utf8CharacterLength(BytesOf(bytes) + i, bytes.size() - i);
    }
    return count;
}

}  // namespace

int32_t InputFieldText::CharLength(int32_t position) const {
    if (position < 0 || position >= size()) return 1;
    return int32_t(Utf8CharacterLength(BytesOf(text_) + position, size_t(size() - position)));
}

int32_t InputFieldText::CharStart(int32_t position) const {
    if (position <= 0 || position >= size()) return std::max(position, 0);
    // From the start, as the field is drawn: a stray byte may stand anywhere in the text, so
    // stepping back from the position could not tell where a character begins.
    int32_t start = 0;
    for (int32_t next = CharLength(0); next <= position; next = start + CharLength(start)) {
        start = next;
    }
    return start;
}

int32_t InputFieldText::PreviousChar(int32_t position) const {
    if (position <= 0) return 0;
    if (position > size()) return position - 1;
    return CharStart(position - 1);
}

void InputFieldText::RemoveRange(int32_t from, int32_t to) {
    to = std::min(to, size());
    // Also covers a range wholly past the end: with 5 bytes, 8 to 10 becomes 8 to 5 and nothing is
    // erased.
    if (from >= to) return;
    text_.erase(size_t(from), size_t(to - from));
}

void InputFieldText::RemoveSelection() {
    // Taken before the erase, because the boundaries are those of the old text.
    const int32_t start = CharStart(SelectionStart());
    RemoveRange(start, CharStart(SelectionEnd()));
    cursor_ = anchor_ = start;
}

void InputFieldText::Insert(std::string_view bytes) {
    if (HasSelection()) RemoveSelection();
    if (bytes.empty()) return;
    // With 3 bytes and the caret at 5, two blanks are added; string insert would throw for a
    // position beyond the size.
    if (cursor_ > size()) text_.append(size_t(cursor_ - size()), ' ');
    if (!insert_mode_ &&
        !ContinuesUtf8Sequence(BytesOf(text_), size_t(cursor_), uint8_t(bytes.front()))) {
        // Overwrite as many characters as are typed.
        int32_t end = cursor_;
        // "abc" with the caret at 1 and "XY" typed: end goes from 1 to 3, "bc" is erased and the
        // result is "aXY".
        for (int32_t n = CountChars(bytes); n > 0 && end < size(); --n) end += CharLength(end);
        RemoveRange(cursor_, end);
    }
    text_.insert(size_t(cursor_), bytes);
    cursor_ = anchor_ = cursor_ + int32_t(bytes.size());
}

void InputFieldText::Delete() {
    if (HasSelection()) {
        RemoveSelection();
        return;
    }
    cursor_ = anchor_ = CharStart(cursor_);
    if (cursor_ < size()) RemoveRange(cursor_, cursor_ + CharLength(cursor_));
}

void InputFieldText::Rubout() {
    if (HasSelection()) {
        RemoveSelection();
        return;
    }
    if (cursor_ == 0) return;
    // Past the end this only moves the caret back one blank, because Delete then finds nothing to
    // remove.
    Left();
    Delete();
}

void InputFieldText::Left() {
    SetCursor(PreviousChar(cursor_));
}

void InputFieldText::Right() {
    SetCursor(cursor_ + (cursor_ < size() ? CharLength(CharStart(cursor_)) : 1));
}

void InputFieldText::SetCursor(int32_t position) {
    cursor_ = anchor_ = std::max(position, 0);
}

void InputFieldText::Select(int32_t anchor, int32_t caret) {
    cursor_ = std::max(caret, 0);
    anchor_ = std::max(anchor, 0);
}

void InputFieldText::SetText(std::string_view text) {
    text_.assign(text);
}

}  // namespace desktop
