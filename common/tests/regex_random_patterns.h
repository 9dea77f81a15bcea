// Generated syntax-U patterns and texts over a small alphabet, for differential tests of the
// matcher: literals, ".", sets, groups, alternation, greedy, lazy and bounded repetition, back
// references, negation, "^", "$", line breaks, cursor marks and the multi-line switch; and
// sequences shaped for the one-pass path (regex_one_pass.h).
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "common/common_namespace.h"

namespace common {

class RandomRegexPatterns {
  public:
    explicit RandomRegexPatterns(uint32_t seed) : rng_(seed) {}

    std::string Pattern() {
        groups_ = 0;
        return Alternation(0);
    }

    // Letters a to c, blanks and line breaks, with runs so that repetitions have work to do.
    std::string Text(int max_length) {
        std::string t;
        const int length = Pick(max_length + 1);
        while (int(t.size()) < length) {
            static const char kBytes[] = {'a', 'b', 'c', 'A', ' ', '\n'};
            const char c = kBytes[Pick(Pick(4) == 0 ? 6 : 3)];
            t.append(size_t(1 + (Pick(3) == 0 ? Pick(6) : 0)), c);
        }
        t.resize(size_t(length));
        return t;
    }

    int Pick(int n) { return int(rng_() % uint32_t(n)); }

    // A sequence of the shapes the matcher can run in one pass: single-byte atoms repeated
    // greedily, groups around them, and groups around a run repeated ("(a+)*"); now and then
    // a lazy repetition or an alternation, which have no such form. Whether the sequence has
    // the form depends on which bytes its runs and what follows them share.
    std::string OnePassPattern() {
        static const char* const kAtoms[] = {"a", "b", "c", "[ab]", "[^a]", ".", "[ -b]", "A",
                                             "[bc]", " "};
        static const char* const kCounts[] = {"",  "",    "",      "+",     "*",   "?",
                                              "+", "{2}", "{1,3}", "{0,2}", "{2,}"};
        const auto atom = [&] { return std::string(kAtoms[Pick(int(std::size(kAtoms)))]); };
        const auto count = [&] { return std::string(kCounts[Pick(int(std::size(kCounts)))]); };
        std::string s;
        for (int i = 0, items = 1 + Pick(5); i < items; ++i) {
            switch (Pick(10)) {
                case 0:
                    s += "(" + atom() + count() + ")";
                    break;
                case 1:
                    s += "(" + atom() + (Pick(2) ? "+)*" : "+)+");
                    break;
                case 2:
                    s += "(" + atom() + atom() + count() + ")";
                    break;
                case 3:
                    s += Pick(3) == 0 ? atom() + "*?" : Pick(2) ? "(?:" + atom() + "|" + atom() + ")"
                                                                : atom() + count();
                    break;
                default:
                    s += atom() + count();
                    break;
            }
        }
        return s;
    }

  private:
    std::string Alternation(int depth) {
        std::string s = Sequence(depth);
        while (Pick(4) == 0) s += "|" + Sequence(depth);
        return s;
    }

    std::string Sequence(int depth) {
        std::string s;
        const int items = 1 + Pick(4);
        for (int i = 0; i < items; ++i) s += Item(depth);
        return s;
    }

    std::string Item(int depth) {
        const std::string atom = Atom(depth);
        static const char* const kSuffixes[] = {"*",     "+",     "?",     "*?",  "+?",
                                                "??",    "{2}",   "{1,2}", "{0,2}",
                                                "{2,}",  "{0,1}?", "{1,3}?", "{3}?", "{,2}"};
        if (atom[0] == '^' || atom[0] == '$' || atom[0] == '\\' || Pick(3) != 0) return atom;
        return atom + kSuffixes[Pick(int(std::size(kSuffixes)))];
    }

    std::string Atom(int depth) {
        switch (Pick(depth < 3 ? 20 : 13)) {
            case 0:
            case 1:
            case 2:
            case 3:
            case 4:
                return std::string(1, char('a' + Pick(3)));
            case 5:
                return ".";
            case 6:
                return Pick(2) ? "[ab]" : "[^a]";
            case 7:
                return Pick(2) ? "^" : "$";
            case 8:
                return groups_ > 0 ? "\\" + std::to_string(1 + Pick(groups_)) : "b";
            case 9:
                return Pick(2) ? "\\n" : "\\c";
            case 10:
                return Pick(4) == 0 ? "\\om" : "\\ol";
            case 11:
                return std::string(1, char('a' + Pick(3))) + char('a' + Pick(3));
            case 12:
                return "[ -b]";
            case 13:
            case 14:
            case 15:
                if (groups_ < 9) {
                    ++groups_;
                    return "(" + Alternation(depth + 1) + ")";
                }
                return "(?:" + Alternation(depth + 1) + ")";
            case 16:
                return "(?!" + Alternation(depth + 1) + ")";
            default:
                return "(?:" + Alternation(depth + 1) + ")";
        }
    }

    std::mt19937 rng_;
    int groups_ = 0;
};

}  // namespace common
