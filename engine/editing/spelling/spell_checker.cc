#include "engine/editing/spelling/spell_checker.h"

#include <functional>

#include "common/chars.h"
#include "common/error_codes.h"

namespace engine {

namespace {

// The editor's one spell checker (the header gives its states).
SpellChecker g_spell_checker;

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

// Whether a list spelling S allows the word w, typed as T (w itself, or a possessive's stem):
// as spelt, in capitals when S has no capital past its first letter, with a capital first
// letter when S has none.
bool ListAllows(std::string_view w, std::string_view typed, std::string_view spelling) {
    if (typed == spelling) return true;
    if (!HasLowerCase(w)) return !HasUpperCase(spelling) || OnlyFirstUpper(spelling);
    return OnlyFirstUpper(w) && !HasUpperCase(spelling);
}

// The possessive form the possessive w of the typed stem T should have, by the stem's spelling
// S: S's capitals, or w's when S allows the stem as typed.
std::string PossessiveFormFor(std::string_view w, std::string_view typed,
                              std::string_view spelling) {
    const std::string form = PossessiveOf(spelling);
    if (typed == spelling || !ListAllows(w, typed, spelling)) return form;
    return HasLowerCase(w) ? MatchCase(form, "Aa") : UpperText(form);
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
    return g_spell_checker;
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
    return FindInWordListsWhere(c, word, [](std::string_view) { return true; });
}

std::string_view FindInWordListsWhere(const SpellChecker* c, std::string_view word,
                                      const std::function<bool(std::string_view)>& take) {
    for (const WordList* list : {&c->common, &c->user[0], &c->user[1]}) {
        std::string_view spelling = FindListWordWhere(list, word, take);
        if (!spelling.empty()) return spelling;
    }
    return {};
}

bool CheckWordLists(SpellChecker* c, std::string_view w) {
    // The lists may hold the word under more than one set of capitals ("TeX" and "Tex"): the
    // word is right when any of them allows it as typed; the first one found is the variant.
    const auto allows_typed = [w](std::string_view s) { return ListAllows(w, w, s); };
    if (!FindInWordListsWhere(c, w, allows_typed).empty()) return true;
    const std::string_view spelling = FindInWordLists(c, w);
    if (!spelling.empty()) {
        c->case_variant = std::string(spelling);
        return false;
    }
    const std::string_view typed = PossessiveStem(w);
    if (typed.empty()) return false;
    const std::string_view first = FindInWordLists(c, typed);
    if (first.empty()) return false;
    // The lists never accept a possessive themselves: they note the form the main dictionary's
    // lookup compares the word with, that of the stem's spelling that gives the typed form when
    // one does ("TeX's" beside "Tex").
    const auto gives_typed = [w, typed](std::string_view s) {
        return PossessiveFormFor(w, typed, s) == w;
    };
    c->possessive = FindInWordListsWhere(c, typed, gives_typed).empty()
                        ? PossessiveFormFor(w, typed, first)
                        : std::string(w);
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

}  // namespace engine
