// Formatter: everything one format run works on, kept between runs (the library keeps one and
// is not re-entrant): the tokenizer build bound to the input, the copy mark, the token history,
// the input position of the current token, the output writer, the options, the parser's state,
// the pending comments, the preprocessor's saved states and the run's error.
//
// The source is copied, never rebuilt: the writer copies the text between the copy mark and the
// current token (WriteToToken); the parser decides only what is dropped (SkipToToken), and
// which line breaks, indentation and blanks are written in between.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ext/beautify/languages.h"
#include "ext/beautify/options.h"
#include "ext/beautify/output_writer.h"
#include "ext/beautify/token_kinds.h"
#include "ext/tokenizer/scanner.h"

namespace beautify {

// The deepest indentation the parser writes (in columns).
constexpr int kMaxIndentColumns = 256;
// The stack entries all saved preprocessor states may hold together (about 32 MB).
constexpr size_t kMaxSavedStackEntries = size_t(1) << 22;

// Condition states of the parser.
enum ConditionState : int {
    DONT_WANT_CONDITION = 0,
    WANT_CONDITION = 1,
    IN_CONDITION = 2,
    SAW_CONDITION = 3,
};

// The words among identifiers that can start a label: "default", and the access words
// "public", "private" and "protected".
enum class LabelWord : int { kNone, kDefault, kAccess };

// The parser's state; the preprocessor saves and restores whole copies of it.
struct ParserState {
    // Token stack and indent stack: entry 0 is the outermost level with the caller's initial
    // indent; an entry's indent is the output column (from 0) where lines inside it start.
    std::vector<int> tokens;
    std::vector<int> indents;
    int tos = 0;
    int p_depth = 0;
    int bracket_depth = 0;
    int condition_depth = 0;  // parenthesis depth of the current condition
    // The condition does not start with "(" right after its keyword (a macro such as
    // `if EQ("a")`): no blank goes before its first "(" and no padding inside it.
    bool bare_condition = false;
    int align_count = 0;      // ALIGN_TLTK entries pushed and not yet popped
    int switch_count = 0;
    int case_count = 0;
    int in_stmt = 0;
    int stmt_line = 0;  // input line where the statement under way began
    int parenc_condition = DONT_WANT_CONDITION;
    bool initializer = false;
    bool assign_align = false;
    bool return_parens = false;
    int blank_lines_skipped = 0;  // nofblank_lines_skipped
    int saved_continuation_indent = -1;  // _menu keeps continuation-indent here until its "}"
    // The levels (tos) of the open "{" that begin an initializer (after "=", or inside another
    // initializer's braces), lowest first; popping an entry ends its mark.
    std::vector<int> initializer_braces;
    // The token history saved with a preprocessor copy (the last non-blank token is the line
    // end before the directive line in every branch).
    int history_lastreal = 0;
    int history_last_noncomment = 0;
};

// A comment the parser could not place yet.
struct PendingComment {
    std::string text;  // empty: a free record
    int kind = 0;      // 0 line comment, else the number of its block-comment pair
    int column = 0;    // input column (greadline_ilen)
    int blank_width = 0;  // greadline_trailing_indent
    int line = 0;
    bool starts_line = false;
    int blank_lines = 0;
};

class Formatter {
  public:
    // ---- The run ----
    Language language = Language::kC;
    OptionValues options;
    OutputWriter out;
    tokenizer::Scanner scanner;
    const tokenizer::LexerState* language_state = nullptr;  // bound by BeginInput
    std::string line_end = "\n";  // the input's first line end (LF when it has none)
    int error = 0;        // 0, a parser error (1..35), or a negative system code
    int error_line = 0;
    int old_line = 0;     // the input line whose output line is wanted (0: none)

    // ---- Token and history ----
    int tk = EOF_TLTK;
    int prev_tk = EOF_TLTK;
    int lastnonblanktk = NEWLINE_TLTK;  // tl.lastnonblanktk: not updated by blank runs
    int lastrealtk = NEWLINE_TLTK;      // tl.lastrealtk: nor by line ends
    int last_noncomment = SEMI_TLTK;    // glast_noncommenttk: last consumed code token
    int before_last_noncomment = SEMI_TLTK;
    char character = 0;                 // of an OTHER_TLTK token
    // What the last identifier is among the label words.
    LabelWord identifier_label = LabelWord::kNone;
    // The current token's text as the scanner keeps it (up to 79 characters): an identifier's
    // while the token is ID_TLTK.
    std::string_view ScannedText() const {
        return {scanner.Text().text, size_t(scanner.Text().length)};
    }
    int token_line = 1;

    // ---- Input position of the current token (tabs expanded with orig-tabsize) ----
    // The token's column, from 0 (readline_ilen), and the blanks (or the whole column) before
    // it (readline_trailing_indent); measured when first asked for (MeasureReadline).
    int ReadlineColumn() {
        MeasureReadline();
        return readline_ilen;
    }
    int ReadlineTrailingIndent() {
        MeasureReadline();
        return readline_trailing_indent;
    }
    int prev_line = 0;  // the line of the token before the current one's Advance ended
    bool translation_done = false;

    // ---- Parser, comments, preprocessor, directives ----
    ParserState ps;
    std::vector<PendingComment> comments;
    int comment_count = 0;
    std::vector<ParserState> saved_states;
    size_t saved_entries = 0;  // stack entries held by saved_states
    int if_depth = 0;
    int directive = 0;     // 0 none, 1 writing suspended
    int64_t suspended_from = -1;  // where the text held back while suspended starts
    int resume_line = 0;   // input line after the last resume directive
    bool input_ended_in_directive = false;  // the last line was a directive without line end

    // Binds the scanner to an input; the copy mark at the start of the text, the line end
    // detected from the first block, history and positions reset.
    void BeginInput(const tokenizer::LexerState* state, tokenizer::ReadCallback read,
                    void* source);

    // Scans the next token and records the history (glast_noncommenttk is not updated by line
    // ends, comments, blank runs and form feeds) and the token's input position.
    void Advance();
    // Writes the text from the copy mark to the current token; the mark moves to the token.
    void WriteToToken();
    // Moves the mark to the current token, dropping what lies before it.
    void SkipToToken();
    // The copy mark to the current token (WriteToToken, SkipToToken): nothing passed yet.
    void MoveMarkTo(int64_t offset);
    // Text was dropped since the last copy: the next copy gets a blank when it would otherwise
    // run into the text before it (WouldJoin).
    bool text_dropped = false;
    // The copy from the mark holds only tokens that hold no line end and no tab (words,
    // numbers, symbols, single characters) while `plain_copy` is set and the mark is still
    // `plain_mark`, where WriteToToken or SkipToToken last put it: Advance clears it when it
    // passes any other token, and the text the scanner passes between tokens is never a line
    // end or tab except after a line end token. WriteToToken then writes the copy without
    // looking for either.
    bool plain_copy = false;
    int64_t plain_mark = -1;
    static bool HoldsNoLineEndOrTab(int kind) {
        return kind != STRING_TLTK && kind != NEWLINE_TLTK && kind != COMMENT_TLTK &&
               kind != BLANK_TLTK && kind != EOF_TLTK;
    }
    // The blanks that followed a held-back comment in the input. They are not written where
    // the comment stood (they would trail that line, or go before the comment), but behind the
    // comment once it is written: the copy that follows on the same output line gets them
    // (gap_after_comments, owed while the output line is gap_line).
    bool last_comment_held = false;
    int held_comment_gap = 0;
    int gap_after_comments = 0;
    int gap_line = 0;
    void OweGapAfterComments();
    static bool WouldJoin(char before, char after);
    // The current token's text (its first `limit` bytes at most).
    std::string_view TokenText() const;
    int64_t TokenBegin() const { return scanner.TokenBegin(); }
    int64_t TokenEnd() const { return scanner.CurrentOffset(); }

    bool IsFormFeed() const { return tk == OTHER_TLTK && (character == kFormFeed); }
    bool IsSkippedInHistory() const {
        return tk == NEWLINE_TLTK || tk == COMMENT_TLTK || tk == BLANK_TLTK || IsFormFeed();
    }
    // Sets the error once (the first error of a run stays).
    void SetError(int code, int line);

    // Hook of the line-start scan: a preprocessor line (preprocessor_lines.cc).
    static void PreprocessorHook(void* formatter);

    // ---- The statement parser (statement_parser.cc) ----
    // Clears the parser for a run: stacks to one entry with the initial indent, counters,
    // directive and preprocessor state, the error and the translation; range-checks options.
    void InitParser(int initial_indent);
    // The newline handling; the current token is a line end.
    void NewlineCase();
    // Runs the parse to the end of input or the first error.
    void ParseIt();

    // ---- Output helpers the parser, comments and preprocessor lines share ----
    int Top() const { return ps.tokens[size_t(ps.tos)]; }
    int Prev() const { return ps.tos > 0 ? ps.tokens[size_t(ps.tos - 1)] : -1; }
    int TopIndent() const { return ps.indents[size_t(ps.tos)]; }
    int IndentBelowTop() const { return ps.indents[size_t(ps.tos > 0 ? ps.tos - 1 : 0)]; }
    void Push(int kind, int indent);
    // The trace line of a push, kept out of Push itself.
    [[gnu::cold, gnu::noinline]] void TracePush(int kind, int indent) const;
    void Pop();
    void WriteCurIndent() { IndentTo(TopIndent()); }
    // Indentation up to an output width (at most kMaxIndentColumns) on a line holding only
    // indentation.
    void IndentTo(int width);
    void MaybeStartIndent();
    // Writes the counted blank lines (breaking a line that holds text first); their count.
    // Asked before most tokens, and mostly there are none: that answer is given inline.
    int OutputBlankLinesSkipped() {
        return ps.blank_lines_skipped > 0 ? WriteBlankLinesSkipped() : 0;
    }
    void SkipBlankRun();  // drops a blank run at the current token
    bool WritingSuspended() const { return directive == 1; }

    // ---- Comments and directives (comment_layout.cc) ----
    void CommentCase();
    void OutputAllComments();
    // The pending comments placed behind a brace one at a time (no blank lines, no breaks).
    void OutputCommentsBehindBrace();
    bool PendingCommentStartsLine() const;
    // Writes a block comment re-indented as a whole; false (error 2) when it is not closed.
    bool OutputMultiLineComment(std::string_view text, int kind, int input_column);
    // Writes everything held back while writing was suspended, as it stands in the input, up
    // to `end`, and moves the mark there.
    void WriteSuspendedText(int64_t end);

  private:
    void UpdateReadlineParams();
    int WriteBlankLinesSkipped();
    // Brings the readline measure up to the current token: from where it was last measured,
    // on to the token when both lie on one line, else from the start of the token's line.
    // The measure of a stretch of a line is the measure of its pieces one after the other,
    // so the tokens not asked about need not be measured.
    void MeasureReadline();
    int readline_ilen = 0;
    int readline_trailing_indent = 0;
    int64_t measured_begin_ = 0;  // the token the measure was last brought up to
    int measured_line_ = 0;       // and its line (0: none yet)
    bool measured_ = false;       // whether that token is the current one
    bool only_blanks_before = true;
    bool in_blank_run = false;
    int blank_run_column = 0;
    bool IsLabelAtStart() const;
    void ParseStmtOrDecl();
    bool Prologue();
    // Whether a stack top is a construct that the prologue closes or continues.
    static bool PrologueWatches(int top);
    // The prologue's last step, the start of a statement (statement_parser.cc only).
    [[gnu::always_inline]] inline void StatementStart(bool eat_blank_lines);
    void Dispatch();
    void IdentifierCase();
    void LineEndCase();
    void BlankCase();
    void LeftParenCase();
    void RightParenCase();
    void LeftBracketCase();
    void RightBracketCase();
    void CommaCase();
    void AssignmentCase();
    void IfCase();
    void ElseCase();
    void DoCase();
    void CaseCase();
    void StructCase();
    void TemplateCase();
    void ReturnCase();
    void SemiCase();
    void LeftBraceCase();
    void RightBraceCase();
    void PlaceMovedBrace();
    void EndPendingStatements();
    void PopAligns();
    void SkipBlanksAfterConditionKeyword();
    bool InEnumBodyPastAligns() const;
    bool InInitializerBrace() const;
    void MarkTopAsInitializerBrace();
    void AdvanceAndWrite() {
        Advance();
        WriteToToken();
    }
    bool OnlyCopiedInParens() const { return ps.p_depth > 0 && language != Language::kJava; }
    void PlaceComment(const PendingComment& comment, bool continuation_variant);
    void TrailingCommentBlanks(int column, int blank_width);
    void WriteCommentText(std::string_view text, int kind, int column);
    int ParserDirective() const;
    void HoldComment();
};

}  // namespace beautify
