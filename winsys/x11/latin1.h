// Text between the X server's encodings and the editor's bytes.
//
// The editor's text is bytes, UTF-8 where it is valid; other X programs exchange text as UTF-8
// (UTF8_STRING) or ISO-8859-1 (STRING), and the input method hands over typed text as UTF-8.
// Decoding UTF-8 is common/utf8.h's.
#pragma once

#include <string>
#include <string_view>

namespace winsys {

std::string Latin1ToUtf8(std::string_view latin1);
// The editor's bytes as UTF-8: valid sequences as they are, every other byte as its ISO-8859-1
// character.
std::string BytesToUtf8(std::string_view bytes);
// Characters outside ISO-8859-1 become `replacement`.
std::string Utf8ToLatin1(std::string_view utf8, char replacement);

}  // namespace winsys
