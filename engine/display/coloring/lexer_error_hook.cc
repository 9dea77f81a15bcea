/*
 * Formats lexer parse errors into a single text argument and posts it through the one hook held in
 * a file-level pointer, which this code neither owns nor deletes. With no hook or no macro, the
 * work of building the text is skipped.
 */
#include "engine/display/coloring/lexer_error_hook.h"

#include <algorithm>
#include <string>

namespace engine {

namespace {
LexerErrorHook* g_hook = nullptr;
}

LexerErrorHook* SetLexerErrorHook(LexerErrorHook* hook) {
    LexerErrorHook* old = g_hook;
    g_hook = hook;
    return old;
}

void ReportLexerError(std::string_view file_name, int32_t code, std::string_view lexer_name,
                      std::string_view key, std::string_view value, int32_t line) {
    if (g_hook == nullptr || !g_hook->ErrorMacroExists()) return;
    std::string text;
    text.reserve(file_name.size() + lexer_name.size() + key.size() + value.size() + 16);
    text.append(file_name);
    text.push_back('\0');
    text.append(std::to_string(code));
    text.push_back(' ');
    text.append(lexer_name);
    text.push_back(']');
    text.append(key);
    text.push_back('=');
    text.append(value);
    if (line > 0) {
        text.push_back('\0');
        text.append(std::to_string(line));
    }
    g_hook->PostErrorMacroCall(text);
}

int32_t LexerLineNumber(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    int32_t line = 1;
    for (size_t i = 0; i < offset; ++i) {
        // A CR LF pair ends one line, as does a lone CR or LF.
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
            ++line;
        }
    }
    return line;
}

}  // namespace engine
