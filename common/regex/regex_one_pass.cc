// Finding the one-pass form reads the token program as a sequence of the shapes the compiler
// emits for a greedy run of one atom ("x", "x+", "x*", "x{m,n}", "x{0,n}"), a group boundary,
// and a group around a run of one or more atoms repeated greedily ("(x+)*", "(x+)+"); any other
// token (alternation, lazy repetition, a line mark, a back reference, a negation, a cursor
// mark, a nested repetition of another shape) means there is no form. Then every variable run
// must be followed by steps none of whose bytes it holds, up to and including the first step
// that needs a byte (see the header for why that makes one pass exact).
//
// Running the form is a loop over its steps; starts are chosen by the same scans as the
// backtracking search (regex_start_scan.h), and a start that the required string rules out is
// passed over as there (regex_required.h), so a search does no more attempts than before and
// each attempt reads no more bytes than the backtracker's first path.
#include "common/regex/regex_one_pass.h"

#include <cstring>

#include "common/regex/regex_byte_scan.h"
#include "common/regex/regex_match.h"
#include "common/regex/regex_required.h"
#include "common/regex/regex_start_scan.h"
#include "common/regex/regex_state.h"

namespace common {

namespace {

// The most bytes a failed attempt may read before the search asks the required string about
// every further start.
constexpr int32_t kShortAttempt = 32;

bool IsAtom(uint8_t op) {
    return op == kOpLiteral || op == kOpSet || op == kOpAny;
}

int32_t AtomSlots(uint8_t op) {
    return op == kOpSet ? kRegexSetSlots : 1;
}

// The set a run's atom matches; any character matches every byte of a string.
void SetFromAtom(const RegexToken& atom, RegexOnePassStep* step) {
    std::memset(step->map, 0, sizeof step->map);
    if (atom.op == kOpLiteral) {
        step->pair = 1;
        step->c1 = atom.c1;
        step->c2 = atom.c2;
        RegexMapAdd(step->map, atom.c1);
        RegexMapAdd(step->map, atom.c2);
    } else if (atom.op == kOpSet) {
        std::memcpy(step->map, RegexSetMap(&atom), sizeof step->map);
    } else {
        std::memset(step->map, 0xFF, sizeof step->map);
    }
}

bool Consumes(uint8_t kind) {
    return kind == kOnePassByte || kind == kOnePassRun || kind == kOnePassGroupRepeat;
}

bool Disjoint(const uint8_t* a, const uint8_t* b) {
    for (int i = 0; i < 32; ++i) {
        if (a[i] & b[i]) return false;
    }
    return true;
}

// Reads the program into steps, shape by shape.
class FormReader {
  public:
    FormReader(const RegexToken* tokens, int32_t count, RegexOnePass* out)
        : t_(tokens), count_(count), out_(out) {}

    bool Read() {
        for (int32_t i = 0; i < count_;) {
            if (t_[i].op == kOpEnd) return i == count_ - 1;
            i = Shape(i);
            if (i < 0) return false;
        }
        return false;
    }

  private:
    // The token at i, or an end token past the program, so the shapes can look ahead freely.
    const RegexToken& At(int32_t i) const {
        static constexpr RegexToken kPast{kOpEnd, 0, 0, 0, 0, 0, 0, 0};
        return i >= 0 && i < count_ ? t_[i] : kPast;
    }
    // The greedy trailing split of the atom that ends just before it.
    bool OwnLoop(int32_t split, int32_t slots) const {
        const RegexToken& s = At(split);
        return s.op == kOpSplitEnterFirst && s.a == -slots && s.b == 1;
    }
    // A greedy bounded repetition of the atom at `atom`, whose counter is reset just before it.
    bool Counted(int32_t atom, int32_t slots) const {
        const RegexToken& reset = At(atom - 1);
        const RegexToken& rep = At(atom + slots);
        return reset.op == kOpCounterReset && rep.op == kOpRepeatMax && rep.c1 == reset.c1 &&
               rep.a == -slots && rep.b == 1 && rep.max >= rep.min;
    }
    // "(x+)" followed by its greedy trailing split back to the group start at `open`: the
    // index after the shape, or -1.
    int32_t RepeatedGroup(int32_t open) const {
        const RegexToken& atom = At(open + 1);
        if (At(open).op != kOpGroupStart || !IsAtom(atom.op)) return -1;
        const int32_t s = AtomSlots(atom.op);
        const RegexToken& close = At(open + 2 + s);
        const RegexToken& again = At(open + 3 + s);
        if (!OwnLoop(open + 1 + s, s) || close.op != kOpGroupEnd || close.a != At(open).a ||
            again.op != kOpSplitEnterFirst || again.a != -(3 + s) || again.b != 1) {
            return -1;
        }
        return open + 4 + s;
    }

    bool Add(uint8_t kind, int32_t group) {
        if (out_->count >= kRegexOnePassMax) return false;
        if (kind != kOnePassRun && (group < 0 || group >= kRegexGroupCount)) return false;
        RegexOnePassStep& step = out_->steps[out_->count++];
        step = RegexOnePassStep{};
        step.kind = kind;
        step.group = uint8_t(kind == kOnePassRun ? 0 : group);
        return true;
    }
    bool AddRun(const RegexToken& atom, uint8_t kind, int32_t group, int32_t min, int32_t max) {
        if (!Add(kind, group)) return false;
        RegexOnePassStep& step = out_->steps[out_->count - 1];
        SetFromAtom(atom, &step);
        step.min = min;
        step.max = max;
        if (kind == kOnePassRun && min == 1 && max == 1) step.kind = kOnePassByte;
        return true;
    }

    // The index after the shape at i, or -1 when there is none.
    int32_t Shape(int32_t i) {
        const RegexToken& t = At(i);
        if (t.op == kOpGroupStart) {
            if (const int32_t next = RepeatedGroup(i); next >= 0) {
                return AddRun(At(i + 1), kOnePassGroupRepeat, t.a, 1, kRegexUnlimited) ? next : -1;
            }
            return Add(kOnePassGroupStart, t.a) ? i + 1 : -1;
        }
        if (t.op == kOpGroupEnd) return Add(kOnePassGroupEnd, t.a) ? i + 1 : -1;
        if (t.op == kOpSplitEnterFirst && t.a == 1) return Optional(i);
        if (t.op == kOpCounterReset) {
            const RegexToken& atom = At(i + 1);
            if (!IsAtom(atom.op)) return -1;
            const int32_t s = AtomSlots(atom.op);
            const RegexToken& rep = At(i + 1 + s);
            if (!Counted(i + 1, s) || rep.min < 1) return -1;
            return AddRun(atom, kOnePassRun, 0, rep.min, rep.max) ? i + 2 + s : -1;
        }
        if (IsAtom(t.op)) {
            const int32_t s = AtomSlots(t.op);
            if (OwnLoop(i + s, s)) {
                return AddRun(t, kOnePassRun, 0, 1, kRegexUnlimited) ? i + s + 1 : -1;
            }
            return AddRun(t, kOnePassRun, 0, 1, 1) ? i + s : -1;
        }
        return -1;
    }

    // A leading split that enters the shape after it or skips to `i + b`: "x*", "x{0,n}" or
    // "(x+)*".
    int32_t Optional(int32_t i) {
        const int32_t exit = i + At(i).b;
        const RegexToken& first = At(i + 1);
        if (IsAtom(first.op)) {
            const int32_t s = AtomSlots(first.op);
            if (!OwnLoop(i + 1 + s, s) || exit != i + 2 + s) return -1;
            return AddRun(first, kOnePassRun, 0, 0, kRegexUnlimited) ? exit : -1;
        }
        if (first.op == kOpCounterReset) {
            const RegexToken& atom = At(i + 2);
            if (!IsAtom(atom.op)) return -1;
            const int32_t s = AtomSlots(atom.op);
            const RegexToken& rep = At(i + 2 + s);
            if (!Counted(i + 2, s) || rep.min != 0 || exit != i + 3 + s) return -1;
            return AddRun(atom, kOnePassRun, 0, 0, rep.max) ? exit : -1;
        }
        if (first.op == kOpGroupStart && RepeatedGroup(i + 1) == exit) {
            return AddRun(At(i + 2), kOnePassGroupRepeat, first.a, 0, kRegexUnlimited) ? exit : -1;
        }
        return -1;
    }

    const RegexToken* t_;
    int32_t count_;
    RegexOnePass* out_;
};

// Each group starts once and ends once after it, or is one repeated group.
bool GroupsWellFormed(const RegexOnePass& form) {
    uint32_t started = 0, ended = 0;
    for (int i = 0; i < form.count; ++i) {
        const RegexOnePassStep& s = form.steps[i];
        const uint32_t bit = 1u << s.group;
        switch (s.kind) {
            case kOnePassGroupStart:
                if ((started | ended) & bit) return false;
                started |= bit;
                break;
            case kOnePassGroupEnd:
                if (!(started & bit) || (ended & bit)) return false;
                ended |= bit;
                break;
            case kOnePassGroupRepeat:
                if ((started | ended) & bit) return false;
                started |= bit;
                ended |= bit;
                break;
            default:
                break;
        }
    }
    return started == ended;
}

// No variable run holds a byte that can begin what follows it, up to the first step that
// needs a byte.
bool RunsStopWhereTheRestBegins(const RegexOnePass& form) {
    for (int i = 0; i < form.count; ++i) {
        const RegexOnePassStep& run = form.steps[i];
        const bool variable = run.kind == kOnePassGroupRepeat || run.max > run.min;
        if (!variable) continue;
        for (int j = i + 1; j < form.count; ++j) {
            const RegexOnePassStep& next = form.steps[j];
            if (!Consumes(next.kind)) continue;
            if (!Disjoint(run.map, next.map)) return false;
            if (next.min > 0) break;
        }
    }
    return true;
}

// How many bytes from `p` on, up to `limit` and no more than `max`, the step's set holds one
// after another.
inline int32_t RunLength(const RegexOnePassStep& step, const uint8_t* p, const uint8_t* limit) {
    if (limit - p > step.max) limit = p + step.max;
    if (step.pair) return int32_t(SkipEither(p, limit, step.c1, step.c2) - p);
    const uint8_t* q = p;
    while (q < limit && RegexMapHas(step.map, *q)) ++q;
    return int32_t(q - p);
}

enum class Outcome { kMatch, kNoMatch, kStopped };

// One attempt from `at`. A match is recorded in `state`; otherwise the state is untouched and
// `*reached` is where the attempt failed (the bytes it read lie before it). The attempt counts
// as one push toward polling the break key, and so does every byte its runs take, as the
// backtracker's loops count them; they are counted when the attempt ends, and kStopped means
// the key was pressed.
[[gnu::always_inline]] inline Outcome Attempt(RegexMatcher* matcher, const RegexOnePass& form,
                                              const uint8_t* at, const uint8_t* end,
                                              RegexState* state, const uint8_t** reached) {
    RegexGroupSpan spans[kRegexGroupCount];
    uint32_t ended = 0;
    const uint8_t* q = at;
    int64_t pushes = 1;
    for (const RegexOnePassStep *step = form.steps, *last = step + form.count; step < last;
         ++step) {
        if (step->kind == kOnePassByte) {
            if (q == end || !RegexMapHas(step->map, *q)) {
                *reached = q;
                return CountRegexPushes(matcher, pushes) ? Outcome::kStopped : Outcome::kNoMatch;
            }
            ++q;
            continue;
        }
        const int g = step->group;
        if (step->kind == kOnePassGroupStart) {
            spans[g].start = int32_t(q - at);
            continue;
        }
        if (step->kind == kOnePassGroupEnd) {
            spans[g].end = int32_t(q - at);
            ended |= 1u << g;
            continue;
        }
        const int32_t n = RunLength(*step, q, end);
        pushes += n;
        if (n < step->min) {
            *reached = q + n;
            return CountRegexPushes(matcher, pushes) ? Outcome::kStopped : Outcome::kNoMatch;
        }
        if (step->kind == kOnePassGroupRepeat && n > 0) {  // no iteration: the group keeps nothing
            spans[g].start = int32_t(q - at);
            spans[g].end = int32_t(q - at) + n;
            ended |= 1u << g;
        }
        q += n;
    }
    if (CountRegexPushes(matcher, pushes)) return Outcome::kStopped;
    state->groups_set = ended;
    std::memset(state->groups, 0, sizeof state->groups);  // a group not set reads 0-0
    for (uint32_t m = ended; m != 0; m &= m - 1) {
        const int g = __builtin_ctz(m);
        state->groups[g] = spans[g];
    }
    state->cursor_mark = 0;
    state->match_length = int32_t(q - at);
    return Outcome::kMatch;
}

}  // namespace

void FindRegexOnePass(const RegexToken* tokens, int32_t count, RegexOnePass* out) {
    out->count = 0;
    if (!FormReader(tokens, count, out).Read() || !GroupsWellFormed(*out) ||
        !RunsStopWhereTheRestBegins(*out)) {
        out->count = 0;
    }
}

const uint8_t* SearchRegexOnePass(RegexMatcher* matcher, RegexState* state, const uint8_t* begin,
                                  const uint8_t* from, const uint8_t* end) {
    state->groups_set = 0;
    state->cursor_mark = 0;
    if (state->first_count == 0) return nullptr;
    // Starts are tried without asking the required string while every attempt fails within a
    // few bytes: such an attempt costs no more than the question. After a longer failure every
    // start is asked first, as the backtracking search asks, so a start that cannot reach the
    // string costs no attempt and the work stays linear in the text.
    RegexRequiredScan required(state->required);
    bool ask = false;
    for (const uint8_t* p = FindRegexStart(*state, from, end, true); p != nullptr;
         p = FindRegexStart(*state, p + 1, end, true)) {
        if (ask && required.Active()) {
            const RegexHope hope = required.Check(p, begin, end);
            if (hope == RegexHope::kNotInSegment) return nullptr;
            if (hope == RegexHope::kNever) {
                p = required.Barrier();  // no start up to it can reach the string
                continue;
            }
        }
        const uint8_t* reached;
        switch (Attempt(matcher, state->one_pass, p, end, state, &reached)) {
            case Outcome::kMatch:
                return p;
            case Outcome::kStopped:
                return nullptr;
            case Outcome::kNoMatch:
                ask = ask || reached - p > kShortAttempt;
                break;
        }
    }
    return nullptr;
}

}  // namespace common
