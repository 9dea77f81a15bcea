/*
 * Inverts two match tables, each indexed by a revision's lines, into one table indexed by base
 * line, and judges a region from that table alone by subtracting the partners of its two border
 * lines. The borders must therefore have a partner on the side asked about, or be the table's end
 * entries.
 */
#include "ext/nxvcs/difference/merge_line_table.h"

#include <algorithm>

namespace nxvcs {
namespace {

int32_t Partner(const MergeEntry& entry, int side) {
    return side == 1 ? entry.first : entry.second;
}

}  // namespace

std::vector<MergeEntry> BuildMergeLineTable(const std::vector<int32_t>& match_1, int32_t count_1,
                                            const std::vector<int32_t>& match_2, int32_t count_2,
                                            int32_t base_lines) {
    std::vector<MergeEntry> table(static_cast<size_t>(base_lines) + 2);
    auto fill = [&table, base_lines](const std::vector<int32_t>& match, int32_t count,
                                     int32_t MergeEntry::*field) {
        // The smaller bound wins: entries past `count`, such as a closing sentinel, are not read,
        // and an empty table gives -1, so the loop does not run.
        const int32_t last = std::min<int32_t>(count, static_cast<int32_t>(match.size()) - 1);
        for (int32_t line = 1; line <= last; ++line) {
            const int32_t base = match[line];
            if (base >= 1 && base <= base_lines && table[base].*field == 0)
                table[base].*field = line;
        }
    };
    fill(match_1, count_1, &MergeEntry::first);
    fill(match_2, count_2, &MergeEntry::second);
    table[base_lines + 1] = {count_1 + 1, count_2 + 1};
    return table;
}

RegionChange ClassifyRegion(const std::vector<MergeEntry>& table, int side, int32_t previous,
                            int32_t next) {
    const int32_t lines = Partner(table[next], side) - Partner(table[previous], side);
    const int32_t base = next - previous;
    if (lines < base) return RegionChange::kFewer;
    if (lines > base) return RegionChange::kMore;
    // Equal counts can still hide a replaced line, which shows as a base line without a partner.
    // Entry 0 is skipped because its partner is 0 by construction.
    for (int32_t line = std::max(previous, 1); line <= next; ++line)
        if (Partner(table[line], side) == 0) return RegionChange::kSameCount;
    return RegionChange::kUnchanged;
}

}  // namespace nxvcs
