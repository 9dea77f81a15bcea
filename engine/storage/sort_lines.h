// Sorting lines by a key without moving them: one reference per line, sorted in memory, from
// which the caller writes sorted copies of the lines wherever it wants them.
//
// Keys are the whole line (its bytes, line ends included) or a range of display columns (a
// block key), compared as text (exactly, or folding case to upper or to lower), as decimal
// numbers, or as file paths. The comparison is a total order: equal keys, and keys that cannot
// be read, fall back to buffer order (the later line is the greater), and the direction
// multiplies the whole result, so a descending sort gives ties in reverse buffer order. Since
// no two lines compare equal the sorted order is unique: descending is ascending backwards,
// and any sound algorithm gives the same result. Sorting is bounded: introsort, with deep text
// keys handled from an explicit stack, so no input can make it recurse deeply.
//
// Method for text keys (a multikey sort): one walk over the lines records where each line is
// and its first eight key bytes, folded as the compare folds them, packed big-endian so that
// one integer compare orders them. Lines are sorted on those; each run that agrees on them and
// goes on is sorted again on its next eight bytes, read once per line in a pass that fetches
// ahead. Comparisons therefore never chase pointers. Key bytes are read in place in the blocks
// when every line stayed resident in its node through the walk, else through the cache.
// Number and path keys are read into stack buffers of 1024 bytes per comparison; number keys
// are all checked once before sorting, so a key that does not read as a number fails the sort
// with -2080 before anything changes.
//
// Memory: per line, the line's position (32 bytes) and a sort entry (24 bytes), in work
// arrays of their own on huge pages (work_array.h), so that a sort of millions of lines takes a
// few dozen page faults instead of tens of thousands. The sorted positions are the line
// positions themselves, put in sorted order in place; nothing else is allocated per line.
//
// What is deliberately left out: lines are never copied into a sort area; the text stays in
// the blocks and only the entries move.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"
#include "engine/storage/line_position.h"
#include "engine/storage/tab_stops.h"
#include "engine/storage/work_array.h"

namespace engine {

class BlockCache;
struct TextStore;

enum class SortKeyKind : uint8_t { kText = 0, kNumber = 1, kPath = 2 };

// How text keys compare: by bytes, or by bytes folded to upper or to lower case (which order
// the characters between "Z" and "a", such as "_", differently).
enum class SortTextCompare : uint8_t { kExact = 0, kFoldUpper = 1, kFoldLower = 2 };

// Decimal numbers are the macro language's; the layer that owns them hands in how to read and
// order them. `parses` is true when the text reads as a number; `compare` answers < 0, 0, > 0.
struct SortNumberRules {
    bool (*parses)(const uint8_t* text, int32_t length) = nullptr;
    int (*compare)(const uint8_t* a, int32_t a_length, const uint8_t* b, int32_t b_length) =
        nullptr;
};

// Longest key text read for a number or path comparison.
inline constexpr int32_t kSortKeyReadMax = 1023;

struct SortKey {
    SortKeyKind kind = SortKeyKind::kText;
    SortTextCompare text_compare = SortTextCompare::kExact;
    int32_t direction = 1;  // +1 ascending, -1 descending
    // A block key: display columns start_column (0-based) .. start_column + width - 1 of each
    // line, translated to bytes through the tab stops on lines that hold a tab. Otherwise the
    // whole line.
    bool block = false;
    int32_t start_column = 0;
    int32_t width = 0;
    const TabStops* stops = nullptr;         // null: every tab is one column
    const SortNumberRules* numbers = nullptr;  // needed for kNumber
};

// The lines of a sorted range: their positions (line numbers not known: -1) in sorted order.
using SortedLines = WorkArray<LinePosition>;

// Sorts the lines from `begin` to `end` (inclusive, begin not after end) into `sorted`. 0;
// -2080 "Invalid sort data" (a number key that does not parse; nothing sorted); -2029 "Not
// enough memory"; or the error of reading a line. On an error `sorted` is empty. Polls
// nothing: the caller decides about the break key.
int SortLines(BlockCache& cache, TextStore& store, const LinePosition& begin,
              const LinePosition& end, const SortKey& key, SortedLines* sorted);

// Copies up to `count` bytes of the position's line, starting `offset` bytes into it and
// following the line into the next blocks while it continues there (line-end characters
// included when the count reaches them; no terminator). The number of bytes copied; -1 when a
// block the line continues into cannot be found; or the error of reading a block.
int64_t GetLineBytesAt(BlockCache& cache, uint8_t* destination, int64_t count, int64_t offset,
                       const LinePosition& position, TextStore& store);

}  // namespace engine
