// Small text helpers of the version-control functions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nxvcs {

// The text cut or filled (with `fill`, a blank when 0) to exactly `width` bytes.
std::string PadToWidth(std::string_view text, size_t width, char fill = ' ');

// The fields of `text` between runs of `separator` (0: runs of blanks and tabs); empty fields
// are dropped, each field keeps at most 1023 bytes.
std::vector<std::string> SplitWords(std::string_view text, char separator);

// The fields of `text` between single separators, empty ones kept ("a,,b" gives three).
std::vector<std::string> SplitFields(std::string_view text, char separator);

}  // namespace nxvcs
