// Stored position sets and their chains. A chain lists every record of one B-tree key: sets
// linked through next/previous, identified by the position of its first set (the head), which
// the B-tree stores. Small sets are items of record data blocks and grow in steps that rise with
// the number of positions already in the chain (4, 16, 64, 250); a set that would reach three
// quarters of a block becomes a whole kind 7 block of capacity M, which ends further copying;
// when every set of a chain is at capacity M a new set goes in front of the chain.
//
// Every set a chain leads to is checked before use: inside the file, in a record data block
// (slot form) or a kind 7 block (block position + 4), with an image that fits; walks stop after
// as many steps as the file could hold sets (-3951).
#pragma once

#include <cstdint>

#include "ext/symstore/database/database_header.h"
#include "ext/symstore/database/position_set.h"
#include "ext/symstore/database/table_block_lists.h"

namespace symstore {

// The capacity of the set put in front of a chain whose sets are all full: 250, kept below
// three quarters of M so that it stays an item also in small blocks.
int32_t FrontSetCapacity(int32_t block_size);

// Loads the set at `position` after checking where it lies (see above).
int LoadPositionSet(HeaderBlock& header, DatabaseCache& cache, PositionSetBlock& set,
                    int32_t position);

// A new empty set of `capacity` stored as an item near `hints` (list ended by 0, may be null).
int NewPositionSet(HeaderBlock& header, DatabaseCache& cache, int32_t capacity,
                   TableBlockLists* table, const int32_t* hints, int32_t* position);
// Releases the set's storage and links its neighbours to each other.
int FreePositionSet(HeaderBlock& header, DatabaseCache& cache, int32_t position,
                    TableBlockLists* table);
// Moves the set at *position to storage `step` slots larger (a whole block once that reaches
// three quarters of M); *position becomes the new one and `set` is left loaded there.
int GrowPositionSet(HeaderBlock& header, DatabaseCache& cache, PositionSetBlock& set,
                    int32_t* position, int32_t step, TableBlockLists* table);

// Chain operations; *head changes when the chain's first set moves or goes.
int AddPositionToChain(HeaderBlock& header, DatabaseCache& cache, int32_t* head,
                       int32_t position, TableBlockLists* table);
// Adds n positions as n calls of AddPositionToChain would, the chain's sets ending as those
// leave them, but a set grows at most once for them all. A position already in the set it
// would go into is passed over; the others still go in, and then -3954 is answered.
int AddPositionsToChain(HeaderBlock& header, DatabaseCache& cache, int32_t* head,
                        const int32_t* positions, int32_t n, TableBlockLists* table);
// 0 also when no set holds the position.
int RemovePositionFromChain(HeaderBlock& header, DatabaseCache& cache, int32_t* head,
                            int32_t position, TableBlockLists* table);
// 0-based ordinal of `position` across the chain, or -3953.
int32_t OrdinalInChain(HeaderBlock& header, DatabaseCache& cache, int32_t head,
                       int32_t position);
// Where a position lies in a chain: the seek position of its set and its index there.
struct ChainPlace {
    int32_t set = 0;  // 0: nowhere
    int32_t index = 0;
};

// The position at `ordinal` across the chain, or -3953 past the end; *place, when given, is
// where it lies.
int32_t PositionAtOrdinal(HeaderBlock& header, DatabaseCache& cache, int32_t head,
                          int32_t ordinal, ChainPlace* place = nullptr);
// The neighbour in the chain (forward: the next one) of `position`, which lies at *place;
// *place becomes the neighbour's place. -3953 when there is none, and -3951 when `position`
// no longer lies at *place (the caller counts through the chain instead). A walk over a chain
// steps in constant time where counting from the head would take the length of the chain.
int32_t StepInChain(HeaderBlock& header, DatabaseCache& cache, int32_t position, bool forward,
                    ChainPlace* place);
// Number of positions in the chain (0 for head <= 0), or a loading error.
int32_t CountChainPositions(HeaderBlock& header, DatabaseCache& cache, int32_t head);
// Copies the first min(n, count) positions of one set into `buffer`; how many, 0 when the set
// cannot be loaded.
int32_t ReadSetPositions(HeaderBlock& header, DatabaseCache& cache, int32_t set_position,
                         int32_t* buffer, int32_t n);
// The same from index `from` of the set on: at most n of the positions there and after.
int32_t ReadSetPositionsFrom(HeaderBlock& header, DatabaseCache& cache, int32_t set_position,
                             int32_t from, int32_t* buffer, int32_t n);

}  // namespace symstore
