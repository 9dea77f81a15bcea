// The spell checker: its five word stores, its options and what one check leaves behind, and
// the check of a single word.
//
// Stores: the main dictionary (binary, read block by block), the common-word list, user
// dictionaries 1 and 2 (plain text, changed in memory until saved) and the history of words
// ignored or given a replacement during this run.
//
// State machine: closed at start; OpenSpellChecker (called by the first spell built-in) finds
// the files and loads them, and the checker stays open until the program ends. A file name
// changed while it is open reloads that file at once.
//
// One check (CheckWord) reads the lists, then the history, then the main dictionary; what it
// notes on the way (the case variant, the possessive form) is what the suggestion search of the
// same word starts from. The previous accepted word (lower-cased) feeds the repeated-word test;
// punctuation between words forgets it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/editing/spelling/spell_history.h"
#include "engine/editing/spelling/spell_main_dictionary.h"
#include "engine/editing/spelling/spell_word_list.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

inline constexpr int32_t kSpellOptionRepeats = 0x1;    // R: report repeated words
inline constexpr int32_t kSpellOptionSkipUpper = 0x2;  // U: words without lower case pass
inline constexpr int32_t kSuggestionKeep = 15;         // suggestions kept by the search
inline constexpr int32_t kSuggestionStore = 16;        // room for the case variant as well

// The common list's default name; the dictionary writer puts its common list beside the main
// dictionary under it.
inline constexpr char kDefaultCommonListName[] = "scommon.lst";

// The four file names, in the order of their letters C, M, 1, 2.
enum SpellFile : int32_t { kSpellCommon = 0, kSpellMain = 1, kSpellUser1 = 2, kSpellUser2 = 3 };

struct SpellSuggestion {
    std::string text;
    int32_t score = 0;
};

struct SpellChecker {
    bool open = false;
    int32_t option_word = kSpellOptionRepeats;  // the spell option word (R and U bits)
    bool repeats = true;                        // options copied in at open
    bool skip_upper = false;
    std::string file_names[4] = {kDefaultCommonListName, "smain.dct", "userdct1.lst",
                                 "userdct2.lst"};

    MainDictionary main;
    WordList common;
    WordList user[2];
    SpellHistory history;
    bool dictionaries_changed = false;  // user dictionaries changed since the last save

    std::string previous;      // the previous accepted word, lower-cased
    std::string case_variant;  // a list's spelling of the word typed with other capitals
    std::string possessive;    // the possessive form with the list word's capitals
    std::string last_word;     // the last word a walk stopped at
    SpellSuggestion suggestions[kSuggestionStore];
    int32_t suggestion_count = 0;
};

// The engine's one checker.
SpellChecker& TheSpellChecker();

// Loads the main dictionary and the common list (a failure of either frees everything and is
// returned), then the user dictionaries and the history (their failures leave the checker
// working without them; the result is 0).
int InitSpellChecker(SpellChecker* checker, const char* main_path, const char* common_path,
                     const char* user_path1, const char* user_path2);
// Frees every store; the checker is closed.
void CloseSpellChecker(SpellChecker* checker);

// The check of one word: 0 accepted; -3537 not found; -3538 other capitals; -3542 with the
// history's replacement in *replacement; -3546 repeated; -3540 when the replacement does not
// fit `size` bytes with its terminator; -3541; -3536.
int CheckWord(SpellChecker* checker, std::string_view word, std::string* replacement, int32_t size);
// The list check of CheckWord: true when a list accepts the word as typed. Notes the case
// variant or the possessive form.
bool CheckWordLists(SpellChecker* checker, std::string_view word);
// The history's replacement for the word, tried with other capitals as well; a replacement
// found under another key is given the word's capitals. True when an entry was found.
bool LookUpHistory(const SpellChecker* checker, std::string_view word, std::string* replacement);
// The main-dictionary lookup (with `suggest`, the suggestion search).
int LookUpMainDictionary(SpellChecker* checker, std::string_view word, bool suggest);
// The suggestion search for a word: the list check notes what the search starts from, then
// LookUpMainDictionary with suggestions. The suggestions are in checker->suggestions.
int SuggestWords(SpellChecker* checker, std::string_view word);

// The suggestion score of dictionary word `d` against the looked-up word (both lower case).
int32_t ScoreSuggestion(const std::string& lw, const std::string& d);

// Case helpers of the checks.
bool HasLowerCase(std::string_view text);
bool HasUpperCase(std::string_view text);
// The first character upper-case and none after it.
bool OnlyFirstUpper(std::string_view text);
// The capitals a word of the main dictionary may be written with: none, the first letter only,
// or every letter.
bool DictionaryCapitals(std::string_view word);
std::string LowerText(std::string_view text);
std::string UpperText(std::string_view text);
// `text` given the capitals of `pattern`: all upper when the pattern has no lower case, first
// upper and the rest lower when only the pattern's first letter (after a leading apostrophe)
// is upper case, else all lower.
std::string MatchCase(std::string_view text, std::string_view pattern);
// The spelling of the word in the common list or a user dictionary, ignoring case; empty when
// none has it.
std::string_view FindInWordLists(const SpellChecker* checker, std::string_view word);
// The first of the lists' spellings of the word (ignoring case) that `take` accepts; empty when
// none does.
std::string_view FindInWordListsWhere(const SpellChecker* checker, std::string_view word,
                                      const std::function<bool(std::string_view)>& take);

}  // namespace engine
