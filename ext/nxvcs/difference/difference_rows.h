// The display rows of an aligned pair of buffers, made from a match table: each row shows A's
// and B's line of the same number once padding lines have been inserted where a side lacks one.
#pragma once

#include <cstdint>
#include <vector>

namespace nxvcs {

enum RowCode : int32_t {
    kRowEqual = 0,     // A's and B's lines are paired
    kRowChanged = 13,  // the lines stand opposite each other but differ
    kRowOnlyB = 14,    // a line that exists only in B
    kRowOnlyA = 27,    // a line that exists only in A
};

// Rows for A's lines 1..line_count_a and B's lines 1..line_count_b; `match` has
// line_count_a + 2 entries, entry 0 being 0 and the last line_count_b + 1. rows[0] is unused;
// *row_count is one past the last real row, whose row (for the sentinel pairing) is 0. Returns
// true when any row is not kRowEqual. There are never more than line_count_a + line_count_b
// real rows.
bool BuildRows(std::vector<int32_t>& rows, const std::vector<int32_t>& match,
               int32_t line_count_a, int32_t line_count_b, int32_t* row_count);

}  // namespace nxvcs
