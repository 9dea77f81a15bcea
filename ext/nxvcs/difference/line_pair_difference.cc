#include "ext/nxvcs/difference/line_pair_difference.h"

#include <algorithm>
#include <span>
#include <utility>

#include "ext/nxvcs/difference/myers_search.h"

namespace nxvcs {
namespace {

bool IsWordCharacter(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           c == '_' || c == '#' || c == ' ';
}

std::vector<uint32_t> Elements(std::string_view text) {
    std::vector<uint32_t> elements(text.size());
    for (size_t i = 0; i < text.size(); ++i) elements[i] = static_cast<unsigned char>(text[i]);
    return elements;
}

// The B token holding the partner of A's character p, or 0 when p is unpaired.
int32_t PartnerToken(const std::vector<int32_t>& match, const std::vector<CharacterToken>& b,
                     int32_t p) {
    return match[p] != 0 ? b[match[p]].number : 0;
}

// Whether A's line, as paired so far, is too different from B's to be shown beside it.
bool TooDifferent(std::string_view a, const std::vector<int32_t>& match,
                  const std::vector<CharacterToken>& tokens_b) {
    const int32_t n = static_cast<int32_t>(a.size());
    int32_t groups = 0, whole = 0, signs = 0, signs_before_text = 0;
    int32_t p = 1;
    while (p <= n) {
        if (match[p] != 0 && tokens_b[match[p]].single) {
            ++signs;
            // The byte after the line's last character is its terminator, not a blank.
            if (p == n || a[p] != ' ') ++signs_before_text;
            ++p;
            continue;
        }
        const int32_t token = PartnerToken(match, tokens_b, p);
        bool broken = match[p] == 0;
        int32_t q = p + 1;
        while (q <= n && PartnerToken(match, tokens_b, q) == token &&
               !(match[q] != 0 && tokens_b[match[q]].single)) {
            if (match[q] == 0) broken = true;
            ++q;
        }
        ++groups;
        if (!broken) ++whole;
        p = q;
    }
    return signs_before_text < 3 && whole < 2 && signs >= 3 && groups >= 2;
}

// Keeps, for the run of paired A characters first..last (all in one A token), only the
// partners that lie in the B token most of them lie in (the first met on a tie).
void KeepOneToken(std::vector<int32_t>& match, const std::vector<CharacterToken>& tokens_b,
                  int32_t first, int32_t last) {
    std::vector<std::pair<int32_t, int32_t>> counts;  // B token, count; in order first met
    for (int32_t p = first; p <= last; ++p) {
        const int32_t token = tokens_b[match[p]].number;
        auto it = std::find_if(counts.begin(), counts.end(),
                               [token](const auto& c) { return c.first == token; });
        if (it == counts.end()) counts.emplace_back(token, 1);
        else ++it->second;
    }
    auto best = counts.begin();
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it->second > best->second) best = it;
    for (int32_t p = first; p <= last; ++p)
        if (tokens_b[match[p]].number != best->first) match[p] = 0;
}

// Within each token of `own` that has a differing character, every character from its first
// to its last differing one differs, and so do their partners in the other line.
void SpreadOverTokens(std::vector<uint8_t>& own, std::vector<uint8_t>& other,
                      const std::vector<CharacterToken>& tokens,
                      const std::vector<int32_t>& partner) {
    const int32_t n = static_cast<int32_t>(tokens.size()) - 1;
    int32_t start = 1;
    while (start <= n) {
        int32_t end = start;
        while (end + 1 <= n && tokens[end + 1].number == tokens[start].number) ++end;
        int32_t first = 0, last = 0;
        for (int32_t p = start; p <= end; ++p) {
            if (own[p] != kDifferingCharColor) continue;
            if (first == 0) first = p;
            last = p;
        }
        for (int32_t p = first; first != 0 && p <= last; ++p) {
            own[p] = kDifferingCharColor;
            if (partner[p] != 0) other[partner[p]] = kDifferingCharColor;
        }
        start = end + 1;
    }
}

}  // namespace

std::vector<CharacterToken> TokenizeLineCharacters(std::string_view text) {
    std::vector<CharacterToken> tokens(text.size() + 1);
    int32_t number = 0;
    bool in_word = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool word = IsWordCharacter(static_cast<unsigned char>(text[i]));
        if (!word || !in_word) ++number;
        tokens[i + 1] = {number, !word};
        in_word = word;
    }
    return tokens;
}

std::vector<int32_t> PairLineCharacters(std::string_view a, std::string_view b) {
    const int32_t na = static_cast<int32_t>(a.size()), nb = static_cast<int32_t>(b.size());
    std::vector<int32_t> match(static_cast<size_t>(na) + 1, 0);
    int32_t prefix = 0;
    while (prefix < na && prefix < nb && a[prefix] != '\0' && a[prefix] == b[prefix]) {
        match[prefix + 1] = prefix + 1;
        ++prefix;
    }
    if (prefix == na || na <= 1 || nb <= 1) return match;
    int32_t end_a = na, end_b = nb;  // one past the last character before the suffix
    while (end_a > prefix && end_b > prefix && a[end_a - 1] == b[end_b - 1]) {
        match[end_a] = end_b;
        --end_a, --end_b;
    }
    const std::vector<uint32_t> middle_a = Elements(a.substr(prefix, end_a - prefix));
    const std::vector<uint32_t> middle_b = Elements(b.substr(prefix, end_b - prefix));
    PairCommonElements(middle_a, middle_b, match, prefix, prefix);
    return match;
}

bool CompareLinePair(std::string_view a, std::string_view b, bool judge, LinePairColors* colors,
                     std::vector<int32_t>* match_out) {
    const int32_t na = static_cast<int32_t>(a.size()), nb = static_cast<int32_t>(b.size());
    std::vector<int32_t> match = PairLineCharacters(a, b);
    const std::vector<CharacterToken> tokens_a = TokenizeLineCharacters(a);
    const std::vector<CharacterToken> tokens_b = TokenizeLineCharacters(b);

    int32_t p = 1;
    while (p <= na) {
        if (match[p] == 0) {
            ++p;
            continue;
        }
        int32_t last = p;
        while (last + 1 <= na && match[last + 1] != 0 &&
               tokens_a[last + 1].number == tokens_a[p].number)
            ++last;
        KeepOneToken(match, tokens_b, p, last);
        if (judge && TooDifferent(a, match, tokens_b)) return false;
        p = last + 1;
    }

    std::vector<int32_t> partner_of_b(static_cast<size_t>(nb) + 1, 0);
    colors->a.assign(static_cast<size_t>(na) + 2, 0);
    colors->b.assign(static_cast<size_t>(nb) + 2, 0);
    std::fill(colors->b.begin() + 1, colors->b.end() - 1, kDifferingCharColor);
    for (int32_t i = 1; i <= na; ++i) {
        if (match[i] != 0) {
            colors->b[match[i]] = 0;
            partner_of_b[match[i]] = i;
        } else {
            colors->a[i] = kDifferingCharColor;
        }
    }
    SpreadOverTokens(colors->a, colors->b, tokens_a, match);
    SpreadOverTokens(colors->b, colors->a, tokens_b, partner_of_b);
    if (match_out != nullptr) *match_out = std::move(match);
    return true;
}

}  // namespace nxvcs
