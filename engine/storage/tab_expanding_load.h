// Loading a file with its tabs expanded: the one load that reads everything at once and builds
// its blocks itself, because expanded lines no longer line up with chunks of the file.
//
// The file is read from the start in chunks of S bytes (the first with line 0's byte in front).
// Each byte goes into the current block: a tab becomes blanks up to the next multiple of the
// tab width, columns counted from the line's start (carried across reads and blocks); the
// last-line-end byte ends a line; every other byte is copied. A block is full when the next
// byte would leave less than BlockReserve bytes between the text and the line table; the piece
// is stored, the block continues, and a new block is linked after it. With Ctrl-Z stopping on,
// the first Ctrl-Z ends the text and stays as the last byte of the last line.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

class BlockCache;
struct TextStore;

// Builds the buffer's chain from its source (size bytes of it, a dropped final Ctrl-Z already
// left out), expanding tabs to store.load_tab_width. 0, -33 "Error reading file" or -2029.
int LoadFileExpandingTabs(BlockCache& cache, TextStore& store, int64_t size);

}  // namespace engine
