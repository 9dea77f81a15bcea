// The regular-expression compiler: recursive descent over syntax R or U text, emitting tokens.
//
// Method: an alternation is a loop over alternatives; when a "|" ends one, a split is inserted at
// its head and a jump appended at its end (patched to the end of the whole alternation once that
// is known), so alternatives are tried left to right. A repetition suffix wraps the tokens of its
// atom: trailing splits for "one or more", a leading split as well for "zero or more", and a
// counter reset plus a counting token for bounded forms. Because jumps are relative, inserting
// a token in front of an atom never disturbs the jumps inside it.
//
// Bounded work: recursion happens only into groups (and the group-like texts of named classes),
// and nesting is capped at depth 20, so the native stack never depends on the pattern beyond
// that; alternatives and items are loops. The token array and its insertions are linear in the
// pattern times the nesting depth.
//
// A named class is read by suspending the pattern and parsing one atom from the class's fixed
// syntax R text (at most four texts suspended at once).
#include "common/regex/regex_compile.h"

#include <cstring>
#include <vector>

#include "common/chars.h"
#include "common/error_codes.h"
#include "common/escape.h"
#include "common/messages.h"
#include "common/regex/regex_classes.h"
#include "common/regex/regex_passes.h"
#include "common/regex/regex_required.h"
#include "common/regex/regex_syntax_b.h"
#include "common/suballoc.h"
#include "common/utf8.h"

namespace common {

namespace {

constexpr int kMaxDepth = 20;            // an alternation at this depth is refused
constexpr int kMaxSuspended = 4;         // named-class texts open at once
constexpr int32_t kFirstTokens = 200;    // the first allocation of the token array
constexpr int32_t kMaxTokens = 1 << 24;  // a larger program is refused as out of memory

bool IsDigit(int c) {
    return c >= '0' && c <= '9';
}

// What an atom left behind, which decides whether a suffix after it means anything.
enum class AtomKind { kNothing, kZeroWidth, kConsuming };

struct Repetition {
    int32_t min = 0;
    int32_t max = kRegexUnlimited;
    bool minimal = false;
    bool counted = false;  // written as a bound ("{n,m}", ":n,m", U "?"): uses a counter
};

class Compiler {
  public:
    Compiler(RegexState* state, const RegexCompileOptions& options)
        : state_(state), ignore_case_(options.ignore_case), record_text_(options.record_text) {}

    int Run(const char* text, int32_t length, bool syntax_u) {
        pattern_ = text;
        src_ = {text, text + length, syntax_u};
        ParseAlternation(0);
        // At the outermost level a zero byte ends the expression; the rest is ignored.
        if (!error_) Emit(Token(kOpEnd));
        return error_;
    }

    // After a failed `Run`: the fault's byte offset in the text run (see RegexState).
    int32_t ErrorOffset() const { return error_at_; }

  private:
    struct Source {
        const char* p;
        const char* end;
        bool syntax_u;
    };

    // ---- reading ----
    bool AtEnd() const { return src_.p >= src_.end; }
    // The end of an expression: the end of the text, or a zero byte outside a set.
    bool AtStop() const { return AtEnd() || *src_.p == '\0'; }
    int Cur() const { return AtEnd() ? -1 : static_cast<unsigned char>(*src_.p); }
    int Peek(int ahead) const {
        return src_.p + ahead < src_.end ? static_cast<unsigned char>(src_.p[ahead]) : -1;
    }
    void Advance() { ++src_.p; }
    bool U() const { return src_.syntax_u; }

    bool Fail(int code = kRegexInvalid) { return FailAt(src_.p, code); }

    // A fault found at `at` (inside the text being read). Inside a named class's text the place
    // named is the outer pattern's, where the class was written.
    bool FailAt(const char* at, int code = kRegexInvalid) {
        if (error_) return false;
        error_ = code;
        if (suspended_count_ > 0) at = suspended_[0].p;
        error_at_ = at - pattern_;
        return false;
    }

    // ---- emitting ----
    static RegexToken Token(uint8_t op, int32_t a = 0, int32_t b = 0) {
        RegexToken t{};
        t.op = op;
        t.a = a;
        t.b = b;
        return t;
    }
    int32_t Count() const { return state_->last_token + 1; }
    RegexToken& At(int32_t i) { return state_->tokens[i]; }

    bool Reserve(int32_t extra) {
        const int32_t need = Count() + extra;
        if (need <= state_->token_capacity) return true;
        if (need > kMaxTokens) return Fail(kRegexNoMemory);
        int32_t capacity =
            state_->token_capacity < kFirstTokens ? kFirstTokens : state_->token_capacity * 2;
        if (capacity < need) capacity = need;
        void* grown = PoolRealloc(state_->tokens, int64_t(capacity) * int64_t(sizeof(RegexToken)));
        if (!grown) return Fail(kRegexNoMemory);
        state_->tokens = static_cast<RegexToken*>(grown);
        state_->token_capacity = capacity;
        return true;
    }

    // Appends a token; returns its index, or -1 after an error.
    int32_t Emit(const RegexToken& t) {
        if (!Reserve(1)) return -1;
        state_->tokens[++state_->last_token] = t;
        return state_->last_token;
    }

    // Inserts a token at `at`, moving the tokens from there on by one.
    bool InsertAt(int32_t at, const RegexToken& t) {
        if (!Reserve(1)) return false;
        RegexToken* base = state_->tokens;
        std::memmove(base + at + 1, base + at, size_t(Count() - at) * sizeof(RegexToken));
        base[at] = t;
        ++state_->last_token;
        return true;
    }

    // ---- structure ----

    // Alternatives separated by "|" up to `closer` (")" or "}"; 0 at the outermost level), a
    // zero byte or the end.
    bool ParseAlternation(int closer) {
        if (++depth_ >= kMaxDepth) return Fail();
        std::vector<int32_t> jumps;  // the jump at the end of every alternative but the last
        int32_t head = Count();
        for (;;) {
            if (!ParseSequence(closer)) return false;
            if (AtStop() || Cur() != '|') break;
            Advance();
            if (!InsertAt(head, Token(kOpSplitEnterFirst, 1))) return false;
            const int32_t jump = Emit(Token(kOpJump));
            if (jump < 0) return false;
            At(head).b = jump + 1 - head;
            jumps.push_back(jump);
            head = jump + 1;
        }
        const int32_t end = Count();
        for (int32_t j : jumps) At(j).b = end - j;
        --depth_;
        return true;
    }

    bool ParseSequence(int closer) {
        while (!AtStop() && Cur() != '|' && Cur() != closer) {
            if (!ParseItem(closer)) return false;
        }
        return true;
    }

    // R: a suffix character in atom position; ":" there starts a named class instead.
    // U: "*", "+", "?" and "{" are suffixes wherever they stand.
    bool IsAtomPositionSuffix(int c) const {
        if (U()) return c == '*' || c == '+' || c == '?' || c == '{';
        return c == '*' || c == '+' || c == '@' || c == '#';
    }

    // A suffix after an atom; in R ":" counts only before a digit or "*".
    bool IsSuffix() const {
        if (AtStop()) return false;
        const int c = Cur();
        if (c == ':' && !U()) return IsDigit(Peek(1)) || Peek(1) == '*';
        return IsAtomPositionSuffix(c);
    }

    bool ParseItem(int closer) {
        int32_t negation = -1;
        if (!U() && Cur() == '~') {
            Advance();
            negation = Emit(Token(kOpNegationStart));
            if (negation < 0) return false;
        }
        const int32_t atom_start = Count();
        AtomKind kind = AtomKind::kNothing;
        if (!AtStop() && !IsAtomPositionSuffix(Cur()) && Cur() != '|' && Cur() != closer) {
            if (!ParseAtom(&kind)) return false;
            if (Count() == atom_start) kind = AtomKind::kNothing;  // "()": nothing to repeat
        }
        // One suffix applies; any directly after it is read and ignored, as is a suffix after
        // nothing or after a zero-width item.
        bool first = true;
        while (IsSuffix()) {
            Repetition rep;
            if (!ParseSuffix(&rep)) return false;
            if (first && kind == AtomKind::kConsuming && !ApplyRepetition(atom_start, rep)) {
                return false;
            }
            first = false;
        }
        if (negation >= 0) {
            const int32_t end = Emit(Token(kOpEnd));
            if (end < 0) return false;
            At(negation).b = end + 1 - negation;
        }
        return true;
    }

    // ---- suffixes ----

    // A decimal number of at least one digit; overflow past the unlimited marker is an error.
    bool ReadNumber(int32_t* out) {
        if (!IsDigit(Cur())) return Fail();
        int64_t v = 0;
        while (IsDigit(Cur())) {
            v = v * 10 + (Cur() - '0');
            if (v > kRegexUnlimited) return Fail();
            Advance();
        }
        *out = int32_t(v);
        return true;
    }

    // Counts that repeat nothing or run backwards: the fault is the suffix written at `suffix`.
    bool CheckBounds(const Repetition& rep, const char* suffix) {
        if (rep.max == 0 || rep.max < rep.min) return FailAt(suffix);
        return true;
    }

    // The counts of a repetition, "n", "n," or "n,m"; a missing m is unlimited.
    bool ReadBounds(Repetition* rep) {
        if (!ReadNumber(&rep->min)) return false;
        rep->max = rep->min;
        if (Cur() == ',') {
            Advance();
            rep->max = kRegexUnlimited;
            if (IsDigit(Cur()) && !ReadNumber(&rep->max)) return false;
        }
        return true;
    }

    bool ParseSuffix(Repetition* rep) {
        const char* suffix = src_.p;
        const int c = Cur();
        Advance();
        if (!U()) {
            switch (c) {
                case '*':
                    *rep = {0, kRegexUnlimited, true, false};
                    return true;
                case '+':
                    *rep = {1, kRegexUnlimited, true, false};
                    return true;
                case '@':
                    *rep = {0, kRegexUnlimited, false, false};
                    return true;
                case '#':
                    *rep = {1, kRegexUnlimited, false, false};
                    return true;
                default:
                    break;
            }
            // ":" n, ":" n ",", ":" n "," m, and with "*" first the minimal forms and ":*," m.
            rep->counted = true;
            if (Cur() == '*') {
                rep->minimal = true;
                Advance();
            }
            if (rep->minimal && Cur() == ',' && IsDigit(Peek(1))) {
                Advance();
                rep->min = 0;
                if (!ReadNumber(&rep->max)) return false;
                return CheckBounds(*rep, suffix);
            }
            if (!ReadBounds(rep)) return false;
            return CheckBounds(*rep, suffix);
        }
        switch (c) {
            case '*':
                *rep = {0, kRegexUnlimited, false, false};
                break;
            case '+':
                *rep = {1, kRegexUnlimited, false, false};
                break;
            case '?':
                *rep = {0, 1, false, true};
                break;
            default:  // "{" n "}", "{" n ",}", "{" n "," m "}", "{," m "}"
                rep->counted = true;
                if (Cur() == ',') {
                    Advance();
                    rep->min = 0;
                    if (!ReadNumber(&rep->max)) return false;
                } else if (!ReadBounds(rep)) {
                    return false;
                }
                if (Cur() != '}') return Fail();
                Advance();
                if (!CheckBounds(*rep, suffix)) return false;
                break;
        }
        if (!AtStop() && Cur() == '?') {
            rep->minimal = true;
            Advance();
        }
        return true;
    }

    // Wraps the tokens from `start` to the end in the repetition's layout.
    bool ApplyRepetition(int32_t start, const Repetition& rep) {
        const uint8_t split = rep.minimal ? kOpSplitSkipFirst : kOpSplitEnterFirst;
        if (!rep.counted) {
            if (rep.min == 0 && !InsertAt(start, Token(split, 1))) return false;
            const int32_t body = rep.min == 0 ? start + 1 : start;
            const int32_t tail = Emit(Token(split, 0, 1));
            if (tail < 0) return false;
            At(tail).a = body - tail;
            if (rep.min == 0) At(start).b = Count() - start;
            return true;
        }
        RegexToken reset = Token(kOpCounterReset);
        reset.c1 = uint8_t(depth_);
        int32_t body = start + 1;
        if (rep.min == 0) {
            if (!InsertAt(start, Token(split, 1))) return false;
            ++body;
        }
        if (!InsertAt(body - 1, reset)) return false;
        RegexToken loop = Token(rep.minimal ? kOpRepeatMin : kOpRepeatMax, 0, 1);
        loop.min = rep.min;
        loop.max = rep.max;
        loop.c1 = uint8_t(depth_);
        const int32_t tail = Emit(loop);
        if (tail < 0) return false;
        At(tail).a = body - tail;
        if (rep.min == 0) At(start).b = Count() - start;
        return true;
    }

    // ---- atoms ----

    bool ParseAtom(AtomKind* kind) {
        *kind = AtomKind::kConsuming;
        atom_start_ = src_.p;
        const int c = Cur();
        if (c == '\\') return ParseEscapeAtom(kind);
        if (c == '[') return ParseSet();
        if (c == '^' || c == '$') {
            Advance();
            *kind = AtomKind::kZeroWidth;
            return Emit(c == '^' ? Token(kOpLineStart) : Token(kOpLineEnd, 0)) >= 0;
        }
        if (c == (U() ? '.' : '?')) {
            Advance();
            return Emit(Token(kOpAny, mode_)) >= 0;
        }
        if (U()) {
            if (c == '(') return ParseUGroup(kind);
        } else {
            if (c == '(') {
                Advance();
                return ParseGroupBody(-1, ')');
            }
            if (c == '{') return ParseRCaptureGroup();
            if (c == ':') {
                Advance();
                return ParseNamedClass(kind);
            }
        }
        Advance();
        return EmitLiteral(uint8_t(c));
    }

    bool EmitLiteral(uint8_t c) {
        RegexToken t = Token(kOpLiteral, mode_);
        t.c1 = ignore_case_ ? LowerByte(c) : c;
        t.c2 = ignore_case_ ? UpperByte(c) : c;
        return Emit(t) >= 0;
    }

    // The group's alternation and its closer; capturing when 0 <= number <= 9 (an eleventh
    // group still groups but records nothing).
    bool ParseGroupBody(int number, int closer) {
        const char* opening = atom_start_;
        const bool capture = number >= 0 && number < kRegexGroupCount;
        if (capture && Emit(Token(kOpGroupStart, number)) < 0) return false;
        if (!ParseAlternation(closer)) return false;
        if (AtStop() || Cur() != closer) return FailAt(opening);  // unclosed group
        Advance();
        if (capture && Emit(Token(kOpGroupEnd, number)) < 0) return false;
        return true;
    }

    // One or two digits naming a group, already known to start with a digit.
    int ReadGroupDigits() {
        int n = Cur() - '0';
        Advance();
        if (IsDigit(Cur())) {
            n = n * 10 + (Cur() - '0');
            Advance();
        }
        return n;
    }

    // U counts groups from 1 and writes the tenth as 0 or 10; stored from 0. -1 when invalid.
    static int UGroupNumber(int n) {
        if (n >= 1 && n <= 9) return n - 1;
        if (n == 0 || n == 10) return 9;
        return -1;
    }

    // R "{" X "}" or "{#" n X "}".
    bool ParseRCaptureGroup() {
        Advance();
        int number;
        if (Cur() == '#') {
            Advance();
            if (!IsDigit(Cur())) return Fail();
            number = ReadGroupDigits();
            if (number > 9) return Fail();
            explicit_numbers_ = true;
        } else {
            if (explicit_numbers_) return Fail();
            number = ++next_group_;
        }
        return ParseGroupBody(number, '}');
    }

    // U "(" X ")", "(?:", "(?!", "(?#" comment ")", "(?" n.
    bool ParseUGroup(AtomKind* kind) {
        Advance();
        if (AtStop() || Cur() != '?') {
            return ParseGroupBody(explicit_numbers_ ? -1 : ++next_group_, ')');
        }
        Advance();
        const int c = Cur();
        if (c == ':') {
            Advance();
            return ParseGroupBody(-1, ')');
        }
        if (c == '!') {
            Advance();
            const int32_t start = Emit(Token(kOpNegationStart));
            if (start < 0 || !ParseGroupBody(-1, ')')) return false;
            const int32_t end = Emit(Token(kOpEnd));
            if (end < 0) return false;
            At(start).b = end + 1 - start;
            return true;
        }
        if (c == '#') {
            while (!AtStop() && Cur() != ')') Advance();
            if (AtStop()) return FailAt(atom_start_);  // unclosed comment
            Advance();
            *kind = AtomKind::kNothing;
            return true;
        }
        if (IsDigit(c)) {
            const int number = UGroupNumber(ReadGroupDigits());
            if (number < 0) return Fail();
            explicit_numbers_ = true;
            return ParseGroupBody(number, ')');
        }
        return Fail();
    }

    // After ":" (R) or "\:" (U): reads the class's text as one syntax R atom.
    bool ParseNamedClass(AtomKind* kind) {
        if (AtStop()) return Fail();
        const char* text = RegexNamedClassText(char(Cur()));
        if (!text) return Fail();
        Advance();
        if (suspended_count_ >= kMaxSuspended) return Fail();
        suspended_[suspended_count_++] = src_;
        src_ = {text, text + std::strlen(text), false};
        const bool ok = ParseAtom(kind);
        src_ = suspended_[--suspended_count_];
        return ok;
    }

    bool ParseEscapeAtom(AtomKind* kind) {
        Advance();
        if (AtEnd()) return Fail();  // "\" at the very end
        const int c = Cur();
        const int lower = LowerByte(uint8_t(c));
        if (lower == 'c') {
            Advance();
            *kind = AtomKind::kZeroWidth;
            return Emit(Token(kOpCursorMark)) >= 0;
        }
        if (lower == 'o') {
            const int m = LowerByte(uint8_t(Peek(1)));
            if (m != 'l' && m != 'm') return Fail();
            src_.p += 2;
            mode_ = m == 'm' ? 1 : 0;
            *kind = AtomKind::kNothing;
            return true;
        }
        if (!U() && lower == 'g') {
            Advance();
            if (!IsDigit(Cur())) return Fail();
            const int n = ReadGroupDigits();
            if (n > 9) return Fail();
            return Emit(Token(kOpBackReference, n)) >= 0;
        }
        if (U() && c == ':') {
            Advance();
            return ParseNamedClass(kind);
        }
        if (U() && IsDigit(c)) {
            const int n = UGroupNumber(ReadGroupDigits());
            if (n < 0) return Fail();
            return Emit(Token(kOpBackReference, n)) >= 0;
        }
        uint8_t byte = 0;
        bool newline = false;
        if (ParseEscape(&src_.p, int32_t(src_.end - src_.p), &byte, Dialect(), &newline) != 0) {
            return Fail();
        }
        if (newline) {
            return Emit(record_text_ ? Token(kOpLineEnd, 1) : Token(kOpLineBreak)) >= 0;
        }
        return EmitLiteral(byte);
    }

    EscapeDialect Dialect() const {
        return U() ? EscapeDialect::kDecimalLetter : EscapeDialect::kDigitsDecimal;
    }

    // ---- sets ----

    // One member of a set: a byte or an escape. "\od" (double-byte lead bytes) adds nothing
    // while double-byte support is off; it sets *none.
    bool ReadSetMember(uint8_t* out, bool* none) {
        *none = false;
        if (AtEnd()) return Fail();
        if (Cur() != '\\') {
            *out = uint8_t(Cur());
            Advance();
            return true;
        }
        Advance();
        if (AtEnd()) return Fail();
        if (LowerByte(uint8_t(Cur())) == 'o') {
            if (LowerByte(uint8_t(Peek(1))) != 'd') return Fail();
            src_.p += 2;
            *none = true;
            return true;
        }
        bool newline = false;
        if (ParseEscape(&src_.p, int32_t(src_.end - src_.p), out, Dialect(), &newline) != 0) {
            return Fail();
        }
        return true;
    }

    void AddRange(uint8_t* map, int lo, int hi) {
        if (ignore_case_) {
            lo = UpperByte(uint8_t(lo));
            hi = UpperByte(uint8_t(hi));
        }
        for (int c = lo; c <= hi; ++c) RegexMapAdd(map, uint8_t(c));
    }

    bool ParseSet() {
        const char* opening = src_.p;
        Advance();
        uint8_t map[32] = {};
        bool negated = false;
        if (U()) {
            if (Cur() == '^' && Peek(1) == ']') {  // "[^]" holds only "^"
                src_.p += 2;
                RegexMapAdd(map, '^');
                return EmitSet(map, false);
            }
            if (Cur() == '^') {
                negated = true;
                Advance();
            }
            if (Cur() == ']') {  // a "]" first is a member
                RegexMapAdd(map, ']');
                Advance();
            }
        } else if (Cur() == '~' || Cur() == '^') {
            negated = true;
            Advance();
        }
        for (;;) {
            if (AtEnd()) return FailAt(opening);  // unclosed set
            if (Cur() == ']') {
                Advance();
                break;
            }
            uint8_t lo = 0;
            bool none = false;
            if (!ReadSetMember(&lo, &none)) return false;
            if (none) continue;
            if (Cur() == '-' && Peek(1) >= 0 && Peek(1) != ']') {
                Advance();
                uint8_t hi = 0;
                if (!ReadSetMember(&hi, &none)) return false;
                if (none) return Fail();
                AddRange(map, lo, hi);
            } else {
                AddRange(map, lo, lo);
            }
        }
        return EmitSet(map, negated);
    }

    bool EmitSet(uint8_t* map, bool negated) {
        if (ignore_case_) {
            for (int c = 'A'; c <= 'Z'; ++c) {
                if (RegexMapHas(map, uint8_t(c)) || RegexMapHas(map, LowerByte(uint8_t(c)))) {
                    RegexMapAdd(map, uint8_t(c));
                    RegexMapAdd(map, LowerByte(uint8_t(c)));
                }
            }
        }
        if (negated) {
            for (int i = 0; i < 32; ++i) map[i] = uint8_t(~map[i]);
        }
        if (!Reserve(kRegexSetSlots)) return false;
        const int32_t at = Emit(Token(kOpSet, mode_));
        Emit(RegexToken{});
        Emit(RegexToken{});
        std::memcpy(RegexSetMap(&At(at)), map, 32);
        return true;
    }

    RegexState* state_;
    const bool ignore_case_;
    const bool record_text_;
    Source src_{};
    Source suspended_[kMaxSuspended]{};
    int suspended_count_ = 0;
    int error_ = 0;
    const char* pattern_ = nullptr;     // the start of the outer pattern
    const char* atom_start_ = nullptr;  // where the atom being read began
    int32_t error_at_ = -1;             // after an error: its offset in the outer pattern
    int depth_ = 0;
    int32_t mode_ = 0;     // 0 single-line, 1 multi-line ("\ol", "\om")
    int next_group_ = -1;  // the last automatic group number
    bool explicit_numbers_ = false;
};

}  // namespace

int CompileRegex(RegexState* state, const char* pattern, int32_t length,
                 const RegexCompileOptions& options) {
    if (length < 0) length = 0;
    state->error_offset = -1;
    bool syntax_u = options.syntax == 'U';
    if (options.syntax == 'B') {
        const std::string& text = ConvertRegexBToU(pattern, length);
        pattern = text.data();
        length = int32_t(text.size());
        syntax_u = true;
    }
    // Double-byte pairs would be wrapped here; this build never switches double-byte support
    // on, so the option changes nothing.

    state->ignore_case = options.ignore_case ? 1 : 0;
    state->direction = options.direction < 0 ? -1 : 1;
    state->last_token = -1;
    state->first_set_valid = 0;
    state->required = RegexRequirement{};
    state->prefix = RegexPrefix{};
    state->one_pass.count = 0;
    if (!state->first_set) {
        state->first_set = static_cast<uint8_t*>(PoolAlloc(256));
        if (!state->first_set) return kRegexNoMemory;
    }
    std::memset(state->first_set, 0, 256);

    Compiler compiler(state, options);
    const int rc = compiler.Run(pattern, length, syntax_u);
    if (rc != 0) {
        // Syntax B is read in its U form, whose offsets are not the pattern's.
        if (rc == kRegexInvalid && options.syntax != 'B') {
            state->error_offset = compiler.ErrorOffset();
        }
        return rc;
    }
    const int32_t count = state->last_token + 1;
    state->first_set_valid = ComputeRegexFirstSet(state->tokens, count, state->first_set) ? 1 : 0;
    state->first_count = 0;
    for (int c = 0; c < 256; ++c) {
        if (!state->first_set[c]) continue;
        if (state->first_count < 2) state->first_bytes[state->first_count] = uint8_t(c);
        ++state->first_count;
    }
    FindRegexRequirement(state->tokens, count, &state->required);
    FindRegexPrefix(state->tokens, count, &state->prefix);
    FindRegexOnePass(state->tokens, count, &state->one_pass);
    MakeRegexFastRuns(state->tokens, count);
    MarkRegexSplitItems(state->tokens, count);
    return 0;
}

std::string DescribeRegexError(std::string_view pattern, int32_t offset) {
    std::string text = GetErrorMessage(kErrInvalidRegex, nullptr);
    if (offset >= 0 && size_t(offset) >= pattern.size()) {
        text += " at its end";
    } else if (offset >= 0) {
        size_t character = 1;
        for (size_t at = 0; at < size_t(offset); ++character) {
            at += Utf8CharacterLength(reinterpret_cast<const uint8_t*>(pattern.data()) + at,
                                      size_t(offset) - at);
        }
        text += " at character " + std::to_string(character);
    }
    return text + ": " + std::string(pattern);
}

}  // namespace common
