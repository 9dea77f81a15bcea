// The spell checker's built-ins. Each pops its arguments from the evaluation stack (the last
// one first; `argc` says how many the call passed), opens the checker when it is not open yet
// (the opening's error becomes rc), and reports through rc, or halts where its comment says.
//
// Letter arguments are read by their first non-blank character, upper-cased; one outside the
// built-in's alphabet halts with -3015 "Invalid argument"; an empty one keeps the default.
#pragma once

#include <cstdint>

#include "engine/macro/core/value_cell.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

struct SpellChecker;

// The three out-variables of the checking built-ins: the word, the replacement and the place.
struct SpellOutCells {
    int32_t word;
    int32_t replacement;
    int32_t place;
};

// 409: ([text]) with a non-empty text checks its words from the start; the variables get the
// word, the replacement and the word's 1-based position; rc the status of the stop (with -3545
// the variables are left as they were). Without a text the walk starts at the cursor of the
// current view (SpellCheckFromCursor, spell_builtins_view.h).
int BuiltinSpellCheck(ValueMemory* vm, SpellChecker* checker, int32_t argc,
                      const SpellOutCells& out);
// 412: (letter [, value]) letter of "RUCM12" (default 1). R, U: a value (decimal, else -3009)
// sets or clears the option bit and applies it to the open checker; pushes the bit's value.
// C, M, 1, 2: a value becomes that file's name, and an open checker reloads the file found
// under it at once (its status becomes rc); pushes the file name.
int BuiltinSpellOption(ValueMemory* vm, SpellChecker* checker, int32_t argc);
// 413: ([letter]) of "H12R" (default H): 1 or 2 unloads that user dictionary (its unsaved
// changes are lost), H frees the history, R forgets the previous word. rc = 0.
int BuiltinSpellForget(ValueMemory* vm, SpellChecker* checker, int32_t argc);
// 414: (word, list) adds the word to user dictionary 1 or 2 (default 1); rc = status.
int BuiltinSpellAddWord(ValueMemory* vm, SpellChecker* checker, int32_t argc);
// 415: (word [, replacement]) adds a history entry (empty replacement: the word is ignored).
int BuiltinSpellAddHistory(ValueMemory* vm, SpellChecker* checker, int32_t argc);
// 416: ([path 1 [, path 2]]) saves both user dictionaries when they changed since the last
// successful save (to the paths given, else to their own files); rc = the save's status. A
// failed save leaves them marked changed, so the next call tries again.
int BuiltinSpellSave(ValueMemory* vm, SpellChecker* checker, int32_t argc);
// 443: (word, list) deletes the word from user dictionary 1 or 2 (default 1) or, with H, from
// the history; rc = status.
int BuiltinSpellDeleteWord(ValueMemory* vm, SpellChecker* checker, int32_t argc);

}  // namespace engine
