// How the lines of two revisions stand to the lines of their common base, for the three-way
// merge: per base line, the line of each revision paired with it, and the regions between the
// base lines both revisions kept (sync lines).
#pragma once

#include <cstdint>
#include <vector>

namespace nxvcs {

struct MergeEntry {
    int32_t first = 0;   // revision 1's line paired with the base line, or 0
    int32_t second = 0;  // revision 2's line, or 0
};

// Entries for base lines 0 .. base_lines + 1: entry 0 is {0, 0}; the sentinel entry
// base_lines + 1 is {count_1 + 1, count_2 + 1}, also for an empty revision, so that the last
// region of an empty revision counts its lines (none) like any other. `match_1` holds for each
// line of revision 1 (1..count_1) its base line or 0; a base line takes the first line paired
// with it.
std::vector<MergeEntry> BuildMergeLineTable(const std::vector<int32_t>& match_1, int32_t count_1,
                                            const std::vector<int32_t>& match_2, int32_t count_2,
                                            int32_t base_lines);

// What a revision did in the region between two sync lines.
enum class RegionChange {
    kUnchanged,  // the base region as it was
    kSameCount,  // as many lines as the base region, not all of them the base's
    kFewer,
    kMore,
};

// The change of revision `side` (1 or 2) between the sync lines `previous` and `next` (base
// line numbers; 0 and base_lines + 1 stand for the file's ends).
RegionChange ClassifyRegion(const std::vector<MergeEntry>& table, int side, int32_t previous,
                            int32_t next);

}  // namespace nxvcs
