/*
 * Lays two lists of lines side by side in two columns of equal length, a padding entry standing
 * opposite each line that has no counterpart. MatchLines pairs equal lines, BuildRows turns the
 * pairing into rows, and AlignRegions walks the rows with one line counter per side, splitting
 * changed pairs that are too different into separate blocks.
 */
#include "ext/nxvcs/difference/region_alignment.h"

#include <map>
#include <string_view>

#include "ext/nxvcs/difference/difference_rows.h"
#include "ext/nxvcs/difference/line_pair_difference.h"
#include "ext/nxvcs/difference/myers_search.h"
#include "ext/nxvcs/editor_text.h"

namespace nxvcs {
namespace {

std::string_view View(const Bytes& text) {
    return {reinterpret_cast<const char*>(text.data()), text.size()};
}

// The line match table of the two sides (entry i: first's line i paired with second's line,
// 1-based), pairing equal lines.
std::vector<int32_t> MatchLines(const std::vector<Bytes>& first, const std::vector<Bytes>& second) {
    // Numbers stand for whole texts, so equal numbers mean equal lines. The keys are views into
    // the callers' lines, which must stay unchanged while the map is in use.
    std::map<std::string_view, uint32_t> numbers;
    auto number = [&numbers](const std::vector<Bytes>& lines) {
        std::vector<uint32_t> out;
        // emplace keeps the number of a text already seen: lines x, y, x become 1, 2, 1, and y, z
        // on the second side then become 2, 3.
        for (const Bytes& line : lines)
            out.push_back(numbers.emplace(View(line), numbers.size() + 1).first->second);
        return out;
    };
    const std::vector<uint32_t> a = number(first), b = number(second);
    // Two extra entries: the unused entry 0, as lines count from 1, and the closing one that
    // points just past the second side.
    std::vector<int32_t> match(first.size() + 2, 0);
    PairCommonElements(a, b, match, 0, 0);
    match.back() = static_cast<int32_t>(second.size()) + 1;
    return match;
}

}  // namespace

AlignedRegions AlignRegions(const std::vector<Bytes>& first, const std::vector<Bytes>& second) {
    const int32_t n1 = static_cast<int32_t>(first.size()), n2 = static_cast<int32_t>(second.size());
    std::vector<int32_t> rows;
    int32_t row_count = 0;
    BuildRows(rows, MatchLines(first, second), n1, n2, &row_count);
    AlignedRegions out;
    int32_t i1 = 0, i2 = 0;  // next line of each side
    auto put = [&out](AlignedLine a, AlignedLine b) {
        out.first.push_back(a);
        out.second.push_back(b);
    };
    const AlignedLine pad{-1, kFlagPadding};
    int32_t r = 1;
    while (r < row_count) {
        // Only a changed row leaves the switch to be compared below; the other kinds are finished
        // here and continue the outer loop.
        switch (rows[r]) {
            case kRowOnlyA: put({i1++, kFlagOneSide}, pad); ++r; continue;
            case kRowOnlyB: put(pad, {i2++, kFlagOneSide}); ++r; continue;
            case kRowChanged: break;
            default: put({i1++, 0}, {i2++, 0}); ++r; continue;
        }
        LinePairColors colors;
        if (CompareLinePair(View(first[i1]), View(second[i2]), true, &colors)) {
            put({i1++, kFlagChangedPair}, {i2++, kFlagChangedPair});
            ++r;
            continue;
        }
        // A run of pairs too different to stand side by side: two blocks.
        int32_t end = r + 1;
        // i1 and i2 still stand at row r, so end - r is the offset on both sides. The run stops
        // before the first pair that is close enough, which the outer loop then takes up.
        while (end < row_count && rows[end] == kRowChanged &&
               !CompareLinePair(View(first[i1 + end - r]), View(second[i2 + end - r]), true,
                                &colors))
            ++end;
        const int32_t count = end - r;
        // With a count of 2, i1 = 4 and i2 = 6, the first column gets 4, 5, pad, pad and the
        // second pad, pad, 6, 7.
        for (int32_t k = 0; k < count; ++k) put({i1 + k, kFlagOneSide}, pad);
        for (int32_t k = 0; k < count; ++k) put(pad, {i2 + k, kFlagOneSide});
        i1 += count;
        i2 += count;
        r = end;
    }
    return out;
}

}  // namespace nxvcs
