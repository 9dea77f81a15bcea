// The word walk: reads characters from a source, picks out the words and checks each one until
// a check does not accept it.
//
// A word is a maximal run of the letters a-z and A-Z and of apostrophes that are not its first
// character; a trailing apostrophe is not part of it. Punctuation between words (codes 0x21 to
// 0x2F, 0x3A to 0x40, 0x5B to 0x60 and 0x7B to 0x7E, except the apostrophe, the backslash and
// the bar) forgets the previous word, so a repeat across a comma is not reported.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct SpellChecker;

// Where the walk reads: the next character (0-255) or -1 at the end, and the place of the next
// character.
class SpellCharSource {
  public:
    virtual ~SpellCharSource() = default;
    virtual int Peek() = 0;
    virtual void Advance() = 0;
    virtual int64_t Place() = 0;
};

bool IsSpellPunctuation(int c);

// Walks from the source's place. The first status other than 0 ends the walk with the word,
// its place (the place of its first character) and the replacement; -3545 "No more words to
// check" when the source runs out; -3540 for a word over 1023 characters. The stopping word
// becomes the checker's last word.
int WalkSpellWords(SpellChecker* checker, SpellCharSource* source, std::string* word,
                   int64_t* place, std::string* replacement, int32_t size);

// The walk over a text from byte offset *place; *place gets the offset of the word stopped at.
int CheckWordsInText(SpellChecker* checker, std::string_view text, int64_t* place,
                     std::string* word, std::string* replacement, int32_t size);

}  // namespace engine
