/*
 * Cuts a text into word and non-word runs and gives equal runs equal numbers, so that a difference
 * search can compare integers instead of strings. SplitWordTokens records offsets into the text,
 * and NumberWordTokens uses them to look up the bytes, so it needs the same text again.
 */
#include "ext/nxvcs/difference/word_tokens.h"

#include <unordered_map>

namespace nxvcs {
namespace {

// Only ASCII counts, whatever the locale; bytes from 0x80 up fall into the other runs.
bool IsWordByte(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           c == '_' || c == '#';
}

}  // namespace

std::vector<WordToken> SplitWordTokens(std::string_view text, std::string_view line_end,
                                       int32_t first_line) {
    std::vector<WordToken> tokens(1);
    const char end_byte = line_end.empty() ? '\n' : line_end.back();
    const bool two_byte_end = line_end.size() == 2;
    int32_t line = first_line;
    const int32_t size = static_cast<int32_t>(text.size());
    int32_t at = 0;
    while (at < size) {
        const int32_t start = at;
        if (IsWordByte(static_cast<unsigned char>(text[at]))) {
            while (at < size && IsWordByte(static_cast<unsigned char>(text[at]))) ++at;
        } else {
            while (at < size && text[at] != end_byte &&
                   !IsWordByte(static_cast<unsigned char>(text[at])))
                ++at;
        }
        WordToken token{start, line, at - start};
        // With "\r\n", the text "1\r\n" gives "1" and then a token for "\r" cut to length 0. The
        // end byte is consumed here, so even an empty line moves `at` forward.
        if (at < size && text[at] == end_byte) {
            if (two_byte_end && token.length > 0 && text[at - 1] == line_end.front())
                --token.length;
            ++at;
            ++line;
        }
        tokens.push_back(token);
    }
    return tokens;
}

void NumberWordTokens(std::string_view text_a, const std::vector<WordToken>& tokens_a,
                      std::string_view text_b, const std::vector<WordToken>& tokens_b,
                      std::vector<uint32_t>* numbers_a, std::vector<uint32_t>* numbers_b) {
    std::unordered_map<std::string_view, uint32_t> numbers;
    auto number_side = [&numbers](std::string_view text, const std::vector<WordToken>& tokens,
                                  std::vector<uint32_t>* out) {
        out->clear();
        out->reserve(tokens.empty() ? 0 : tokens.size() - 1);
        for (size_t k = 1; k < tokens.size(); ++k) {
            const std::string_view word = text.substr(static_cast<size_t>(tokens[k].start),
                                                      static_cast<size_t>(tokens[k].length));
            // emplace keeps an existing number. "a b a" becomes 1 2 3 2 1, and a "b" on the other
            // side gets 3 from the shared map.
            out->push_back(numbers.emplace(word, static_cast<uint32_t>(numbers.size() + 1))
                               .first->second);
        }
    };
    number_side(text_a, tokens_a, numbers_a);
    number_side(text_b, tokens_b, numbers_b);
}

}  // namespace nxvcs
