/*
 * Splits help text into word, number and punctuation tokens, one per call. A caller passes the end
 * of one token as the position for the next, until the answer is false. NextHelpToken steps over
 * separators, and in topic text over codes as NextHelpTextItem measures them; then the first
 * character chooses between the punctuation loop and the word loop. No state is kept between
 * calls.
 */
#include "desktop/controls/helpview/help_tokenizer.h"

#include <cstring>

#include "desktop/controls/helpview/help_topic_text.h"

namespace desktop {

namespace {

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsWordChar(char c) {
    return IsLetter(c) || IsDigit(c) || c == '_';
}
bool IsPunctuation(char c) {
    // strchr also finds the string's closing zero, so without the first test a zero byte would
    // count as punctuation.
    return c != 0 && std::strchr("`!@#$%^&*()-+={[}]|\\\"':;<,>.?/~", c) != nullptr;
}
bool IsJoiner(char c) {
    return c != 0 && std::strchr("`$'~-^", c) != nullptr;
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Skips separators and, in topic text, codes; the position of the next token character.
int32_t SkipSeparators(const char* text, int32_t length, int32_t pos, bool topic_text) {
    while (pos < length) {
        const char c = text[pos];
        if (topic_text && c == 1) {
            const HelpTextItem item = NextHelpTextItem(text, length, pos);
            // A code cut off by the end yields kEnd with next still at pos, so going on from there
            // would loop for ever.
            if (item.kind == HelpItemKind::kEnd) return length;
            pos = item.next;
            continue;
        }
        if (IsWordChar(c) || IsPunctuation(c)) return pos;
        ++pos;
    }
    return pos;
}

}  // namespace

bool IsHelpWordStart(char c) {
    return IsLetter(c) || c == '_' || c == 0;
}

bool NextHelpToken(const char* text, int32_t length, int32_t pos, bool topic_text,
                   HelpToken* token) {
    pos = SkipSeparators(text, length, pos, topic_text);
    if (pos >= length) return false;
    token->start = pos;
    token->text.clear();
    const auto full = [&] { return int32_t(token->text.size()) >= kHelpTokenChars; };
    if (IsPunctuation(text[pos])) {
        int32_t p = pos;
        while (p < length && !full()) {
            token->text += text[p++];
            int32_t q = p;
            while (q < length && IsBlank(text[q])) ++q;
            // p moves over blanks only when punctuation follows: "( ) x" gives the text "()" and
            // an extent of 3.
            if (q >= length || !IsPunctuation(text[q])) break;
            p = q;
        }
        token->end = p;
        return true;
    }
    int32_t p = pos;
    bool word = !IsDigit(text[p]);
    while (p < length && !full()) {
        const char c = text[p];
        if (!word) {
            if (IsDigit(c)) {
                token->text += c;
                ++p;
                continue;
            }
            // Only the mode changes here; the next turn takes the character, so "12ab" is one
            // token.
            if (IsLetter(c) || c == '_') {
                word = true;
                continue;
            }
            break;
        }
        if (IsWordChar(c)) {
            token->text += c;
            ++p;
        } else if (IsJoiner(c)) {
            token->text += c;
            ++p;
            // The joiner is already taken: "don't" stays whole, while "a--b" gives "a-", "-" and
            // "b".
            if (p >= length || !IsWordChar(text[p])) break;
        } else {
            break;
        }
    }
    token->end = p;
    return true;
}

}  // namespace desktop
