/*
 * Turns the word-character setting into a lookup table by compiling it as a bracketed class and
 * taking the set of characters a match can start with, which for a single class is the class
 * itself.
 */
#include "engine/display/printing/print_word_chars.h"

#include <string>

#include "common/regex/regex_compile.h"
#include "engine/display/printing/print_pages.h"
#include "engine/editing/settings/buffer_word_chars.h"

namespace engine {

std::array<bool, 256> BuildWordCharTable(const BufferRecord* buffer) {
    const std::string pattern = "[" + BufferWordChars(buffer) + "]";
    RegexState state;
    RegexCompileOptions options;  // forward, exact case, syntax R
    const int rc = CompileRegex(&state, pattern.data(), int32_t(pattern.size()), options);
    std::array<bool, 256> table{};
    const bool is_class = rc == 0 && state.first_set_valid != 0 && state.first_set != nullptr;
    if (is_class) {
        for (size_t c = 0; c < table.size(); ++c) table[c] = state.first_set[c] != 0;
    }
    // The set is copied out before its state is freed.
    FreeRegexState(&state);
    return is_class ? table : DefaultWordChars();
}

}  // namespace engine
