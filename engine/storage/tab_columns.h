// Columns of a line: physical columns (byte positions from 1) and imaginary columns (screen
// columns from 1, every tab widened to the next tab stop), the conversions between them, and
// the text between two imaginary columns with its tabs expanded.
//
// Method: a line is walked as runs of ordinary bytes separated by tabs. A run starting after
// physical column phys and imaginary column imag covers both one to one; a tab at imaginary
// column m covers m .. NextTabStopFrom(m) - 1. Tabs are looked for only before the largest
// tab-stop column; past it every byte, tabs too, is one column.
//
// A null TabStops pointer means the buffer expands no tabs (fixed-length records, binary
// editing): every tab is one column. The callers in the editing layer choose it.
//
// Mode letters of the conversions:
//   'I'  physical column to imaginary column (where that byte starts on the screen)
//   'P'  imaginary column to physical column (inside a tab's expansion: the tab's position)
//   'T'  as 'P', but inside a tab's expansion minus the tab's position
//   'L'  the imaginary length of the line without its line end (the column is ignored)
//   'N'  as 'L', the line-end characters counted as characters
// A column <= 0 comes back unchanged in every mode but 'L' and 'N'; columns past the line's
// end map one to one.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"
#include "engine/storage/line_position.h"
#include "engine/storage/tab_stops.h"

namespace engine {

class BlockCache;
struct TextStore;

// The 1-based position of the next tab at or after `start`, not beyond min(length, largest
// tab-stop column); 0 when there is none or the buffer expands no tabs.
int64_t FindTabInText(const uint8_t* text, int64_t length, int64_t start, const TabStops* stops);

// The same on a buffer line through the read cursor, which must stand on position `start`;
// after a tab is found the cursor stands after it.
int64_t FindTabAtCursor(int64_t length, int64_t start, const TabStops* stops);

// Converts a column of a text.
int32_t TranslateTextColumn(const uint8_t* text, int64_t length, int32_t column, char mode,
                            const TabStops* stops);

// Converts a column of the position's line, read through the read cursor (which is moved).
// A line that cannot be read gives the column unchanged.
int32_t TranslateColumn(BlockCache& cache, TextStore& store, const TabStops* stops,
                        const LinePosition& line, int32_t column, char mode);

// How expanded tabs are drawn when the buffer shows special characters: the first column of a
// tab and the rest of it.
struct TabMarks {
    uint8_t first;
    uint8_t fill;
};

// The imaginary columns start .. start + width - 1 of a text (width < 0: to the end; length
// < 0: the text ends at its first NUL) with tabs expanded: blanks, or `marks` when given; in
// mode 'S' a tab whose whole expansion lies inside the window stays one tab character. With
// width >= 0 the columns past the text are blanks. Writes to `destination` unless it is null
// (then only measures); returns the number of bytes produced.
int64_t ExpandTabsInText(uint8_t* destination, const uint8_t* text, int64_t length, int32_t start,
                         int32_t width, char mode, const TabStops* stops, const TabMarks* marks);

// What GetLineColumns writes besides the text.
struct LineColumnExtras {
    // One attribute byte per byte produced, or null. A character gives its own attribute byte
    // when that is non-zero or there is no color source, else its color-source byte; with
    // `use_attributes` off always the color-source byte (0 without a source). A tab's columns
    // repeat the tab's byte by the same rule; the columns past the line repeat the color
    // source's byte after the line (0 without a source).
    uint8_t* attributes = nullptr;
    // One byte per byte of the line and one more for the columns after it, or null.
    const uint8_t* color_source = nullptr;
    bool use_attributes = true;
};

// ExpandTabsInText on the position's line (with its line-end characters when asked); the
// number of bytes produced, or a negative error when the line cannot be read.
int64_t GetLineColumns(BlockCache& cache, TextStore& store, const TabStops* stops,
                       const LinePosition& line, uint8_t* destination, int32_t start, int32_t width,
                       char mode, bool include_line_end, const TabMarks* marks,
                       LineColumnExtras* extras);

}  // namespace engine
