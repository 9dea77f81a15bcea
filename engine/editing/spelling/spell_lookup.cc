// The main-dictionary lookup and the suggestion search.
//
// A plain lookup reads the one cell of the word's first two letters and only the half of its
// block that can hold the third letter (the split offset), skips a whole group at the first
// letter that differs while exact-compare mode is on, and stops once the sorted words pass the
// word's third letter.
//
// The suggestion search decodes whole blocks and scores every word of a similar length by a
// left-to-right walk that rewards equal letters (2) and swapped pairs (4) and resynchronises
// over one inserted or dropped letter; a longer dictionary word loses its extra length. It also
// reads the cells of the word with its first (or second) vowel-like letter replaced, since
// those are the letters most often mistyped. It keeps the 15 best-scoring words.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "common/error_codes.h"
#include "engine/editing/spelling/spell_block_reader.h"
#include "engine/editing/spelling/spell_checker.h"

namespace engine {

namespace {

constexpr char kVowels[] = "aeiouwy";
constexpr int32_t kVowelCount = 7;

int32_t CellOf(int32_t first_code, int32_t second_code) {
    return (first_code - 1) * kSpellLetterCodes + second_code;
}

// The finished word as text: the cell's two letters and the decoded codes.
std::string DecodedWord(char first, char second, const SpellBlockReader& r) {
    std::string word;
    word.reserve(size_t(r.length) + 2);
    word += first;
    word += second;
    for (int32_t i = 0; i < r.length; ++i) word += char(SpellCodeChar(r.codes[i]));
    return word;
}

bool TailEquals(const SpellBlockReader& r, const std::string& lw) {
    if (size_t(r.length) + 2 != lw.size()) return false;
    for (int32_t i = 0; i < r.length; ++i) {
        if (r.codes[i] != SpellLetterCode(uint8_t(lw[size_t(i) + 2]))) return false;
    }
    return true;
}

// What a dictionary word equal to the looked-up word means, given what the list check noted.
int FoundWord(SpellChecker* c, std::string_view w, bool suggest) {
    const std::string* only = nullptr;
    int rc = 0;
    // The dictionary holds its words in lower case: a word it holds is right in lower case, with
    // a capital first letter and in capitals, whatever other capitals a list gives the same
    // letters ("basics", "Basics" and "BASICS" beside "BASICs") or the stem of a possessive
    // ("cod's", "Cod's" and "COD'S" beside "COD").
    if (DictionaryCapitals(w)) {
        c->case_variant.clear();
        c->possessive.clear();
    }
    if (!c->case_variant.empty()) {
        only = &c->case_variant;
        rc = kErrWordCapitalization;
    } else if (!c->possessive.empty() && w != c->possessive) {
        only = &c->possessive;
        rc = kErrWordCapitalization;
    }
    if (suggest) {
        c->suggestion_count = 0;
        if (only != nullptr) c->suggestions[c->suggestion_count++] = {*only, 0};
    }
    return rc;
}

char At(const std::string& s, size_t i) {
    return i < s.size() ? s[i] : '\0';
}

}  // namespace

// The score of dictionary word d against the looked-up word lw (both lower case).
int32_t ScoreSuggestion(const std::string& lw, const std::string& d) {
    const size_t n = lw.size(), length = d.size();
    int32_t score = 0;
    for (size_t i = 0, j = 0; i < n && j < length; ++i, ++j) {
        if (lw[i] == d[j]) {
            score += 2;
        } else if (At(d, j + 1) == lw[i] && At(lw, i + 1) == d[j]) {
            score += 4;
            ++i, ++j;
        } else {
            if (At(d, j + 1) == lw[i]) ++j;
            if (At(lw, i + 1) == At(d, j)) ++i;
            if (At(lw, i) == At(d, j)) score += 1;
        }
    }
    if (length > n) score = std::max<int32_t>(0, score + int32_t(n) - int32_t(length));
    return score;
}

namespace {

struct SuggestionScan {
    std::string lw;
    int32_t threshold = 0;
    int32_t best = -1;
    int32_t best_score = -1;
};

void Keep(SpellChecker* c, SuggestionScan* scan, std::string word, int32_t score) {
    int32_t slot = -1;
    if (c->suggestion_count < kSuggestionKeep) {
        slot = c->suggestion_count++;
    } else {
        for (int32_t i = 0; i < c->suggestion_count && slot < 0; ++i) {
            if (c->suggestions[i].score < score) slot = i;
        }
        if (slot < 0) return;
    }
    c->suggestions[slot] = {std::move(word), score};
    if (score > scan->best_score) {
        scan->best_score = score;
        scan->best = slot;
    }
}

// Scores every word of one cell. 0; 1 when a word equal to the looked-up one was found (the
// result is then in *found_rc); or -3536.
int ScanCellForSuggestions(SpellChecker* c, SuggestionScan* scan, SpellBlockReader* reader,
                           char first, char second, std::string_view w, int* found_rc) {
    const int32_t first_code = SpellLetterCode(uint8_t(first));
    const int32_t second_code = SpellLetterCode(uint8_t(second));
    if (first_code < 1 || second_code < 0) return 0;
    const uint8_t* bytes;
    int32_t size;
    if (const int rc = GetCellBlock(&c->main, CellOf(first_code, second_code), &bytes, &size)) {
        return rc;
    }
    if (size == 0) return 0;
    StartSpellBlock(reader, bytes, 0, size);
    for (;;) {
        const SpellByte step = ReadSpellByte(reader);
        if (step == SpellByte::kEndOfBlock) return 0;
        if (step == SpellByte::kDamaged) return kErrReadingMainDictionary;
        if (step != SpellByte::kWordEnd) continue;
        const int32_t length = reader->length + 2;
        if (length < scan->threshold) continue;
        std::string d = DecodedWord(first, second, *reader);
        if (d == scan->lw) {
            *found_rc = FoundWord(c, w, true);
            return 1;
        }
        const int32_t score = ScoreSuggestion(scan->lw, d);
        if (score >= scan->threshold) Keep(c, scan, std::move(d), score);
    }
}

// The cells of step "other letters": the other vowel-like letters in place of the first, then
// in place of the second. Each list starts after the word's own letter and wraps round.
std::vector<std::pair<char, char>> CellsToScan(char first, char second) {
    std::vector<std::pair<char, char>> cells{{first, second}};
    for (int side = 0; side < 2; ++side) {
        const char own = side == 0 ? first : second;
        const char* at = std::strchr(kVowels, own);
        if (own == '\0' || at == nullptr) continue;
        for (int32_t k = 1; k < kVowelCount; ++k) {
            const char other = kVowels[(at - kVowels + k) % kVowelCount];
            cells.push_back(side == 0 ? std::make_pair(other, second)
                                      : std::make_pair(first, other));
        }
    }
    return cells;
}

// The suggestions get their capitals from the lists or from the typed word.
void GiveCapitals(SpellChecker* c, const std::string& lw, std::string_view w) {
    const bool has_variant = !c->case_variant.empty();
    bool variant_placed = false;
    for (int32_t i = 0; i < c->suggestion_count; ++i) {
        std::string& s = c->suggestions[i].text;
        if (has_variant && !variant_placed && s == lw) {
            s = c->case_variant;
            variant_placed = true;
            continue;
        }
        if (!has_variant) {
            std::string_view spelling = FindInWordLists(c, s);
            if (!spelling.empty()) {
                s = HasUpperCase(spelling) ? std::string(spelling) : MatchCase(s, w);
                continue;
            }
        }
        if (s.size() > 2 && s.ends_with("'s")) {
            std::string_view stem = FindInWordLists(c, std::string_view(s).substr(0, s.size() - 2));
            if (!stem.empty()) {
                s = std::string(stem) + (HasLowerCase(stem) ? "'s" : "'S");
                continue;
            }
        }
        s = MatchCase(s, w);
    }
    if (!has_variant || variant_placed) return;
    // The variant goes first; the former first moves to second place, the former second to
    // the end.
    SpellSuggestion* s = c->suggestions;
    const int32_t n = c->suggestion_count;
    if (n >= 2) std::rotate(s + 1, s + 2, s + n);
    std::rotate(s, s + n, s + n + 1);
    s[0] = {c->case_variant, 0};
    c->suggestion_count = n + 1;
}

int PlainLookup(SpellChecker* c, std::string_view w, const std::string& lw) {
    const int32_t cell = CellOf(SpellLetterCode(uint8_t(lw[0])), SpellLetterCode(uint8_t(lw[1])));
    const uint8_t* bytes;
    int32_t size;
    if (const int rc = GetCellBlock(&c->main, cell, &bytes, &size)) return rc;
    if (size == 0) return kErrWordNotFound;
    const bool third_apostrophe = lw[2] == '\'';
    const int32_t third = SpellLetterCode(uint8_t(lw[2]));
    const int32_t split = c->main.split[cell];
    int32_t from = 0, end = size;
    if (!third_apostrophe) {
        if (lw[2] >= 'n') {
            from = split;
        } else {
            end = split;
        }
    }
    SpellBlockReader reader;
    ResetSpellReader(&reader);
    StartSpellBlock(&reader, bytes, from + 1, end);  // the byte at the start is never read
    for (;;) {
        const SpellByte step = ReadSpellByte(&reader);
        if (step == SpellByte::kEndOfBlock) return kErrWordNotFound;
        if (step == SpellByte::kDamaged) return kErrReadingMainDictionary;
        if (step == SpellByte::kLetter && reader.plain && reader.exact) {
            const size_t place = size_t(reader.length) + 1;
            if (place >= lw.size() ||
                reader.codes[reader.length - 1] != SpellLetterCode(uint8_t(lw[place]))) {
                SkipToSpellReset(&reader);
            }
            continue;
        }
        if (step != SpellByte::kWordEnd) continue;
        if (!third_apostrophe && reader.length >= 1 && reader.codes[0] > third) {
            return kErrWordNotFound;
        }
        if (TailEquals(reader, lw)) return FoundWord(c, w, false);
    }
}

}  // namespace

int LookUpMainDictionary(SpellChecker* c, std::string_view w, bool suggest) {
    if (suggest) c->suggestion_count = 0;
    const std::string lw = LowerText(w);
    if (lw.size() > size_t(kSpellMaxWord)) return 0;
    if (lw.size() <= 2) {
        if (c->case_variant.empty()) return kErrWordNotFound;
        if (suggest) c->suggestions[c->suggestion_count++] = {c->case_variant, 0};
        return kErrWordCapitalization;
    }
    const int32_t row = SpellLetterCode(uint8_t(lw[0])) - 1;
    const int32_t column = SpellLetterCode(uint8_t(lw[1]));
    if (row < 0 || row >= kSpellLetterCodes || column < 0 || column >= kSpellLetterCodes) {
        return kErrWordInvalid;
    }
    if (!suggest) return PlainLookup(c, w, lw);

    SuggestionScan scan;
    scan.lw = lw;
    scan.threshold = int32_t(lw.size()) * 6 / 10;
    SpellBlockReader reader;
    ResetSpellReader(&reader);
    for (const auto& [first, second] : CellsToScan(lw[0], lw[1])) {
        int found_rc = 0;
        const int rc = ScanCellForSuggestions(c, &scan, &reader, first, second, w, &found_rc);
        if (rc == 1) return found_rc;
        if (rc != 0) return rc;
    }
    if (scan.best > 0) std::swap(c->suggestions[0], c->suggestions[scan.best]);
    const bool only_variant = c->suggestion_count == 0 && !c->case_variant.empty();
    GiveCapitals(c, lw, w);
    return only_variant ? kErrWordCapitalization : kErrWordNotFound;
}

int SuggestWords(SpellChecker* c, std::string_view w) {
    c->case_variant.clear();
    c->possessive.clear();
    c->suggestion_count = 0;
    if (CheckWordLists(c, w)) return 0;
    return LookUpMainDictionary(c, w, true);
}

}  // namespace engine
