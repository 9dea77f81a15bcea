// Text between the X server's encodings and the editor's bytes.
//
// The editor's text is ISO-8859-1 bytes; other X programs exchange text as UTF-8 (UTF8_STRING)
// or ISO-8859-1 (STRING), and the input method hands over typed text as UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace pm {

std::string Latin1ToUtf8(std::string_view latin1);
// The code points of `utf8`; each malformed, overlong or surrogate sequence gives one U+FFFD
// and decoding goes on after its first byte.
std::u32string Utf8CodePoints(std::string_view utf8);
// Characters outside ISO-8859-1 become `replacement`.
std::string Utf8ToLatin1(std::string_view utf8, char replacement);

}  // namespace pm
