#include "ext/nxvcs/difference/match_list_search.h"

#include <algorithm>

namespace nxvcs {
namespace {

// Progress is reported after this many of a's lines.
constexpr int32_t kProgressStride = 4096;

// b's line numbers (0-based) grouped by bucket, ascending within a bucket: a bucket holds the
// lines whose fingerprint has the same low bits, as many bits as b has lines (at most all 16),
// so that the table costs memory in proportion to b, and a lookup passes over the few lines of
// other fingerprints in the same bucket.
struct LinesByFingerprint {
    explicit LinesByFingerprint(std::span<const uint16_t> b)
        : mask(BucketMask(b.size())), first(size_t(mask) + 2, 0), positions(b.size()) {
        for (const uint16_t f : b) ++first[(f & mask) + 1];
        for (size_t bucket = 1; bucket < first.size(); ++bucket) first[bucket] += first[bucket - 1];
        std::vector<int32_t> next(first.begin(), first.end() - 1);
        for (size_t j = 0; j < b.size(); ++j)
            positions[size_t(next[b[j] & mask]++)] = static_cast<int32_t>(j);
    }
    static uint32_t BucketMask(size_t count) {
        uint32_t mask = 1;
        while (mask < count && mask < 0xFFFF) mask = mask << 1 | 1;
        return mask;
    }

    uint32_t mask;
    std::vector<int32_t> first;
    std::vector<int32_t> positions;
};

// One improvement: a common subsequence ending with a's line i paired with b's line j, whose
// earlier pairs continue at node `before` (-1: none).
struct MatchNode {
    int32_t i, j, before;
};

}  // namespace

// By a count of b's lines per fingerprint: time linear in the lines, where walking the pairs
// themselves costs their number, which for lines that recur all over both files (blank lines,
// braces) is far more.
int64_t MatchingPairCount(std::span<const uint16_t> a, std::span<const uint16_t> b) {
    if (a.empty() || b.empty()) return 0;
    std::vector<int32_t> in_b(size_t{1} << 16, 0);
    for (const uint16_t f : b) ++in_b[f];
    int64_t pairs = 0;
    for (const uint16_t f : a) pairs += in_b[f];
    return pairs;
}

bool PairCommonLinesByMatches(std::span<const uint16_t> a, std::span<const uint16_t> b,
                              std::vector<int32_t>& match, int32_t a_base, int32_t b_base,
                              int64_t max_pairs, const std::function<void(int32_t)>& progress) {
    if (a.empty() || b.empty()) return true;
    if (MatchingPairCount(a, b) > max_pairs) return false;
    const LinesByFingerprint lines(b);

    // ends[k]: the smallest b line that ends a common subsequence of length k + 1 so far;
    // strictly increasing. tails[k]: the node of that subsequence's last pair.
    std::vector<int32_t> ends, tails;
    std::vector<MatchNode> nodes;
    const int32_t n = static_cast<int32_t>(a.size());
    for (int32_t i = 0; i < n; ++i) {
        if (progress && i % kProgressStride == 0) progress(i);
        const uint16_t f = a[i];
        // From the last b line to the first, so that no two pairs of line i chain: an
        // improvement at length k reads tails[k - 1], which a later (smaller) j of the same i
        // can have set only if ends[k - 1] were above that j, and then its k would be lower.
        const uint32_t bucket = f & lines.mask;
        for (int32_t p = lines.first[bucket + 1] - 1; p >= lines.first[bucket]; --p) {
            const int32_t j = lines.positions[size_t(p)];
            if (b[size_t(j)] != f) continue;
            const auto at = std::lower_bound(ends.begin(), ends.end(), j);
            const size_t k = static_cast<size_t>(at - ends.begin());
            if (at != ends.end() && *at == j) continue;
            const int32_t before = k == 0 ? -1 : tails[k - 1];
            nodes.push_back({i, j, before});
            if (at == ends.end()) {
                ends.push_back(j);
                tails.push_back(static_cast<int32_t>(nodes.size() - 1));
            } else {
                *at = j;
                tails[k] = static_cast<int32_t>(nodes.size() - 1);
            }
        }
    }
    for (int32_t node = tails.empty() ? -1 : tails.back(); node >= 0; node = nodes[node].before)
        match[a_base + nodes[node].i + 1] = b_base + nodes[node].j + 1;
    return true;
}

}  // namespace nxvcs
