/*
 * Gives macros access to the spelling checker: checking text, reading and setting options, editing
 * the word lists and the history, and saving. The SpellChecker passed in holds the state that the
 * built-ins share. Arguments are popped before EnsureSpellCheckerOpen runs, so a bad argument does
 * not open the checker. Changes to the user lists set `dictionaries_changed`, which decides
 * whether BuiltinSpellSave writes at all.
 */
#include "engine/macro/builtins/spelling/spell_builtins.h"

#include <string>

#include "common/error_codes.h"
#include "common/lstr.h"
#include "engine/editing/spelling/spell_checker.h"
#include "engine/editing/spelling/spell_files.h"
#include "engine/editing/spelling/spell_word_walk.h"
#include "engine/macro/builtins/spelling/spell_builtins_view.h"
#include "engine/macro/core/eval_stack.h"

namespace engine {

namespace {

// The popped value's text, copied (a popped text lives only until the next push).
int PopCopy(ValueMemory* vm, std::string* out) {
    const lstr* text = nullptr;
    if (const int status = PopString(vm, &text)) return status;
    out->assign(text->view());
    return 0;
}

// The error of a letter argument: -3015 halts the macro, others are reported.
int LetterError(ValueMemory* vm, int status) {
    if (status == kErrInvalidArgument) return HaltValueError(vm, status);
    return status != 0 ? ReportValueError(vm, status) : 0;
}

int PopLetter(ValueMemory* vm, char* letter, const char* alphabet) {
    return LetterError(vm, PopOptionLetter(vm, letter, alphabet));
}

// (word, list letter): both are popped before a bad letter stops the built-in.
int PopWordAndList(ValueMemory* vm, int32_t argc, const char* alphabet, std::string* word,
                   char* letter) {
    // The letter's error is held back until the word is off the stack as well. If popping the word
    // fails, that status is returned instead.
    const int letter_status = argc >= 2 ? PopOptionLetter(vm, letter, alphabet) : 0;
    if (argc >= 1) {
        if (const int status = PopCopy(vm, word)) return status;
    }
    return LetterError(vm, letter_status);
}

int SetText(ValueMemory* vm, int32_t cell, const std::string& text) {
    return SetCellBytes(vm, cell, text.data(), int32_t(text.size()));
}

}  // namespace

int BuiltinSpellCheck(ValueMemory* vm, SpellChecker* c, int32_t argc, const SpellOutCells& out) {
    std::string text;
    if (argc >= 1) {
        if (const int status = PopCopy(vm, &text)) return status;
    }
    // Without text, or with an empty one, the check runs from the cursor, and that routine
    // receives the output cells itself.
    if (text.empty()) return SpellCheckFromCursor(vm, c, out);
    if (const int rc = EnsureSpellCheckerOpen(c)) return SetMacroRc(vm, rc);
    int64_t place = 0;
    std::string word, replacement;
    const int rc = CheckWordsInText(c, text, &place, &word, &replacement, kLstrWorkSize);
    // When the words run out the variables keep their old values. Otherwise the place, counted
    // from 0, is stored from 1: a word at the very start gives 1.
    if (rc != kErrNoMoreWords) {
        SetText(vm, out.word, word);
        SetText(vm, out.replacement, replacement);
        SetCellInt(vm, out.place, int32_t(place + 1));
    }
    return SetMacroRc(vm, rc);
}

int BuiltinSpellOption(ValueMemory* vm, SpellChecker* c, int32_t argc) {
    std::string value;
    bool has_value = false;
    if (argc >= 2) {
        if (const int status = PopCopy(vm, &value)) return status;
        has_value = true;
    }
    char letter = '1';
    if (argc >= 1) {
        if (const int status = PopLetter(vm, &letter, "RUCM12")) return status;
    }
    // A failed opening does not stop this built-in. Options can be read and set on a closed
    // checker, and the failure only shows in the rc.
    int rc = EnsureSpellCheckerOpen(c);
    if (letter == 'R' || letter == 'U') {
        const int32_t bit = letter == 'R' ? kSpellOptionRepeats : kSpellOptionSkipUpper;
        if (has_value) {
            int32_t number = 0;
            LstrWork text;
            // The number conversion takes an lstr, so the copied value is put back into one. Text
            // that is no number stops here, with the option unchanged and nothing pushed.
            text.assign(value);
            if (const int status = TextToIntChecked(vm, text.get(), &number)) return status;
            // Any nonzero number sets the bit and 0 clears it. The two flags below repeat bits of
            // the option word and must be recomputed with it.
            c->option_word = number != 0 ? c->option_word | bit : c->option_word & ~bit;
            c->repeats = (c->option_word & kSpellOptionRepeats) != 0;
            c->skip_upper = (c->option_word & kSpellOptionSkipUpper) != 0;
        }
        SetMacroRc(vm, rc);
        // A set option is pushed as the value of its bit, which need not be 1.
        return PushInt(vm, c->option_word & bit);
    }
    // This is a reference, so the assignment below changes the checker's own file name, and the
    // push at the end returns the new one.
    std::string& name = c->file_names[SpellFileOfLetter(letter)];
    if (has_value) {
        name = value;
        // Only an open checker has a list to reload. An earlier failure to open takes precedence
        // over the reload status in the rc.
        const int reload = c->open ? ReloadNamedSpellFile(c, letter) : 0;
        if (rc == 0) rc = reload;
    }
    SetMacroRc(vm, rc);
    return PushBytes(vm, name.data(), int32_t(name.size()));
}

int BuiltinSpellForget(ValueMemory* vm, SpellChecker* c, int32_t argc) {
    char letter = 'H';
    if (argc >= 1) {
        if (const int status = PopLetter(vm, &letter, "H12R")) return status;
    }
    if (const int rc = EnsureSpellCheckerOpen(c)) return SetMacroRc(vm, rc);
    switch (letter) {
        case '1':
        case '2':
            // Letter "1" is index 0 and "2" is index 1. The changed flag makes the next save go
            // past its early return.
            UnloadWordList(&c->user[letter - '1']);
            c->dictionaries_changed = true;
            break;
        case 'R':
            c->previous.clear();
            break;
        // Covers "H", which is also the choice when no letter is given.
        default:
            FreeSpellHistory(&c->history);
            break;
    }
    return SetMacroRc(vm, 0);
}

int BuiltinSpellAddWord(ValueMemory* vm, SpellChecker* c, int32_t argc) {
    std::string word;
    char letter = '1';
    if (const int status = PopWordAndList(vm, argc, "12", &word, &letter)) return status;
    if (const int rc = EnsureSpellCheckerOpen(c)) return SetMacroRc(vm, rc);
    // The changed flag is set only when the list accepted the word, so a failed addition causes no
    // save.
    const int rc = AddListWord(&c->user[letter - '1'], word);
    if (rc == 0) c->dictionaries_changed = true;
    return SetMacroRc(vm, rc);
}

int BuiltinSpellDeleteWord(ValueMemory* vm, SpellChecker* c, int32_t argc) {
    std::string word;
    char letter = '1';
    if (const int status = PopWordAndList(vm, argc, "H12", &word, &letter)) return status;
    if (const int rc = EnsureSpellCheckerOpen(c)) return SetMacroRc(vm, rc);
    if (letter == 'H') {
        // The history is not part of the user dictionaries, so the changed flag stays as it is,
        // and the rc is 0 whatever the removal found.
        RemoveHistoryEntry(&c->history, word);
        return SetMacroRc(vm, 0);
    }
    const int rc = DeleteListWord(&c->user[letter - '1'], word);
    if (rc == 0) c->dictionaries_changed = true;
    return SetMacroRc(vm, rc);
}

int BuiltinSpellAddHistory(ValueMemory* vm, SpellChecker* c, int32_t argc) {
    std::string word, replacement;
    // The replacement is on top of the stack. With one argument only the word is popped, and the
    // replacement stays empty.
    if (argc >= 2) {
        if (const int status = PopCopy(vm, &replacement)) return status;
    }
    if (argc >= 1) {
        if (const int status = PopCopy(vm, &word)) return status;
    }
    if (const int rc = EnsureSpellCheckerOpen(c)) return SetMacroRc(vm, rc);
    return SetMacroRc(vm, AddHistoryEntry(&c->history, word, replacement));
}

int BuiltinSpellSave(ValueMemory* vm, SpellChecker* c, int32_t argc) {
    std::string paths[2];
    // Pops from the last path to the first: with two arguments, index 1 and then index 0. A path
    // not given is passed on as an empty string.
    for (int32_t i = argc < 2 ? argc : 2; i-- > 0;) {
        if (const int status = PopCopy(vm, &paths[i])) return status;
    }
    if (const int rc = EnsureSpellCheckerOpen(c)) return SetMacroRc(vm, rc);
    if (!c->dictionaries_changed) return SetMacroRc(vm, 0);
    const int rc = SaveUserDictionaries(c, paths[0].c_str(), paths[1].c_str());
    // Cleared only after a successful save, so that a failed one can be tried again.
    if (rc == 0) c->dictionaries_changed = false;
    return SetMacroRc(vm, rc);
}

}  // namespace engine
