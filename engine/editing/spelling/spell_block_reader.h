// SpellBlockReader: decodes a main-dictionary block, the words of one two-letter cell in sorted
// order with their first two letters left out, one byte at a time.
//
// Each byte b:
//   1..28     a plain letter (code b) appended to the word; after a finished word the word
//             first restarts empty at level 0
//   29..224   a letter with a level L = (b - 1) / 28 (1..7), code (b - 1) % 28 + 1: at level L
//             or deeper the word is first cut back to the length saved for L, else its length
//             is saved for L; the level becomes L, exact-compare mode ends, the letter is added
//   225..253  the word's last letter, code (b - 1) % 28 + 1; the word ends
//   254       the word ends with no further letter
//   255       reset: the word restarts empty at level 0 and exact-compare mode begins
// Exact-compare mode lets a lookup skip a whole group: while it is on, a plain letter that
// differs from the looked-up word's letter sends the scan on to the next reset byte.
//
// The level and the saved lengths survive from one cell's scan to the next (a suggestion scan
// reads several cells); they are cleared at the start of a lookup, by a reset, and by a plain
// letter after a finished word. The word never grows past kSpellMaxWord - 2 codes: a block that
// would make it longer is damaged.
#pragma once

#include <cstdint>

#include "engine/editing/spelling/spell_main_dictionary.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

inline constexpr int32_t kSpellMaxTail = kSpellMaxWord - 2;

enum class SpellByte : uint8_t {
    kLetter,      // a letter was added; `plain` says whether it was a plain one
    kWordEnd,     // a word is finished: codes[0 .. length)
    kReset,       // the word restarted in exact-compare mode
    kNothing,     // a byte 0, which no writer puts in a block: read and ignored
    kEndOfBlock,  // nothing left to read
    kDamaged,     // the word would grow past its bound
};

struct SpellBlockReader {
    const uint8_t* bytes = nullptr;
    int32_t at = 0;   // the next byte to read
    int32_t end = 0;  // one past the last byte to read
    uint8_t codes[kSpellMaxTail] = {};
    int32_t length = 0;
    int32_t level = 0;
    int32_t saved[8] = {};
    bool exact = false;
    bool ended = false;
    bool plain = false;  // the last letter read was a plain one
};

// Clears the word, its level and the saved lengths: the start of a lookup.
void ResetSpellReader(SpellBlockReader* reader);
// Starts reading bytes [from, end) of a block; the level and the saved lengths stay.
void StartSpellBlock(SpellBlockReader* reader, const uint8_t* bytes, int32_t from, int32_t end);
// Reads one byte and says what it did.
SpellByte ReadSpellByte(SpellBlockReader* reader);
// Moves on to the next reset byte (it will be the next byte read), or to the end.
void SkipToSpellReset(SpellBlockReader* reader);

}  // namespace engine
