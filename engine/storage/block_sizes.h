// The sizes of text blocks, chosen once at start-up from the text-memory setting and fixed for
// the rest of the run.
//
// A block holds S bytes of text nominally (S is also the chunk size of lazy loading). Its image
// in memory and in the spill file is an 8-byte header followed by a text area of T bytes:
//   T = S + (S / 20) * 8 + S / 40, rounded so that T + 28 is a multiple of 8
// The area leaves room for a line table and for BlockReserve (S / 40) bytes of growth. A cache
// node costs BlockNodeSize = T + 28 bytes; that is the unit in which the cache limit is counted.
//
//   S       reserve  node size  area T   image (spill slot)
//   8192    204      11696      11668    11676
//   16384   409      23376      23348    23356
//   32768   819      46720      46692    46700
//   53248   1331     75904      75876    75884
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct BlockSizes {
    int32_t data_size;        // S
    int32_t reserve;          // S / 40: room kept free in a block filled from a file
    int32_t node_size;        // cache cost of one resident block
    int32_t area_size;        // T: text area of a block image
    int32_t image_size;       // T + 8: header and area; the size of one spill slot
    int32_t initial_entries;  // block-table capacity to start with: text memory / S
};

inline constexpr int32_t kBlockDataSizes[] = {8192, 16384, 32768, 53248};

// Node size for a data size S (see the table above).
int32_t BlockNodeSizeFor(int32_t data_size);

// The sizes that follow from a data size S (any S, not only the chosen ones: tests use blocks
// of a few hundred bytes), with a table capacity of `entries` to start with.
BlockSizes BlockSizesFor(int32_t data_size, int32_t entries);

// Chooses S from the text memory in megabytes (clamped to 2..900; 0 means not given and counts
// as 2) by the cost rule: table entries * 20 + 3 nodes, smallest cost wins, the scan stopping at
// the first size that is not cheaper. Up to 27 MB gives 8192, 28-109 16384, 110-355 32768,
// 356 and above 53248.
BlockSizes ChooseBlockSizes(int32_t text_megabytes);

}  // namespace engine
