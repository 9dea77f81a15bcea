// The character classes and the case-blind equality the tag database uses on names and
// argument lists. Letters are the ASCII letters only; folding maps A-Z to a-z (FoldByte).
#pragma once

#include <cstdint>
#include <string_view>

#include "ext/symstore/database/field_definition.h"

namespace symstore {

inline bool IsAsciiLetter(uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline bool IsAsciiDigit(uint8_t c) {
    return c >= '0' && c <= '9';
}

// A letter, a digit or '_'.
inline bool IsIdentifierChar(uint8_t c) {
    return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_';
}

// Equal without regard to the case of A-Z.
inline bool EqualFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldByte(static_cast<uint8_t>(a[i])) != FoldByte(static_cast<uint8_t>(b[i])))
            return false;
    return true;
}

// Equal byte for byte, or without regard to the case of A-Z.
inline bool EqualText(std::string_view a, std::string_view b, bool case_sensitive) {
    return case_sensitive ? a == b : EqualFolded(a, b);
}

// `text` starts with `prefix` (byte for byte, or without regard to the case of A-Z).
inline bool StartsWithText(std::string_view text, std::string_view prefix, bool case_sensitive) {
    return text.size() >= prefix.size() &&
           EqualText(text.substr(0, prefix.size()), prefix, case_sensitive);
}

// The text of (text, length): a length below 0 runs to the NUL; a null text is empty.
inline std::string_view TextOf(const char* text, int32_t length) {
    if (!text) return {};
    return length < 0 ? std::string_view(text) : std::string_view(text, size_t(length));
}

}  // namespace symstore
