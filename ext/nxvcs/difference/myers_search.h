// The longest common subsequence of two fingerprint sequences, by Myers' linear-space
// difference algorithm ("An O(ND) Difference Algorithm and Its Variations", 1986): find the
// middle snake of the edit graph with a forward and a reverse search that meet, pair the lines
// along it, and solve the parts before and after it the same way. A part whose edit distance is
// 0 or 1 is solved directly: its shorter side is wholly common.
//
// Time O((N + M) D), memory two diagonal arrays of 2 (N + M) + 3 entries. For lines, when few
// of them share a fingerprint (R matching pairs, at most a small multiple of N + M) and the
// search has visited a few diagonals per pair without finishing, the edit distance is near
// N + M (the lines were reordered): the matching-pairs search (match_list_search.h) then finds
// an equally long common subsequence in O((N + M + R) log N). Below a few thousand lines the
// search always runs to its end. Sub-ranges wait on an
// explicit stack, so deep edit scripts cannot exhaust the call stack. Only fingerprints are
// compared; the caller checks every pairing against the text afterwards. The common leading
// and trailing lines are expected to be trimmed by the caller (the search is correct without
// that, only slower).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace nxvcs {

// Pairs common lines of `a` and `b`: for the i-th element of a (1-based) paired with the j-th
// of b, match[a_base + i] = b_base + j. Pairings are strictly increasing in both sides and
// maximal in number. The entries of a's range are expected to be 0 on entry (the search may
// set them back to 0 when it hands over). `progress`, when set, is called with the number of
// a's elements before each sub-range as it is taken up, never with a smaller number than before.
void PairCommonLines(std::span<const uint16_t> a, std::span<const uint16_t> b,
                     std::vector<int32_t>& match, int32_t a_base, int32_t b_base,
                     const std::function<void(int32_t)>& progress = {});

// The same search over wider elements: the characters of a line, or word tokens numbered so
// that equal tokens have equal numbers.
void PairCommonElements(std::span<const uint32_t> a, std::span<const uint32_t> b,
                        std::vector<int32_t>& match, int32_t a_base, int32_t b_base,
                        const std::function<void(int32_t)>& progress = {});

}  // namespace nxvcs
