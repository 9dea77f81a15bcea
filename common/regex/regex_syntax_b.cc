// The B-to-U rewrite.
//
// Method: a 256-entry table gives, per B character, a replacement text or an action. Text items
// go on a stack (at most 1023; a push onto a full stack is dropped). Alternation joins only the
// two adjacent items: when an ordinary item lands on the marker "|", the marker and the item
// below become one item "(?:left|right)". Closing a group or set pops back to its opener and
// pushes the joined text. The result is the concatenation of the stack from the bottom.
//
// Linear time: an item's text is a chain of pieces rather than a string, so joining items (an
// alternation wraps the item below it, and alternations nest as deep as there are "|"s) links
// chains instead of copying text; every piece is copied once, into the result. A deeply nested
// result is not refused here: the compiler refuses it as soon as it reaches its nesting limit.
#include "common/regex/regex_syntax_b.h"

#include <array>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "common/chars.h"
#include "common/regex/regex_classes.h"

namespace common {

namespace {

constexpr size_t kMaxItems = 1023;

enum class Action : uint8_t {
    kSelf,        // the character itself
    kReplace,     // the table's text
    kGroupOpen,   // "{"
    kGroupClose,  // "}"
    kSetOpen,     // "["
    kSetClose,    // "]"
    kMarker,      // "|"
    kEscape,      // "\"
    kAt,          // "@"
};

struct Entry {
    Action action = Action::kSelf;
    const char* text = nullptr;
};

constexpr std::array<Entry, 256> BuildTable() {
    std::array<Entry, 256> t{};
    t['?'] = {Action::kReplace, "."};
    t['*'] = {Action::kReplace, ".*?"};
    t['+'] = {Action::kReplace, "+?"};
    t['@'] = {Action::kAt, nullptr};
    t['<'] = {Action::kReplace, "^"};
    t['%'] = {Action::kReplace, "^"};
    t['>'] = {Action::kReplace, "$"};
    t['.'] = {Action::kReplace, "\\."};
    t['^'] = {Action::kReplace, "\\^"};
    t['('] = {Action::kReplace, "\\("};
    t[')'] = {Action::kReplace, "\\)"};
    t['{'] = {Action::kGroupOpen, nullptr};
    t['}'] = {Action::kGroupClose, nullptr};
    t['['] = {Action::kSetOpen, nullptr};
    t[']'] = {Action::kSetClose, nullptr};
    t['|'] = {Action::kMarker, nullptr};
    t['\\'] = {Action::kEscape, nullptr};
    return t;
}
constexpr std::array<Entry, 256> kTable = BuildTable();

enum class Kind : uint8_t {
    kText,         // finished text
    kAlternation,  // "(?:left|right)" made by the alternation rule
    kGroupOpen,    // "(" waiting for "}"
    kSetOpen,      // "[" or "[^" waiting for "]"
    kMarker,       // "|" waiting for its right-hand item
};

// Pieces of converted text, each chain ending at next == -1. A chain is linked into another at
// most once, when the item holding it is consumed.
struct Piece {
    std::string text;
    int32_t next = -1;
};
struct Chain {
    int32_t head = -1;  // -1: empty
    int32_t tail = -1;
};

struct Item {
    Chain text;
    Kind kind;
    // An alternation's text is "(?:" left "|" right ")": the piece before its ")".
    int32_t inner_tail = -1;
};

bool IsDigit(int c) {
    return c >= '0' && c <= '9';
}
bool IsHex(int c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
char NextGroupDigit(int d) {
    return d == '9' ? '0' : char(d + 1);
}

std::string Cat(std::initializer_list<std::string_view> parts) {
    std::string s;
    for (std::string_view p : parts) s.append(p);
    return s;
}

std::string_view Char(const char& c) {
    return {&c, 1};
}

class Converter {
  public:
    Converter(const char* p, const char* end) : p_(p), end_(end) {}

    std::string Run() {
        while (More()) {
            const int c = Take();
            if (in_set_) {
                SetCharacter(c);
            } else {
                Character(c);
            }
            previous_ = c;
        }
        std::string out;
        for (const Item& item : stack_) {
            for (int32_t i = item.text.head; i >= 0; i = pieces_[size_t(i)].next) {
                out += pieces_[size_t(i)].text;
            }
        }
        return out;
    }

  private:
    bool More() const { return p_ < end_ && *p_ != '\0'; }
    int Peek(int ahead = 0) const {
        const char* q = p_ + ahead;
        return (q < end_ && *q != '\0') ? static_cast<unsigned char>(*q) : -1;
    }
    int Take() { return static_cast<unsigned char>(*p_++); }

    Chain NewPiece(std::string text) {
        pieces_.push_back({std::move(text), -1});
        const int32_t i = int32_t(pieces_.size()) - 1;
        return {i, i};
    }
    Chain Join(Chain a, Chain b) {
        if (a.head < 0) return b;
        if (b.head < 0) return a;
        pieces_[size_t(a.tail)].next = b.head;
        return {a.head, b.tail};
    }

    void Push(Chain text, Kind kind, int32_t inner_tail = -1) {
        if (stack_.size() < kMaxItems) stack_.push_back({text, kind, inner_tail});
    }
    void Push(std::string text, Kind kind) { Push(NewPiece(std::move(text)), kind); }

    // Pushes an item that completes an operand: if it lands on the marker, it becomes the right
    // side of an alternation with the item below the marker (none when an opener is below).
    void PushOrdinary(Chain text) {
        Kind kind = Kind::kText;
        int32_t inner_tail = -1;
        while (!stack_.empty() && stack_.back().kind == Kind::kMarker) {
            stack_.pop_back();
            Chain left;
            if (!stack_.empty() &&
                (stack_.back().kind == Kind::kText || stack_.back().kind == Kind::kAlternation)) {
                left = stack_.back().text;
                stack_.pop_back();
            }
            const Chain inner = Join(Join(Join(NewPiece("(?:"), left), NewPiece("|")), text);
            inner_tail = inner.tail;
            text = Join(inner, NewPiece(")"));
            kind = Kind::kAlternation;
        }
        Push(text, kind, inner_tail);
    }
    void PushOrdinary(std::string text) { PushOrdinary(NewPiece(std::move(text))); }

    // Index of the nearest opener of `kind`, or -1.
    int FindOpener(Kind kind) const {
        for (int i = int(stack_.size()) - 1; i >= 0; --i) {
            if (stack_[i].kind == kind) return i;
        }
        return -1;
    }

    Chain PopDownTo(int index) {
        Chain joined;
        for (size_t i = size_t(index) + 1; i < stack_.size(); ++i) {
            joined = Join(joined, stack_[i].text);
        }
        stack_.resize(size_t(index));
        return joined;
    }

    void Character(int c) {
        const Entry& e = kTable[c];
        switch (e.action) {
            case Action::kSelf:
                PushOrdinary(std::string(1, char(c)));
                break;
            case Action::kReplace:
                PushOrdinary(e.text);
                break;
            case Action::kGroupOpen:
                Push("(", Kind::kGroupOpen);
                break;
            case Action::kGroupClose:
                CloseGroup();
                break;
            case Action::kSetOpen:
                OpenSet();
                break;
            case Action::kSetClose:
                PushOrdinary("]");
                break;  // no set is open
            case Action::kMarker:
                Push("|", Kind::kMarker);
                break;
            case Action::kEscape:
                Escape();
                break;
            case Action::kAt:
                At();
                break;
        }
    }

    // "@" directly after "{" and before a digit d numbers the group explicitly (B counts from
    // 0, U from 1); elsewhere it is a minimal "zero or more".
    void At() {
        if (previous_ == '{' && !stack_.empty() && stack_.back().kind == Kind::kGroupOpen &&
            IsDigit(Peek())) {
            const char digit = NextGroupDigit(Take());
            Push(Cat({"?", Char(digit)}), Kind::kText);
        } else {
            Push("*?", Kind::kText);
        }
    }

    void CloseGroup() {
        const int opener = FindOpener(Kind::kGroupOpen);
        if (opener < 0) {
            PushOrdinary("}");
            return;
        }
        Chain inner;
        if (stack_.size() == size_t(opener) + 2 && stack_.back().kind == Kind::kAlternation) {
            // The group's own parentheses hold the alternatives: drop the "(?:" ... ")".
            const Item& alt = stack_.back();
            inner = {pieces_[size_t(alt.text.head)].next, alt.inner_tail};
            pieces_[size_t(alt.inner_tail)].next = -1;
            stack_.resize(size_t(opener));
        } else {
            inner = PopDownTo(opener);
        }
        PushOrdinary(Join(Join(NewPiece("("), inner), NewPiece(")")));
    }

    void OpenSet() {
        if (Peek() == '~' && Peek(1) == ']') {
            p_ += 2;
            PushOrdinary(".");
            return;
        }
        if (Peek() == '~') {
            ++p_;
            Push("[^", Kind::kSetOpen);
        } else {
            Push("[", Kind::kSetOpen);
        }
        in_set_ = true;
    }

    void SetCharacter(int c) {
        if (c == ']') {
            in_set_ = false;
            const int opener = FindOpener(Kind::kSetOpen);
            if (opener < 0) {
                PushOrdinary("]");
                return;
            }
            const Chain open = stack_[size_t(opener)].text;
            PushOrdinary(Join(Join(open, PopDownTo(opener)), NewPiece("]")));
        } else if (c == '\\') {
            SetEscape();
        } else {
            Push(std::string(1, char(c)), Kind::kText);
        }
    }

    // "\d" with 1 to 3 digits and "\x" with 1 or 2 hexadecimal digits, padded with zeros; the
    // letter alone when no digit follows. `letter` has been taken.
    std::string NumericEscape(int letter) {
        const bool hex = LowerByte(uint8_t(letter)) == 'x';
        const int width = hex ? 2 : 3;
        std::string digits;
        while (int(digits.size()) < width && (hex ? IsHex(Peek()) : IsDigit(Peek()))) {
            digits += char(Take());
        }
        if (digits.empty()) return std::string(1, char(letter));
        const char l = char(letter);
        return Cat({"\\", Char(l), std::string(size_t(width) - digits.size(), '0'), digits});
    }

    void SetEscape() {
        const int c = Peek();
        if (c < 0) return;  // a "\" at the end is dropped
        Take();
        const int lower = LowerByte(uint8_t(c));
        if (IsDigit(c) || c == ':' || lower == 'o') {
            Push(std::string(1, char(c)), Kind::kText);
        } else if (lower == 'd' || lower == 'x') {
            Push(NumericEscape(c), Kind::kText);
        } else {
            const char ch = char(c);
            Push(Cat({"\\", Char(ch)}), Kind::kText);
        }
    }

    void Escape() {
        const int c = Peek();
        if (c < 0) return;  // a "\" at the end is dropped
        Take();
        const int lower = LowerByte(uint8_t(c));
        std::string out;
        if (IsDigit(c)) {
            const char digit = NextGroupDigit(c);
            out = Cat({"\\", Char(digit)});
        } else if (lower == 'd' || lower == 'x') {
            out = NumericEscape(c);
        } else if (lower == 'o') {
            const int m = LowerByte(uint8_t(Peek()));
            if (m == 'l' || m == 'm') {
                const char l = char(c), m2 = char(Take());
                out = Cat({"\\", Char(l), Char(m2)});
            } else {
                out = std::string(1, char(c));
            }
        } else if (c == '(') {
            out = "(?:";
        } else if (c == ')') {
            out = ")";
        } else if (c == ':') {
            out = Colon();
        } else {
            const char ch = char(c);
            out = Cat({"\\", Char(ch)});
        }
        Push(std::move(out), Kind::kText);
    }

    std::string Digits(int max) {
        std::string d;
        while (int(d.size()) < max && IsDigit(Peek())) d += char(Take());
        return d;
    }

    // A "?" after "{n}", "{n,}" or "{,m}" makes the repetition minimal.
    std::string MaybeMinimal(std::string rep) {
        if (Peek() == '?') {
            Take();
            rep += '?';
        }
        return rep;
    }

    // After "\:": a named class, a maximal repetition, or a bounded one.
    std::string Colon() {
        const int x = Peek();
        if (x < 0) return ":";
        if (RegexNamedClassText(char(x)) != nullptr) {
            Take();
            const char l = char(x);
            return Cat({"\\:", Char(l)});
        }
        switch (x) {
            case '*':
                Take();
                return ".*";
            case '+':
                Take();
                return "+";
            case '@':
                Take();
                return "*";
            default:
                break;
        }
        if (IsDigit(x)) {
            const std::string n = Digits(5);
            if (Peek() != ',') return MaybeMinimal(Cat({"{", n, "}"}));
            Take();
            if (!IsDigit(Peek())) return MaybeMinimal(Cat({"{", n, ",}"}));
            const std::string m = Digits(5);
            return Cat({"{", n, ",", m, "}"});
        }
        if (x == ',' && IsDigit(Peek(1))) {
            Take();
            const std::string m = Digits(5);
            return MaybeMinimal(Cat({"{,", m, "}"}));
        }
        Take();
        const char l = char(x);
        return Cat({":", Char(l)});
    }

    const char* p_;
    const char* end_;
    std::vector<Item> stack_;
    std::vector<Piece> pieces_;
    bool in_set_ = false;
    int previous_ = -1;
};

// The last conversion, kept so that repeating a search does not convert again.
struct Cache {
    bool valid = false;
    std::string pattern;
    std::string text;
};

Cache& LastConversion() {
    static Cache cache;
    return cache;
}

}  // namespace

const std::string& ConvertRegexBToU(const char* pattern, int32_t length) {
    Cache& cache = LastConversion();
    const size_t n = length > 0 ? size_t(length) : 0;
    if (cache.valid && cache.pattern.size() == n && cache.pattern.compare(0, n, pattern, n) == 0) {
        return cache.text;
    }
    cache.text = Converter(pattern, pattern + n).Run();
    cache.pattern.assign(pattern, n);
    cache.valid = true;
    return cache.text;
}

}  // namespace common
