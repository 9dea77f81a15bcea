// Number keys for the sort tests: optional blanks and a sign around digits, compared by value.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/storage/engine_namespace.h"
#include "engine/storage/sort_lines.h"

namespace engine {

namespace integer_sort_keys {

inline long IntegerOf(std::string_view text) {
    // The copy supplies the terminating zero that strtol needs and a string_view does not promise.
    return std::strtol(std::string(text).c_str(), nullptr, 10);
}

// Text of blanks alone fails before strtol runs. After that strtol must consume something and only
// blanks may follow, so " -7 " passes while "7x" and "-" fail.
inline bool ParsesAsInteger(const uint8_t* text, int32_t length) {
    const std::string s(reinterpret_cast<const char*>(text), size_t(length));
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return false;
    char* end = nullptr;
    std::strtol(s.c_str() + first, &end, 10);
    if (end == s.c_str() + first) return false;
    return s.find_first_not_of(' ', size_t(end - s.c_str())) == std::string::npos;
}

// Comparing instead of subtracting avoids overflow for values of opposite sign. Spelling does not
// count: "007" and " 7" are equal.
inline int CompareIntegers(const uint8_t* a, int32_t an, const uint8_t* b, int32_t bn) {
    const long x = IntegerOf({reinterpret_cast<const char*>(a), size_t(an)});
    const long y = IntegerOf({reinterpret_cast<const char*>(b), size_t(bn)});
    return x < y ? -1 : x > y ? 1 : 0;
}

inline const SortNumberRules kIntegers{ParsesAsInteger, CompareIntegers};

}  // namespace integer_sort_keys

}  // namespace engine
