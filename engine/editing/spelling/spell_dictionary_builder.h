// The dictionary files' writer: a plain word list (one word a line) becomes the binary main
// dictionary that spell_main_dictionary.h reads and the common list (spell_word_list.h) that
// holds the words the main dictionary cannot hold as they are spelt.
//
// Words are letters a..z and A..Z and the apostrophe. The main dictionary knows only lower case
// and is never asked about words of two letters or fewer, so a word with a capital (a proper noun,
// "TVs") and a word of one or two letters goes to the common list as it is spelt; a lower-case
// word of two letters or more, at most kSpellMaxWord long, goes to the main dictionary (two-letter
// ones serve the suggestion search). A word with any other character, or too long for both, is
// left out and counted. In the main dictionary each word is written as a group of its own (a
// reset byte, then its letters after the first two, the last one as an ending byte), so that a
// lookup can skip a whole word at its first differing letter; the words of a cell are in code
// order, and the split offset marks the first word whose third letter is "n" or later. The
// common list holds one word a line, LF-separated, in byte order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct SpellDictionaryBuild {
    std::string bytes;             // the main dictionary file, when `error` is empty
    std::string common_list;       // the common list file, when `error` is empty
    std::string error;             // why no files could be made
    int32_t words = 0;             // distinct words written to the main dictionary
    int32_t two_letter_words = 0;  // of `words`, those of two letters: the common list has them too
    int32_t common_words = 0;      // distinct words written to the common list
    int32_t left_out = 0;          // lines whose word neither file can hold
    std::string first_left_out;    // the first of them, to name in a message
};

// Builds both files of `list`: lines ending in LF or CR LF, blank lines ignored. Fails when a
// cell's words do not fit the 65,535 bytes a block may have, or the common list would pass the
// 1,500,000 bytes the checker loads.
SpellDictionaryBuild BuildSpellDictionary(std::string_view list);

}  // namespace engine
