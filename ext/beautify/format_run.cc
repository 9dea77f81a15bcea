#include "ext/beautify/format_run.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "common/error_codes.h"

using namespace ::common;
using namespace ::platform;

namespace beautify {
namespace {

constexpr std::array<std::string_view, 36> kParserErrorTexts = {
    "",
    "General error",
    "Unexpected end-of-file",
    "Unexpected symbol",
    "", "", "", "", "", "", "",
    "Right paren expected",
    "Right brace expected",
    "Right bracket expected",
    "Left paren expected",
    "Left brace expected",
    "Left bracket expected",
    "Unexpected right paren",
    "Unexpected right brace, possible missing ;",
    "Unexpected right bracket",
    "Unexpected left paren",
    "Unexpected left brace",
    "Unexpected left bracket",
    "Unexpected case",
    "Expected colon",
    "Expected semicolon",
    "Unexpected preprocessor",
    "Expected while",
    "Unexpected else",
    "Error in template",
    "Unexpected endsubmenu",
    "Unexpected submenu",
    "Unexpected _menu",
    "Unexpected catch",
    "Unexpected finally",
    "Binary input (a NUL byte), not source text",
};

}  // namespace

std::string_view ParserErrorText(int code) {
    return code > 0 && code < int(kParserErrorTexts.size()) ? kParserErrorTexts[size_t(code)] : "";
}

std::string DescribeError(const Formatter& f) {
    if (f.error == 0) return {};
    if (f.error < 0) return std::to_string(f.error);
    return std::to_string(f.error_line) + " : " + std::string(ParserErrorText(f.error));
}

namespace {

// Counted 255 bytes at a time in byte-wide sums, which vectorize without widening.
int CountLineEnds(const char* from, const char* to) {
    int lines = 0;
    while (from < to) {
        const size_t chunk = std::min<size_t>(size_t(to - from), 255);
        uint8_t in_chunk = 0;
        for (size_t i = 0; i < chunk; ++i) in_chunk += uint8_t(from[i] == '\n');
        lines += in_chunk;
        from += chunk;
    }
    return lines;
}

// Source text never holds a NUL byte: input that does is binary and is refused. Sits between
// the scanner and the caller's reader, ends the input at the block holding the first NUL and
// remembers its line.
struct BinaryGuard {
    tokenizer::ReadCallback read = nullptr;
    void* source = nullptr;
    int lines_before = 0;  // line ends in the blocks passed on
    int nul_line = 0;      // the line of the first NUL (0: none seen)

    static int32_t Read(void* context, char* destination, int32_t maximum) {
        auto* self = static_cast<BinaryGuard*>(context);
        if (self->nul_line > 0) return 0;
        const int32_t got = self->read(self->source, destination, maximum);
        if (got <= 0) return got;
        const char* nul = static_cast<const char*>(std::memchr(destination, 0, size_t(got)));
        const char* end = nul ? nul : destination + got;
        const int lines = CountLineEnds(destination, end);
        if (nul) {
            self->nul_line = self->lines_before + lines + 1;
            return 0;
        }
        self->lines_before += lines;
        return got;
    }
};

}  // namespace

int RunFormat(Formatter& f, const tokenizer::LexerState& state, const RunRequest& request) {
    f.language = request.language;
    f.old_line = request.old_line;
    BinaryGuard guard{request.read, request.source};
    try {
        f.options.Reset();
        f.options.Apply(request.options);
        f.BeginInput(&state, &BinaryGuard::Read, &guard);
        f.out.Start(&f.options, request.sink, f.line_end);
        f.out.SetTrace(request.trace);
        f.out.Say("==========START HERE============");
        f.InitParser(request.initial_indent);
    } catch (const std::bad_alloc&) {
        f.error = kErrNotEnoughMemory;
        return 1;
    }
    try {
        f.scanner.SetLineEndTokens(true);
        f.scanner.SetBlankTokens(true);
        f.scanner.SetCommentTokens(true);
        if (guard.nul_line == 0) {
            f.NewlineCase();
            f.ParseIt();
        }
        f.out.Flush();
    } catch (const std::bad_alloc&) {
        f.SetError(kErrNotEnoughMemory, f.scanner.LineNumber());
    }
    if (guard.nul_line > 0) {
        // Whatever the parser made of the text before the NUL does not count.
        f.error = 0;
        f.SetError(kBinaryInput, guard.nul_line);
    }
    if (f.error == 0 && f.out.SinkError() < 0) f.error = f.out.SinkError();
    if (f.out.Tracing()) {
        std::string line = "ec=" + std::to_string(f.error) + "=";
        if (f.error > 0) line += ParserErrorText(f.error);
        f.out.Say(line);
    }
    if (f.error > 0) {
        // A run that ended with a parser error gives back the parser's storage.
        f.ps = ParserState{};
        f.saved_states.clear();
        f.saved_states.shrink_to_fit();
        f.saved_entries = 0;
        f.comments.clear();
        f.comments.shrink_to_fit();
    }
    return 0;
}

}  // namespace beautify
