// The texts of a class file are in the JVM's modified UTF-8: a character beyond the basic
// plane is written as its two UTF-16 surrogates, three bytes each (U+1D518 is ed a0 b5 ed b4
// 98). Tags carry real UTF-8, where it is the one four-byte sequence (f0 9d 94 98).
#pragma once

#include <string>
#include <string_view>

namespace archscan {

// Whether `text` may hold a surrogate (every one starts with the byte 0xED).
bool MayHoldSurrogates(std::string_view text);

// `text` with every high surrogate followed by a low one made one four-byte UTF-8 sequence.
// Everything else stays as it is: a lone surrogate, and the two-byte form of the zero
// character (c0 80), which keeps a name free of zero bytes. Never longer than `text`.
std::string JoinSurrogatePairs(std::string_view text);

}  // namespace archscan
