// Finding the prefix: the program is run on sets of tokens instead of text. The tokens an
// attempt can stand on before consuming its j-th byte are the closure, over everything that
// consumes nothing, of the successors of the consuming tokens of offset j-1 (the first token
// for offset 0). Splits and loops are followed both ways; bounded repetitions as the matcher
// counts them, so that "[0-9]{6,}" needs six digits (an empty iteration below the minimum
// waives it, as in the matcher). Zero-width checks ("^", "$") are passed over, which only
// widens the sets, and a negation, which consumes nothing either way, leads past itself. The
// prefix stops at the first offset whose closure holds a token that may end the attempt or
// move it by other than one byte.
//
// The scan tests two offsets 64 starts at a time (16 without 32-byte vectors), each set as at
// most three byte ranges or their complement, or, for one byte or a letter in either case, by
// one comparison after setting the bit its two forms differ in; it checks each start that passes against every
// offset's full set. It picks the offsets whose sets are rarest in ordinary text by a fixed
// weight per byte.
#include "common/regex/regex_prefix.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "common/regex/regex_match.h"
#include "common/regex/regex_state.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace common {

namespace {

// A place an attempt can stand on: a token and the bounded repetitions' counters there, which
// decide where a repetition below its minimum may go. A count of kManyIterations stands for
// "too many to tell", after which both ways are open.
constexpr uint8_t kManyIterations = kRegexPrefixMax + 2;
struct Place {
    int32_t token = 0;
    uint32_t waived = 0;                 // bit d: repetition d has its minimum waived
    uint8_t counter[kRegexCounters] = {};
    uint8_t began[kRegexCounters] = {};  // the offset where repetition d's iteration began

    std::string Key() const {
        return std::string(reinterpret_cast<const char*>(this), sizeof *this);
    }
};
// A closure holding more places than this gives up (the prefix ends there).
constexpr size_t kMaxPlaces = 4096;

// Where a bounded repetition's trailing token leads from `at` (offset `offset`), as the matcher
// decides it: below the minimum only into the body, or out when the iteration was empty and the
// minimum is then waived; past the minimum both ways, at the maximum only out.
void Repeat(const RegexToken& t, const Place& at, int offset, std::vector<Place>* pending) {
    const int d = t.c1 % kRegexCounters;
    Place body = at, exit = at;
    body.token = at.token + t.a;
    exit.token = at.token + t.b;
    const uint8_t n = at.counter[d] >= kManyIterations - 1 ? kManyIterations
                                                           : uint8_t(at.counter[d] + 1);
    body.counter[d] = exit.counter[d] = n;
    body.began[d] = uint8_t(offset);
    const bool waived = (at.waived >> d) & 1u;
    const bool below = n < t.min && !waived;
    if (n == kManyIterations) {
        pending->push_back(body);
        pending->push_back(exit);
    } else if (below && at.began[d] == offset) {
        exit.waived |= 1u << d;
        pending->push_back(exit);
    } else if (below) {
        pending->push_back(body);
    } else if (n == t.max) {
        pending->push_back(exit);
    } else if (n < t.max) {
        pending->push_back(body);
        pending->push_back(exit);
    }
}

// Adds to `consumers` the consuming places reachable from `pending` at `offset` without
// consuming. False when a token that ends the prefix is reachable, or too many places are.
bool Closure(const RegexToken* tokens, int32_t count, int offset, std::vector<Place> pending,
             std::vector<Place>* consumers) {
    std::set<std::string> seen;
    while (!pending.empty()) {
        Place at = pending.back();
        pending.pop_back();
        const int32_t i = at.token;
        if (i < 0 || i >= count) return false;
        if (!seen.insert(at.Key()).second) continue;
        if (seen.size() > kMaxPlaces) return false;
        const RegexToken& t = tokens[i];
        const auto go = [&at, &pending](int32_t to) {
            Place next = at;
            next.token = to;
            pending.push_back(next);
        };
        switch (t.op) {
            case kOpLiteral:
            case kOpSet:
            case kOpAny:
                consumers->push_back(at);
                break;
            case kOpSplitSkipFirst:
            case kOpSplitEnterFirst:
                go(i + t.a);
                go(i + t.b);
                break;
            case kOpRepeatMax:
            case kOpRepeatMin:
                Repeat(t, at, offset, &pending);
                break;
            case kOpJump:
            case kOpNegationStart:
                go(i + t.b);
                break;
            case kOpCounterReset: {
                const int d = t.c1 % kRegexCounters;
                at.counter[d] = 0;
                at.began[d] = uint8_t(offset);
                at.waived &= ~(1u << d);
                go(i + 1);
                break;
            }
            case kOpCursorMark:
            case kOpGroupStart:
            case kOpGroupEnd:
            case kOpLineStart:
                go(i + 1);
                break;
            case kOpLineEnd:
                if (t.a != 0) return false;  // "\n" over record text moves to the next line
                go(i + 1);
                break;
            default:  // the end, a line break, a back reference
                return false;
        }
    }
    return true;
}

// The bytes a consuming token takes, added to `map`.
void AddConsumed(const RegexToken& t, uint8_t* map) {
    if (t.op == kOpLiteral) {
        RegexMapAdd(map, t.c1);
        RegexMapAdd(map, t.c2);
    } else if (t.op == kOpSet) {
        for (int k = 0; k < 32; ++k) map[k] |= RegexSetMap(&t)[k];
    } else {
        std::memset(map, 0xFF, 32);
    }
}

bool IsFull(const uint8_t* map) {
    for (int k = 0; k < 32; ++k) {
        if (map[k] != 0xFF) return false;
    }
    return true;
}

int Members(const uint8_t* map) {
    int n = 0;
    for (int k = 0; k < 32; ++k) n += __builtin_popcount(map[k]);
    return n;
}

// How often a byte turns up in ordinary text, roughly, in thousandths: letters by their
// frequency in English prose, capitals far rarer than small letters.
int ByteWeight(uint8_t c) {
    static const uint8_t kLetters[26] = {82, 15, 28, 43, 127, 22, 20, 61, 70, 2,  8,  40, 24,
                                         67, 75, 19, 1,  60, 63, 91, 28, 10, 24, 2,  20, 1};
    if (c >= 'a' && c <= 'z') return kLetters[c - 'a'] + 1;
    if (c >= 'A' && c <= 'Z') return kLetters[c - 'A'] / 10 + 1;
    if (c >= '0' && c <= '9') return 10;
    if (c == ' ') return 180;
    if (c == '\n' || c == '\t') return 20;
    if (c > ' ' && c < 0x7F) return 5;
    return 1;
}

int SetWeight(const uint8_t* map) {
    int weight = 0;
    for (int c = 0; c < 256; ++c) {
        if (RegexMapHas(map, uint8_t(c))) weight += ByteWeight(uint8_t(c));
    }
    return weight;
}

// Notes the single comparison that tests a set of one byte, or of two bytes that differ in one
// bit.
void SetFold(const uint8_t* map, RegexPrefixProbe* probe) {
    int members[2] = {};
    int count = 0;
    for (int c = 0; c < 256 && count <= 2; ++c) {
        if (!RegexMapHas(map, uint8_t(c))) continue;
        if (count < 2) members[count] = c;
        ++count;
    }
    if (count == 0 || count > 2) return;
    const int bit = count == 2 ? members[0] ^ members[1] : 0;
    if ((bit & (bit - 1)) != 0) return;
    probe->folded = 1;
    probe->fold_bit = uint8_t(bit);
    probe->fold_value = uint8_t(members[0] | bit);
}

// The set as at most kRegexProbeRanges ranges of members (or, negated, of non-members).
bool MakeProbe(const uint8_t* map, int offset, RegexPrefixProbe* probe) {
    for (const bool negated : {false, true}) {
        RegexPrefixProbe p;
        p.offset = uint8_t(offset);
        p.negated = negated ? 1 : 0;
        int ranges = 0;
        bool fits = true;
        for (int c = 0; c < 256 && fits; ++c) {
            if (RegexMapHas(map, uint8_t(c)) == negated) continue;
            const int low = c;
            while (c + 1 < 256 && RegexMapHas(map, uint8_t(c + 1)) != negated) ++c;
            if (ranges == kRegexProbeRanges) {
                fits = false;
            } else {
                p.low[ranges] = uint8_t(low);
                p.high[ranges] = uint8_t(c);
                ++ranges;
            }
        }
        if (fits && ranges > 0) {
            p.ranges = uint8_t(ranges);
            SetFold(map, &p);
            *probe = p;
            return true;
        }
    }
    return false;
}

// The two offsets the scan tests: the rarest set, then the rarest of the rest, the farther
// from the first among equals (a pair far apart is less often met together).
void ChooseProbes(RegexPrefix* prefix) {
    int best = -1, best_weight = 0;
    RegexPrefixProbe probe[kRegexPrefixMax];
    bool usable[kRegexPrefixMax] = {};
    int weight[kRegexPrefixMax] = {};
    for (int j = 0; j < prefix->length; ++j) {
        usable[j] = !IsFull(prefix->maps[j]) && MakeProbe(prefix->maps[j], j, &probe[j]);
        weight[j] = SetWeight(prefix->maps[j]);
        if (usable[j] && (best < 0 || weight[j] < best_weight)) {
            best = j;
            best_weight = weight[j];
        }
    }
    if (best < 0) return;
    prefix->probes[0] = probe[best];
    int second = -1;
    for (int j = 0; j < prefix->length; ++j) {
        if (!usable[j] || j == best) continue;
        const auto distance = [best](int k) { return k > best ? k - best : best - k; };
        if (second < 0 || weight[j] < weight[second] ||
            (weight[j] == weight[second] && distance(j) > distance(second))) {
            second = j;
        }
    }
    if (second >= 0) prefix->probes[1] = probe[second];
}

bool Fits(const RegexPrefix& prefix, const uint8_t* s) {
    for (int j = 0; j < prefix.length; ++j) {
        if (!RegexMapHas(prefix.maps[j], s[j])) return false;
    }
    return true;
}

#if defined(__SSE2__)
// A probe's ranges as vectors: a byte x is in range r when x - low[r] <= span[r], unsigned.
struct VectorProbe {
    explicit VectorProbe(const RegexPrefixProbe& p)
        : offset(p.offset), ranges(p.ranges), negated(p.negated != 0), folded(p.folded != 0),
          fold_bit(_mm_set1_epi8(char(p.fold_bit))),
          fold_value(_mm_set1_epi8(char(p.fold_value))) {
        for (int r = 0; r < ranges; ++r) {
            low[r] = _mm_set1_epi8(char(p.low[r]));
            span[r] = _mm_set1_epi8(char(p.high[r] - p.low[r]));
        }
    }
    // Bit k: the start at + k passes this probe.
    uint32_t Passing(const uint8_t* at) const {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + offset));
        if (folded) {
            return uint32_t(
                _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(x, fold_bit), fold_value)));
        }
        __m128i in = _mm_setzero_si128();
        for (int r = 0; r < ranges; ++r) {
            const __m128i d = _mm_sub_epi8(x, low[r]);
            in = _mm_or_si128(in, _mm_cmpeq_epi8(_mm_min_epu8(d, span[r]), d));
        }
        const uint32_t mask = uint32_t(_mm_movemask_epi8(in));
        return negated ? mask ^ 0xFFFFu : mask;
    }
    int offset;
    int ranges;
    bool negated;
    bool folded;
    __m128i fold_bit;
    __m128i fold_value;
    __m128i low[kRegexProbeRanges];
    __m128i span[kRegexProbeRanges];
};
#endif

#if defined(__x86_64__)
// The same test 64 starts at a time where the processor has 32-byte vectors.
struct WideRanges {
    __m256i low[kRegexProbeRanges];
    __m256i span[kRegexProbeRanges];
    __m256i fold_bit;
    __m256i fold_value;
};

[[gnu::target("avx2")]] inline uint64_t WidePassing(const RegexPrefixProbe& p,
                                                    const WideRanges& r, const uint8_t* at) {
    uint64_t mask = 0;
    for (int half = 0; half < 2; ++half) {
        const __m256i x =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + p.offset + 32 * half));
        if (p.folded) {
            const __m256i in = _mm256_cmpeq_epi8(_mm256_or_si256(x, r.fold_bit), r.fold_value);
            mask |= uint64_t(uint32_t(_mm256_movemask_epi8(in))) << (32 * half);
            continue;
        }
        __m256i in = _mm256_setzero_si256();
        for (int k = 0; k < p.ranges; ++k) {
            const __m256i d = _mm256_sub_epi8(x, r.low[k]);
            in = _mm256_or_si256(in, _mm256_cmpeq_epi8(_mm256_min_epu8(d, r.span[k]), d));
        }
        mask |= uint64_t(uint32_t(_mm256_movemask_epi8(in))) << (32 * half);
    }
    return p.negated ? ~mask : mask;
}

[[gnu::target("avx2")]] void SetWide(const RegexPrefixProbe& p, WideRanges* r) {
    for (int k = 0; k < p.ranges; ++k) {
        r->low[k] = _mm256_set1_epi8(char(p.low[k]));
        r->span[k] = _mm256_set1_epi8(char(p.high[k] - p.low[k]));
    }
    r->fold_bit = _mm256_set1_epi8(char(p.fold_bit));
    r->fold_value = _mm256_set1_epi8(char(p.fold_value));
}

// Scans from *s while 64 starts remain up to `last`: the first start that fits, else null with
// *s where the scan stopped.
[[gnu::target("avx2")]] const uint8_t* ScanWide(const RegexPrefix& prefix, const uint8_t** from,
                                                const uint8_t* last) {
    const uint8_t* s = *from;
    const RegexPrefixProbe& one = prefix.probes[0];
    const RegexPrefixProbe& two = prefix.probes[1].ranges > 0 ? prefix.probes[1] : one;
    WideRanges first, second;
    SetWide(one, &first);
    SetWide(two, &second);
    for (; last - s >= 63; s += 64) {
        for (uint64_t m = WidePassing(one, first, s) & WidePassing(two, second, s); m != 0;
             m &= m - 1) {
            const uint8_t* c = s + __builtin_ctzll(m);
            if (Fits(prefix, c)) return c;
        }
    }
    *from = s;
    return nullptr;
}
#endif

}  // namespace

void FindRegexPrefix(const RegexToken* tokens, int32_t count, RegexPrefix* out) {
    *out = RegexPrefix{};
    std::vector<Place> starts(1);
    int length = 0;
    while (length < kRegexPrefixMax) {
        std::vector<Place> consumers;
        if (!Closure(tokens, count, length, starts, &consumers) || consumers.empty()) break;
        uint8_t* map = out->maps[length];
        starts.clear();
        for (Place at : consumers) {
            const RegexToken& t = tokens[at.token];
            AddConsumed(t, map);
            at.token += t.op == kOpSet ? kRegexSetSlots : 1;
            starts.push_back(at);
        }
        ++length;
    }
    while (length > 0 && IsFull(out->maps[length - 1])) --length;
    // One offset of one or two bytes is what the first-character scan finds by itself.
    if (length == 1 && Members(out->maps[0]) <= 2) length = 0;
    out->length = uint8_t(length);
    if (length > 0) ChooseProbes(out);
    if (out->probes[0].ranges == 0) *out = RegexPrefix{};
}

const uint8_t* FindRegexPrefixCandidate(const RegexPrefix& prefix, const uint8_t* from,
                                        const uint8_t* last) {
    const uint8_t* s = from;
#if defined(__x86_64__)
    static const bool kWide = __builtin_cpu_supports("avx2");
    if (kWide) {
        if (const uint8_t* found = ScanWide(prefix, &s, last)) return found;
    }
#endif
#if defined(__SSE2__)
    // With one probe it is tested twice, which keeps one loop.
    const VectorProbe first(prefix.probes[0]);
    const VectorProbe second(prefix.probes[1].ranges > 0 ? prefix.probes[1] : prefix.probes[0]);
    for (; last - s >= 15; s += 16) {
        for (uint32_t m = first.Passing(s) & second.Passing(s); m != 0; m &= m - 1) {
            const uint8_t* c = s + __builtin_ctz(m);
            if (Fits(prefix, c)) return c;
        }
    }
#endif
    for (; s <= last; ++s) {
        if (Fits(prefix, s)) return s;
    }
    return nullptr;
}

}  // namespace common
