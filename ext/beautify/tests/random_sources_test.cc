// Random sources made of the pieces the parser reacts to (braces, keywords, comments, strings,
// directive lines, writing directives, every line end) go through the fuzz target's check: no
// fault, and a run without error keeps every character but blanks, tabs and line ends.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>

#include "fuzz/replay.h"

namespace {

TEST(RandomSources, FormatWithoutLosingText) {
    nx::fuzz::Entry entry = nullptr;
    for (const nx::fuzz::Target& t : nx::fuzz::Registry())
        if (t.name == "format_text") entry = t.entry;
    ASSERT_NE(entry, nullptr);
    static const char* const kPieces[] = {
        "{", "}", "(", ")", ";", "if", "else", "for", "while", "do", "switch", "case 1:",
        "default:", "return", "x", " ", "  ", "\t", "\n", "\r\n", "\r", "/*", "*/", "//", "\"",
        "'", "\\", "#if A", "#else", "#endif", "#define X \\", "=", "==", ",", "[", "]", "class",
        "struct", "enum", "try", "catch", "finally", "template", "<", ">",
        "BEAUTIFY-SUSPEND-WRITE", "BEAUTIFY-RESUME-WRITE", "_menu", "submenu", "endsubmenu",
        "defmain", "?", ":", "public", "\f", "operator", "const"};
    std::mt19937 random(2026);
    for (int i = 0; i < 5000; ++i) {
        std::string text(1, char(random() & 255));  // language and options
        const int count = int(random() % 60);
        for (int k = 0; k < count; ++k) text += kPieces[random() % std::size(kPieces)];
        entry(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }
}

}  // namespace
