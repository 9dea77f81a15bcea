// Lexer definition files come from users: any section text must parse without overrunning a
// field, and the definition it leaves must color lines within bounds with states that decode
// to themselves. The input is the body of one section after its line "[f]".
#include <cstring>
#include <string>
#include <vector>

#include "engine/display/coloring/color_line.h"
#include "engine/display/coloring/lexer_error_hook.h"
#include "engine/display/coloring/lexer_registry.h"
#include "fuzz/replay.h"

namespace engine {

namespace {

class CountingHook : public LexerErrorHook {
  public:
    bool ErrorMacroExists() override { return true; }
    void PostErrorMacroCall(std::string_view argument) override {
        if (argument.find('\0') == std::string_view::npos) __builtin_trap();
    }
};

void CheckState(int32_t state) {
    if (state < 0 || state > 255) __builtin_trap();
}

}  // namespace

NX_FUZZ_TARGET(const uint8_t* data, size_t size) {
    static CountingHook hook;
    LexerErrorHook* old = SetLexerErrorHook(&hook);
    ResetLexerRegistryForTests();
    const std::string body(reinterpret_cast<const char*>(data), size);
    LoadLexerText("[f]\n" + body, "fuzz.qlx");
    LexerDefinition* d = FindLexerByName("f", true);
    if (d == nullptr) __builtin_trap();
    BeginLexing(d, nullptr, false);
    // Color the section's own lines with the definition it made.
    int32_t state = 0;
    size_t at = 0;
    for (int n = 0; n < 64 && at <= body.size(); ++n) {
        size_t end = body.find('\n', at);
        if (end == std::string::npos) end = body.size();
        const std::string line = body.substr(at, end - at);
        std::vector<uint8_t> colors(line.size() + 1, 0xEE);
        const int32_t tail = ColorLine(line.data(), int32_t(line.size()), colors.data(), state);
        if (colors[line.size()] != 0xEE) __builtin_trap();
        CheckState(tail);
        state = ComputeLineEndState(line.data(), int32_t(line.size()), state, nullptr);
        CheckState(state);
        at = end + 1;
    }
    BeginLexing(nullptr, nullptr, false);
    ResetLexerRegistryForTests();
    SetLexerErrorHook(old);
    return 0;
}

}  // namespace engine
