// Formatting a whole text held in memory, as the beautifier's tests and fuzz target drive it:
// the text goes in through a reader over the string and comes out appended to another.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/error_codes.h"
#include "ext/beautify/format_run.h"
#include "ext/beautify/languages.h"

namespace beautify_test {
using namespace ::common;
using namespace ::platform;

using beautify::Language;

struct TextSource {
    std::string_view text;
    size_t at = 0;
    static int32_t Read(void* source, char* destination, int32_t maximum) {
        auto* self = static_cast<TextSource*>(source);
        const size_t n = std::min(self->text.size() - self->at, size_t(maximum));
        std::memcpy(destination, self->text.data() + self->at, n);
        self->at += n;
        return int32_t(n);
    }
};

inline int AppendOutput(void* context, const char* text, int32_t length) {
    static_cast<std::string*>(context)->append(text, size_t(length));
    return 0;
}

// Formats `text` with the options: the output, and the error description in `*error` (""
// when none); `old_line` of the input comes out as `*new_line`.
inline std::string FormatText(Language language, std::string_view text, std::string_view options,
                              std::string* error = nullptr, int old_line = 0,
                              int* new_line = nullptr) {
    tokenizer::LexerState state{};
    std::string output;
    if (beautify::BuildLanguage(language, &state) != 0) {
        if (error) *error = std::to_string(kErrNotEnoughMemory);
        return output;
    }
    TextSource source{text};
    beautify::RunRequest request;
    request.language = language;
    request.read = &TextSource::Read;
    request.source = &source;
    request.sink = beautify::OutputSink{&AppendOutput, &output};
    request.options = options;
    request.old_line = old_line;
    beautify::Formatter f;
    beautify::RunFormat(f, state, request);
    if (error) *error = beautify::DescribeError(f);
    if (new_line) *new_line = f.out.TranslatedLine();
    tokenizer::ReleaseLexerState(&state);
    return output;
}

}  // namespace beautify_test
