#include "engine/editing/spelling/spell_checker.h"

#include "common/chars.h"
#include "common/error_codes.h"

namespace {

bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}

// The word as typed: its stem when it is a possessive ("'s", "'S" or a trailing apostrophe).
std::string_view PossessiveStem(std::string_view w) {
    if (w.size() >= 2 && w[w.size() - 2] == '\'' && (w.back() == 's' || w.back() == 'S')) {
        return w.substr(0, w.size() - 2);
    }
    if (!w.empty() && w.back() == '\'') return w.substr(0, w.size() - 1);
    return {};
}

std::string PossessiveOf(std::string_view spelling) {
    return std::string(spelling) + (HasLowerCase(spelling) ? "'s" : "'S");
}

// The history entry under the exact key, or under the other capitals the lookup tries.
bool FindUnderKeys(const SpellHistory* history, std::string_view w, std::string_view* found,
                   bool* exact) {
    *exact = true;
    if (FindHistoryEntry(history, w, found)) return true;
    *exact = false;
    std::string key(w);
    if (!HasLowerCase(w)) {
        key = LowerText(w);
        if (FindHistoryEntry(history, key, found)) return true;
        key[0] = char(UpperByte(uint8_t(key[0])));
        return FindHistoryEntry(history, key, found);
    }
    const size_t first = w[0] == '\'' ? 1 : 0;
    if (first < w.size() && IsUpper(w[first]) && !HasUpperCase(w.substr(first + 1))) {
        key[first] = char(LowerByte(uint8_t(key[first])));
        return FindHistoryEntry(history, key, found);
    }
    if (HasUpperCase(w)) return false;
    key[0] = char(UpperByte(uint8_t(key[0])));
    return FindHistoryEntry(history, key, found);
}

// Repeated-word test and update after a word was accepted.
int AcceptWord(SpellChecker* c, const std::string& lw) {
    if (c->repeats && lw == c->previous) return kErrRepeatedWord;
    c->previous = lw;
    return 0;
}

}  // namespace

SpellChecker& TheSpellChecker() {
    static SpellChecker checker;
    return checker;
}

bool HasLowerCase(std::string_view text) {
    for (char c : text) {
        if (IsLower(c)) return true;
    }
    return false;
}
bool HasUpperCase(std::string_view text) {
    for (char c : text) {
        if (IsUpper(c)) return true;
    }
    return false;
}
bool OnlyFirstUpper(std::string_view text) {
    return !text.empty() && IsUpper(text[0]) && !HasUpperCase(text.substr(1));
}
bool DictionaryCapitals(std::string_view w) {
    return !HasUpperCase(w) || OnlyFirstUpper(w) || !HasLowerCase(w);
}
std::string LowerText(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = char(LowerByte(uint8_t(c)));
    return out;
}
std::string UpperText(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = char(UpperByte(uint8_t(c)));
    return out;
}

std::string MatchCase(std::string_view text, std::string_view pattern) {
    if (!HasLowerCase(pattern)) return UpperText(text);
    const std::string_view letters =
        !pattern.empty() && pattern[0] == '\'' ? pattern.substr(1) : pattern;
    std::string out = LowerText(text);
    if (OnlyFirstUpper(letters) && !out.empty()) out[0] = char(UpperByte(uint8_t(out[0])));
    return out;
}

std::string_view FindInWordLists(const SpellChecker* c, std::string_view word) {
    for (const WordList* list : {&c->common, &c->user[0], &c->user[1]}) {
        std::string_view spelling = FindListWord(list, word);
        if (!spelling.empty()) return spelling;
    }
    return {};
}

bool CheckWordLists(SpellChecker* c, std::string_view w) {
    std::string_view typed = w;
    std::string_view spelling = FindInWordLists(c, w);
    bool possessive = false;
    if (spelling.empty()) {
        typed = PossessiveStem(w);
        if (typed.empty()) return false;
        spelling = FindInWordLists(c, typed);
        if (spelling.empty()) return false;
        possessive = true;
        c->possessive = PossessiveOf(spelling);
    }
    if (typed == spelling) return !possessive;
    if (!HasLowerCase(w) && (!HasUpperCase(spelling) || OnlyFirstUpper(spelling))) {
        if (!possessive) return true;
        c->possessive = UpperText(c->possessive);
        return false;
    }
    if (OnlyFirstUpper(w) && !HasUpperCase(spelling)) {
        if (!possessive) return true;
        c->possessive = MatchCase(c->possessive, "Aa");
        return false;
    }
    if (!possessive) c->case_variant = std::string(spelling);
    return false;
}

bool LookUpHistory(const SpellChecker* c, std::string_view w, std::string* replacement) {
    std::string_view found;
    bool exact = true;
    if (w.empty() || !FindUnderKeys(&c->history, w, &found, &exact)) return false;
    *replacement = exact ? std::string(found) : MatchCase(found, w);
    return true;
}

int CheckWord(SpellChecker* c, std::string_view w, std::string* replacement, int32_t size) {
    replacement->clear();
    c->case_variant.clear();
    c->possessive.clear();
    if (w.empty()) return kErrWordNotFound;
    if (c->skip_upper && !HasLowerCase(w)) return 0;
    const std::string lw = LowerText(w);
    if (w.size() == 1) return AcceptWord(c, lw);
    if (CheckWordLists(c, w)) return AcceptWord(c, lw);

    std::string found;
    if (LookUpHistory(c, w, &found)) {
        if (found.empty()) return 0;
        if (int32_t(found.size()) >= size) return kErrWordTooLarge;
        *replacement = found;
        return kErrWordHasReplacement;
    }
    const int r = LookUpMainDictionary(c, w, false);
    if (r != 0 || !c->possessive.empty()) {
        c->previous.clear();
        return r;
    }
    if (!DictionaryCapitals(w)) {
        c->previous.clear();
        c->case_variant = lw;
        return kErrWordCapitalization;
    }
    return AcceptWord(c, lw);
}
