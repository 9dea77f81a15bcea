// WordList: a plain-text list of words (the common-word list and the two user dictionaries)
// held whole in memory and found through a 1000-chain hash table of offsets.
//
// File: words separated by line ends. The separator is the first line end in the file (LF,
// CR LF or a lone CR; LF when there is none); when splitting, every CR and LF separates words
// and empty pieces are skipped. A word in the text ends at a NUL, CR, LF or "[".
//
// Invariants: `text` holds `length` bytes of `capacity`; every chain node's word is the offset
// of a word's first byte in `text`, in the chain of that word's hash (the sum of its
// lower-cased bytes, mod 1000). Deleting a word moves the text after it down and lowers every
// later offset by the bytes removed.
//
// A user dictionary is saved through a temporary file in its directory, flushed to the disk and
// renamed over the old file, so a failed save never leaves a cut file behind. The new file
// keeps the old one's permission bits; a symbolic link is followed, so the link stays and the
// file it names is replaced. A loaded list is written even when it is empty (its words were
// deleted); a list that is not loaded is never written, so a dictionary that failed to load is
// never replaced by an empty one.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/storage/engine_namespace.h"

namespace common { struct ChainNode; }

namespace engine {

inline constexpr int32_t kWordListChains = 1000;
inline constexpr int32_t kCommonListLimit = 1'500'000;
inline constexpr int32_t kUserListLoadLimit = 1'491'808;  // its size + 8192 stays below 1,500,001
inline constexpr int32_t kUserListGrowLimit = 1'499'999;
inline constexpr int32_t kUserListRoom = 2048;  // room beyond the text, and each growth step
inline constexpr int32_t kListWordMax = 1023;
inline constexpr int32_t kSpellPathMax = 255;

struct WordList {
    char* text = nullptr;
    int32_t length = 0;
    int32_t capacity = 0;
    char separator[2] = {'\n', 0};
    int32_t separator_length = 1;
    ChainNode** chains = nullptr;
    bool loaded = false;
    char path[kSpellPathMax + 1] = {};  // a user dictionary's own file
};

// Loads the common list (an empty path does nothing). 0; -3501 "Spell file: %s1 not found";
// -3514 for other open failures; -3517 above 1,500,000 bytes; -3518 for a failed read; -3510.
int LoadCommonWords(WordList* list, const char* path);
// Drops the list's contents, remembers the path and loads the file; a missing file gives an
// empty list. An empty path does nothing. 0; -3521 too large; -3524 for a failed read; -3510.
int LoadUserList(WordList* list, const char* path);
// Frees the text and every chain node; the list is empty and not loaded afterwards.
void UnloadWordList(WordList* list);

// Appends the word and the separator (a separator first when the text does not end with a
// line end) and enters it. 0; -3544 "User dictionary not loaded"; -3540 for a word over 1023
// characters; -3541 for an empty word or one holding a line end or "["; -3521 when the text
// would pass 1,499,999 bytes; -3510.
int AddListWord(WordList* list, std::string_view word);
// Removes the first entry spelled exactly so, with the rest of its line and the line end after
// it. A word that is not there changes nothing. 0, or -3544 when the list is not loaded.
int DeleteListWord(WordList* list, std::string_view word);

// The first of the list's spellings of a word (each entry that matches without regard to case,
// the newest first) that `take` accepts; empty when none does. A list may hold one word with two
// sets of capitals ("TeX" and "Tex"), and a check that asks for one must not miss the other.
std::string_view FindListWordWhere(const WordList* list, std::string_view word,
                                   const std::function<bool(std::string_view)>& take);
// The word that begins at `offset` of the text.
std::string_view ListWordAt(const WordList* list, int32_t offset);

// Writes the list to `path` (empty: its own path) when it is loaded and has a path. 0; -3507
// "Unable to open user dictionary: %s1"; -3530 access denied; -3533 disk full; -3527 for other
// failures. The failing name goes into message slot 1; the old file stays as it was.
int SaveWordList(const WordList* list, const char* path);

// The hash of a word: the sum of its lower-cased bytes, mod 1000.
int32_t WordListHash(std::string_view word);

}  // namespace engine
