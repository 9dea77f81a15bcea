// Argument lists of tags and instances as text: the normal form in which two lists are compared,
// the comparisons, the parameter-count test, the removal of qualification and the display form
// of a signature's argument part. Pure text functions over bytes; no database.
//
// A signature is a return type, the byte 0x01, then the argument list; "the argument part" is
// the text after its first 0x01 (none: empty).
//
// The normal form keeps each parameter's type words, pointer and reference marks, brackets and
// separators, and drops parameter names, blanks, default values and literals, so that
// "const char *name, int count = 5" and "const char*, int" have the same form
// ("const char*,int"). It is read by a small state machine (arg_list.cc); it is not a parser:
// lists of C, C++, Java, Pascal and the macro language all go through the same rules, and the
// only promise is that lists differing in names, blanks, defaults and letter case meet.
#pragma once

#include <cstdint>
#include <string>

namespace symstore {

// The normal form is cut to this many characters.
inline constexpr int32_t kMaxNormalForm = 2047;
// A length below 0 means "up to the text's NUL" for every function here.

// The normal form of `text`; with skip_return_type the reading starts after the first 0x01 (no
// 0x01: empty). A null text gives the empty form.
std::string NormalizeArgList(const char* text, int32_t length, bool skip_return_type);

// 0 when the two lists have equal normal forms without regard to case, else 1; with unqualify
// a difference is looked at again with both forms unqualified.
int CompareArgLists(const char* a, int32_t length_a, const char* b, int32_t length_b,
                    bool unqualify);

// 1 when the two lists plainly have a different number of parameters: one empty (missing,
// "" or exactly "void") and the other not, or different counts of the ',' or of the ';' met
// outside brackets. Else 0.
int ArgCountMismatch(const char* a, int32_t length_a, const char* b, int32_t length_b);

// In place: a name qualified with dots keeps its last component ("java.lang.String" ->
// "String"); one qualified with "::" becomes ':' and its last component ("std::string" ->
// ":string").
void Unqualify(std::string& form);

// The argument part of `signature` laid out for display into out (size bytes): blanks made
// single, a blank after each ',' and ';', before a '*', '&' or '^' that follows a name, after
// ')', ']' and ':' before a name; quoted literals kept as they are apart from their blanks.
// Terminated when there is room; the length is returned.
int32_t FormatSignatureArgs(const char* signature, int32_t length, char* out, int32_t size);

}  // namespace symstore
