// CommentRule: where the "{ }" and "(* *)" comments of a Pascal source end, and the directives
// that decide it.
//
// In fpc's own modes (its default mode, fpc and objfpc) both kinds of comment nest: a "{" inside
// a "{ }" comment (a "(*" inside a "(* *)" one) opens a level that a close of its own ends. In
// its other modes (delphi, delphiunicode, tp, macpas, iso, extendedpascal, gpc), as in Delphi,
// they do not: a comment ends at its first close, whatever opened inside it. {$mode ...} and
// {$modeswitch nestedcomments[+|-|on|off]} set the rule from where they stand, in either kind
// of comment.
//
// Until the source sets its mode, the mode is not known here: it comes from the compiler's
// command line, from the file that includes this one, or from an include ({$i name}) that this
// one reads first, and none of them is seen. Then a conservative rule holds: a comment nests
// only when its nested reading closes on the line where it opens; otherwise it ends at its
// first close. The first close never comes later than the nested one, so a "{" inside a comment
// can lengthen it only within its opening line: a wrong guess costs at most the rest of one
// commented-out block read as code, never the rest of the file (as nesting would, on a stray
// "{" in a Delphi source).
//
// Only the opening line is looked at: the scanner's buffer holds whole lines when its reader
// delivers what is asked, as the editor's buffer and file readers do, and no further text can
// be looked at without consuming it. A line not wholly in the buffer (one longer than it, or
// one cut by a reader that delivers less) counts as not closed on it.
//
// The tokenizer answers the two openers as tokens (pascal_tokens.h); Skip reads a directive at
// the comment's start and skips to its end. A conditional-compilation directive is reported
// (conditional()) for the parser to follow (conditional_branches.h). The rule in force is written into the nesting flags
// of the bound lexer state's comment pairs, which the scanner reads at each comment.
#pragma once

#include <cstdint>

#include "ext/tokenizer/lexer_state.h"
#include "ext/tokenizer/scanner.h"

namespace pasdig {

class CommentRule {
  public:
    enum class Nesting : uint8_t { kNested, kFlat, kUnknown };
    // The conditional directive a comment is: a group's start ($if, $ifdef, $ifndef, $ifopt,
    // macpas $ifc), a later branch's start ($else, $elseif, $elsec, $elifc) or a group's end
    // ($endif, $ifend, $endc).
    enum class Conditional : uint8_t { kNone, kOpen, kBranch, kClose };

    // A new input: no mode directive seen.
    void Reset();
    // After an opener token (kBraceCommentOpen or kParenStarCommentOpen), with the scanner
    // behind the opener and `bound` the state it scans with: reads a directive at the start and
    // skips to behind the comment's close. Answers false when the input ends inside it.
    bool Skip(int opener, tokenizer::Scanner* scanner, tokenizer::LexerState* bound);

    // The conditional directive the comment last skipped was, kNone for any other comment.
    Conditional conditional() const { return conditional_; }

  private:
    void ReadDirective(tokenizer::Scanner* scanner);

    Nesting nesting_ = Nesting::kUnknown;
    Conditional conditional_ = Conditional::kNone;
};

}  // namespace pasdig
