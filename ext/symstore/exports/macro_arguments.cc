#include "ext/symstore/exports/macro_arguments.h"

#include <cstdint>
#include <cstring>

namespace symstore {

namespace {

// An lstr is a 32-bit length, then the bytes (the common library's layout, read here by hand:
// this file sees the API library's names, not the common library's).
std::string_view LstrText(const lstr* text) {
    if (!text) return {};
    int32_t length = 0;
    std::memcpy(&length, text, sizeof length);
    if (length <= 0) return {};
    return {reinterpret_cast<const char*>(text) + sizeof length, size_t(length)};
}

// The handle of argument n, or 0 when the macro passed fewer.
int ArgumentHandle(int n) {
    return n >= 1 && NXARG(0) >= n ? NXARG(n) : 0;
}

}  // namespace

bool OptionalTextArgument(int n, std::string* text) {
    const int handle = ArgumentHandle(n);
    if (handle == 0) return false;
    const std::string_view value = LstrText(NXHVARGETLSTR(handle));
    if (value.empty()) return false;
    text->assign(value);
    return true;
}

bool OptionalIntArgument(int n, int* value) {
    const int handle = ArgumentHandle(n);
    if (handle == 0) return false;
    *value = NXHVARGETI(handle);
    return true;
}

int OptionalInt(int n, int fallback) {
    int value = fallback;
    OptionalIntArgument(n, &value);
    return value;
}

const std::string* OptionalClassArgument(int n, std::string* text) {
    if (ArgumentHandle(n) == 0) return nullptr;
    if (!OptionalTextArgument(n, text)) text->clear();
    return text;
}

NXPSZ ResultText(std::string_view text) {
    // The one buffer of the library's text results; replaced by the next one.
    static std::string result;
    result.assign(text);
    return result.data();
}

}  // namespace symstore
