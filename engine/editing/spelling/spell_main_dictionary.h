// The main dictionary: a read-only binary file of words indexed by their first two letters,
// opened once and read block by block on demand.
//
// File layout (all integers little-endian):
//   offset  size         field
//   0       784 x u32    block offset of each cell, counted from the end of the header (6272)
//   3136    784 x u16    block size in bytes of each cell (0 = no words with these two letters)
//   4704    784 x u16    split offset of each cell: where, inside the block, the first group of
//                        words whose third letter is "n" or later begins
//   6272    -            the blocks
//
// Letter codes: a..z are 1..26, the apostrophe 27; 28 is never a word's letter. A word's cell
// is row * 28 + column with row = first letter's code - 1 and column = second letter's code.
//
// A block holds the words of its cell without their first two letters, as a byte stream that
// shares prefixes (SpellBlockReader decodes it). The file is outside input: the index is
// checked whole at open (every block lies inside the file and every split offset inside its
// block), and the decoder bounds every word, so a damaged file gives an error, never a read
// outside a block.
//
// Memory: each block is copied into its own allocation on first use. When such an allocation
// fails once, `memory_short` is set and from then on blocks not yet loaded are read into the
// one work buffer (as large as the largest block) for each use; `work_cell` remembers the cell
// whose block it holds so that consecutive lookups in one cell read it once.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace common { struct FileStream; }

namespace engine {

inline constexpr int32_t kSpellLetterCodes = 28;
inline constexpr int32_t kSpellCellCount = kSpellLetterCodes * kSpellLetterCodes;  // 784
inline constexpr int32_t kSpellIndexSize = kSpellCellCount * 8;                    // 6272
inline constexpr int32_t kSpellApostropheCode = 27;
// The longest word, its two index letters included; longer words are never in a dictionary.
inline constexpr int32_t kSpellMaxWord = 1024;

struct MainDictionary {
    FileStream* file = nullptr;  // open while the dictionary is loaded
    uint32_t offset[kSpellCellCount] = {};
    uint16_t size[kSpellCellCount] = {};
    uint16_t split[kSpellCellCount] = {};
    uint8_t* blocks[kSpellCellCount] = {};  // set for loaded cells
    uint8_t* work = nullptr;                // the work buffer, max(size) bytes
    int32_t work_cell = -1;                 // the cell whose block the work buffer holds
    bool memory_short = false;
    bool refuse_block_memory =
        false;  // tests: every block allocation fails, as when memory is short
};

// The letter code of a character (either case), 0 when it has none.
int32_t SpellLetterCode(uint8_t c);
// The character a decoded code stands for (27 the apostrophe, else code + 96).
uint8_t SpellCodeChar(int32_t code);

// Frees what was loaded, opens `path` and reads and checks the index. 0; -3501 "Spell file: %s1
// not found"; -3504 for other open failures; -3511 for a short read or an index that points
// outside the file; -3510 when memory is short. On an error the dictionary is empty.
int LoadMainDictionary(MainDictionary* dictionary, const char* path);
// Closes the file and frees every block and the work buffer.
void FreeMainDictionary(MainDictionary* dictionary);

// The block of cell k (0 <= k < 784): *bytes and *size (size 0: no words). Loads it on first
// use. 0, or -3536 "Error reading the main dictionary" when it cannot be read.
int GetCellBlock(MainDictionary* dictionary, int32_t cell, const uint8_t** bytes, int32_t* size);

}  // namespace engine
