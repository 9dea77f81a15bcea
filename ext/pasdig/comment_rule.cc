#include "ext/pasdig/comment_rule.h"

#include <cctype>
#include <string>
#include <string_view>

#include "ext/pasdig/pascal_tokens.h"

namespace pasdig {
namespace {

using tokenizer::Scanner;

// The modes fpc knows, and whether their comments nest; a mode not listed changes nothing.
struct ModeNesting {
    std::string_view name;
    bool nests;
};
constexpr ModeNesting kModes[] = {
    {"DEFAULT", true},         {"FPC", true},  {"OBJFPC", true},  {"DELPHI", false},
    {"DELPHIUNICODE", false},  {"TP", false},  {"MACPAS", false}, {"ISO", false},
    {"EXTENDEDPASCAL", false}, {"GPC", false},
};

struct ConditionalWord {
    std::string_view name;
    CommentRule::Conditional kind;
};
constexpr ConditionalWord kConditionals[] = {
    {"IF", CommentRule::Conditional::kOpen},       {"IFDEF", CommentRule::Conditional::kOpen},
    {"IFNDEF", CommentRule::Conditional::kOpen},   {"IFOPT", CommentRule::Conditional::kOpen},
    {"IFC", CommentRule::Conditional::kOpen},      {"ELSE", CommentRule::Conditional::kBranch},
    {"ELSEIF", CommentRule::Conditional::kBranch}, {"ELSEC", CommentRule::Conditional::kBranch},
    {"ELIFC", CommentRule::Conditional::kBranch},  {"ENDIF", CommentRule::Conditional::kClose},
    {"IFEND", CommentRule::Conditional::kClose},   {"ENDC", CommentRule::Conditional::kClose},
};

bool IsLineEndByte(int c) {
    return c == '\n' || c == '\r';
}

void SkipBlanks(Scanner* scanner, int32_t* ahead) {
    while (scanner->Peek(*ahead) == ' ' || scanner->Peek(*ahead) == '\t') ++*ahead;
}

// The word `*ahead` bytes past the position, upper-cased (at most 32 characters kept);
// `*ahead` moves behind it. Peek answers -1 past the text at hand, which ends the word.
std::string WordAt(Scanner* scanner, int32_t* ahead) {
    std::string word;
    for (int c = scanner->Peek(*ahead); c > 0 && (std::isalnum(c) || c == '_');
         c = scanner->Peek(++*ahead)) {
        if (word.size() < 32) word += char(std::toupper(c));
    }
    return word;
}

bool TextAt(Scanner* scanner, int32_t ahead, const char* text, int length) {
    for (int i = 0; i < length; ++i)
        if (scanner->Peek(ahead + i) != uint8_t(text[i])) return false;
    return true;
}

// The conservative reading, on the comment's opening line only: the bytes up to behind the
// close that ends the nested reading when it comes on this line, else behind the first close on
// it; -1 when the line holds no close.
int32_t CloseOnOpeningLine(Scanner* scanner, const tokenizer::CommentPair& pair) {
    int depth = 1;
    int32_t first_close = -1;
    for (int32_t ahead = 0;;) {
        const int c = scanner->Peek(ahead);
        if (c < 0 || IsLineEndByte(c)) return first_close;
        if (TextAt(scanner, ahead, pair.end, pair.end_length)) {
            ahead += pair.end_length;
            if (first_close < 0) first_close = ahead;
            if (--depth == 0) return ahead;
        } else if (TextAt(scanner, ahead, pair.start, pair.start_length)) {
            ahead += pair.start_length;
            ++depth;
        } else {
            ++ahead;
        }
    }
}

}  // namespace

void CommentRule::Reset() {
    nesting_ = Nesting::kUnknown;
}

bool CommentRule::Skip(int opener, Scanner* scanner, tokenizer::LexerState* bound) {
    const int pair = opener == kBraceCommentOpen ? kBracePair : kParenStarPair;
    conditional_ = Conditional::kNone;
    if (scanner->Peek(0) == '$') ReadDirective(scanner);
    if (nesting_ == Nesting::kUnknown) {
        const int32_t close = CloseOnOpeningLine(scanner, bound->pairs[pair]);
        if (close >= 0) {
            scanner->Skip(close);
            return true;
        }
    }
    const uint8_t nests = nesting_ == Nesting::kNested ? 1 : 0;
    bound->pairs[kParenStarPair].nested = bound->pairs[kBracePair].nested = nests;
    return scanner->SkipComment(pair) != tokenizer::kEndOfInput;
}

// The directive's name and first argument, read on its line without moving the scanner.
void CommentRule::ReadDirective(Scanner* scanner) {
    int32_t ahead = 1;  // behind the '$'
    const std::string name = WordAt(scanner, &ahead);
    SkipBlanks(scanner, &ahead);
    for (const ConditionalWord& c : kConditionals)
        if (name == c.name) conditional_ = c.kind;
    if (name == "MODE") {
        const std::string mode = WordAt(scanner, &ahead);
        for (const ModeNesting& m : kModes)
            if (mode == m.name) nesting_ = m.nests ? Nesting::kNested : Nesting::kFlat;
    } else if (name == "MODESWITCH") {
        if (WordAt(scanner, &ahead) != "NESTEDCOMMENTS") return;
        const int sign = scanner->Peek(ahead);
        SkipBlanks(scanner, &ahead);
        const bool off = sign == '-' || WordAt(scanner, &ahead) == "OFF";
        nesting_ = off ? Nesting::kFlat : Nesting::kNested;
    }
}

}  // namespace pasdig
