// The three-way merge: two revisions of a file that derive from a common base are merged into
// an output view line by line. Lines only one revision changed come from that revision; lines
// both changed are conflicts, written between marker lines or flagged (revision 1's lines
// 0x800, revision 2's 0x400), or left out, as the caller chooses.
#pragma once

#include <cstdint>
#include <vector>

#include "ext/nxvcs/difference/difference_engine.h"
#include "ext/nxvcs/difference/merge_line_table.h"

namespace nxvcs {

// Option bits of a merge.
inline constexpr int32_t kMergeRefine = 1;         // compare the two versions of a conflict
inline constexpr int32_t kMergeFlagConflicts = 2;  // flag conflict lines, fill the aligned view
inline constexpr int32_t kMergeMarkers = 4;        // marker lines around the two versions

// The views of one merge; `aligned` is the second output view (0: none).
struct MergeViews {
    int32_t base = 0, first = 0, second = 0, output = 0, aligned = 0;
};

class ThreeWayMerge {
  public:
    // Pairs each revision's lines with the base's by a line difference, then merges them into
    // the output view after its current line. The conflict count starts again from 0.
    void MergeFiles(DifferenceEngine& engine, const MergeViews& views, int32_t options);
    // The merge proper, from the two revisions' match tables (revision line to base line).
    void CreateMergedBuffers(const std::vector<int32_t>& match_1, int32_t count_1,
                             const std::vector<int32_t>& match_2, int32_t count_2,
                             const MergeViews& views, int32_t options);
    // Conflicts found by the last merge.
    int32_t conflicts() const { return conflicts_; }

  private:
    struct Region {
        int32_t base_before, base_after;  // the sync lines around the region
        int32_t first_before, first_after, second_before, second_after;
    };
    void MergeRegion(const Region& r, RegionChange first, RegionChange second);
    void HandleConflict(const Region& r);
    void Refine(const Region& r);
    void WriteConflictBlock(const Region& r, bool markers);
    void CopyRevisionRegion(const Region& r, int side, int32_t flags);
    void PairwiseCopy(const Region& r);
    void PositionalCopy(const Region& r);
    void FillAlignedView();

    MergeViews views_;
    int32_t options_ = 0;
    std::vector<MergeEntry> table_;
    int32_t conflicts_ = 0;
};

}  // namespace nxvcs
