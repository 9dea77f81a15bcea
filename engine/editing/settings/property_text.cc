/*
 * Turns numeric properties into decimal text and margin text back into numbers. Formatting builds
 * the list piece by piece through Append, which drops whatever passes the capacity. Parsing
 * collects the words in a local array, where 0 stands for a missing one, then fills the defaults
 * and checks the result before it touches the caller's values.
 */
#include "engine/editing/settings/property_text.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "common/error_codes.h"
#include "engine/editing/macro_services.h"

namespace engine {

namespace {

void Append(lstr* out, int32_t capacity, std::string_view s) {
    // A full buffer gives room 0, and the tests on n then leave both text and length alone.
    const int32_t room = capacity - out->len;
    const int32_t n = int32_t(s.size()) < room ? int32_t(s.size()) : room;
    if (n > 0) std::memcpy(out->text() + out->len, s.data(), size_t(n));
    if (n > 0) out->len += n;
}

void AppendInt(lstr* out, int32_t capacity, int64_t value) {
    // The longest int64_t takes 20 characters with its sign, so to_chars has room and its error
    // code needs no test.
    char digits[24];
    auto r = std::to_chars(digits, digits + sizeof digits, value);
    Append(out, capacity, std::string_view(digits, size_t(r.ptr - digits)));
}

// A word of decimal digits whose value is a positive 32-bit integer.
bool ParsePositive(std::string_view word, int32_t* value) {
    int64_t v = 0;
    if (word.empty()) return false;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        // Testing after each digit keeps v far below the int64_t limit however long the word is;
        // 2147483648 is refused at its tenth digit.
        if (v > INT32_MAX) return false;
    }
    if (v == 0) return false;
    *value = int32_t(v);
    return true;
}

}  // namespace

void FormatNumberList(lstr* out, int32_t capacity, const int32_t* values, int32_t count,
                      bool stop_at_zero) {
    out->len = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (stop_at_zero && values[i] == 0) break;
        AppendInt(out, capacity, values[i]);
        Append(out, capacity, " ");
    }
}

int32_t ParseMarginSettings(const lstr* text, int32_t* values, int32_t count) {
    int32_t parsed[3] = {0, 0, 0};
    // This bounds the words read, not the results: a success writes all three values even for a
    // smaller count.
    if (count > 3) count = 3;
    std::string_view rest = text->view();
    for (int32_t i = 0; i < count; ++i) {
        const size_t start = rest.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        rest.remove_prefix(start);
        const size_t end = rest.find(' ');
        if (!ParsePositive(rest.substr(0, end), &parsed[i])) {
            Macros().SetMacroRc(kErrMarginSettings);
            return kErrMarginSettings;
        }
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    }
    // Wide arithmetic keeps left + 70 from overflowing, so the range test below can refuse it.
    // "10" gives 10, 74, 10 and "80" gives 80, 150, 80; "10 11" fails, while "10 12" passes.
    int64_t left = parsed[0] ? parsed[0] : 1;
    int64_t right = parsed[1] ? parsed[1] : (left < 72 ? 74 : left + 70);
    int64_t paragraph = parsed[2] ? parsed[2] : left;
    if (!(right - 1 > left) || right > INT32_MAX) {
        Macros().SetMacroRc(kErrMarginSettings);
        return kErrMarginSettings;
    }
    const int32_t result[3] = {int32_t(left), int32_t(right), int32_t(paragraph)};
    for (int32_t i = 0; i < 3; ++i) values[i] = result[i];
    return 0;
}

}  // namespace engine
