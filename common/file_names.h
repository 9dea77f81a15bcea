// Taking file names apart and comparing them, without touching the file system.
//
// Names are POSIX paths: "/" is the only separator, names are case-sensitive, backslash and
// colon are ordinary characters, and there are no drive letters. A name's extension starts at
// its last "." unless that dot is the name's first character (".profile" has none).
#pragma once

#include <cstdint>
#include <string_view>

#include "common/common_namespace.h"

namespace common {

// Length of the directory part, up to and including the last "/" (0 when there is none).
int PathPartLength(std::string_view name);

// The name after the last "/".
std::string_view NamePart(std::string_view name);

// The extension of the name part, dot included; empty when it has none.
std::string_view GetExtension(std::string_view name);

// Option (case ignored): 'P' drops the path, 'N' keeps only the path, 'E' drops the
// extension, 'B' drops path and extension; any other letter keeps the name. The result is
// part of `name`.
std::string_view StripFileName(std::string_view name, char option);

// Orders two paths: directory parts first, then names. Each is compared with ASCII letters
// folded to lower case, and where one is a prefix of the other the longer is greater. Names
// that differ only in case are still different files: they are then ordered by their bytes, so
// only identical paths compare equal. Returns -1, 0 or 1.
int ComparePaths(std::string_view a, std::string_view b);

// 1 when the text holds "*" or "?".
int HasWildcards(std::string_view text);

// Matches a bare name against a pattern: "*" stands for any run of bytes, "?" for one byte,
// every other byte for itself (case counts). A pattern ending in ".*" also matches the names
// that the pattern without it matches ("*.*" matches every name, "notes.*" matches "notes").
bool MatchFileName(std::string_view pattern, std::string_view name);

// Names keep their case on every file system here: nothing is lowered and the answer is 0.
inline int LowerCaseIfFat(char* name, int32_t length) {
    return 0;
}

}  // namespace common
