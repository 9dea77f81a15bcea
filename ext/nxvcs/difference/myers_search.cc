#include "ext/nxvcs/difference/myers_search.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "ext/nxvcs/difference/match_list_search.h"

namespace nxvcs {
namespace {

// A sub-range: a's elements x0 + 1 .. x0 + n against b's y0 + 1 .. y0 + m.
struct Range {
    int32_t x0, y0, n, m;
};

// A middle snake in a range's own coordinates: the diagonal run from (xs, ys) to (xe, ye), and
// the edit distance of the whole range (-1 when no snake was found, which cannot happen for a
// consistent search; kOverBudget when the search gave up).
struct Snake {
    int32_t xs = 0, ys = 0, xe = 0, ye = 0;
    int64_t distance = -1;
};
constexpr int64_t kOverBudget = -2;

// Below this many lines on both sides together the search always runs to its end: its cost is
// small whatever the edit distance, and the result is the one Myers' search picks.
constexpr int64_t kSmallestBoundedSearch = 4096;
// The matching-pairs search is tried only while the matching pairs are at most this many per
// line: its memory stays linear in the line counts, and its time a small multiple of theirs.
constexpr int64_t kMatchingPairsPerLine = 16;
// Myers' search may visit this many diagonals per matching pair (and per line) before the
// matching-pairs search takes over: enough for every difference of a few scattered changes,
// far too few for a file whose lines were reordered.
constexpr int64_t kDiagonalsPerPair = 8;

template <typename Element>
class Search {
  public:
    Search(std::span<const Element> a, std::span<const Element> b, std::vector<int32_t>& match,
           int32_t a_base, int32_t b_base)
        : a_(a), b_(b), match_(match), a_base_(a_base), b_base_(b_base),
          offset_(static_cast<int64_t>(a.size() + b.size()) + 1),
          forward_(static_cast<size_t>(2 * offset_ + 1)),
          reverse_(static_cast<size_t>(2 * offset_ + 1)) {}

    // Limits the diagonals the search visits in all; a search over the limit gives up.
    void SetBudget(int64_t diagonals) { budget_ = diagonals; }

    // Returns false when the search gave up over its budget; the pairings written so far are
    // then left in `match`.
    bool Run(const std::function<void(int32_t)>& progress) {
        std::vector<Range> pending;
        pending.push_back({0, 0, static_cast<int32_t>(a_.size()), static_cast<int32_t>(b_.size())});
        while (!pending.empty()) {
            const Range r = pending.back();
            pending.pop_back();
            if (r.n == 0 || r.m == 0) continue;
            if (progress) progress(r.x0);
            const Snake s = MiddleSnake(r);
            if (s.distance == kOverBudget) return false;
            if (s.distance < 0) continue;
            if (s.distance <= 1) {
                PairShorterSide(r);
                continue;
            }
            for (int32_t x = s.xs, y = s.ys; x < s.xe; ++x, ++y) Pair(r, x + 1, y + 1);
            // The part before is taken up first, so progress only grows.
            pending.push_back({r.x0 + s.xe, r.y0 + s.ye, r.n - s.xe, r.m - s.ye});
            pending.push_back({r.x0, r.y0, s.xs, s.ys});
        }
        return true;
    }

  private:
    bool Equal(const Range& r, int32_t i, int32_t j) const {  // 1-based within the range
        return a_[r.x0 + i - 1] == b_[r.y0 + j - 1];
    }
    void Pair(const Range& r, int32_t i, int32_t j) {
        match_[a_base_ + r.x0 + i] = b_base_ + r.y0 + j;
    }
    int32_t& Forward(int64_t k) { return forward_[static_cast<size_t>(k + offset_)]; }
    int32_t& Reverse(int64_t k) { return reverse_[static_cast<size_t>(k + offset_)]; }

    // Forward diagonals k are x - y; reverse diagonals are numbered k with x - y = k + delta,
    // so both start at their own 0.
    Snake MiddleSnake(const Range& r) {
        const int32_t n = r.n, m = r.m;
        const int32_t delta = n - m;
        const bool odd = (delta & 1) != 0;
        Forward(1) = 0;
        Reverse(-1) = n;
        const int64_t limit = (static_cast<int64_t>(n) + m + 1) / 2;
        for (int64_t d = 0; d <= limit; ++d) {
            budget_ -= 2 * (d + 1);
            if (budget_ < 0) return {0, 0, 0, 0, kOverBudget};
            for (int64_t k = -d; k <= d; k += 2) {
                int32_t x = (k == -d || (k != d && Forward(k - 1) < Forward(k + 1)))
                                ? Forward(k + 1)
                                : Forward(k - 1) + 1;
                int32_t y = static_cast<int32_t>(x - k);
                const int32_t xs = x, ys = y;
                while (x < n && y < m && x >= 0 && y >= 0 && Equal(r, x + 1, y + 1)) ++x, ++y;
                Forward(k) = x;
                const int64_t rk = k - delta;
                if (odd && rk >= -(d - 1) && rk <= d - 1 && Reverse(rk) <= x)
                    return {xs, ys, x, y, 2 * d - 1};
            }
            for (int64_t k = -d; k <= d; k += 2) {
                int32_t x = (k == d || (k != -d && Reverse(k - 1) < Reverse(k + 1)))
                                ? Reverse(k - 1)
                                : Reverse(k + 1) - 1;
                int32_t y = static_cast<int32_t>(x - (k + delta));
                const int32_t xe = x, ye = y;
                while (x > 0 && y > 0 && x <= n && y <= m && Equal(r, x, y)) --x, --y;
                Reverse(k) = x;
                const int64_t fk = k + delta;
                if (!odd && fk >= -d && fk <= d && Forward(fk) >= x) return {x, y, xe, ye, 2 * d};
            }
        }
        return {};
    }

    // Edit distance 0 or 1: the shorter side is wholly common. Its lines pair from the front
    // while they are equal and from the back for the rest, so the one extra line of the longer
    // side stays unpaired.
    void PairShorterSide(const Range& r) {
        const int32_t shorter = r.n <= r.m ? r.n : r.m;
        const int32_t extra_a = r.n - shorter, extra_b = r.m - shorter;
        int32_t i = 1;
        while (i <= shorter && Equal(r, i, i)) {
            Pair(r, i, i);
            ++i;
        }
        for (int32_t k = shorter; k >= i; --k) Pair(r, k + extra_a, k + extra_b);
    }

    std::span<const Element> a_, b_;
    std::vector<int32_t>& match_;
    int32_t a_base_, b_base_;
    int64_t offset_;
    std::vector<int32_t> forward_, reverse_;
    int64_t budget_ = std::numeric_limits<int64_t>::max();
};

}  // namespace

void PairCommonLines(std::span<const uint16_t> a, std::span<const uint16_t> b,
                     std::vector<int32_t>& match, int32_t a_base, int32_t b_base,
                     const std::function<void(int32_t)>& progress) {
    if (a.empty() || b.empty()) return;
    const int64_t lines = static_cast<int64_t>(a.size() + b.size());
    Search<uint16_t> search(a, b, match, a_base, b_base);
    if (lines < kSmallestBoundedSearch) {
        search.Run(progress);
        return;
    }
    // Few matching pairs: Myers' search runs while it costs no more than the matching-pairs
    // search would; one that goes on longer has met reordered lines (an edit distance near
    // N + M), where the matching-pairs search finds an equally long subsequence at once.
    const int64_t pairs = MatchingPairCount(a, b);
    if (pairs > kMatchingPairsPerLine * lines) {
        search.Run(progress);
        return;
    }
    // Both searches report through one place that passes on only a number above the highest
    // so far: the progress Myers' search reported stands when the second search starts over.
    int32_t reported = -1;
    std::function<void(int32_t)> onward;
    if (progress) {
        onward = [&progress, &reported](int32_t before) {
            if (before > reported) progress(reported = before);
        };
    }
    search.SetBudget(kDiagonalsPerPair * (pairs + lines));
    if (search.Run(onward)) return;
    std::fill(match.begin() + a_base + 1, match.begin() + a_base + 1 + a.size(), 0);
    PairCommonLinesByMatches(a, b, match, a_base, b_base, pairs, onward);
}

void PairCommonElements(std::span<const uint32_t> a, std::span<const uint32_t> b,
                        std::vector<int32_t>& match, int32_t a_base, int32_t b_base,
                        const std::function<void(int32_t)>& progress) {
    if (a.empty() || b.empty()) return;
    Search<uint32_t>(a, b, match, a_base, b_base).Run(progress);
}

}  // namespace nxvcs
