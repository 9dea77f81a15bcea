// The longest common subsequence of two fingerprint sequences by their matching pairs (Hunt and
// Szymanski, "A Fast Algorithm for Computing Longest Common Subsequences", 1977): walk a's lines
// in order and, for each, the lines of b with the same fingerprint from the last to the first,
// keeping for every length k the smallest line of b that ends a common subsequence of length k
// (a sorted array, searched by halving), and a back link for each improvement.
//
// Time O((N + M + R) log N) and memory O(M + R) for R matching pairs, whatever the edit
// distance: far below Myers' O((N + M) D) when the lines were reordered (D near N + M) but few
// lines share a fingerprint, and far above it when many do (R near N M). The result is a
// longest common subsequence, as long as Myers' search finds, though where several are equally
// long it may pair other lines. Deliberately left out: the linear-space divide and conquer; the
// caller bounds R instead.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace nxvcs {

// The number of (i, j) with a[i] == b[j].
int64_t MatchingPairCount(std::span<const uint16_t> a, std::span<const uint16_t> b);

// Pairs common lines of `a` and `b` as PairCommonLines does (match[a_base + i] = b_base + j for
// the i-th element of a paired with the j-th of b, 1-based; strictly increasing, maximal in
// number) and returns true; returns false, writing nothing, when the sequences have more than
// `max_pairs` matching pairs. `progress`, when set, is called now and then with the number of
// a's elements already walked.
bool PairCommonLinesByMatches(std::span<const uint16_t> a, std::span<const uint16_t> b,
                              std::vector<int32_t>& match, int32_t a_base, int32_t b_base,
                              int64_t max_pairs, const std::function<void(int32_t)>& progress = {});

}  // namespace nxvcs
