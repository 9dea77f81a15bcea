// Storage allocation: whole blocks from the free-block list or the end of the file, and small
// items placed in data blocks: table definitions in the catalog chain, records and small
// position sets in record data blocks chosen near positions the caller names.
//
// Lists (all heads -1 when empty):
//   free blocks     header 308; kind 0 blocks, bytes 4-7 the next free block
//   catalog chain   header 320; kind 1 data blocks (the first may be the rest of block 0),
//                   singly linked through the image's next field, new blocks at the front;
//                   never released, its items never deleted, so definitions never move
//   record blocks   kind 3 data blocks, doubly linked through next/previous, on a with-room list
//                   or a full list: the shared pair (header 312/316) or a table's own pair
//
// A record data block is full when its free space is below 1/32 of its image size; it leaves
// the with-room list then, and comes back once a delete leaves more than 1/8 of it free.
//
// Positions and kinds read from blocks are outside input: every block a list leads to must lie
// inside the file and carry the kind word of its list (-3939 / -3951), every list walk stops
// after as many steps as the file has blocks (-3951), and a new block must keep its position in
// the kind word's 28 bits (-3939).
//
// Every change goes into cached blocks, which are marked dirty. An error from loading a
// neighbour abandons a list update where it stands; the changes made so far stay.
#pragma once

#include <cstdint>

#include "ext/symstore/blocks/block_cache.h"
#include "ext/symstore/blocks/block_kind.h"
#include "ext/symstore/blocks/data_block.h"
#include "ext/symstore/database/database_header.h"
#include "ext/symstore/database/table_block_lists.h"

namespace symstore {

struct AllocatedBlock {
    int32_t position = kNoPosition;  // block position + 4: where the image starts
    uint8_t* image = nullptr;
    int32_t image_size = 0;          // B - 4
};

struct StoredItem {
    int32_t position = kNoPosition;
    uint8_t* address = nullptr;
};

// A block of `kind`, taken from the free-block list or appended at the file end. 0, -8 when the
// block cannot be fetched, -3911 when the file is full (it cannot grow within 28-bit positions:
// a database holds at most 256 MB), -3939 when the free list leads outside the file, -3951 when
// it leads to a block that is not free.
int AllocateBlock(HeaderBlock& header, DatabaseCache& cache, BlockKind kind, AllocatedBlock* out);

// Whether `count` more blocks can be had, from the file's growth within 28-bit positions and
// then from the free-block list (walked only as far as needed). Changes nothing; a free list
// that leads astray counts no further.
bool BlocksAvailable(HeaderBlock& header, DatabaseCache& cache, int32_t count);

// Puts the block holding `position` on the free-block list (its contents past byte 8 stay).
int FreeBlock(HeaderBlock& header, DatabaseCache& cache, int32_t position);

// Stores a table definition's image in the catalog chain; its position is in byte form.
// -3908 when it would not fit even an empty block.
int StoreCatalogItem(HeaderBlock& header, DatabaseCache& cache, const uint8_t* image,
                     int32_t n, StoredItem* out);

// Stores an item in a record data block of the table's lists (table may be null) or the shared
// lists, near the positions in `hints` (a list ended by 0, at most 8 used; may be null). The
// position is in slot form. -3925 for null bytes, -3908 when too large for an empty block.
int StoreItem(HeaderBlock& header, DatabaseCache& cache, const uint8_t* bytes, int32_t n,
              TableBlockLists* table, const int32_t* hints, StoredItem* out);

// A new empty record data block at the front of the with-room list (the table's own when it
// keeps its lists, else the shared one), left loaded in `block`. Its image position or an error.
int NewRecordDataBlock(HeaderBlock& header, DatabaseCache& cache, DataBlock& block,
                       TableBlockLists* table);

// Deletes the item at a slot-form `position` of a record data block; releases the block when it
// is left empty, else refiles it. -3939 outside the file or in a block of another kind.
int DeleteStoredItem(HeaderBlock& header, DatabaseCache& cache, int32_t position,
                     TableBlockLists* table);

// Puts the loaded record data block at image position `position` on the list that matches its
// fullness.
int RefileDataBlock(HeaderBlock& header, DatabaseCache& cache, DataBlock& block,
                    int32_t position, TableBlockLists* table);

// Unlinks an empty record data block from every list and frees it.
int ReleaseDataBlock(HeaderBlock& header, DatabaseCache& cache, DataBlock& block,
                     int32_t position);

// Loads the data block whose image is at `position` (block position + 4) after checking that
// the block lies inside the file and carries `kind` and its own position in its kind word, and
// that its image fills the block. The first catalog block (position 512) is the rest of block 0.
int LoadListBlock(HeaderBlock& header, DatabaseCache& cache, DataBlock& block, int32_t position,
                  BlockKind kind);

}  // namespace symstore
