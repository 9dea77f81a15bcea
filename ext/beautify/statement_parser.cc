// The statement parser: decides where line breaks, indentation and blanks go while the writer
// copies the source token by token.
//
// Method: one loop over the tokens (ParseStmtOrDecl) with a prologue that closes constructs the
// token ends (an if without else, a brace-less else, a try or catch without a follower) and a
// dispatch by token kind. A stack of open constructs carries, per entry, the output column where
// lines inside it start; a construct whose statement completes is turned into a "head" entry
// (IFHEAD, DOHEAD, ...) that waits for its follower. The parser never rebuilds text: it drops
// blank runs and line ends (by moving the copy mark over them) and writes its own breaks,
// indentation, single blanks, moved braces and the parentheses it adds after return.
//
// Deliberately not done: no expression analysis; operators keep the blanks the input gave them.
#include <algorithm>
#include <new>

#include "common/error_codes.h"
#include "ext/beautify/formatter.h"

using namespace ::common;
using namespace ::platform;

namespace beautify {
namespace {

// Parser errors raised here.
constexpr int kUnexpectedSymbol = 3;
constexpr int kUnexpectedRightBrace = 18;
constexpr int kUnexpectedCase = 23;
constexpr int kExpectedWhile = 27;
constexpr int kUnexpectedElse = 28;
constexpr int kUnexpectedEndsubmenu = 30;
constexpr int kUnexpectedSubmenu = 31;
constexpr int kUnexpectedCatch = 33;
constexpr int kUnexpectedFinally = 34;

constexpr size_t kInitialStack = 4;

bool IsHeadKind(int tk) { return tk == IFHEAD_TLTK || tk == TRYHEAD_TLTK || tk == CATCHHEAD_TLTK; }

}  // namespace

// ---- Stack and output helpers ---------------------------------------------------------------

void Formatter::TracePush(int kind, int indent) const {
    out.Say("###increment_stack:  before:  tos=" + std::to_string(ps.tos) +
            "  s=" + std::to_string(kind) + "  il=" + std::to_string(indent) +
            "  ss=" + std::to_string(ps.tokens.size()));
}

void Formatter::Push(int kind, int indent) {
    if (out.Tracing()) TracePush(kind, indent);
    const size_t need = size_t(ps.tos) + 2;
    try {
        if (ps.tokens.size() < need) {
            ps.tokens.resize(need + 3);
            ps.indents.resize(need + 3);
        }
    } catch (const std::bad_alloc&) {
        out.Say("!!!!!!!!increment_stack() FAILED!!!!!!!!");
        SetError(kErrNotEnoughMemory, scanner.LineNumber());
        return;
    }
    ++ps.tos;
    ps.tokens[size_t(ps.tos)] = kind;
    ps.indents[size_t(ps.tos)] = indent;
}

void Formatter::Pop() {
    if (ps.tos > 0) --ps.tos;
    while (!ps.initializer_braces.empty() && ps.initializer_braces.back() > ps.tos)
        ps.initializer_braces.pop_back();
}

// Indentation stops at kMaxIndentColumns: nesting deeper than that (thousands of unclosed
// braces, unbraced ifs or #ifs in odd input) would otherwise make each line longer than the one
// before and the output grow with the square of the input.
void Formatter::IndentTo(int width) {
    width = std::min(width, kMaxIndentColumns);
    if (width > out.Width()) out.WriteBlanks(out.Width() + 1, width - out.Width());
}

void Formatter::MaybeStartIndent() {
    if (out.Empty()) {
        WriteCurIndent();
    } else if (out.HoldsText() && lastnonblanktk == NEWLINE_TLTK) {
        out.WriteNewline();
        WriteCurIndent();
    }
}

int Formatter::WriteBlankLinesSkipped() {
    const int count = ps.blank_lines_skipped;
    if (out.HoldsText()) out.WriteNewline();
    for (int i = 0; i < count; ++i) out.WriteNewline();
    ps.blank_lines_skipped = 0;
    return count;
}

void Formatter::SkipBlankRun() {
    if (tk == BLANK_TLTK) Advance();
    SkipToToken();
}

bool Formatter::IsLabelAtStart() const {
    if (tk != ID_TLTK || ps.in_stmt) return false;
    // "default" labels only inside a switch: elsewhere it starts a statement of its own (a
    // Java default method, or a stray label after its switch closed).
    if (identifier_label == LabelWord::kDefault) return ps.switch_count > 0;
    return language == Language::kC && identifier_label == LabelWord::kAccess;
}

void Formatter::PopAligns() {
    while (Top() == ALIGN_TLTK && ps.align_count > 0) {
        Pop();
        --ps.align_count;
    }
}

// Below any alignment entries: the "{" of an enum body.
bool Formatter::InEnumBodyPastAligns() const {
    int i = ps.tos;
    while (i > 0 && ps.tokens[size_t(i)] == ALIGN_TLTK) --i;
    return ps.tokens[size_t(i)] == LEFTBRACE_TLTK && i > 0 &&
           ps.tokens[size_t(i - 1)] == ENUM_TLTK;
}

// The top entry is the "{" of an initializer (its elements, not statements, stand inside).
bool Formatter::InInitializerBrace() const {
    return Top() == LEFTBRACE_TLTK && !ps.initializer_braces.empty() &&
           ps.initializer_braces.back() == ps.tos;
}

void Formatter::MarkTopAsInitializerBrace() {
    try {
        ps.initializer_braces.push_back(ps.tos);
    } catch (const std::bad_alloc&) {
        SetError(kErrNotEnoughMemory, scanner.LineNumber());
    }
}

// ---- The run ----------------------------------------------------------------------------------

void Formatter::InitParser(int initial_indent) {
    ps.tokens.assign(kInitialStack, 0);
    ps.indents.assign(kInitialStack, 0);
    ps.tokens[0] = SEMI_TLTK;  // the outermost level: no construct
    ps.indents[0] = initial_indent;
    ParserState fresh;
    fresh.tokens = std::move(ps.tokens);
    fresh.indents = std::move(ps.indents);
    ps = std::move(fresh);
    comment_count = 0;
    for (PendingComment& c : comments) c.text.clear();
    saved_states.clear();
    saved_entries = 0;
    if_depth = 0;
    directive = 0;
    suspended_from = -1;
    resume_line = 0;
    input_ended_in_directive = false;
    error = 0;
    error_line = 0;
    options.CheckRanges();
}

void Formatter::NewlineCase() {
    if (lastnonblanktk == NEWLINE_TLTK)
        ++ps.blank_lines_skipped;
    else
        ps.blank_lines_skipped = 0;
    for (;;) {
        Advance();
        if (tk == NEWLINE_TLTK) {
            ++ps.blank_lines_skipped;
            continue;
        }
        if (tk == BLANK_TLTK) continue;  // only behind a directive line's hook
        break;
    }
    SkipToToken();  // the line end and the new line's leading blanks are dropped
}

void Formatter::ParseIt() {
    scanner.SetLineEndTokens(true);
    scanner.SetBlankTokens(true);
    scanner.SetCommentTokens(true);
    while (error == 0) {
        if (tk == EOF_TLTK) {
            if (WritingSuspended()) WriteSuspendedText(TokenBegin());
            OutputAllComments();
            if (!options[kEatBlankLines]) OutputBlankLinesSkipped();
            WriteToToken();
            if (out.HoldsText() && lastnonblanktk == NEWLINE_TLTK && !input_ended_in_directive)
                out.WriteNewline();
            return;
        }
        if (tk == NEWLINE_TLTK) {
            WriteToToken();
            NewlineCase();
            continue;
        }
        if (tk == BLANK_TLTK) {
            SkipBlankRun();
            continue;
        }
        const int written = options[kEatBlankLines] ? 0 : OutputBlankLinesSkipped();
        if (out.HoldsText() && lastnonblanktk == NEWLINE_TLTK && written == 0) out.WriteNewline();
        if (IsFormFeed())
            AdvanceAndWrite();
        else
            ParseStmtOrDecl();
    }
}

void Formatter::ParseStmtOrDecl() {
    WriteToToken();
    const int top = Top();
    if (tk != LEFTBRACE_TLTK && tk != RIGHTBRACE_TLTK && tk != CASE_TLTK && !IsLabelAtStart() &&
        tk != COMMENT_TLTK && top != ELSE_TLTK && top != TRY_TLTK && top != CATCH_TLTK &&
        top != FINALLY_TLTK && !IsHeadKind(top))
        MaybeStartIndent();
    while (error == 0) {
        if (tk == EOF_TLTK) return;
        const bool skipped = tk == NEWLINE_TLTK || tk == COMMENT_TLTK || tk == BLANK_TLTK ||
                             IsFormFeed();
        if (!skipped && !Prologue()) continue;  // an error, or a token the prologue consumed
        if (error == 0) Dispatch();
    }
}

// The stack tops that the prologue closes or continues (P4 to P9, P11).
bool Formatter::PrologueWatches(int top) {
    return top == ELSE_TLTK || top == TEMPLATE_TLTK || top == TRY_TLTK ||
           (top >= IFHEAD_TLTK && top <= CATCHHEAD_TLTK);
}

// P12: the start of a statement.
inline void Formatter::StatementStart(bool eat_blank_lines) {
    if (last_noncomment == LEFTBRACE_TLTK && Top() == LEFTBRACE_TLTK &&
        IsBraceStyleKind(Prev()) && tk != RIGHTBRACE_TLTK && !IsLabelAtStart()) {
        if (out.HoldsText()) {
            out.WriteNewline();
            WriteCurIndent();
        }
    } else if (ps.in_stmt && lastnonblanktk == NEWLINE_TLTK &&
               last_noncomment == RIGHTPAREN_TLTK && ps.p_depth == 0 &&
               ps.bracket_depth == 0 && out.Empty()) {
        IndentTo(TopIndent() + options[kContinuationIndent]);
    } else {
        if (!eat_blank_lines) OutputBlankLinesSkipped();
        if (!ps.in_stmt && tk != ID_TLTK) {
            ps.in_stmt = 1;
            ps.stmt_line = token_line;
        }
    }
}

// The prologue of a token; true when the dispatch follows.
bool Formatter::Prologue() {
    const bool eat_blank_lines = options[kEatBlankLines] != 0;
    // Most tokens meet nothing that P1 to P11 act on (no held comments, no parenthesis owed
    // after return, no statement owed after a condition, no construct on the stack that waits
    // for its follower): they go straight to P12.
    if (error == 0 && comment_count == 0 && !ps.return_parens &&
        ps.parenc_condition != SAW_CONDITION && !PrologueWatches(Top())) {
        StatementStart(eat_blank_lines);
        return true;
    }
    for (int restarts = 0; error == 0; ++restarts) {
        // P1: comments held back after a statement go out before the next one.
        if (!ps.in_stmt &&
            (last_noncomment == SEMI_TLTK || last_noncomment == LEFTBRACE_TLTK) &&
            comment_count > 0)
            OutputAllComments();
        // P2: the parenthesis added after return. It is laid out as a "(" typed there would be
        // (LeftParenCase), so that formatting the output again changes nothing.
        if (ps.return_parens && options[kParensOnReturn] && tk != SEMI_TLTK &&
            tk != LEFTPAREN_TLTK) {
            if (!options[kNospaceBeforeParen] && !out.EndsWithBlank()) out.WriteBuf(" ");
            Push(FORCEDLEFTPAREN_TLTK, options[kAlignOnParens] ? out.Width() : TopIndent());
            ++ps.p_depth;
            out.WriteBuf("(");
            if (options[kAlignOnParens]) {
                Push(ALIGN_TLTK, out.Width());
                ++ps.align_count;
            }
            ps.return_parens = false;
            continue;
        }
        ps.return_parens = false;  // P3
        const int top = Top();
        // P4, P7: an if without else, a try or catch without a follower ends here.
        const bool if_ends = top == IFHEAD_TLTK && tk != ELSE_TLTK;
        const bool try_ends = (top == TRYHEAD_TLTK || top == CATCHHEAD_TLTK) &&
                              tk != CATCH_TLTK && tk != FINALLY_TLTK;
        if (if_ends || try_ends) {
            Pop();
            EndPendingStatements();
            const bool at_once = tk == RIGHTBRACE_TLTK || tk == CASE_TLTK || IsLabelAtStart() ||
                                 tk == GT_TLTK || IsHeadKind(Top());
            if (!at_once) {
                if (!eat_blank_lines) OutputBlankLinesSkipped();
                MaybeStartIndent();
            }
            continue;
        }
        // P5: a statement without braces after else.
        if (top == ELSE_TLTK && tk != LEFTBRACE_TLTK) {
            OutputAllComments();
            if (!eat_blank_lines) OutputBlankLinesSkipped();
            MaybeStartIndent();
            if (!out.EndsWithBlank()) out.WriteSpaces(ReadlineTrailingIndent());
            return true;
        }
        // P6: try without its block.
        if (top == TRY_TLTK && tk != LEFTBRACE_TLTK) {
            OutputAllComments();
            if (!eat_blank_lines) OutputBlankLinesSkipped();
            Pop();
            continue;
        }
        if (top == DOHEAD_TLTK && tk != WHILE_TLTK) {  // P8
            SetError(kExpectedWhile, scanner.LineNumber());
            return false;
        }
        if (language == Language::kJava && top == DECLHEAD_TLTK && IsDeclKind(tk)) {  // P9
            Pop();
            EndPendingStatements();
            continue;
        }
        // P10: the statement after a condition.
        if (ps.parenc_condition == SAW_CONDITION) {
            if (tk == LEFTBRACE_TLTK) return true;
            ps.parenc_condition = DONT_WANT_CONDITION;
            WriteToToken();
            OutputAllComments();
            if (!eat_blank_lines) OutputBlankLinesSkipped();
            MaybeStartIndent();
            if (!out.EndsWithBlank()) out.WriteSpaces(ReadlineTrailingIndent());
            return true;
        }
        // P11: template and its angle brackets.
        if (top == TEMPLATE_TLTK) {
            if (tk == LT_TLTK) {
                ps.tokens[size_t(ps.tos)] = TEMPLATEHEAD_TLTK;
            } else {
                Pop();
                if (!eat_blank_lines) OutputBlankLinesSkipped();
                MaybeStartIndent();
                if (!out.EndsWithBlank()) out.WriteSpaces(ReadlineTrailingIndent());
                continue;
            }
        }
        StatementStart(eat_blank_lines);  // P12
        (void)restarts;
        return true;
    }
    return false;
}

void Formatter::Dispatch() {
    // The commonest kinds, each by a test of its own before the jump for the others.
    if (tk == BLANK_TLTK) {
        BlankCase();
        return;
    }
    if (tk == ID_TLTK) {
        IdentifierCase();
        return;
    }
    if (tk == NEWLINE_TLTK) {
        LineEndCase();
        return;
    }
    switch (tk) {
    case ID_TLTK: IdentifierCase(); return;
    case EOF_TLTK: return;
    case NEWLINE_TLTK: LineEndCase(); return;
    case COMMENT_TLTK: CommentCase(); return;
    case BLANK_TLTK: BlankCase(); return;
    case TYPEDEF_TLTK: AdvanceAndWrite(); return;
    case CLASS_TLTK:
    case STRUCT_TLTK:
    case ENUM_TLTK:
    case UNION_TLTK:
    case INTERFACE_TLTK:
        if (tk == CLASS_TLTK && last_noncomment == DOT_TLTK)
            AdvanceAndWrite();  // a Java class literal
        else
            StructCase();
        return;
    case LEFTBRACE_TLTK:
        if (OnlyCopiedInParens()) {
            AdvanceAndWrite();
            return;
        }
        if (ps.p_depth == 0) PopAligns();
        ps.assign_align = false;
        LeftBraceCase();
        return;
    case RIGHTBRACE_TLTK:
        if (ps.p_depth == 0 && ps.bracket_depth == 0 && InEnumBodyPastAligns()) {
            PopAligns();
            ps.assign_align = false;
        }
        if (OnlyCopiedInParens())
            AdvanceAndWrite();
        else
            RightBraceCase();
        return;
    case LEFTPAREN_TLTK: LeftParenCase(); return;
    case RIGHTPAREN_TLTK: RightParenCase(); return;
    case SEMI_TLTK:
        PopAligns();
        ps.assign_align = false;
        SemiCase();
        return;
    case LEFTBRACKET_TLTK: LeftBracketCase(); return;
    case RIGHTBRACKET_TLTK: RightBracketCase(); return;
    case COMMA_TLTK: CommaCase(); return;
    case IF_TLTK:
    case FOR_TLTK:
    case WHILE_TLTK:
    case SWITCH_TLTK: IfCase(); return;
    case CASE_TLTK: CaseCase(); return;
    case ELSE_TLTK: ElseCase(); return;
    case DO_TLTK: DoCase(); return;
    case RETURN_TLTK: ReturnCase(); return;
    case TEMPLATE_TLTK: TemplateCase(); return;
    case QUESTION_TLTK:
    case COLON_TLTK: AdvanceAndWrite(); return;
    case TRY_TLTK:
        if (!OnlyCopiedInParens()) Push(TRY_TLTK, TopIndent() + options[kSyntaxIndent]);
        AdvanceAndWrite();
        return;
    case CATCH_TLTK:
    case FINALLY_TLTK:
        if (Top() != TRYHEAD_TLTK && Top() != CATCHHEAD_TLTK) {
            SetError(tk == CATCH_TLTK ? kUnexpectedCatch : kUnexpectedFinally,
                     scanner.LineNumber());
            return;
        }
        ElseCase();
        return;
    case SUBMENU_TLTK:
        if (Prev() != MENU_TLTK && Top() != SUBMENU_TLTK) {
            SetError(kUnexpectedSubmenu, scanner.LineNumber());
            return;
        }
        Push(SUBMENU_TLTK, TopIndent() + options[kSyntaxIndent]);
        AdvanceAndWrite();
        return;
    case ENDSUBMENU_TLTK:
        if (Top() != SUBMENU_TLTK) {
            SetError(kUnexpectedEndsubmenu, scanner.LineNumber());
            return;
        }
        Pop();
        MaybeStartIndent();
        AdvanceAndWrite();
        return;
    case MENU_TLTK:
    case COMMAND_TLTK:
    case DEFMAIN_TLTK:
        if (ps.tos != 0) {
            SetError(kUnexpectedSymbol, scanner.LineNumber());
            return;
        }
        if (tk == MENU_TLTK) {
            ps.saved_continuation_indent = options[kContinuationIndent];
            options.Set(kContinuationIndent, 0);
            Push(MENU_TLTK, TopIndent() + options[kSyntaxIndent]);
        }
        AdvanceAndWrite();
        return;
    case GT_TLTK:
        if (Top() == TEMPLATEHEAD_TLTK) {
            Pop();
            WriteToToken();
            MaybeStartIndent();
            AdvanceAndWrite();
            ps.in_stmt = 0;
            return;
        }
        Advance();
        return;
    default:
        if (IsAssignment(tk)) {
            AssignmentCase();
            return;
        }
        if (IsFormFeed())
            AdvanceAndWrite();
        else
            Advance();  // copied by the next write
        return;
    }
}

// ---- Token cases ------------------------------------------------------------------------------

void Formatter::IdentifierCase() {
    const bool label = IsLabelAtStart();
    if (!ps.in_stmt) {
        ps.in_stmt = 1;
        ps.stmt_line = token_line;
    }
    if (label) {
        if (identifier_label == LabelWord::kDefault && ps.switch_count > 0) {
            CaseCase();
            return;
        }
        if (identifier_label != LabelWord::kDefault && (Prev() == CLASS_TLTK || Prev() == INTERFACE_TLTK)) {
            const int column = ps.indents[size_t(ps.tos >= 2 ? ps.tos - 2 : 0)];
            if (out.Empty()) {
                IndentTo(column);
            } else if (lastnonblanktk == NEWLINE_TLTK) {
                out.WriteNewline();
                IndentTo(column);
            }
        }
    }
    AdvanceAndWrite();
}

void Formatter::LineEndCase() {
    // A condition of one word without parentheses (`if X`) ends with its line: what follows
    // is the statement it guards.
    if (ps.parenc_condition == WANT_CONDITION && last_noncomment != LEFTPAREN_TLTK &&
        IsConditionKeyword(before_last_noncomment) && !IsConditionKeyword(last_noncomment))
        ps.parenc_condition = SAW_CONDITION;
    WriteToToken();
    NewlineCase();
    SkipBlankRun();
    if (ps.in_stmt && (ps.switch_count > 0 || ps.case_count > 0) &&
        (identifier_label == LabelWord::kDefault ||
         (language == Language::kC && identifier_label == LabelWord::kAccess)))
        ps.in_stmt = 0;
    if (tk == RIGHTPAREN_TLTK || tk == RIGHTBRACKET_TLTK) {
        PopAligns();
        ps.assign_align = false;
    }
    const int top = Top();
    if (tk == LEFTBRACE_TLTK || tk == RIGHTBRACE_TLTK || tk == CASE_TLTK || IsLabelAtStart() ||
        tk == COMMENT_TLTK || top == ELSE_TLTK || top == TRY_TLTK || top == CATCH_TLTK ||
        top == FINALLY_TLTK || IsHeadKind(top) || ps.parenc_condition == SAW_CONDITION ||
        tk == ENDSUBMENU_TLTK || tk == EOF_TLTK)
        return;
    OutputAllComments();
    if (!options[kEatBlankLines]) OutputBlankLinesSkipped();
    if (tk == OTHER_TLTK && (character == kFormFeed || character == kCtrlZ)) {
        if (out.HoldsText()) out.WriteNewline();
        AdvanceAndWrite();
        return;
    }
    int indent = TopIndent();
    if (ps.in_stmt && !ps.initializer) {
        const bool aligned_paren = (top == LEFTPAREN_TLTK || top == LEFTBRACKET_TLTK) &&
                                   options[kAlignOnParens];
        const bool enum_item = top == LEFTBRACE_TLTK && Prev() == ENUM_TLTK &&
                               last_noncomment == COMMA_TLTK;
        const bool no_continuation =
            aligned_paren || top == ALIGN_TLTK || enum_item ||
            top == ELSE_TLTK || last_noncomment == COLON_TLTK ||
            (last_noncomment == RIGHTPAREN_TLTK && ps.p_depth == 0 && ps.bracket_depth == 0);
        if (!no_continuation) indent += options[kContinuationIndent];
    }
    if (out.HoldsText()) out.WriteNewline();
    IndentTo(indent);
}

void Formatter::BlankCase() {
    WriteToToken();  // what was passed over before the blanks stays
    const bool after_held_comment = prev_tk == COMMENT_TLTK && last_comment_held;
    SkipBlankRun();  // dropped; the input's width is ReadlineTrailingIndent() of the token
    if (after_held_comment) {
        held_comment_gap = ReadlineTrailingIndent();
        return;
    }
    const int top = Top();
    if (tk == LEFTBRACE_TLTK || tk == RIGHTBRACE_TLTK || tk == CASE_TLTK || tk == ELSE_TLTK ||
        IsLabelAtStart() || tk == COMMENT_TLTK || top == TRY_TLTK || top == CATCH_TLTK ||
        top == FINALLY_TLTK || IsHeadKind(top) || ps.parenc_condition == SAW_CONDITION) {
        if (ps.parenc_condition == SAW_CONDITION && options[kBraceStyle] == 0 &&
            tk == LEFTBRACE_TLTK && token_line == prev_line)
            out.WriteSpaces(ReadlineTrailingIndent());
        return;
    }
    if (top == ELSE_TLTK) {
        if (tk == IF_TLTK) out.WriteBuf(" ");
        return;
    }
    if (ps.parenc_condition == IN_CONDITION && tk == RIGHTPAREN_TLTK &&
        ps.p_depth == ps.condition_depth && !ps.bare_condition &&
        (options[kPadCondition] || options[kNopadCondition])) {
        if (options[kPadCondition]) out.WriteBuf(" ");
        return;
    }
    out.WriteSpaces(ReadlineTrailingIndent());
}

void Formatter::LeftParenCase() {
    WriteToToken();
    const bool condition = ps.parenc_condition == WANT_CONDITION;
    if (condition) {
        ps.parenc_condition = IN_CONDITION;
        ps.bare_condition =
            !IsConditionKeyword(last_noncomment) && last_noncomment != CATCH_TLTK;
        if (!options[kNospaceBeforeParen] && !ps.bare_condition) out.WriteBuf(" ");
        ps.condition_depth = ps.p_depth + 1;
    }
    int indent = TopIndent();
    if (options[kAlignOnParens]) {
        indent = out.Width();
    } else if (ps.parenc_condition == IN_CONDITION) {
        int i = ps.tos;
        while (i > 0 && ps.tokens[size_t(i)] == LEFTPAREN_TLTK) --i;
        indent = ps.indents[size_t(i > 0 ? i - 1 : 0)];
    }
    Push(LEFTPAREN_TLTK, indent);
    ++ps.p_depth;
    AdvanceAndWrite();
    SkipBlankRun();
    const bool at_condition_depth = ps.parenc_condition == IN_CONDITION &&
                                    ps.p_depth == ps.condition_depth && !ps.bare_condition;
    if (at_condition_depth && options[kPadCondition]) out.WriteBuf(" ");
    if (tk == NEWLINE_TLTK) return;
    if (!(at_condition_depth && (options[kPadCondition] || options[kNopadCondition])))
        out.WriteSpaces(ReadlineTrailingIndent());
    if (options[kAlignOnParens]) {
        Push(ALIGN_TLTK, out.Width());
        ++ps.align_count;
    }
}

void Formatter::RightParenCase() {
    PopAligns();
    ps.assign_align = false;
    WriteToToken();
    MaybeStartIndent();
    const bool at_condition_depth =
        ps.parenc_condition == IN_CONDITION && ps.p_depth == ps.condition_depth;
    if (options[kPadCondition] && at_condition_depth && !ps.bare_condition &&
        !out.EndsWithBlank())
        out.WriteBuf(" ");
    AdvanceAndWrite();
    if (at_condition_depth) ps.parenc_condition = SAW_CONDITION;
    if (Top() == LEFTPAREN_TLTK) {
        Pop();
        --ps.p_depth;
    }
}

void Formatter::LeftBracketCase() {
    WriteToToken();
    Push(LEFTBRACKET_TLTK, options[kAlignOnParens] ? out.Width() : TopIndent());
    ++ps.bracket_depth;
    AdvanceAndWrite();
    SkipBlankRun();
    if (tk == NEWLINE_TLTK) return;
    out.WriteSpaces(ReadlineTrailingIndent());
    if (options[kAlignOnParens]) {
        Push(ALIGN_TLTK, out.Width());
        ++ps.align_count;
    }
}

void Formatter::RightBracketCase() {
    PopAligns();
    ps.assign_align = false;
    WriteToToken();
    MaybeStartIndent();
    AdvanceAndWrite();
    if (Top() == LEFTBRACKET_TLTK) {
        Pop();
        --ps.bracket_depth;
    }
}

void Formatter::CommaCase() {
    if (ps.p_depth == 0 && ps.bracket_depth == 0 && (InEnumBodyPastAligns() || ps.assign_align)) {
        PopAligns();
        ps.assign_align = false;
    }
    AdvanceAndWrite();
}

void Formatter::AssignmentCase() {
    const bool after_operator_keyword = last_noncomment == OPERATOR_TLTK;
    AdvanceAndWrite();
    SkipBlankRun();
    if (tk == NEWLINE_TLTK) return;
    out.WriteSpaces(ReadlineTrailingIndent());
    // An "=" between a template's angle brackets gives a default argument: no alignment there,
    // which would stand above the head and keep its ">" from closing it. Nor is the "=" of a
    // designator (`.m = v`, `[0] = v` directly inside an initializer's braces) an assignment:
    // its element ends at a "," or at the "}" itself, which no alignment entry may stand above.
    if (options[kAlignOnEqual] && !ps.assign_align && ps.p_depth == 0 && ps.bracket_depth == 0 &&
        !after_operator_keyword && Top() != TEMPLATEHEAD_TLTK && !InInitializerBrace()) {
        Push(ALIGN_TLTK, out.Width());
        ++ps.align_count;
        ps.assign_align = true;
    }
}

void Formatter::IfCase() {
    if (OnlyCopiedInParens()) {
        AdvanceAndWrite();
        return;
    }
    if (tk == SWITCH_TLTK) ++ps.switch_count;
    int indent = TopIndent() + options[kSyntaxIndent];
    if (tk == SWITCH_TLTK && !options[kIndentCase] && !(options[kBraceStyle] & 4))
        indent = TopIndent();
    if (Top() == ELSE_TLTK && tk == IF_TLTK)
        ps.tokens[size_t(ps.tos)] = IF_TLTK;  // else if stays on the else's level
    else
        Push(tk, indent);
    ps.parenc_condition = WANT_CONDITION;
    AdvanceAndWrite();
    SkipBlanksAfterConditionKeyword();
}

// The blanks after a condition keyword are dropped so that "(" gets exactly the blank the
// options ask for; a condition that does not start with "(" (`if EQ("a")`, `if X`) keeps one,
// or the keyword would run into the next word. A keyword with no blank behind it in the input
// keeps what follows as it stands: a byte that is no C token (`switch\x13(a)`) passes through
// unchanged, and a blank put before it could part what a compiler reads as one word.
void Formatter::SkipBlanksAfterConditionKeyword() {
    const bool blanks = tk == BLANK_TLTK;
    SkipBlankRun();
    if (blanks && tk != LEFTPAREN_TLTK && tk != NEWLINE_TLTK && tk != COMMENT_TLTK &&
        tk != EOF_TLTK)
        out.WriteBuf(" ");
}

void Formatter::ElseCase() {
    if (OnlyCopiedInParens()) {
        AdvanceAndWrite();
        return;
    }
    WriteToToken();
    if (lastrealtk == RIGHTBRACE_TLTK && options[kCuddleElse]) {
        if (out.HoldsText()) {
            if (!out.EndsWithBlank()) out.WriteBuf(" ");
        } else {
            MaybeStartIndent();
        }
    } else {
        if (out.HoldsText()) out.WriteNewline();
        MaybeStartIndent();
    }
    const int keyword = tk;
    const int owner = Top();
    if (keyword == ELSE_TLTK && owner != IFHEAD_TLTK) {
        SetError(kUnexpectedElse, scanner.LineNumber());
        return;
    }
    if (keyword != ELSE_TLTK && owner != TRYHEAD_TLTK && owner != CATCHHEAD_TLTK) {
        SetError(keyword == CATCH_TLTK ? kUnexpectedCatch : kUnexpectedFinally,
                 scanner.LineNumber());
        return;
    }
    ps.tokens[size_t(ps.tos)] = keyword;
    ps.indents[size_t(ps.tos)] += options[kSyntaxIndent];
    AdvanceAndWrite();
    if (keyword == CATCH_TLTK) {
        ps.parenc_condition = WANT_CONDITION;
        SkipBlanksAfterConditionKeyword();
    }
}

void Formatter::DoCase() {
    if (!OnlyCopiedInParens()) Push(DO_TLTK, TopIndent() + options[kSyntaxIndent]);
    AdvanceAndWrite();
}

void Formatter::CaseCase() {
    if (OnlyCopiedInParens()) {
        AdvanceAndWrite();
        return;
    }
    if (ps.switch_count <= 0) {
        SetError(kUnexpectedCase, scanner.LineNumber());
        return;
    }
    WriteToToken();
    if (!options[kEatBlankLines]) OutputBlankLinesSkipped();
    const int column = IndentBelowTop();
    if (out.HoldsText()) out.WriteNewline();
    IndentTo(column);
    if (Top() != CASE_TLTK) {
        Push(CASE_TLTK, TopIndent() + options[kSyntaxIndent]);
        ++ps.case_count;
    }
    AdvanceAndWrite();
}

void Formatter::StructCase() {
    if (!OnlyCopiedInParens() && Top() != TEMPLATEHEAD_TLTK) Push(tk, TopIndent());
    AdvanceAndWrite();
}

void Formatter::TemplateCase() {
    AdvanceAndWrite();
    Push(TEMPLATE_TLTK, TopIndent());
}

void Formatter::ReturnCase() {
    if (OnlyCopiedInParens()) {
        AdvanceAndWrite();
        return;
    }
    AdvanceAndWrite();
    const bool blanks = tk == BLANK_TLTK;
    if (blanks) Advance();  // passed over: its text stays in the copy for now
    if (options[kParensOnReturn]) {
        if (tk == COMMENT_TLTK) {
            WriteToToken();
            ps.return_parens = true;
        } else if (tk != LEFTPAREN_TLTK && tk != SEMI_TLTK) {
            SkipToToken();
            ps.return_parens = true;
        }
    }
    if (tk != LEFTPAREN_TLTK) {
        WriteToToken();
        return;
    }
    // return (x) becomes return(x); but with parens-on-return it stays as the option writes
    // the parentheses it adds (return x becomes return (x)), so a second run keeps the first
    // one's output.
    SkipToToken();
    if (blanks && options[kParensOnReturn] && !options[kNospaceBeforeParen]) out.WriteBuf(" ");
}

void Formatter::SemiCase() {
    if (Top() == FORCEDLEFTPAREN_TLTK) {
        Pop();
        --ps.p_depth;
        WriteToToken();
        out.WriteBuf(")");
    }
    AdvanceAndWrite();
    if (IsDeclKind(Top()) || Top() == DECLHEAD_TLTK) {
        Pop();
    } else if (OnlyCopiedInParens()) {
        return;  // a for header: the statement goes on
    } else {
        EndPendingStatements();
    }
    ps.in_stmt = 0;
    ps.assign_align = false;
}

void Formatter::EndPendingStatements() {
    for (;;) {
        const int top = Top();
        if (top == ELSE_TLTK) {
            Pop();
            continue;
        }
        if (top == FOR_TLTK || top == WHILE_TLTK) {
            Pop();
            if (top == WHILE_TLTK && Top() == DOHEAD_TLTK) Pop();
            continue;
        }
        int head = -1;
        if (top == IF_TLTK) head = IFHEAD_TLTK;
        if (top == DO_TLTK) head = DOHEAD_TLTK;
        if (top == TRY_TLTK) head = TRYHEAD_TLTK;
        if (top == CATCH_TLTK) head = CATCHHEAD_TLTK;
        if (IsDeclKind(top)) head = DECLHEAD_TLTK;
        if (head >= 0) {
            ps.tokens[size_t(ps.tos)] = head;
            ps.indents[size_t(ps.tos)] = IndentBelowTop();
        }
        return;
    }
}

void Formatter::LeftBraceCase() {
    WriteToToken();
    const bool after_equal = last_noncomment == EQ_TLTK;
    // An initializer's braces: after "=", or an aggregate nested in another initializer.
    const bool initializer_brace = after_equal || InInitializerBrace();
    if (after_equal) {
        if (IsDeclKind(Top())) Pop();
        ps.initializer = true;
    }
    const int brace_style = options[kBraceStyle];
    const bool after_head =
        last_noncomment == RIGHTPAREN_TLTK ||
        (last_noncomment == CONST_TLTK && before_last_noncomment == RIGHTPAREN_TLTK);
    const bool style_path =
        brace_style != 0 &&
        (IsBraceStyleKind(Top()) ||
         (options[kBestyleOnFunctions] && (ps.p_depth == 0 || language == Language::kJava) &&
          ps.bracket_depth == 0 && after_head));
    int block_indent = 0;
    if (style_path) {
        Advance();  // the brace leaves the copy and is placed anew
        SkipBlankRun();
        if (!IsBraceStyleKind(Top()))
            Push(FUNCTION_OR_BLOCK_TLTK, TopIndent());
        else if (IsConditionKeyword(Top()) && ps.parenc_condition == DONT_WANT_CONDITION)
            Push(ps.initializer ? BLOCKINIT_TLTK : FUNCTION_OR_BLOCK_TLTK, TopIndent());
        if (Top() == BLOCKINIT_TLTK) {
            MaybeStartIndent();
            out.WriteBuf("{");
            if (!out.EndsWithBlank()) out.WriteSpaces(ReadlineTrailingIndent());
        } else if (comment_count > 0 && tk == COMMENT_TLTK) {
            PlaceMovedBrace();
            if (out.HoldsText()) out.WriteNewline();
        } else if (tk != COMMENT_TLTK && tk != NEWLINE_TLTK && tk != EOF_TLTK) {
            if (out.Empty()) IndentTo(IndentBelowTop());
            PlaceMovedBrace();
        } else {
            PlaceMovedBrace();
        }
        const int top = Top();
        if (IsDeclKind(top))
            block_indent = TopIndent() + options[kSyntaxIndent];
        else if (top == FUNCTION_OR_BLOCK_TLTK || top == BLOCKINIT_TLTK)
            block_indent = IndentBelowTop() + options[kSyntaxIndent];
        else
            block_indent = TopIndent();
    } else {
        if (!options[kEatBlankLines]) OutputBlankLinesSkipped();
        const bool styled_owner = IsBraceStyleKind(Top());
        if (!styled_owner || after_equal) {
            MaybeStartIndent();
        } else if (out.Empty()) {
            IndentTo(IndentBelowTop());
        } else if (out.HoldsText() && lastnonblanktk == NEWLINE_TLTK) {
            out.WriteNewline();
            IndentTo(IndentBelowTop());
        }
        if (!out.Empty() && !out.EndsWithBlank()) out.WriteSpaces(ReadlineTrailingIndent());
        AdvanceAndWrite();
        if (styled_owner && !after_equal)
            block_indent = IsDeclKind(Top()) ? TopIndent() + options[kSyntaxIndent] : TopIndent();
        else
            block_indent = ps.tos != 0 || options[kIndentFirstLevel]
                               ? TopIndent() + options[kSyntaxIndent]
                               : TopIndent();
    }
    if (IsBraceStyleKind(Top())) ps.parenc_condition = DONT_WANT_CONDITION;
    Push(LEFTBRACE_TLTK, block_indent);
    if (initializer_brace && error == 0) MarkTopAsInitializerBrace();
    ps.in_stmt = 0;
    ps.assign_align = false;
}

void Formatter::PlaceMovedBrace() {
    const int brace_style = options[kBraceStyle];
    const int below = IndentBelowTop();
    if (brace_style & 6) {
        OutputAllComments();
        if (out.HoldsText()) out.WriteNewline();
        IndentTo((brace_style & 4) ? below + options[kBraceIndent] : below);
        out.WriteBuf("{");
        return;
    }
    if (!PendingCommentStartsLine()) {
        if (out.HoldsText()) {
            out.WriteBuf(out.EndsWithBlank() || options[kNospaceBeforeBrace] ? "{" : " {");
        } else {
            IndentTo(below);
            out.WriteBuf("{");
        }
        OutputCommentsBehindBrace();
        return;
    }
    OutputAllComments();
    if (out.HoldsText()) out.WriteNewline();
    IndentTo(below);
    out.WriteBuf("{");
}

void Formatter::RightBraceCase() {
    const int line = ps.in_stmt ? ps.stmt_line : scanner.LineNumber();
    int top = Top();
    if (top == CASE_TLTK) {
        Pop();
        if (Prev() != SWITCH_TLTK) {
            SetError(kUnexpectedRightBrace, line);
            return;
        }
        --ps.case_count;
    } else if (top == DECLHEAD_TLTK) {
        Pop();
        if (Top() != LEFTBRACE_TLTK) {
            SetError(kUnexpectedRightBrace, line);
            return;
        }
    } else if (top != LEFTBRACE_TLTK) {
        SetError(kUnexpectedRightBrace, line);
        return;
    }
    if (ps.tos == 0) {
        SetError(kUnexpectedRightBrace, line);
        return;
    }
    Pop();  // the "{"
    const int owner = Top();
    int column = IndentBelowTop();
    if (IsBraceStyleKind(owner) && (options[kBraceStyle] & 4)) column += options[kBraceIndent];
    switch (owner) {
    case CLASS_TLTK:
    case STRUCT_TLTK:
    case ENUM_TLTK:
    case UNION_TLTK:
    case INTERFACE_TLTK:
    case IF_TLTK:
    case DO_TLTK:
    case TRY_TLTK:
    case CATCH_TLTK: {
        const int head = owner == IF_TLTK    ? IFHEAD_TLTK
                         : owner == DO_TLTK  ? DOHEAD_TLTK
                         : owner == TRY_TLTK ? TRYHEAD_TLTK
                         : owner == CATCH_TLTK ? CATCHHEAD_TLTK
                                               : DECLHEAD_TLTK;
        ps.tokens[size_t(ps.tos)] = head;
        ps.indents[size_t(ps.tos)] = IndentBelowTop();
        break;
    }
    case FOR_TLTK:
    case WHILE_TLTK:
    case SWITCH_TLTK:
    case ELSE_TLTK:
    case FINALLY_TLTK:
    case MENU_TLTK:
    case FUNCTION_OR_BLOCK_TLTK:
    case BLOCKINIT_TLTK:
        if (owner == SWITCH_TLTK) --ps.switch_count;
        if (owner == MENU_TLTK && ps.saved_continuation_indent >= 0) {
            options.Set(kContinuationIndent, ps.saved_continuation_indent);
            ps.saved_continuation_indent = -1;
        }
        Pop();
        break;
    default:
        column = TopIndent();  // a plain block
        break;
    }
    WriteToToken();
    if (out.Empty()) {
        IndentTo(column);
    } else if (out.HoldsText() &&
               (lastnonblanktk == NEWLINE_TLTK || IsBraceStyleKind(owner))) {
        out.WriteNewline();
        IndentTo(column);
    }
    AdvanceAndWrite();
    if (error == 0) EndPendingStatements();
    ps.initializer = false;
    ps.in_stmt = 0;
    ps.assign_align = false;
}

}  // namespace beautify
