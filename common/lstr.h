// The length-prefixed string `lstr` and the fixed-capacity buffers that hold one.
//
// Layout (it reaches compiled modules and the state file, so it never changes):
//
//   offset  size  meaning
//   0       4     length: signed 32-bit count of text bytes
//   4       len   the bytes; no terminator, no capacity field
//
// The capacity is always the caller's business and is passed to every operation that can grow
// the string. `LstrBuf<N>` is a caller-owned string with room for N text bytes; the standard
// work buffer `LstrWork` holds 1024.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

struct lstr {
    int32_t len;

    char* text() { return reinterpret_cast<char*>(this + 1); }
    const char* text() const { return reinterpret_cast<const char*>(this + 1); }
    std::string_view view() const { return {text(), static_cast<size_t>(len)}; }
};
static_assert(sizeof(lstr) == 4);

// Text bytes in the standard work buffer.
inline constexpr int32_t kLstrWorkSize = 1024;

template <int32_t N>
struct LstrBuf {
    int32_t len = 0;
    char bytes[N];

    static constexpr int32_t capacity() { return N; }
    lstr* get() { return reinterpret_cast<lstr*>(this); }
    const lstr* get() const { return reinterpret_cast<const lstr*>(this); }
    operator lstr*() { return get(); }
    operator const lstr*() const { return get(); }
    std::string_view view() const { return {bytes, static_cast<size_t>(len)}; }
    void assign(std::string_view s) {
        len = static_cast<int32_t>(s.size() < size_t(N) ? s.size() : size_t(N));
        std::memcpy(bytes, s.data(), size_t(len));
    }
};
static_assert(offsetof(LstrBuf<8>, bytes) == sizeof(lstr));

using LstrWork = LstrBuf<kLstrWorkSize>;
