// Tab stops: the imaginary columns a tab character widens to, one list per buffer, and the
// largest tab-stop column of the program.
//
// Columns are 1-based imaginary (screen) columns. A list holds strictly ascending stops; a
// last stop of 0 only ends the list. Beyond the last stop the stops repeat at the tab
// interval: none without stops or after a final 0, 8 after a single stop, otherwise the last
// stop minus the one before it.
//
// Tab settings text: blank-separated words. A number is a stop (greater than the one before);
// "+n" repeats: after two or more stops the list is rebuilt from the second-to-last stop at
// interval n up to the last stop; after one stop s (or none, s = 1) the list becomes s, s + n
// and "+n" must be the last word. A last word that is 0 or no number ends the list with 0.
// So "+8" gives 1 9 and "10 30 +5" gives 10 15 20 25 30.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/storage/engine_namespace.h"

namespace engine {

// The tab stops of one buffer: strictly ascending imaginary columns, allocated from the
// sub-allocator; `stops` is null while none was ever set. All zero bytes is "no stops".
struct TabStops {
    int32_t capacity;
    int32_t count;
    int32_t* stops;
};

// The largest tab-stop column: tab characters are looked for only before it. Engine start
// sets it from the default options; setting a larger stop raises it; nothing lowers it.
int32_t MaxTabColumn();
void SetMaxTabColumn(int32_t column);
inline int32_t NXQMAXTABCOL() {
    return MaxTabColumn();
}

// Replaces the stops from a settings text. 0; -2006 "Error in tab settings"; -2029 "Not
// enough memory". On an error the stops stay as they were.
int ParseTabSettings(TabStops* stops, std::string_view text);

// Stores entry `index` (the count grows to cover it), growing the array; raises the largest
// tab-stop column. 0 or -2029.
int SetTabStop(TabStops* stops, int32_t index, int32_t column);

// Gives the array back; the list is empty afterwards.
void FreeTabStops(TabStops* stops);

int32_t TabInterval(const TabStops& stops);

// The first stop greater than `column`; 0 when there is none (no repetition).
int32_t NextTabStop(const TabStops& stops, int32_t column);

// As NextTabStop for scans that move left to right: the scan starts at `*index`, which is
// updated to the stop found; where the list gives no repetition the stops go on every 8
// columns (a list without stops repeats from column 1: 9, 17, ...).
int32_t NextTabStopFrom(const TabStops& stops, int32_t column, int32_t* index);

// The stop before `column`: the list's entry before the first one >= column (so a column at
// or before the second stop gives the first stop), or the stop before the final 0; past the
// list the repetition's stop before the column; 0 without stops or repetition.
int32_t PrevTabStop(const TabStops& stops, int32_t column);

}  // namespace engine
