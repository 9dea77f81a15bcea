// CommentRule: where the "{ }" and "(* *)" comments of a Pascal source end, and the directives
// that decide it.
//
// In fpc's own modes (its default mode, fpc and objfpc) both kinds of comment nest: a "{" inside
// a "{ }" comment (a "(*" inside a "(* *)" one) opens a level that a close of its own ends. In
// its other modes (delphi, delphiunicode, tp, macpas, iso, extendedpascal, gpc), as in Delphi,
// they do not: a comment ends at its first close, whatever opened inside it. {$mode ...} and
// {$modeswitch nestedcomments[+|-|on|off]} switch between the two from where they stand, in
// either kind of comment. A source without them is read as fpc reads it by default: nesting.
//
// An include ({$i name}, {$include name}) met before any mode directive may set the mode in a
// file not read here, so from there until a mode directive the rule is unknown, and a
// conservative one holds: a comment nests only when its nested reading closes on the line where
// it opens; otherwise it ends at its first close. The first close never comes later than the
// nested one, so a "{" inside a comment cannot carry it beyond its opening line: a wrong guess
// costs at most the rest of one commented-out block read as code, never the rest of the file.
// Only the opening line is looked at: the scanner's buffer holds whole lines when its reader
// delivers what is asked, as the editor's buffer and file readers do, and no further text can
// be looked at without consuming it. A line not wholly in the buffer (one longer than it, or
// one cut by a reader that delivers less) counts as not closed on it.
//
// The tokenizer answers the two openers as tokens (pascal_tokens.h); Skip reads a directive at
// the comment's start and skips to its end. The rule in force is written into the nesting flags
// of the bound lexer state's comment pairs, which the scanner reads at each comment.
#pragma once

#include <cstdint>

#include "ext/tokenizer/lexer_state.h"
#include "ext/tokenizer/scanner.h"

namespace pasdig {

class CommentRule {
  public:
    enum class Nesting : uint8_t { kNested, kFlat, kUnknown };

    // A new input: fpc's default mode, no mode directive seen.
    void Reset();
    // After an opener token (kBraceCommentOpen or kParenStarCommentOpen), with the scanner
    // behind the opener and `bound` the state it scans with: reads a directive at the start and
    // skips to behind the comment's close. Answers false when the input ends inside it.
    bool Skip(int opener, tokenizer::Scanner* scanner, tokenizer::LexerState* bound);

    Nesting nesting() const { return nesting_; }

  private:
    void ReadDirective(tokenizer::Scanner* scanner);

    Nesting nesting_ = Nesting::kNested;
    bool mode_given_ = false;  // a mode directive (or the nesting switch) was read
};

}  // namespace pasdig
