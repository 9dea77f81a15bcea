#include "ext/pasdig/pascal_tokens.h"

#include <iterator>

#include "common/error_codes.h"

using namespace ::common;
using namespace ::platform;

namespace pasdig {

using tokenizer::kSymbolEntry;
using tokenizer::kWordEntry;

const tokenizer::KeywordRow kPascalTokens[kPascalTokenCount] = {
    {"program", kProgram, kWordEntry},
    {"library", kLibrary, kWordEntry},
    {"unit", kUnit, kWordEntry},
    {"uses", kUses, kWordEntry},
    {"const", kConst, kWordEntry},
    {"type", kType, kWordEntry},
    {"var", kVar, kWordEntry},
    {"interface", kInterface, kWordEntry},
    {"implementation", kImplementation, kWordEntry},
    {"label", kLabel, kWordEntry},
    {"procedure", kProcedure, kWordEntry},
    {"function", kFunction, kWordEntry},
    {"constructor", kConstructor, kWordEntry},
    {"destructor", kDestructor, kWordEntry},
    {"property", kProperty, kWordEntry},
    {"(", kOpenParen, kSymbolEntry},
    {")", kCloseParen, kSymbolEntry},
    {";", kSemicolon, kSymbolEntry},
    {":", kColon, kSymbolEntry},
    {"[", kOpenBracket, kSymbolEntry},
    {"]", kCloseBracket, kSymbolEntry},
    {",", kComma, kSymbolEntry},
    {"@", kAt, kSymbolEntry},
    {"^", kCaret, kSymbolEntry},
    {".", kDot, kSymbolEntry},
    {"=", kEquals, kSymbolEntry},
    {":=", kAssign, kSymbolEntry},
    {"+", kPlus, kSymbolEntry},
    {"-", kMinus, kSymbolEntry},
    {"*", kStar, kSymbolEntry},
    {"/", kSlash, kSymbolEntry},
    {"<", kLess, kSymbolEntry},
    {">", kGreater, kSymbolEntry},
    {"$", kDollar, kSymbolEntry},
    {"#", kHash, kSymbolEntry},
    {"record", kRecord, kWordEntry},
    {"class", kClass, kWordEntry},
    {"begin", kBegin, kWordEntry},
    {"end", kEnd, kWordEntry},
    {"private", kPrivate, kWordEntry},
    {"public", kPublic, kWordEntry},
    {"published", kPublished, kWordEntry},
    {"protected", kProtected, kWordEntry},
    {"automated", kAutomated, kWordEntry},
    {"virtual", kVirtual, kWordEntry},
    {"dynamic", kDynamic, kWordEntry},
    {"message", kMessage, kWordEntry},
    {"register", kRegister, kWordEntry},
    {"pascal", kPascal, kWordEntry},
    {"cdecl", kCdecl, kWordEntry},
    {"safecall", kSafecall, kWordEntry},
    {"stdcall", kStdcall, kWordEntry},
    {"abstract", kAbstract, kWordEntry},
    {"forward", kForward, kWordEntry},
    {"external", kExternal, kWordEntry},
    {"export", kExport, kWordEntry},
    {"exports", kExports, kWordEntry},
    {"case", kCase, kWordEntry},
    {"of", kOf, kWordEntry},
    {"override", kOverride, kWordEntry},
    {"dispinterface", kDispinterface, kWordEntry},
    {"packed", kPacked, kWordEntry},
};

const char* SymbolText(int kind) {
    for (const tokenizer::KeywordRow& row : kPascalTokens)
        if (row.token_kind == kind && row.entry_kind == kSymbolEntry) return row.text;
    return nullptr;
}

namespace {

// The block-comment openers as symbols. Added after their comment pairs, each stands at the
// head of its symbol chain, so it wins over the pair's own opener entry of the same length: the
// opener is answered as a token, and the pair (its delimiters and comment stops) serves the
// parser's skip of the comment.
const tokenizer::KeywordRow kCommentOpenerTokens[] = {
    {"{", kBraceCommentOpen, kSymbolEntry},
    {"(*", kParenStarCommentOpen, kSymbolEntry},
};

// Identifiers "a-zA-Z_" with digits; strings in both quotes with backslash escapes and
// backslash-newline continuation, 0x numbers; "//" comments skipped before tokens; the two
// block pairs set up nesting (their nesting flags then follow the source's mode).
int BuildPascalState(tokenizer::LexerState* state) {
    constexpr uint32_t kPascalOptions = 0x2000433;
    if (tokenizer::LexerInit(state, false, "a-zA-Z_", "0-9")) return 1;
    if (tokenizer::SetLexerFlags(state, kPascalOptions)) return 1;
    if (tokenizer::AddKeywords(state, kPascalTokens, kPascalTokenCount)) return 1;
    if (tokenizer::SetCommentStyles(state, tokenizer::kSlashSlashComment)) return 1;
    if (tokenizer::AddCommentPair(state, "(*", "*)", true)) return 1;
    if (tokenizer::AddCommentPair(state, "{", "}", true)) return 1;
    if (tokenizer::AddKeywords(state, kCommentOpenerTokens,
                               int32_t(std::size(kCommentOpenerTokens))))
        return 1;
    return tokenizer::AddLineComment(state, "//");
}

}  // namespace

int PascalLexerSetUp(tokenizer::LexerState* state) {
    if (state->keywords != nullptr) return 0;
    if (BuildPascalState(state) == 0) return 0;
    tokenizer::ReleaseLexerState(state);
    return kErrNotEnoughMemory;
}

}  // namespace pasdig
