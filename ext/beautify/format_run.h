// One format run over an input read through a callback into an output sink, and the texts of
// its errors. The run leaves its error, error line and translated line in the Formatter, where
// they stay readable until the next run starts its parser.
#pragma once

#include <string>
#include <string_view>

#include "ext/beautify/formatter.h"

namespace beautify {

// The parser error of input that holds a NUL byte: binary, not source text. Nothing is
// formatted.
constexpr int kBinaryInput = 35;

struct RunRequest {
    Language language = Language::kC;
    tokenizer::ReadCallback read = nullptr;
    void* source = nullptr;
    OutputSink sink;
    TraceSink trace;
    int initial_indent = 0;
    int old_line = 0;  // the input line whose output line is wanted (0: none)
    std::string_view options;
};

// Formats the input: 0 when the run completed, whether or not the parser found an error (see
// f.error), or 1 when memory ran out before parsing began (f.error is then -2029).
int RunFormat(Formatter& f, const tokenizer::LexerState& state, const RunRequest& request);

// The text of a parser error (1..35), or "" for a number without one.
std::string_view ParserErrorText(int code);

// What the last run's error reads as: "" for none, "%d" for a system code, "%d : %s" with the
// error's input line and text for a parser error.
std::string DescribeError(const Formatter& f);

}  // namespace beautify
