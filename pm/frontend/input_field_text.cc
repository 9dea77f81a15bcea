/*
 * Edits a byte string in steps of whole UTF-8 characters, while cursor and anchor stay byte
 * offsets. Moves and deletions find character boundaries through CharStart and CharLength, which
 * treat a damaged byte as a character of its own. The cursor may stand past the end of the text;
 * Insert then fills the gap with spaces.
 */
#include "pm/frontend/input_field_text.h"

#include <algorithm>

#include "common/utf8.h"

namespace {

bool IsContinuation(uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

// The length a lead byte announces: 2 to 4, or 1 for a byte that starts no sequence.
int32_t AnnouncedLength(uint8_t lead) {
    // C0, C1 and everything above F4 never begin valid UTF-8, so they fall through to 1.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
}

// The number of characters of `bytes` (each invalid byte counts as one).
int32_t CountChars(std::string_view bytes) {
    int32_t count = 0;
    for (size_t i = 0; i < bytes.size(); ++count) {
        const int32_t length = AnnouncedLength(uint8_t(bytes[i]));
        size_t run = 1;
        while (run < size_t(length) && i + run < bytes.size() &&
               IsContinuation(uint8_t(bytes[i + run]))) {
            ++run;
        }
        // A broken sequence advances by one byte only: E2 82 41 counts as three characters.
        i += run == size_t(length) ? run : 1;
    }
    return count;
}

}  // namespace

int32_t InputFieldText::CharLength(int32_t position) const {
    if (position < 0 || position >= size()) return 1;
    const int32_t length = AnnouncedLength(uint8_t(text_[size_t(position)]));
    if (position + length > size()) return 1;
    for (int32_t k = 1; k < length; ++k) {
        if (!IsContinuation(uint8_t(text_[size_t(position + k)]))) return 1;
    }
    return length;
}

int32_t InputFieldText::CharStart(int32_t position) const {
    if (position <= 0 || position >= size()) return std::max(position, 0);
    if (!IsContinuation(uint8_t(text_[size_t(position)]))) return position;
    // A sequence has at most four bytes, so its lead is at most three back.
    for (int32_t lead = position - 1; lead >= 0 && lead >= position - 3; --lead) {
        if (IsContinuation(uint8_t(text_[size_t(lead)]))) continue;
        // A lead whose sequence is incomplete or ends earlier does not own this byte, which then
        // stands alone.
        return lead + CharLength(lead) > position ? lead : position;
    }
    return position;
}

int32_t InputFieldText::PreviousChar(int32_t position) const {
    if (position <= 0) return 0;
    if (position > size()) return position - 1;
    return CharStart(position - 1);
}

void InputFieldText::RemoveRange(int32_t from, int32_t to) {
    to = std::min(to, size());
    if (from >= to) return;
    text_.erase(size_t(from), size_t(to - from));
}

void InputFieldText::RemoveSelection() {
    // Both ends are snapped to character starts before anything is erased, since CharStart reads
    // the text.
    const int32_t start = CharStart(SelectionStart());
    RemoveRange(start, CharStart(SelectionEnd()));
    cursor_ = anchor_ = start;
}

void InputFieldText::Insert(std::string_view bytes) {
    if (HasSelection()) RemoveSelection();
    if (bytes.empty()) return;
    // With size 3 and cursor 5, two spaces are added.
    if (cursor_ > size()) text_.append(size_t(cursor_ - size()), ' ');
    if (!insert_mode_ && !ContinuesUtf8Sequence(reinterpret_cast<const uint8_t*>(text_.data()),
                                                size_t(cursor_), uint8_t(bytes.front()))) {
        // Overwrite as many characters as are typed.
        int32_t end = cursor_;
        // Counts characters, not bytes: a two-byte character typed over "abc" replaces only the
        // "a".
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
    // Past the end this only moves the cursor back one column, because Delete finds nothing there.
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
    // Only the lower bound is enforced.
    cursor_ = anchor_ = std::max(position, 0);
}

// The selection may run backwards: Select(5, 2) puts the cursor at 2.
void InputFieldText::Select(int32_t anchor, int32_t caret) {
    cursor_ = std::max(caret, 0);
    anchor_ = std::max(anchor, 0);
}

void InputFieldText::SetText(std::string_view text) {
    text_.assign(text);
}
