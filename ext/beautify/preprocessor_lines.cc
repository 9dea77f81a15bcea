// Preprocessor lines, met by the line-start scan of the tokenizer build.
#include "ext/beautify/directive_line.h"
#include "ext/beautify/formatter.h"

namespace beautify {

void Formatter::PreprocessorHook(void* context) {
    auto& f = *static_cast<Formatter*>(context);
    // The line stays in the copy: it is written as it stands.
    ReadDirectiveLine(f.scanner, *f.language_state);
}

}  // namespace beautify
