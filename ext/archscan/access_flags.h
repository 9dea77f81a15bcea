// Class-file access flags as tag flags: the access base (public 0x1000, private 0x1008,
// protected 0x1004, none of them package access 0x100C), then one tag flag per modifier. The
// interface flag (0x0200) adds nothing; the walker uses it to choose the tag type.
#pragma once

#include <cstdint>

namespace archscan {

inline constexpr uint16_t kAccPublic = 0x0001;
inline constexpr uint16_t kAccPrivate = 0x0002;
inline constexpr uint16_t kAccProtected = 0x0004;
inline constexpr uint16_t kAccStatic = 0x0008;
inline constexpr uint16_t kAccFinal = 0x0010;
inline constexpr uint16_t kAccSynchronized = 0x0020;
inline constexpr uint16_t kAccVolatile = 0x0040;
inline constexpr uint16_t kAccTransient = 0x0080;
inline constexpr uint16_t kAccNative = 0x0100;
inline constexpr uint16_t kAccInterface = 0x0200;
inline constexpr uint16_t kAccAbstract = 0x0400;

// The access bits each kind of declaration can carry. The same bit means another thing
// elsewhere (0x0020 is "super" on a class, 0x0040 and 0x0080 are "bridge" and "varargs" on a
// method), so only a kind's own bits count.
inline constexpr uint16_t kClassAccessBits = kAccPublic | kAccFinal | kAccInterface | kAccAbstract;
inline constexpr uint16_t kFieldAccessBits = kAccPublic | kAccPrivate | kAccProtected | kAccStatic |
                                             kAccFinal | kAccVolatile | kAccTransient;
inline constexpr uint16_t kMethodAccessBits = kAccPublic | kAccPrivate | kAccProtected |
                                              kAccStatic | kAccFinal | kAccSynchronized |
                                              kAccNative | kAccAbstract;

// `access` already limited to its kind's bits.
constexpr int32_t AccessToTagFlags(uint16_t access) {
    int32_t flags = (access & kAccPublic)      ? 0x1000
                    : (access & kAccPrivate)   ? 0x1008
                    : (access & kAccProtected) ? 0x1004
                                               : 0x100C;
    struct Modifier {
        uint16_t access;
        int32_t flag;
    };
    constexpr Modifier kModifiers[] = {
        {kAccStatic, 0x2},     {kAccFinal, 0x20},       {kAccSynchronized, 0x4000},
        {kAccVolatile, 0x400}, {kAccTransient, 0x8000}, {kAccNative, 0x10000},
        {kAccAbstract, 0x40},
    };
    for (const Modifier& m : kModifiers)
        if (access & m.access) flags |= m.flag;
    return flags;
}

static_assert(AccessToTagFlags(kAccPublic | kAccStatic | kAccFinal) == 0x1022);
static_assert(AccessToTagFlags(0) == 0x100C);
static_assert(AccessToTagFlags(kAccPrivate | kAccProtected) == 0x1008);
static_assert(AccessToTagFlags(0x0021 & kClassAccessBits) == 0x1000);

}  // namespace archscan
