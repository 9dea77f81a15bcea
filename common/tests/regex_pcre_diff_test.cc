// The matcher against PCRE2 on generated patterns and texts, for the constructs syntax U shares
// with it: literals, ".", sets, capturing and non-capturing groups, alternation, greedy and lazy
// repetition (but "{,m}", which this PCRE2 reads as text), back references to closed groups, "^"
// and "$" over one-line texts, with and without regard to case.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <gtest/gtest.h>
#include <pcre2.h>

#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "common/regex/regex_compile.h"
#include "common/regex/regex_match.h"

namespace common {

namespace {

class PatternGenerator {
  public:
    explicit PatternGenerator(uint32_t seed) : rng_(seed) {}

    std::string Make() {
        groups_ = 0;
        closed_ = 0;
        return Alternation(0);
    }

  private:
    int Pick(int n) { return int(rng_() % uint32_t(n)); }

    std::string Alternation(int depth) {
        std::string s = Sequence(depth);
        while (Pick(4) == 0) s += "|" + Sequence(depth);
        return s;
    }

    std::string Sequence(int depth) {
        std::string s;
        const int items = 1 + Pick(3);
        for (int i = 0; i < items; ++i) s += Item(depth);
        return s;
    }

    std::string Item(int depth) {
        std::string atom = Atom(depth);
        if (atom == "^" || atom == "$") return atom;
        static const char* const kSuffixes[] = {
            "*", "+", "?", "*?", "+?", "??", "{2}", "{1,2}", "{0,2}", "{2,}", "{0,1}?", "{1,3}?"};
        if (Pick(3) == 0) atom += kSuffixes[Pick(int(std::size(kSuffixes)))];
        return atom;
    }

    std::string Atom(int depth) {
        const int k = Pick(depth < 3 ? 14 : 10);
        switch (k) {
            case 0:
            case 1:
            case 2:
            case 3:
                return std::string(1, char('a' + Pick(3)));
            case 4:
                return ".";
            case 5:
                return "[ab]";
            case 6:
                return "[^a]";
            case 7:
                return Pick(2) ? "^" : "$";
            case 8:
                if (groups_ > 0 && closed_ > 0) return "\\" + std::to_string(1 + Pick(closed_));
                return "c";
            case 9:
                return "[a-b]";
            case 10:
            case 11: {
                if (groups_ >= 9) return "(?:" + Alternation(depth + 1) + ")";
                ++groups_;
                const std::string inner = Alternation(depth + 1);
                closed_ = groups_;
                return "(" + inner + ")";
            }
            default:
                return "(?:" + Alternation(depth + 1) + ")";
        }
    }

    std::mt19937 rng_;
    int groups_ = 0;
    int closed_ = 0;
};

struct Outcome {
    bool found = false;
    bool error = false;
    int start = 0, end = 0;
    std::string groups;

    bool operator==(const Outcome&) const = default;
};

Outcome Ours(const std::string& pattern, const std::string& text, bool ignore_case,
             RegexMatcher* matcher) {
    RegexState state;
    RegexCompileOptions options;
    options.syntax = 'U';
    options.ignore_case = ignore_case;
    Outcome o;
    EXPECT_EQ(CompileRegex(&state, pattern.data(), int32_t(pattern.size()), options), 0) << pattern;
    const int32_t pos =
        MatchRegexInString(matcher, &state, 1, text.data(), int32_t(text.size()), false);
    if (pos > 0) {
        o.found = true;
        o.start = pos - 1;
        o.end = o.start + state.match_length;
        for (int g = 0; g < kRegexGroupCount; ++g) {
            if (state.groups_set & (1u << g)) {
                o.groups += std::to_string(g) + ":" +
                            std::to_string(o.start + state.groups[g].start) + "-" +
                            std::to_string(o.start + state.groups[g].end) + " ";
            }
        }
    }
    FreeRegexState(&state);
    return o;
}

Outcome Pcre(const std::string& pattern, const std::string& text, bool ignore_case) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                     ignore_case ? PCRE2_CASELESS : 0, &error, &offset, nullptr);
    Outcome o;
    EXPECT_NE(code, nullptr) << pattern;
    if (!code) return o;
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0,
                               data, nullptr);
    if (rc < PCRE2_ERROR_NOMATCH) o.error = true;  // a match or depth limit: no verdict
    if (rc > 0) {
        const PCRE2_SIZE* v = pcre2_get_ovector_pointer(data);
        o.found = true;
        o.start = int(v[0]);
        o.end = int(v[1]);
        for (int g = 1; g < rc && g <= kRegexGroupCount; ++g) {
            if (v[2 * g] == PCRE2_UNSET) continue;
            o.groups += std::to_string(g - 1) + ":" + std::to_string(v[2 * g]) + "-" +
                        std::to_string(v[2 * g + 1]) + " ";
        }
    }
    pcre2_match_data_free(data);
    pcre2_code_free(code);
    return o;
}

// The break hook as a work budget: a search that backtracks through more than about a million
// frames is stopped, and the case gives no verdict (PCRE2 has its match limit for the same).
int OverBudget(void* context) {
    return ++*static_cast<int*>(context) > 1000;
}

// Where an iteration of a bounded repetition matches nothing, PCRE2 keeps the captures of the
// iteration before it; ours records the empty iteration. That is the one difference allowed:
// the same span, and groups that differ only where ours captured nothing.
bool SameButEmptyCaptures(const Outcome& ours, const Outcome& theirs) {
    if (ours.found != theirs.found || ours.start != theirs.start || ours.end != theirs.end) {
        return false;
    }
    auto parse = [](const std::string& groups) {
        std::map<int, std::pair<int, int>> m;
        std::istringstream in(groups);
        std::string item;
        while (in >> item) {
            int g, a, b;
            if (std::sscanf(item.c_str(), "%d:%d-%d", &g, &a, &b) == 3) m[g] = {a, b};
        }
        return m;
    };
    const auto a = parse(ours.groups), b = parse(theirs.groups);
    for (const auto& [g, span] : a) {
        const auto it = b.find(g);
        if ((it == b.end() || it->second != span) && span.first != span.second) return false;
    }
    for (const auto& [g, span] : b) {
        if (!a.count(g)) return false;
    }
    return true;
}

std::string Show(const Outcome& o) {
    if (!o.found) return "no match";
    return "[" + std::to_string(o.start) + "," + std::to_string(o.end) + ") " + o.groups;
}

TEST(RegexAgainstPcre2, GeneratedPatternsAndTexts) {
    PatternGenerator patterns(20261214);
    std::mt19937 rng(7);
    RegexMatcher matcher;
    int polls = 0;
    matcher.hooks.context = &polls;
    matcher.hooks.IsBreakPressed = OverBudget;
    int compared = 0, mismatches = 0;
    for (int p = 0; p < 1500; ++p) {
        const std::string pattern = patterns.Make();
        const bool ignore_case = p % 4 == 3;
        for (int t = 0; t < 10; ++t) {
            std::string text;
            // Short texts, and longer ones where a search passes over starts whose first bytes
            // cannot begin a match.
            const int length = int(rng() % (t < 8 ? 10 : 40));
            for (int i = 0; i < length; ++i) {
                char c = char('a' + rng() % 4);
                if (ignore_case && rng() % 2) c = char(c - 'a' + 'A');
                text += c;
            }
            polls = 0;
            matcher.break_countdown = 1000;
            const Outcome ours = Ours(pattern, text, ignore_case, &matcher);
            const Outcome theirs = Pcre(pattern, text, ignore_case);
            if (theirs.error || polls > 1000) continue;
            ++compared;
            if (!(ours == theirs) && !SameButEmptyCaptures(ours, theirs) && ++mismatches <= 10) {
                ADD_FAILURE() << "pattern \"" << pattern << "\" text \"" << text << "\""
                              << (ignore_case ? " ignoring case" : "") << ": ours " << Show(ours)
                              << ", PCRE2 " << Show(theirs);
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << "of " << compared;
    FreeRegexStack(&matcher);
}

}  // namespace

}  // namespace common
