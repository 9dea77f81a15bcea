// Preprocessor lines, met by the line-start scan of the tokenizer build: written on a line of
// their own (the output line is ended behind them, so no code ever joins them), indented by their #if nesting (or kept at their column), and forking the parser:
// each #if saves the parser state, each #elif and #else restarts from the saved state (so every
// branch is laid out from the state in which the #if was met), #endif drops it.
#include <new>

#include "common/error_codes.h"
#include "ext/beautify/directive_line.h"
#include "ext/beautify/formatter.h"

using namespace ::common;
using namespace ::platform;

namespace beautify {
namespace {

constexpr int kGeneralError = 1;
constexpr int kUnexpectedEndOfFile = 2;
constexpr int kUnexpectedPreprocessor = 26;

enum class Nesting { kOpens, kBranches, kCloses, kNone };

Nesting NestingOf(const std::string& word) {
    if (word == "if" || word == "ifdef" || word == "ifndef") return Nesting::kOpens;
    if (word == "elif" || word == "else") return Nesting::kBranches;
    if (word == "endif") return Nesting::kCloses;
    return Nesting::kNone;
}

}  // namespace

void Formatter::PreprocessorHook(void* context) {
    auto& f = *static_cast<Formatter*>(context);
    const bool writing = !f.WritingSuspended();
    if (writing) {
        f.OutputAllComments();
        if (!f.options[kEatBlankLines]) f.OutputBlankLinesSkipped();
        if (f.out.HoldsText()) f.out.WriteNewline();
        f.scanner.SetCopyMark(f.scanner.CurrentOffset());  // the line starts at its "#"
    }
    const int64_t line_start = f.scanner.LineStartOffset();
    const int64_t hash = f.scanner.CurrentOffset();
    const int hash_column = OutputWriter::ImaginaryLength(
        f.scanner.TextAt(line_start), int32_t(hash - line_start), 1, f.options[kOrigTabSize]);
    const int line = f.scanner.LineNumber();
    const DirectiveLine directive = ReadDirectiveLine(f.scanner, *f.language_state);
    if (directive.unclosed_comment) f.SetError(kUnexpectedEndOfFile, line);

    const Nesting nesting = NestingOf(directive.word_text);
    int level = f.if_depth;
    try {
        switch (nesting) {
        case Nesting::kOpens: {
            ++f.if_depth;
            level = f.if_depth - 1;
            // Only the live part of the stacks is kept, and all copies together stay within
            // kMaxSavedStackEntries: deep nesting inside thousands of open #ifs would otherwise
            // hold memory growing with the square of the input.
            const size_t entries = size_t(f.ps.tos) + 1;
            if (f.saved_entries + entries > kMaxSavedStackEntries) {
                f.SetError(kErrNotEnoughMemory, line);
                break;
            }
            ParserState saved = f.ps;
            saved.tokens.resize(entries);
            saved.indents.resize(entries);
            saved.history_lastreal = f.lastrealtk;
            saved.history_last_noncomment = f.last_noncomment;
            f.saved_states.push_back(std::move(saved));
            f.saved_entries += entries;
            f.out.Say("***push #if/#ifdef/#ifndef");
            break;
        }
        case Nesting::kBranches:
            level = f.if_depth - 1;
            if (f.if_depth < 1) {
                f.SetError(kUnexpectedPreprocessor, line);
            } else if (f.saved_states.empty()) {
                f.SetError(kGeneralError, line);
            } else {
                f.ps = f.saved_states.back();
                f.lastrealtk = f.ps.history_lastreal;
                f.last_noncomment = f.ps.history_last_noncomment;
                f.out.Say("***restore #elif/#else");
            }
            break;
        case Nesting::kCloses:
            if (f.if_depth < 1) {
                f.SetError(kUnexpectedPreprocessor, line);
            } else {
                if (!f.saved_states.empty()) {
                    f.saved_entries -= f.saved_states.back().tokens.size();
                    f.saved_states.pop_back();
                }
                --f.if_depth;
                f.out.Say("***pop #endif");
            }
            level = f.if_depth;
            break;
        case Nesting::kNone: break;
        }
    } catch (const std::bad_alloc&) {
        f.SetError(kErrNotEnoughMemory, line);
    }

    if (writing) {
        const int indent = f.options[kIndentPreprocessing]
                               ? std::max(0, level) * f.options[kSyntaxIndent]
                               : hash_column;
        f.IndentTo(indent);
        if (f.options[kEatPreprocessingSpace]) {
            f.out.WriteBuf("#");
            f.out.WriteBuf(f.scanner.TextAt(directive.word),
                           int32_t(directive.text_end - directive.word));
        } else {
            f.out.WriteBuf(f.scanner.TextAt(directive.hash),
                           int32_t(directive.text_end - directive.hash));
        }
        f.scanner.SetCopyMark(f.scanner.CurrentOffset());  // the input's line end is dropped
        // A directive line is never joined with code: it is ended here, so whatever follows
        // (a moved brace, a cuddled else) starts a line of its own.
        if (directive.ended_by_line_end) f.out.WriteNewline();
    }
    // As if a line end had just been read.
    f.ps.blank_lines_skipped = 0;
    f.lastnonblanktk = NEWLINE_TLTK;
    f.prev_tk = NEWLINE_TLTK;
    // The input ended on the directive line: the output ends there too, without a line end.
    f.input_ended_in_directive = !directive.ended_by_line_end;
}

}  // namespace beautify
