/*
 * Picks words out of a character source and passes each to CheckWord until one gets a status other
 * than 0 or the source ends. The walk keeps no position of its own: it lives in the source, while
 * the checker carries the previous and last word from call to call. CheckWordsInText runs the same
 * walk over a string.
 */
#include "engine/editing/spelling/spell_word_walk.h"

#include "common/error_codes.h"
#include "engine/editing/spelling/spell_checker.h"

namespace engine {

namespace {

bool IsLetter(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

class TextSource : public SpellCharSource {
  public:
    TextSource(std::string_view text, int64_t place) : text_(text), at_(place) {}
    // The cast keeps bytes from 0x80 up positive; as a negative char, one could pass for the end
    // of the text.
    int Peek() override { return at_ < int64_t(text_.size()) ? uint8_t(text_[size_t(at_)]) : -1; }
    void Advance() override { ++at_; }
    int64_t Place() override { return at_; }

  private:
    std::string_view text_;
    int64_t at_;
};

}  // namespace

bool IsSpellPunctuation(int c) {
    if (c == '\'' || c == '\\' || c == '|') return false;
    return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
           (c >= 0x7B && c <= 0x7E);
}

int WalkSpellWords(SpellChecker* checker, SpellCharSource* source, std::string* word,
                   int64_t* place, std::string* replacement, int32_t size) {
    std::string found;
    for (int c = source->Peek(); c >= 0; c = source->Peek()) {
        if (!IsLetter(c)) {
            // Blanks, digits and line ends are skipped without this, so a repeated word is still
            // noticed across them.
            if (IsSpellPunctuation(c)) checker->previous.clear();
            source->Advance();
            continue;
        }
        const int64_t start = source->Place();
        found.clear();
        bool too_long = false;
        for (; IsLetter(c) || c == '\''; c = source->Peek()) {
            // Stores one character more than the limit, enough for the size check below to see the
            // excess. The rest is still read, so the source ends up behind the whole word.
            if (found.size() < size_t(kListWordMax) + 1) {
                found += char(c);
            } else {
                too_long = true;
            }
            source->Advance();
        }
        // Trailing apostrophes are not part of the word; they start no word either, so reading
        // them here leaves the walk where the next read would have taken it.
        while (found.back() == '\'') found.pop_back();
        int rc = too_long || found.size() > size_t(kListWordMax)
                     ? kErrWordTooLarge
                     : CheckWord(checker, found, replacement, size);
        if (rc == 0) continue;
        *word = found;
        *place = start;
        checker->last_word = found;
        return rc;
    }
    return kErrNoMoreWords;
}

int CheckWordsInText(SpellChecker* checker, std::string_view text, int64_t* place,
                     std::string* word, std::string* replacement, int32_t size) {
    // *place must not be negative. After a stop it holds the start of the reported word, so a
    // caller that goes on must first move it past that word, or the walk meets the same word
    // again.
    TextSource source(text, *place);
    return WalkSpellWords(checker, &source, word, place, replacement, size);
}

}  // namespace engine
