// Comments: placed at once as trailing or stand-alone comments, or held back where the parser
// cannot place them yet (between a condition and its brace, after else, try or finally, after a
// completed statement) and written before the next statement or behind a moved brace; block
// comments re-indented as a whole, keeping their inner alignment. And the writing directives:
// a comment "BEAUTIFY-SUSPEND-WRITE" first on its line suspends the layout, one with
// "BEAUTIFY-RESUME-WRITE" resumes it; the text between them (both comments included, and the
// rest of the input when no resume follows) is written exactly as it stands in the input.
#include <algorithm>

#include "ext/beautify/formatter.h"

namespace beautify {
namespace {

constexpr int kUnexpectedEndOfFile = 2;
constexpr std::string_view kDirectivePrefix = "BEAUTIFY-";
constexpr size_t kMaxDirectiveWord = 254;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool EqualsUpper(std::string_view text, std::string_view upper) {
    if (text.size() != upper.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (Upper(text[i]) != upper[i]) return false;
    return true;
}

bool MatchesAt(std::string_view text, size_t at, const char* what, size_t length) {
    return length > 0 && at + length <= text.size() && text.compare(at, length, what, length) == 0;
}

}  // namespace

// ---- The directive in a comment ---------------------------------------------------------------

int Formatter::ParserDirective() const {
    if (lastnonblanktk != NEWLINE_TLTK) return 0;  // only first on its line
    const std::string_view text = TokenText();
    const int kind = scanner.CommentKind();
    const tokenizer::CommentPair* pair =
        kind > 0 && kind <= language_state->pair_count ? &language_state->pairs[kind - 1] : nullptr;
    size_t i = pair ? pair->start_length : 2;
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i + kDirectivePrefix.size() > text.size() ||
        !EqualsUpper(text.substr(i, kDirectivePrefix.size()), kDirectivePrefix))
        return 0;
    i += kDirectivePrefix.size();
    const size_t start = i;
    while (i < text.size() && (IsLetter(text[i]) || text[i] == '-')) ++i;
    const std::string_view word = text.substr(start, i - start);
    if (word.empty() || word.size() > kMaxDirectiveWord) return 0;
    const bool ends_here =
        i == text.size() || IsBlank(text[i]) || text[i] == '\r' || text[i] == '\n' ||
        (pair && i + pair->end_length == text.size() &&
         MatchesAt(text, i, pair->end, pair->end_length));
    if (!ends_here) return 0;
    if (EqualsUpper(word, "SUSPEND-WRITE")) return 1;
    if (EqualsUpper(word, "RESUME-WRITE")) return 2;
    return 0;
}

void Formatter::WriteSuspendedText(int64_t end) {
    const int64_t from = suspended_from;
    directive = 0;
    suspended_from = -1;
    out.SetSuspended(false);
    out.ResetLine();  // writing stopped on an empty line
    if (from >= 0 && from < end) out.WriteBuf(scanner.TextAt(from), int32_t(end - from));
    scanner.SetCopyMark(end);
}

// ---- The comment token ------------------------------------------------------------------------

void Formatter::CommentCase() {
    WriteToToken();
    const int found = ParserDirective();
    if (found == 1 && directive == 0) {
        OutputAllComments();
        if (!options[kEatBlankLines]) OutputBlankLinesSkipped();
        if (out.HoldsText()) out.WriteNewline();
        // From the start of the comment's line (its indentation included) the input is kept
        // and written as it stands when writing resumes.
        suspended_from = scanner.TokenLineStart();
        scanner.SetCopyMark(suspended_from);
        directive = 1;
        resume_line = 0;
        out.SetSuspended(true);
        Advance();
        return;
    }
    if (found == 2 && directive == 1) {
        resume_line = scanner.LineNumber() + 1;
        WriteSuspendedText(TokenEnd());
        Advance();
        SkipToToken();
        return;
    }
    if (directive == 1) {
        Advance();
        return;
    }
    const int top = Top();
    bool hold = (options[kBraceStyle] != 0 && ps.parenc_condition == SAW_CONDITION) ||
                top == ELSE_TLTK || top == TRY_TLTK || top == FINALLY_TLTK;
    if (!hold)
        hold = !ps.in_stmt && (last_noncomment == SEMI_TLTK || last_noncomment == LEFTBRACE_TLTK);
    if (hold) {
        HoldComment();
        return;
    }
    if (!options[kEatBlankLines]) OutputBlankLinesSkipped();
    PendingComment comment;
    comment.kind = scanner.CommentKind();
    comment.column = ReadlineColumn();
    comment.blank_width = ReadlineTrailingIndent();
    comment.starts_line = lastnonblanktk == NEWLINE_TLTK;
    if (comment.starts_line && out.HoldsText()) out.WriteNewline();
    PlaceComment(comment, true);
    WriteCommentText(TokenText(), comment.kind, comment.column);
    last_comment_held = false;
    Advance();
    SkipToToken();
}

void Formatter::HoldComment() {
    auto free = std::find_if(comments.begin(), comments.end(),
                             [](const PendingComment& c) { return c.text.empty(); });
    if (free == comments.end()) free = comments.insert(comments.end(), PendingComment{});
    PendingComment& c = *free;
    c.text.assign(TokenText());
    c.kind = scanner.CommentKind();
    c.column = ReadlineColumn();
    c.blank_width = ReadlineTrailingIndent();
    c.line = token_line;
    const bool after_line_end = lastnonblanktk == NEWLINE_TLTK;
    c.starts_line = after_line_end && token_line != resume_line;
    c.blank_lines = after_line_end ? ps.blank_lines_skipped : 0;
    if (after_line_end) ps.blank_lines_skipped = 0;  // they go out with the comment
    ++comment_count;
    last_comment_held = true;
    held_comment_gap = 0;
    Advance();
    SkipToToken();  // the comment leaves the copy
}

void Formatter::OweGapAfterComments() {
    gap_after_comments = held_comment_gap;
    gap_line = out.OutputLine();
    held_comment_gap = 0;
}

// ---- Placing ----------------------------------------------------------------------------------

void Formatter::TrailingCommentBlanks(int column, int blank_width) {
    int n = 0;
    if (out.EndsWithBlank() || !out.HoldsText()) {
        n = 0;
    } else if (options[kStatementCommentCol] > 0) {
        n = options[kStatementCommentCol] - out.Width() - 1;
        if (n <= 0) n = options[kSyntaxIndent];
    } else if (options[kIndentTrailingCommentsRelative]) {
        n = blank_width;
    } else {
        n = column - out.Width();
        if (n < 1) n = blank_width;
    }
    out.WriteBlanks(out.Width() + 1, n);
}

void Formatter::PlaceComment(const PendingComment& comment, bool continuation_variant) {
    if (out.HoldsText()) {
        TrailingCommentBlanks(comment.column, comment.blank_width);
        return;
    }
    int target = 0;
    if (!options[kIndentStandaloneComments]) {
        target = comment.column;
    } else if (comment.column != 0 || options[kIndentCol1Comments]) {
        target = TopIndent();
        if (continuation_variant && ps.in_stmt && comment.starts_line &&
            last_noncomment == RIGHTPAREN_TLTK && ps.p_depth == 0 && ps.bracket_depth == 0)
            target += options[kContinuationIndent];
    }
    IndentTo(target);
}

void Formatter::WriteCommentText(std::string_view text, int kind, int column) {
    if (kind == 0) {
        out.WriteBuf(text);
        out.MarkLineComment();
    } else {
        OutputMultiLineComment(text, kind, column);
    }
}

bool Formatter::PendingCommentStartsLine() const {
    return std::any_of(comments.begin(), comments.end(), [](const PendingComment& c) {
        return !c.text.empty() && c.starts_line;
    });
}

void Formatter::OutputAllComments() {
    if (comment_count == 0) return;
    int previous_column = -1;
    int previous_output = 0;
    for (PendingComment& c : comments) {
        if (c.text.empty()) continue;
        // The line that holds text is ended first: each blank line before the comment is
        // then one empty output line.
        if (c.starts_line && out.HoldsText()) out.WriteNewline();
        if (!options[kEatBlankLines])
            for (int i = 0; i < c.blank_lines; ++i) out.WriteNewline();
        const bool aligned = c.starts_line && c.column == previous_column;
        if (aligned && !out.HoldsText())
            IndentTo(previous_output);  // comments aligned in the input stay aligned
        else
            PlaceComment(c, false);
        previous_column = c.column;
        previous_output = out.Width();
        WriteCommentText(c.text, c.kind, c.column);
        c.text.clear();
    }
    comment_count = 0;
    OweGapAfterComments();
}

void Formatter::OutputCommentsBehindBrace() {
    for (PendingComment& c : comments) {
        if (c.text.empty()) continue;
        TrailingCommentBlanks(c.column, c.blank_width);
        WriteCommentText(c.text, c.kind, c.column);
        c.text.clear();
    }
    comment_count = 0;
    OweGapAfterComments();
}

// A block comment moved by (output column - input column) keeps its inner alignment: every
// further line is indented by its own leading width plus that shift (never below 0).
bool Formatter::OutputMultiLineComment(std::string_view text, int kind, int input_column) {
    const tokenizer::CommentPair& pair = language_state->pairs[kind - 1];
    size_t i = pair.start_length;
    int depth = 1;
    bool closed = false;
    if (!pair.nested && pair.end_length > 0) {
        // Without nesting the comment ends at the first end marker.
        const size_t end = text.find(std::string_view(pair.end, pair.end_length), i);
        closed = end != std::string_view::npos && end + pair.end_length == text.size();
        i = text.size();
    }
    while (i < text.size()) {
        if (MatchesAt(text, i, pair.end, pair.end_length)) {
            i += pair.end_length;
            if (!pair.nested || depth == 1) {
                closed = i == text.size();
                break;
            }
            --depth;
            continue;
        }
        if (pair.nested && MatchesAt(text, i, pair.start, pair.start_length)) {
            i += pair.start_length;
            ++depth;
            continue;
        }
        ++i;
    }
    if (!closed) {
        SetError(kUnexpectedEndOfFile, scanner.LineNumber());
        return false;
    }
    const int shift = out.Width() - input_column;
    const int orig_tab = options[kOrigTabSize];
    size_t start = 0;
    bool first = true;
    while (start < text.size()) {
        size_t end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
        if (end < text.size()) end += text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1;
        std::string_view line = text.substr(start, end - start);
        if (first) {
            out.WriteBuf(line);
            first = false;
        } else {
            size_t blanks = 0;
            while (blanks < line.size() && IsBlank(line[blanks])) ++blanks;
            const std::string_view rest = line.substr(blanks);
            const bool only_line_end = rest.empty() || rest[0] == '\n' || rest[0] == '\r';
            if (!only_line_end) {
                const int lead = OutputWriter::ImaginaryLength(line.data(), int32_t(blanks), 1,
                                                               orig_tab);
                out.WriteIndent(std::max(0, lead + shift));
            }
            out.WriteBuf(rest);
        }
        start = end;
    }
    return true;
}

}  // namespace beautify
