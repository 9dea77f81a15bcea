// Sorting the lines of a selection: the key and order come from option bits, the sorted copies
// of the lines are written after the selection (or after the cursor when the selection lies in
// another buffer) and the unsorted lines stay where they were, still selected, so the macros
// decide what to delete.
//
// Option bits (the built-in's letters in brackets):
//   0x1   descending ("D"; "A" clears it)
//   0x2   ignore case, folding to lower case ("I"); wins over 0x8
//   0x8   ignore case, folding to upper case ("1")
//   0x10  keys are decimal numbers ("-N")
//   0x20  keys are file paths ("-F"); wins over 0x10
// A block selection keys each line on its columns; line and character selections on the whole
// line.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/editing/position_record.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/sort_lines.h"

namespace engine {

inline constexpr int32_t kSortDescending = 0x1;
inline constexpr int32_t kSortFoldLower = 0x2;
inline constexpr int32_t kSortFoldUpper = 0x8;
inline constexpr int32_t kSortNumbers = 0x10;
inline constexpr int32_t kSortPaths = 0x20;

// The option letters as bits: blanks skipped, letters case-insensitive. -3030 "Invalid option"
// for any other letter (also after "-"); -3015 "Invalid argument" for a "-" that ends the text.
int32_t SortOptionBits(std::string_view options);

// Sorts the selection named by its begin record. 0, or the status: the selection errors of
// preparing the operation (reported there), -2080, -2029, or the first failure writing the
// copies (the copies written before it stay).
int SortSelectedLines(PositionRecord* begin, int32_t bits, const SortNumberRules& numbers);

// The export's work: the window made current for the call (-2088 for an id that names none),
// -2073 (reported) without a view, -2036 (reported) for a bad handle; handle < 0 is the active
// selection.
int SortSelectionInWindow(int32_t window_id, int32_t handle, int32_t bits,
                          const SortNumberRules& numbers);

}  // namespace engine
