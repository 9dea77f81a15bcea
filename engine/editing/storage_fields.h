// Value types that text storage keeps inside the buffer and position records: the tab stops
// of a buffer, the reference from one undo block to another, and a point (a line named by the
// offset of the nearest line with text at or above it and the empty lines after that).
//
// Text storage owns what these mean and every operation on them; the records only hold them
// so that storage can find a buffer's state from its record. They are plain data: a new record
// is all zero bytes, which is "no stops", "no block" only after the owner initialises it.
#pragma once

#include <cstdint>

#include "engine/storage/tab_stops.h"

// How one undo block names another: `where` is the cache node while resident or the spill
// slot offset while spilled; `state` 0 spilled, 1 resident, 2 none.
struct UndoBlockRef {
    int32_t where;
    uint16_t state;
    uint16_t reserved;
};

// A place named independently of blocks: the byte offset of a line with text and the number
// of empty lines below it.
struct UndoPoint {
    int32_t offset;
    int32_t down;
};
