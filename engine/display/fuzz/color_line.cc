// Line text comes from any file: every byte sequence, from every start state, under each of
// a handful of definitions (nested comments, multi-line and triple-quoted strings, HTML with
// embedded script, here-documents, column comments), must color exactly its own bytes and
// leave states that decode to themselves: a comment state names an existing record at a depth
// it can hold. The first byte picks the definition; the rest are lines split at line feeds.
#include "engine/display/coloring/color_line.h"

#include <string>
#include <vector>

#include "engine/display/coloring/color_maps.h"
#include "engine/display/coloring/lexer_registry.h"
#include "fuzz/replay.h"

namespace engine {

namespace {

const char* const kDefinitions =
    "[c]\nIDCHARS=a-zA-Z_ a-zA-Z0-9_\nCASE-SENSITIVE=y\nKEYWORDS=int if i++\n"
    "PPKEYWORDS=#include #define\nSYMBOL1=== <= ->\nMLCOMMENT=/* */\nMLCOMMENT=(* *) NESTING\n"
    "MLCOMMENT={ } FOLLOWEDBY $\nMLCOMMENT=[ 3+ LEADING ] LASTCHAR\nLINECOMMENT=//\n"
    "LINECOMMENT=* 1 CHECKFIRST\nSTYLES=DQBACKSLASH SQDOUBLES DQBACKSLASHML XHEX EFLOAT "
    "IDPARENFUNCTION POUNDBASE AMPOOCT DOLLARHEX ZQHEX\n"
    "[py]\nIDCHARS=a-zA-Z_ a-zA-Z0-9_\nCASE-SENSITIVE=n\nKEYWORDS=def class\nLINECOMMENT=#\n"
    "LINECOMMENT=60\nSTYLES=DQBACKSLASH SQBACKSLASH DQMLTRIPLES SQMLTRIPLES DQMULTILINE "
    "REXXHEX LINENUM BACKSLASHESCAPECHARS\n"
    "[html]\nIDCHARS=a-zA-Z a-zA-Z0-9\nCASE-SENSITIVE=n\nMLCOMMENT=<!-- -->\nMLCOMMENT=< >\n"
    "MLCKEYWORDS=script /script p % java server\nKEYWORDATTRS=script language\n"
    "KEYWORDATTRS=% language\nKEYWORDATTRS=java type\nSTYLES=HTML\n"
    "[JavaScript]\nIDCHARS=a-z a-z\nCASE-SENSITIVE=y\nKEYWORDS=var\nLINECOMMENT=//\n"
    "MLCOMMENT=/* */\nSTYLES=DQUOTE\n"
    "[sh]\nIDCHARS=a-zA-Z_ a-zA-Z0-9_\nCASE-SENSITIVE=y\nKEYWORDS=cat format sub\n"
    "LINECOMMENT=# PRECEDEDBYBLANK\nSTYLES=DQMULTILINE SQUOTE HEREDOCUMENT PERL\n";

const char* const kNames[] = {"c", "py", "html", "sh"};

void CheckState(const LexerDefinition* host, int32_t state, bool tail) {
    if (state < 0 || state > 255) __builtin_trap();
    const int32_t low = state & kStateLowMask;
    if (low == 0 || low >= kStateDoubleQuoted || (tail && low == kStateLineComment)) return;
    const int32_t index = low >> 3;
    const int32_t depth = low & 7;
    if (depth < 1 || depth > MaxCommentDepth(index)) __builtin_trap();
    (void)host;
}

}  // namespace

NX_FUZZ_TARGET(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // Loaded again whenever the registry was emptied (the replay shares it with tests).
    if (FindLexerByName("sh", true) == nullptr) LoadLexerText(kDefinitions, "fuzz.qlx");
    LexerDefinition* d = FindLexerByName(kNames[data[0] % 4], true);
    if (d == nullptr) __builtin_trap();
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<std::string> lines;
    size_t at = 0;
    while (at <= text.size() && lines.size() < 32) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    // Every start state on the first line, then the lines in order from the states the
    // state pass stored.
    std::vector<uint8_t> colors;
    for (int32_t start = 0; start < 256; ++start) {
        BeginLexing(d, nullptr, (start & 1) != 0);
        const std::string& line = lines[0];
        colors.assign(line.size() + 1, 0xEE);
        CheckState(d, ColorLine(line.data(), int32_t(line.size()), colors.data(), start), true);
        if (colors[line.size()] != 0xEE) __builtin_trap();
        BeginLexing(d, nullptr, false);
        CheckState(d, ComputeLineEndState(line.data(), int32_t(line.size()), start, nullptr),
                   false);
    }
    std::vector<int32_t> states;
    LexerDefinition* server = nullptr;
    BeginLexing(d, nullptr, false);
    int32_t state = 0;
    for (const std::string& line : lines) {
        states.push_back(state);
        state = ComputeLineEndState(line.data(), int32_t(line.size()), state, &server);
        CheckState(d, state, false);
    }
    BeginLexing(d, server, true);
    for (size_t n = 0; n < lines.size(); ++n) {
        colors.assign(lines[n].size() + 1, 0xEE);
        CheckState(d,
                   ColorLine(lines[n].data(), int32_t(lines[n].size()), colors.data(), states[n]),
                   true);
        if (colors[lines[n].size()] != 0xEE) __builtin_trap();
    }
    return 0;
}

}  // namespace engine
