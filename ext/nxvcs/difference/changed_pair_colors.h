// The character colors of a changed line pair, asked for every pair of lines that stand
// opposite each other but differ, and again for edited lines of compared buffers.
#pragma once

#include <cstdint>

namespace nxvcs {

// Results of UpdateChangedPairColors besides 0 (both lines' colors stored).
inline constexpr int kPairHasPadding = 1;      // a padding line: both lines' colors dropped
inline constexpr int kPairUnreadable = -1;     // a line cannot be read
inline constexpr int kPairTooDifferent = 2;    // with `judge`: shown as blocks, nothing stored

// Compares line `line_a` of window A with line `line_b` of window B character by character and
// stores each line's color block (kDifferingCharColor for differing characters) in the color
// store. With `judge` non-zero, lines too different to be shown side by side are left alone.
// Both buffers are marked for refresh unless kPairHasPadding is returned. The current view and
// the cursors of both windows are kept.
int UpdateChangedPairColors(int32_t window_a, int32_t line_a, int32_t window_b, int32_t line_b,
                            int32_t judge);

}  // namespace nxvcs
