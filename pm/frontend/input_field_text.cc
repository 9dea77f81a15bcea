#include "pm/frontend/input_field_text.h"

#include <algorithm>

void InputFieldText::RemoveSelection() {
    const int32_t start = SelectionStart();
    text_.erase(size_t(start), size_t(SelectionEnd() - start));
    cursor_ = anchor_ = start;
}

void InputFieldText::ReplaceSelection(std::string_view text) {
    RemoveSelection();
    text_.insert(size_t(cursor_), text);
    cursor_ = anchor_ = cursor_ + int32_t(text.size());
}

void InputFieldText::SetText(std::string_view text) {
    text_.assign(text);
    cursor_ = anchor_ = size();
}

void InputFieldText::Select(int32_t start, int32_t end) {
    anchor_ = std::clamp(start, 0, size());
    cursor_ = std::clamp(end, 0, size());
}

void InputFieldText::SetCursor(int32_t position) {
    cursor_ = anchor_ = std::clamp(position, 0, size());
}

void InputFieldText::MoveTo(int32_t position, bool extend) {
    cursor_ = std::clamp(position, 0, size());
    if (!extend) anchor_ = cursor_;
}

void InputFieldText::Left(bool extend) {
    if (!extend && HasSelection()) {
        SetCursor(SelectionStart());
        return;
    }
    MoveTo(cursor_ - 1, extend);
}

void InputFieldText::Right(bool extend) {
    if (!extend && HasSelection()) {
        SetCursor(SelectionEnd());
        return;
    }
    MoveTo(cursor_ + 1, extend);
}

void InputFieldText::Home(bool extend) {
    MoveTo(0, extend);
}

void InputFieldText::End(bool extend) {
    MoveTo(size(), extend);
}

bool InputFieldText::Rubout() {
    if (HasSelection()) {
        RemoveSelection();
        return true;
    }
    if (cursor_ == 0) return false;
    text_.erase(size_t(cursor_ - 1), 1);
    cursor_ = anchor_ = cursor_ - 1;
    return true;
}

bool InputFieldText::DeleteAtCursor() {
    if (HasSelection()) {
        RemoveSelection();
        return true;
    }
    if (cursor_ >= size()) return false;
    text_.erase(size_t(cursor_), 1);
    return true;
}
