// The tokenizer that the word index, the queries and the hit ranges share: the ".hdb" word
// streams hold exactly the tokens it yields from a topic's text, in order.
//
// Letters (ASCII), digits and underscore make words; the 31 punctuation characters
//   ` ! @ # $ % ^ & * ( ) - + = { [ } ] | \ " ' : ; < , > . ? / ~
// make punctuation tokens; of them ` $ ' ~ - ^ are joiners. Everything else separates.
//   - A word starts with a letter or underscore and goes on over letters, digits and
//     underscores; a joiner followed by one of those is taken in and the word goes on; a
//     joiner followed by anything else ends the word as its last character.
//   - A token starting with a digit goes on over digits; a letter or underscore after them
//     makes it a word.
//   - A punctuation token is a run of punctuation; blanks, tabs, CR and LF between two of its
//     characters lie inside its extent but not in its text.
//   - In topic text, a code (byte 1, its letter, and for b, c, l and p its number) separates.
//   - A token has at most 255 characters; a longer run goes on as the next token.
#pragma once

#include <cstdint>
#include <string>

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

inline constexpr int32_t kHelpTokenChars = 255;

struct HelpToken {
    int32_t start = 0;
    int32_t end = 0;  // the next unread character: the extent is [start, end)
    std::string text;
};

// The next token at or after `pos`; false when there is none. `topic_text` skips codes.
bool NextHelpToken(const char* text, int32_t length, int32_t pos, bool topic_text,
                   HelpToken* token);

// True for a letter, underscore or the zero byte: the first character of a word token.
bool IsHelpWordStart(char c);

}  // namespace desktop
