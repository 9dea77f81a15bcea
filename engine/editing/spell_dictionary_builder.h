// The main dictionary's writer: a plain word list (one word a line) becomes the binary file
// that spell_main_dictionary.h reads.
//
// The dictionary knows only the letters a..z and the apostrophe, in lower case, and words of two
// letters or more: a word is lower-cased; a word with any other character, a shorter one or a
// longer one than kSpellMaxWord is left out and counted. Each word is written as a group of its
// own (a reset byte, then its letters after the first two, the last one as an ending byte), so
// that a lookup can skip a whole word at its first differing letter; the words of a cell are in
// code order, and the split offset marks the first word whose third letter is "n" or later.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct SpellDictionaryBuild {
    std::string bytes;           // the file, when `error` is empty
    std::string error;           // why no file could be made
    int32_t words = 0;           // distinct words written
    int32_t left_out = 0;        // lines whose word the dictionary cannot hold
    std::string first_left_out;  // the first of them, to name in a message
};

// Builds the dictionary file of `list`: lines ending in LF or CR LF, blank lines ignored.
// Fails when a cell's words do not fit the 65,535 bytes a block may have.
SpellDictionaryBuild BuildSpellDictionary(std::string_view list);
