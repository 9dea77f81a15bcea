// Finding the required string: a literal token lies on every path from the program's start to
// its end when no edge of the program jumps over it. Forward edges (all but the trailing tokens
// of loops, which jump back) run from lower to higher token numbers, so a path that avoids
// token t must take an edge u -> v with u < t < v; marking the spans of the edges that can lie
// on such a path (u reachable from the start, the end reachable from v) takes one sweep each way
// and a running sum. The winner is then checked by a plain search of every path, loops
// included, that avoids it; if the end is still reachable nothing is required. The body of a
// negation is no path to the end (reaching its end token fails), so a negation leads only past
// itself. From a token that lies on every path, the literals that directly follow it (through
// zero-width marks, never through a branch) are matched in one piece whenever it is.
//
// The consumable bytes are the union of what every consuming item can match: any character
// and a line break count as every byte, and so does "\n" over record text, which moves to the
// next line without consuming the rest of this one.
#include "common/regex/regex_required.h"

#include <cstring>
#include <vector>

#include "common/chars.h"
#include "common/regex/regex_byte_scan.h"
#include "common/text_search.h"

namespace common {

namespace {

int32_t Slots(uint8_t op) {
    return op == kOpSet || op == kOpRunSet ? kRegexSetSlots : 1;
}

// Where control can go from token i (at most two places); returns how many.
int Successors(const RegexToken& t, int32_t i, int32_t out[2]) {
    switch (t.op) {
        case kOpSplitSkipFirst:
        case kOpSplitEnterFirst:
        case kOpRepeatMax:
        case kOpRepeatMin:
            out[0] = i + t.a;
            out[1] = i + t.b;
            return 2;
        case kOpJump:
        case kOpNegationStart:
            out[0] = i + t.b;
            return 1;
        case kOpEnd:
            return 0;
        default:
            out[0] = i + Slots(t.op);
            return 1;
    }
}

// Marks that neither consume nor branch: a literal run goes on through them.
bool PassesThrough(const RegexToken& t) {
    switch (t.op) {
        case kOpCursorMark:
        case kOpGroupStart:
        case kOpGroupEnd:
        case kOpCounterReset:
        case kOpLineStart:
            return true;
        case kOpLineEnd:
            return t.a == 0;
        default:
            return false;
    }
}

// Tokens on every path from the start to the end, by the forward-edge sweep (see above).
std::vector<uint8_t> OnEveryForwardPath(const RegexToken* tokens, int32_t count) {
    std::vector<uint8_t> reach(size_t(count), 0), ahead(size_t(count), 0);
    std::vector<int32_t> spans(size_t(count) + 1, 0);
    int32_t next[2];
    reach[0] = 1;
    for (int32_t i = 0; i < count; ++i) {
        if (!reach[size_t(i)]) continue;
        const int n = Successors(tokens[i], i, next);
        for (int k = 0; k < n; ++k) {
            if (next[k] > i && next[k] < count) reach[size_t(next[k])] = 1;
        }
    }
    ahead[size_t(count - 1)] = 1;
    for (int32_t i = count - 2; i >= 0; --i) {
        if (!reach[size_t(i)]) continue;
        const int n = Successors(tokens[i], i, next);
        for (int k = 0; k < n; ++k) {
            const int32_t v = next[k];
            if (v > i && v < count && ahead[size_t(v)]) {
                ahead[size_t(i)] = 1;
                if (v > i + 1) {
                    ++spans[size_t(i) + 1];
                    --spans[size_t(v)];
                }
            }
        }
    }
    std::vector<uint8_t> every(size_t(count), 0);
    int32_t over = 0;
    for (int32_t i = 0; i < count; ++i) {
        over += spans[size_t(i)];
        every[size_t(i)] = reach[size_t(i)] && ahead[size_t(i)] && over == 0;
    }
    return every;
}

// True when the end can be reached from the start without passing token `avoid`.
bool EndReachableAvoiding(const RegexToken* tokens, int32_t count, int32_t avoid) {
    std::vector<uint8_t> seen(size_t(count), 0);
    std::vector<int32_t> pending{0};
    seen[0] = 1;
    int32_t next[2];
    while (!pending.empty()) {
        const int32_t i = pending.back();
        pending.pop_back();
        if (i == count - 1) return true;
        const int n = Successors(tokens[i], i, next);
        for (int k = 0; k < n; ++k) {
            const int32_t v = next[k];
            if (v < 0 || v >= count || v == avoid || seen[size_t(v)]) continue;
            seen[size_t(v)] = 1;
            pending.push_back(v);
        }
    }
    return false;
}

// The literal run starting at token `t` (a literal); returns its length.
int RunFrom(const RegexToken* tokens, int32_t count, int32_t t, uint8_t forms[2][kRegexRequiredMax]) {
    int length = 0;
    for (int32_t i = t; i < count && length < kRegexRequiredMax; ++i) {
        const RegexToken& token = tokens[i];
        if (token.op == kOpLiteral) {
            forms[0][length] = token.c1;
            forms[1][length] = token.c2;
            ++length;
        } else if (!PassesThrough(token)) {
            break;
        }
    }
    return length;
}

// The first token past the literals and marks an attempt tests straight away.
int32_t PrefixEnd(const RegexToken* tokens, int32_t count) {
    int32_t i = 0;
    while (i < count && (tokens[i].op == kOpLiteral || PassesThrough(tokens[i]))) ++i;
    return i;
}

// The consumable bytes as a 256-bit map.
void MapConsumable(const RegexToken* tokens, int32_t count, uint8_t* map) {
    bool back_reference = false;
    for (int32_t i = 0; i < count; i += Slots(tokens[i].op)) {
        const RegexToken& t = tokens[i];
        switch (t.op) {
            case kOpLiteral:
            case kOpRunLiteral:
                RegexMapAdd(map, t.c1);
                RegexMapAdd(map, t.c2);
                break;
            case kOpSet:
            case kOpRunSet:
                for (int k = 0; k < 32; ++k) map[k] |= RegexSetMap(&t)[k];
                break;
            case kOpAny:
            case kOpRunAny:
            case kOpLineBreak:
                std::memset(map, 0xFF, 32);
                return;
            case kOpLineEnd:
                if (t.a == 1) {
                    std::memset(map, 0xFF, 32);
                    return;
                }
                break;
            case kOpBackReference:
                back_reference = true;
                break;
            default:
                break;
        }
    }
    // A back reference repeats consumed bytes, in either case when case is ignored.
    if (!back_reference) return;
    for (int c = 'A'; c <= 'Z'; ++c) {
        const uint8_t lower = LowerByte(uint8_t(c));
        if (RegexMapHas(map, uint8_t(c)) || RegexMapHas(map, lower)) {
            RegexMapAdd(map, uint8_t(c));
            RegexMapAdd(map, lower);
        }
    }
}

// Fills the 256 entries of `consumable` and notes when they hold one or two bytes.
void FindConsumable(const RegexToken* tokens, int32_t count, RegexRequirement* out) {
    uint8_t map[32] = {};
    MapConsumable(tokens, count, map);
    int members = 0;
    for (int c = 0; c < 256; ++c) {
        out->consumable[c] = RegexMapHas(map, uint8_t(c)) ? 1 : 0;
        if (out->consumable[c] && members < 2) out->consumable_bytes[members] = uint8_t(c);
        members += out->consumable[c];
    }
    if (members == 1) out->consumable_bytes[1] = out->consumable_bytes[0];
    out->few_consumable = members == 1 || members == 2 ? 1 : 0;
}

}  // namespace

void FindRegexRequirement(const RegexToken* tokens, int32_t count, RegexRequirement* out) {
    *out = RegexRequirement{};
    if (count < 2) return;
    FindConsumable(tokens, count, out);
    const std::vector<uint8_t> every = OnEveryForwardPath(tokens, count);
    uint8_t forms[2][kRegexRequiredMax];
    int32_t best = -1;
    for (int32_t t = PrefixEnd(tokens, count); t < count; ++t) {
        if (!every[size_t(t)] || tokens[t].op != kOpLiteral) continue;
        const int length = RunFrom(tokens, count, t, forms);
        if (length >= out->length) {  // the later of equal runs: the earlier ones lie nearer
            best = t;                 // the start, which the first-character scan covers
            out->length = uint8_t(length);
            std::memcpy(out->forms, forms, sizeof forms);
        }
    }
    if (best >= 0 && EndReachableAvoiding(tokens, count, best)) out->length = 0;
}

const uint8_t* RegexRequiredScan::FirstBarrier(const uint8_t* from, const uint8_t* limit) const {
    if (req_.few_consumable) {
        const uint8_t* q =
            SkipEither(from, limit, req_.consumable_bytes[0], req_.consumable_bytes[1]);
        return q < limit ? q : nullptr;
    }
    for (const uint8_t* q = from; q < limit; ++q) {
        if (!Consumable(*q)) return q;
    }
    return nullptr;
}

const uint8_t* FindRegexRequiredLonger(const RegexRequirement& required, const uint8_t* from,
                                       const uint8_t* limit) {
    const int32_t m = required.length;
    if (limit - from < m) return nullptr;
    const uint8_t* last = limit - m;  // the last place the string can begin
    const uint8_t a = required.forms[0][0], b = required.forms[1][0];
    for (const uint8_t* q = from; q <= last; ++q) {
        q = a == b ? static_cast<const uint8_t*>(std::memchr(q, a, size_t(last - q) + 1))
                   : FindEither(q, last + 1, a, b);
        if (!q) return nullptr;
        int32_t k = 1;
        while (k < m && (q[k] == required.forms[0][k] || q[k] == required.forms[1][k])) ++k;
        if (k == m) return q;
    }
    return nullptr;
}

const uint8_t* RegexRequiredScan::ConsumableBefore(const uint8_t* from,
                                                   const uint8_t* p) const {
    if (req_.few_consumable) {
        return SkipEitherBackward(from, p, req_.consumable_bytes[0], req_.consumable_bytes[1]);
    }
    while (p > from && Consumable(p[-1])) --p;
    return p;
}

[[gnu::always_inline]] inline void RegexRequiredScan::Occurrence(const uint8_t* s,
                                                                 const uint8_t* found) {
    next_ = found;
    reach_ = found ? ConsumableBefore(s, found) : nullptr;
    walked_to_ = s;
}

RegexHope RegexRequiredScan::Check(const uint8_t* s, const uint8_t* start, const uint8_t* end) {
    if (!known_ || start != seg_start_ || end != seg_end_) {
        known_ = true;
        seg_start_ = start;
        seg_end_ = end;
        tail_known_ = false;
        Occurrence(s, Find(s, end));
    } else if (s > pos_) {
        // Moving on: the occurrence and the starts that reach it hold while it is not passed.
        if (next_ && next_ < s) Occurrence(s, Find(s, end));
    } else if (s < pos_) {
        // Moving back: only an occurrence that begins between s and the old start is new, and
        // the walk back goes on from where it stopped.
        const int32_t reach = req_.length - 1;  // occurrences beginning before pos_
        if (const uint8_t* earlier = Find(s, end - pos_ > reach ? pos_ + reach : end)) {
            Occurrence(s, earlier);
        } else if (next_ && reach_ == walked_to_ && s < walked_to_) {
            reach_ = ConsumableBefore(s, reach_);
            walked_to_ = s;
        }
    }
    pos_ = s;
    if (!next_) return RegexHope::kNotInSegment;
    if (s >= reach_) return RegexHope::kPossible;
    barrier_ = reach_ - 1;
    return RegexHope::kNever;
}

bool RegexRequiredScan::CanRunPastSegment() {
    if (!tail_known_) {
        tail_known_ = true;
        tail_barrier_ = FirstBarrier(pos_, seg_end_);
        tail_from_ = pos_;
    } else if (pos_ < tail_from_) {
        if (const uint8_t* barrier = FirstBarrier(pos_, tail_from_)) tail_barrier_ = barrier;
        tail_from_ = pos_;
    } else if (tail_barrier_ && tail_barrier_ < pos_) {
        tail_barrier_ = FirstBarrier(pos_, seg_end_);
        tail_from_ = pos_;
    }
    if (!tail_barrier_) return true;
    barrier_ = tail_barrier_;
    return false;
}

}  // namespace common
