// Source files are outside input: any bytes must scan to the end without reading outside the
// input buffer, with offsets that never go back and stay within the input. The first byte
// picks the language and the size of the reader's pieces (small pieces make the buffer keep
// partial lines), the rest is the text.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "ext/tokenizer/lexer_state.h"
#include "ext/tokenizer/scanner.h"
#include "ext/tokenizer/tests/lexer_fixtures.h"
#include "fuzz/replay.h"

namespace {

using namespace tokenizer;

struct Languages {
    LexerState pascal{};
    LexerState c_like{};
    LexerState line_styles{};
    Languages() {
        if (testing::MakePascalState(&pascal) ||
            testing::MakeCState(&c_like, kSlashStarComment | kSlashSlashComment) ||
            testing::MakeCState(&line_styles, 0xF0))
            std::abort();
    }
};

}  // namespace

NX_FUZZ_TARGET(const uint8_t* data, size_t size) {
    static const Languages languages;
    static const auto scanner = std::make_unique<Scanner>();
    if (size == 0) return 0;
    const uint8_t pick = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const LexerState* states[] = {&languages.pascal, &languages.c_like, &languages.line_styles};
    testing::StringSource source{&text, 0, size_t(pick >> 2)};
    if (scanner->BeginLexing(states[(pick & 3) % 3], &testing::StringSource::Read, &source))
        return 0;
    int64_t last = 0;
    int kind = scanner->NextToken();
    for (size_t steps = 0; kind != kEndOfInput; ++steps) {
        const int64_t at = scanner->CurrentOffset();
        if (steps > text.size() || at < last || at > int64_t(text.size())) std::abort();
        if ((kind == kIdentifier || kind == kNumber || kind == kString) &&
            (scanner->TokenStartOffset() > at || scanner->Text().length > at - scanner->TokenStartOffset()))
            std::abort();
        last = at;
        kind = scanner->ScanToken();
    }
    if (scanner->CurrentOffset() != int64_t(text.size())) std::abort();
    return 0;
}
