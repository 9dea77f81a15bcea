// Type descriptors of class files turned into the type and argument texts that tags carry:
// "I" is "int", "Ljava/lang/String;" is "java.lang.String", "[[J" is "long[][]", and the method
// descriptor "(ILjava/lang/String;[[J)V" has the argument text
// "int A,java.lang.String B,long[][] C" and the return part "V".
//
// Texts stay below 1022 bytes: a piece that would pass that is dropped (AppendWord), and an
// argument list is cut between whole arguments, with "..." standing for those cut
// ("int A,..."). A descriptor character that names no type ends the conversion where it stands.
#pragma once

#include <string>
#include <string_view>

namespace archscan {

// The longest text kept for one name or type (a 1024-byte buffer, terminator included).
inline constexpr size_t kMaxNameText = 1023;

// Appends `piece` when the text plus the piece stays below 1022 bytes; a blank goes between
// them when the text ends and the piece starts with a letter or digit.
void AppendWord(std::string& text, std::string_view piece);

// The text of the field type at the start of `descriptor`; `used` (when given) gets the number
// of descriptor bytes it took, 0 when it names no type.
std::string TypeToText(std::string_view descriptor, size_t* used = nullptr);

// A field descriptor gives its type text; with `return_part` given the descriptor is copied
// there instead (at most 1023 bytes) and the text is empty. A method descriptor gives its
// argument text (arguments named A..Z, a..z, none after the 52nd), shorter than `limit` (at
// most 1022) bytes: whole arguments, and "..." after them when the rest did not fit;
// `return_part` gets the raw return descriptor when it is shorter than 1023 bytes.
std::string DescriptorToText(std::string_view descriptor, std::string* return_part,
                             size_t limit = 1022);

}  // namespace archscan
