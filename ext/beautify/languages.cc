/*
 * Holds the keyword tables of the three languages and turns one of them into a ready scanner
 * state. A word or symbol that several tables share has the same number in each, apart from "==".
 * Setup goes in steps: initialise, set the flags, add the rows, then add the two comment forms.
 * The first step that fails ends it, and the outer function releases the partly built state.
 */
#include "ext/beautify/languages.h"

#include <iterator>

#include "common/error_codes.h"

using namespace ::common;
using namespace ::platform;

namespace beautify {
namespace {

using tokenizer::KeywordRow;
using tokenizer::kSymbolEntry;
using tokenizer::kWordEntry;

// Option flags: both quotes, backslash escapes in them (not in single quotes in Reze-R), 0x
// numbers, and a backslash before a line end continuing a string or a directive line.
constexpr uint32_t kCFlags = 0x2000433;
// Differs from kCFlags in bit 0x20 alone: the low byte is 0x13 here and 0x33 there.
constexpr uint32_t kRezeRFlags = 0x2000413;

// These 47 rows go into all three tables, so adding or removing a symbol changes three sizes and
// the three asserts below must follow. A new row's number has to be checked against every table,
// since each adds rows of its own.
#define BEAUTIFY_COMMON_SYMBOLS                                                              \
    {"{", 20, kSymbolEntry}, {"}", 21, kSymbolEntry}, {"(", 22, kSymbolEntry},               \
        {")", 23, kSymbolEntry}, {";", 25, kSymbolEntry}, {"::", 26, kSymbolEntry},          \
        {":", 75, kSymbolEntry}, {"[", 27, kSymbolEntry}, {"]", 28, kSymbolEntry},           \
        {",", 29, kSymbolEntry}, {".", 31, kSymbolEntry}, {"~", 30, kSymbolEntry},           \
        {"*", 40, kSymbolEntry}, {"=", 41, kSymbolEntry}, {"+", 42, kSymbolEntry},           \
        {"++", 77, kSymbolEntry}, {"-", 43, kSymbolEntry}, {"--", 78, kSymbolEntry},         \
        {"&", 44, kSymbolEntry}, {"&&", 79, kSymbolEntry}, {"|", 80, kSymbolEntry},          \
        {"||", 81, kSymbolEntry}, {"%", 45, kSymbolEntry}, {"^", 46, kSymbolEntry},          \
        {"<<", 47, kSymbolEntry}, {">>", 48, kSymbolEntry}, {"<", 49, kSymbolEntry},         \
        {">", 60, kSymbolEntry}, {"<=", 61, kSymbolEntry}, {">=", 62, kSymbolEntry},         \
        {"==", 63, kSymbolEntry}, {"!=", 82, kSymbolEntry}, {"|=", 84, kSymbolEntry},        \
        {"&=", 85, kSymbolEntry}, {"^=", 86, kSymbolEntry}, {"%=", 87, kSymbolEntry},        \
        {"+=", 88, kSymbolEntry}, {"-=", 89, kSymbolEntry}, {"!", 90, kSymbolEntry},         \
        {"<<=", 91, kSymbolEntry}, {">>=", 92, kSymbolEntry}, {"*=", 93, kSymbolEntry},      \
        {"/", 94, kSymbolEntry}, {"/=", 95, kSymbolEntry}, {"->", 96, kSymbolEntry},         \
        {"->*", 97, kSymbolEntry}, {"?", 98, kSymbolEntry}

// For the C and Reze-R tables only. Java lists class, operator and const itself with the same
// numbers, so a change to one of those three has to be made in both places.
#define BEAUTIFY_C_WORDS                                                                     \
    {"typedef", 10, kWordEntry}, {"class", 11, kWordEntry}, {"enum", 13, kWordEntry},        \
        {"struct", 12, kWordEntry}, {"operator", 14, kWordEntry}, {"union", 15, kWordEntry}, \
        {"extern", 16, kWordEntry}, {"const", 17, kWordEntry}

const KeywordRow kCRows[] = {
    BEAUTIFY_C_WORDS,
    BEAUTIFY_COMMON_SYMBOLS,
    {"if", 70, kWordEntry},       {"else", 76, kWordEntry},    {"for", 71, kWordEntry},
    {"while", 72, kWordEntry},    {"switch", 73, kWordEntry},  {"case", 74, kWordEntry},
    {"do", 83, kWordEntry},       {"template", 99, kWordEntry}, {"try", 120, kWordEntry},
    {"catch", 121, kWordEntry},   {"finally", 122, kWordEntry}, {"return", 160, kWordEntry},
};
// 8 words, 47 shared symbols and the 12 rows written out.
static_assert(std::size(kCRows) == 67);

// There are no rows here for typedef, enum, struct, union, extern or template, so those words get
// no keyword number in Java.
const KeywordRow kJavaRows[] = {
    {"class", 11, kWordEntry},   {"interface", 55, kWordEntry}, {"const", 17, kWordEntry},
    {"operator", 14, kWordEntry}, {"package", 51, kWordEntry},  {"import", 52, kWordEntry},
    {"final", 54, kWordEntry},
    BEAUTIFY_COMMON_SYMBOLS,
    {">>>", 108, kSymbolEntry},  {">>>=", 109, kSymbolEntry},
    {"if", 70, kWordEntry},       {"else", 76, kWordEntry},    {"for", 71, kWordEntry},
    {"while", 72, kWordEntry},    {"switch", 73, kWordEntry},  {"case", 74, kWordEntry},
    {"do", 83, kWordEntry},       {"try", 120, kWordEntry},    {"catch", 121, kWordEntry},
    {"finally", 122, kWordEntry}, {"return", 160, kWordEntry},
};
// 7 rows before the shared symbols, the 47 symbols, and 13 after them. That this equals the size
// of the C table is chance, not a rule to keep.
static_assert(std::size(kJavaRows) == 67);

// The repeated comparison symbols head their chains; "==" scans as 101 in Reze-R.
const KeywordRow kRezeRRows[] = {
    BEAUTIFY_C_WORDS,
    BEAUTIFY_COMMON_SYMBOLS,
    {"<", 49, kSymbolEntry},       {">", 60, kSymbolEntry},      {"<=", 61, kSymbolEntry},
    {">=", 62, kSymbolEntry},      {"!=", 82, kSymbolEntry},     {"==", 101, kSymbolEntry},
    {"if", 70, kWordEntry},        {"else", 76, kWordEntry},     {"for", 71, kWordEntry},
    {"while", 72, kWordEntry},     {"switch", 73, kWordEntry},   {"case", 74, kWordEntry},
    {"do", 83, kWordEntry},        {"return", 160, kWordEntry},  {"=>", 100, kSymbolEntry},
    {":==", 101, kSymbolEntry},    {":!=", 102, kSymbolEntry},   {":<=", 103, kSymbolEntry},
    {":<", 104, kSymbolEntry},     {":>=", 105, kSymbolEntry},   {":>", 106, kSymbolEntry},
    {":+", 107, kSymbolEntry},     {"_menu", 112, kWordEntry},   {"submenu", 110, kWordEntry},
    {"endsubmenu", 111, kWordEntry}, {"_command", 114, kWordEntry}, {"defmain", 115, kWordEntry},
};
// 8 + 47 + 27 rows, but only 76 different spellings, because six symbols repeat the shared list.
// Dropping the repeats as duplicates would leave "==" at 63 and change the order of the chains.
static_assert(std::size(kRezeRRows) == 82);

#undef BEAUTIFY_COMMON_SYMBOLS
#undef BEAUTIFY_C_WORDS

// Gives 0 when every step succeeded and nonzero otherwise, leaving the cleanup to its caller.
// LexerInit comes first because the later calls add to the state it sets up.
int Configure(Language language, tokenizer::LexerState* state) {
    if (tokenizer::LexerInit(state, true, "a-zA-Z_$", "0-9", kBeautifyLimits)) return 1;
    const bool reze = language == Language::kRezeR;
    // C and C++ also read raw strings, whose text is copied as it stands.
    tokenizer::SetLexerFlags(state, reze ? kRezeRFlags
                                    : language == Language::kJava
                                        ? kCFlags
                                        : kCFlags | tokenizer::kRawStrings);
    // The table and its count are picked by two separate chains of tests that must agree: a count
    // of 82 with a table of 67 rows would read past its end. A language added to the enum but not
    // to these chains would get the C rows.
    const KeywordRow* rows = reze ? kRezeRRows : language == Language::kJava ? kJavaRows : kCRows;
    const int32_t count = reze ? int32_t(std::size(kRezeRRows))
                               : language == Language::kJava ? int32_t(std::size(kJavaRows))
                                                             : int32_t(std::size(kCRows));
    if (tokenizer::AddKeywords(state, rows, count)) return 1;
    if (tokenizer::AddCommentPair(state, "/*", "*/", reze)) return 1;
    return tokenizer::AddLineComment(state, "//");
}

}  // namespace

// A failure at any step comes back as the one memory error. Releasing here also covers a state
// that stopped halfway, for example with its keywords added but no comment pair.
int BuildLanguage(Language language, tokenizer::LexerState* state) {
    if (Configure(language, state) == 0) return 0;
    tokenizer::ReleaseLexerState(state);
    return kErrNotEnoughMemory;
}

}  // namespace beautify
