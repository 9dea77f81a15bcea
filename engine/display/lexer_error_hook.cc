/*
 * Keeps one borrowed hook and hands it lexer errors packed into a single text, dropping them while
 * no hook is set.
 */
#include "engine/display/lexer_error_hook.h"

#include <string>

namespace {
LexerErrorHook* g_hook = nullptr;
}

LexerErrorHook* SetLexerErrorHook(LexerErrorHook* hook) {
    LexerErrorHook* old = g_hook;
    g_hook = hook;
    return old;
}

void ReportLexerError(std::string_view file_name, int32_t code, std::string_view lexer_name,
                      std::string_view key, std::string_view value) {
    if (g_hook == nullptr || !g_hook->ErrorMacroExists()) return;
    std::string text;
    // The four separators and at most 11 characters of code take 15, within the 16.
    text.reserve(file_name.size() + lexer_name.size() + key.size() + value.size() + 16);
    text.append(file_name);
    // This NUL sits inside the text, so the hook must go by the view's length.
    text.push_back('\0');
    text.append(std::to_string(code));
    text.push_back(' ');
    text.append(lexer_name);
    text.push_back(']');
    text.append(key);
    text.push_back('=');
    text.append(value);
    g_hook->PostErrorMacroCall(text);
}
