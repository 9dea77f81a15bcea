#include "ext/beautify/directive_line.h"

namespace beautify {
namespace {

constexpr size_t kMaxDirectiveWord = 1023;

bool IsBlank(int c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(int c) { return c == '\n' || c == '\r'; }

}  // namespace

DirectiveLine ReadDirectiveLine(tokenizer::Scanner& scanner, const tokenizer::LexerState& state) {
    DirectiveLine line;
    line.hash = scanner.CurrentOffset();
    scanner.Skip(1);
    while (IsBlank(scanner.Peek(0))) scanner.Skip(1);
    line.word = scanner.CurrentOffset();
    for (int c = scanner.Peek(0); c > 0 && state.classes[c]; c = scanner.Peek(0)) {
        if (line.word_text.size() < kMaxDirectiveWord) line.word_text.push_back(char(c));
        scanner.Skip(1);
    }
    for (;;) {
        const int c = scanner.Peek(0);
        if (c < 0) break;  // end of input
        if (IsLineEnd(c)) break;
        if (c == '\\') {
            // A backslash, blanks, then a line end: the line goes on.
            int ahead = 1;
            while (IsBlank(scanner.Peek(ahead))) ++ahead;
            if (IsLineEnd(scanner.Peek(ahead))) {
                scanner.Skip(ahead);
                scanner.SkipLineEnd();
                ++line.continued_lines;
                continue;
            }
            scanner.Skip(1);
            continue;
        }
        if (c == '/' && scanner.Peek(1) == '/') {
            while (scanner.Peek(0) >= 0 && !IsLineEnd(scanner.Peek(0))) scanner.Skip(1);
            break;
        }
        if (c == '/' && scanner.Peek(1) == '*' && state.pair_count > 0) {
            scanner.Skip(2);
            if (scanner.SkipComment(0) == tokenizer::kEndOfInput) {
                line.unclosed_comment = true;
                break;
            }
            continue;
        }
        scanner.Skip(1);
    }
    line.text_end = scanner.CurrentOffset();
    if (scanner.Peek(0) >= 0) {
        scanner.SkipLineEnd();
        line.ended_by_line_end = true;
    }
    return line;
}

}  // namespace beautify
