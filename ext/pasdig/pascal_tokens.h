// The Pascal vocabulary of the table-driven tokenizer: the 62 token kinds its keyword table
// answers (words case-insensitive, symbols matched longest first), and the set-up of the one
// Pascal LexerState that pasdig keeps for its life.
//
// Kinds 12 to 23 are the section keywords: each ends every declaration list. The tokenizer's
// own kinds (identifier, end of input, number, string, other character) complete the set.
//
// The block-comment openers "{" and "(*" are answered as tokens of their own (kinds 90 and 91)
// rather than skipped by the tokenizer: whether such a comment nests depends on the source's
// mode, which its directives set, so the parser reads each comment's start and skips the rest
// by the rule in force (comment_rule.h). "//" comments are skipped by the tokenizer.
#pragma once

#include <cstdint>

#include "ext/tokenizer/lexer_state.h"

namespace pasdig {

enum PascalToken : int {
    kIdentifier = tokenizer::kIdentifier,
    kEndOfInput = tokenizer::kEndOfInput,
    kNumber = tokenizer::kNumber,
    kString = tokenizer::kString,
    kOtherCharacter = tokenizer::kOtherCharacter,
    kProgram = 10,
    kLibrary = 11,
    kUnit = 12,
    kUses = 13,
    kConst = 14,
    kType = 15,
    kVar = 16,
    kInterface = 17,
    kImplementation = 18,
    kLabel = 19,
    kProcedure = 20,
    kFunction = 21,
    kConstructor = 22,
    kDestructor = 23,
    kProperty = 24,
    kOpenParen = 32,
    kCloseParen = 33,
    kSemicolon = 35,
    kColon = 36,
    kOpenBracket = 37,
    kCloseBracket = 38,
    kComma = 39,
    kAt = 40,
    kCaret = 41,
    kDot = 42,
    kEquals = 43,
    kAssign = 44,
    kPlus = 45,
    kMinus = 46,
    kStar = 47,
    kSlash = 48,
    kLess = 49,
    kGreater = 50,
    kDollar = 51,
    kHash = 52,
    kRecord = 60,
    kClass = 61,
    kBegin = 62,
    kEnd = 63,
    kPrivate = 64,
    kPublic = 65,
    kPublished = 66,
    kProtected = 67,
    kAutomated = 68,
    kVirtual = 69,
    kDynamic = 70,
    kMessage = 71,
    kRegister = 72,
    kPascal = 73,
    kCdecl = 74,
    kSafecall = 75,
    kStdcall = 76,
    kAbstract = 77,
    kForward = 78,
    kExternal = 79,
    kExport = 80,
    kExports = 81,
    kCase = 82,
    kOf = 83,
    kOverride = 84,
    kDispinterface = 85,
    kPacked = 86,
    kBraceCommentOpen = 90,
    kParenStarCommentOpen = 91,
};

inline constexpr int32_t kPascalTokenCount = 62;

// The keyword table rows in their fixed order.
extern const tokenizer::KeywordRow kPascalTokens[kPascalTokenCount];

// The comment pairs of the Pascal state, by index: "(*" .. "*)" and "{" .. "}".
inline constexpr int kParenStarPair = 0;
inline constexpr int kBracePair = 1;

// Unit, uses, ..., destructor: a section keyword ends every declaration list.
inline bool IsSectionKeyword(int kind) {
    return kind >= kUnit && kind <= kDestructor;
}

// The source text of a symbol kind (":=" for kAssign); null for any other kind.
const char* SymbolText(int kind);

// Builds the Pascal state when it has no keyword table yet (its first use); does nothing
// otherwise. On any failure the state is released and cleared, so that the next call starts
// again, and the answer is -2029 ("Not enough memory"); else 0.
int PascalLexerSetUp(tokenizer::LexerState* state);

}  // namespace pasdig
