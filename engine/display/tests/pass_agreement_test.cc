// The coloring pass and the state pass share every rule that decides where a line ends: over
// random lines made of comment, string and escape pieces, the tail state ColorLine reports
// (a line comment's 8 read as normal text) is the state ComputeLineEndState stores for the
// next line. And coloring a line alone from its stored state gives the colors it gets in
// the middle of a pass.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/storage/engine_namespace.h"
#include "lexer_fixture.h"

namespace engine {

namespace {

const char* const kDefinition =
    "[t]\nIDCHARS=a-zA-Z_ a-zA-Z0-9_\nCASE-SENSITIVE=y\nKEYWORDS=int if\nSYMBOL1=== +\n"
    "MLCOMMENT=/* */\nMLCOMMENT=(* *) NESTING\nMLCOMMENT={ } FOLLOWEDBY $\n"
    "LINECOMMENT=//\nLINECOMMENT=! PRECEDEDBYBLANK\n"
    "STYLES=DQBACKSLASH DQMULTILINE SQUOTE SQMLTRIPLES XHEX\n";

const char* const kPieces[] = {"int", "x",   " ",  "\t", "/*", "*/", "//", "\"", "\\",
                               "'",   "'''", "(*", "*)", "{$", "{",  "}",  "!",  "0x1F",
                               "==",  "+",   "if", "*",  "/",  "(",  ")"};

class PassAgreement : public LexerTest {};

TEST_F(PassAgreement, TailStatesAgreeWithTheStatePassAndLinesColorAlone) {
    LexerDefinition* d = Load(kDefinition, "t");
    std::mt19937 rng(35);
    for (int round = 0; round < 40; ++round) {
        std::vector<std::string> lines;
        for (int n = 0; n < 60; ++n) {
            std::string line;
            const int pieces = int(rng() % 9);
            for (int p = 0; p < pieces; ++p) line += kPieces[rng() % std::size(kPieces)];
            lines.push_back(line);
        }
        const std::vector<ColoredLine> got = Color(d, lines);
        int32_t start = 0;
        for (size_t n = 0; n < lines.size(); ++n) {
            const int32_t tail = got[n].tail == kStateLineComment ? 0 : got[n].tail;
            ASSERT_EQ(tail, got[n].next) << "round " << round << " line " << n << ": " << lines[n];
            const std::vector<ColoredLine> alone = Color(d, {lines[n]}, start);
            ASSERT_EQ(alone[0].colors, got[n].colors) << lines[n];
            start = got[n].next;
        }
    }
}

}  // namespace

}  // namespace engine
