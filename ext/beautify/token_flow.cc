// The beautifier's side of its tokenizer build: binding an input, advancing with the token
// history, the copy mark, and the input position of each token (update_readline_params).
#include <algorithm>

#include "ext/beautify/formatter.h"

namespace beautify {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The input's line end: the first CR LF, CR or LF of the first block; LF when there is none.
std::string DetectLineEnd(const tokenizer::Scanner& scanner) {
    const int64_t end = scanner.ValidEnd();
    for (int64_t at = 0; at < end; ++at) {
        const char c = *scanner.TextAt(at);
        if (c == '\n') return "\n";
        if (c == '\r') return at + 1 < end && *scanner.TextAt(at + 1) == '\n' ? "\r\n" : "\r";
    }
    return "\n";
}

// What a character can join with (WouldJoin): word characters with word characters, the
// doubled ones with themselves ("++", "::", "//"), those before "=" with it ("+=", "==").
constexpr uint8_t kJoinWord = 0x1;
constexpr uint8_t kJoinDoubled = 0x2;
constexpr uint8_t kJoinBeforeEqual = 0x4;

struct JoinClasses {
    uint8_t of[256];
};

constexpr JoinClasses MakeJoinClasses() {
    JoinClasses t{};
    for (int c = 0; c < 256; ++c) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '_' || c == '$')
            t.of[c] |= kJoinWord;
    }
    for (char c : std::string_view("+-&|<>:.#/")) t.of[uint8_t(c)] |= kJoinDoubled;
    for (char c : std::string_view("+-*/%<>&|^!=")) t.of[uint8_t(c)] |= kJoinBeforeEqual;
    return t;
}

constexpr JoinClasses kJoinClasses = MakeJoinClasses();

// Most identifiers have none of the label words' lengths and are told apart by that alone.
LabelWord LabelWordOf(std::string_view word) {
    switch (word.size()) {
    case 6: return word == "public" ? LabelWord::kAccess : LabelWord::kNone;
    case 7:
        if (word == "default") return LabelWord::kDefault;
        return word == "private" ? LabelWord::kAccess : LabelWord::kNone;
    case 9: return word == "protected" ? LabelWord::kAccess : LabelWord::kNone;
    default: return LabelWord::kNone;
    }
}

}  // namespace

void Formatter::BeginInput(const tokenizer::LexerState* state, tokenizer::ReadCallback read,
                           void* source) {
    tokenizer::CopyingBuild build;
    build.directive_character = '#';
    build.hook = &Formatter::PreprocessorHook;
    build.hook_context = this;
    language_state = state;
    scanner.BeginCopying(state, read, source, build);
    line_end = DetectLineEnd(scanner);
    scanner.SetCopyMark(0);
    // The text starts like a line after a line end; the line before it held something, so the
    // first newline handling counts no blank line.
    tk = prev_tk = NEWLINE_TLTK;
    lastnonblanktk = lastrealtk = SEMI_TLTK;
    last_noncomment = before_last_noncomment = SEMI_TLTK;
    character = 0;
    identifier_label = LabelWord::kNone;
    token_line = 1;
    readline_ilen = readline_trailing_indent = 0;
    measured_begin_ = 0;
    measured_line_ = 0;
    measured_ = false;
    prev_line = 0;
    only_blanks_before = true;
    in_blank_run = false;
    blank_run_column = 0;
    translation_done = false;
    text_dropped = false;
    plain_copy = false;
    plain_mark = -1;
    last_comment_held = false;
    held_comment_gap = gap_after_comments = gap_line = 0;
}

void Formatter::Advance() {
    // The history before scanning: the token being left behind.
    if (!IsSkippedInHistory() && tk != EOF_TLTK) {
        before_last_noncomment = last_noncomment;
        last_noncomment = tk;
    }
    if (tk != BLANK_TLTK) lastnonblanktk = tk;
    if (tk != BLANK_TLTK && tk != NEWLINE_TLTK) lastrealtk = tk;
    if (!HoldsNoLineEndOrTab(tk)) plain_copy = false;
    prev_tk = tk;
    tk = scanner.ScanToken();
    if (tk == OTHER_TLTK) character = char(scanner.Character());
    if (tk == ID_TLTK) identifier_label = LabelWordOf(ScannedText());
    token_line = scanner.TokenLine();
    UpdateReadlineParams();
}

void Formatter::UpdateReadlineParams() {
    measured_ = false;
    // The line translation: armed once, at the first code or comment token at or past the
    // wanted line (a blank wanted line maps to its place before that token).
    if (!translation_done && old_line > 0 && token_line >= old_line && tk != NEWLINE_TLTK &&
        tk != BLANK_TLTK) {
        translation_done = true;
        out.ArmLineTranslation(std::max(0, token_line - old_line));
    }
    prev_line = token_line;
}

void Formatter::MeasureReadline() {
    if (measured_) return;
    measured_ = true;
    const int tab = options[kOrigTabSize];
    const int64_t begin = scanner.TokenBegin();
    int64_t from = measured_begin_;
    if (token_line != measured_line_ || begin < from) {
        from = scanner.TokenLineStart();
        readline_ilen = 0;
        only_blanks_before = true;
        in_blank_run = false;
    }
    const char* text = scanner.TextAt(from);
    const int64_t length = begin - from;
    // From the end: the blanks there, then whether any tab comes before them.
    int64_t last = length - 1;
    while (last >= 0 && text[last] == ' ') --last;
    if (length > 0 && !HoldsTab(text, last + 1)) {
        // No tab: a byte is a column, and only the blanks at the end of the text count.
        if (last >= 0) {
            only_blanks_before = false;
            in_blank_run = last < length - 1;
            if (in_blank_run) blank_run_column = readline_ilen + int(last) + 1;
        } else if (!in_blank_run) {
            in_blank_run = true;
            blank_run_column = readline_ilen;
        }
        readline_ilen += int(length);
    } else {
        // Walk the text between the previous position and the token, carrying the blank run.
        int col = readline_ilen + 1;  // 1-based while walking
        for (int64_t i = 0; i < length; ++i) {
            const char c = text[i];
            if (IsBlank(c)) {
                if (!in_blank_run) {
                    in_blank_run = true;
                    blank_run_column = col - 1;
                }
            } else {
                in_blank_run = false;
                only_blanks_before = false;
            }
            col += c == '\t' ? OutputWriter::ImaginaryLength(&c, 1, col, tab) : 1;
        }
        readline_ilen = col - 1;
    }
    readline_trailing_indent = only_blanks_before ? readline_ilen
                               : in_blank_run     ? readline_ilen - blank_run_column
                                                  : 0;
    measured_begin_ = begin;
    measured_line_ = token_line;
}

// While writing is suspended the mark stays where the suspension began: the text from there is
// written as it stands when writing resumes (or the input ends).
void Formatter::WriteToToken() {
    if (WritingSuspended()) return;
    const int64_t mark = scanner.CopyMark();
    const int64_t begin = scanner.TokenBegin();
    if (mark >= 0 && mark < begin) {
        const char* text = scanner.TextAt(mark);
        if (gap_after_comments > 0 && out.OutputLine() == gap_line && out.HoldsText() &&
            !out.EndsWithBlank())
            out.WriteSpaces(gap_after_comments);
        gap_after_comments = 0;
        if (text_dropped && WouldJoin(out.LastChar(), text[0])) out.WriteBuf(" ");
        if (plain_copy && plain_mark == mark)
            out.WritePlain(text, int32_t(begin - mark));
        else
            out.WriteBuf(text, int32_t(begin - mark));
        text_dropped = false;
    }
    MoveMarkTo(begin);
}

void Formatter::SkipToToken() {
    if (WritingSuspended()) return;
    if (scanner.CopyMark() < scanner.TokenBegin()) text_dropped = true;
    MoveMarkTo(scanner.TokenBegin());
}

void Formatter::MoveMarkTo(int64_t offset) {
    scanner.SetCopyMark(offset);
    plain_mark = offset;
    plain_copy = true;
}

// Whether two characters written next to each other would read as one token where the input
// had them apart (two words, "//", "/*", "++", "+=", "->", ...).
bool Formatter::WouldJoin(char before, char after) {
    const uint8_t b = uint8_t(before), a = uint8_t(after);
    const uint8_t before_class = kJoinClasses.of[b], after_class = kJoinClasses.of[a];
    if (before_class & after_class & kJoinWord) return true;
    if (b == 0 || a == 0) return false;
    return (b == a && (before_class & kJoinDoubled)) || (b == '/' && a == '*') ||
           (b == '-' && a == '>') || (a == '=' && (before_class & kJoinBeforeEqual)) ||
           (b == '.' && a >= '0' && a <= '9');
}

std::string_view Formatter::TokenText() const {
    const int64_t begin = scanner.TokenBegin();
    return {scanner.TextAt(begin), size_t(scanner.CurrentOffset() - begin)};
}

void Formatter::SetError(int code, int line) {
    if (error != 0) return;
    error = code;
    error_line = line;
}

}  // namespace beautify
