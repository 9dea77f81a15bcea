#include "ext/nxvcs/difference/three_way_merge.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "api/nxapi.h"
#include "common/property_numbers.h"
#include "ext/nxvcs/difference/difference_coloring.h"
#include "ext/nxvcs/difference/region_alignment.h"
#include "ext/nxvcs/editor_text.h"

using namespace ::common;
using namespace ::platform;

namespace nxvcs {
namespace {

constexpr int kSettableLineFlags = 0x7ffe00;
constexpr int kConflictFlags = kFlagOneSide | kFlagChangedPair | kFlagPadding;
constexpr int kProcedureOrCommand = 17;

int32_t LineCountOf(int32_t view) {
    MakeViewCurrent(view);
    return NXPROPGETI(0, kPropLineCount);
}

// Inserts a line after the output view's current line (it becomes current) and sets its flags:
// a negative value clears every settable flag, 0 clears 0x800, a positive value sets exactly
// those bits.
void AppendLine(int32_t output, const uint8_t* text, int32_t length, int32_t flags) {
    MakeViewCurrent(output);
    NXINSERTLINE(0, reinterpret_cast<const char*>(text), length);
    if (flags < 0) NXSETLINEFLAGS(0, 0, kSettableLineFlags);
    else if (flags == 0) NXSETLINEFLAGS(0, 0, kFlagOneSide);
    else NXSETLINEFLAGS(0, flags, kSettableLineFlags);
}

void AppendText(int32_t output, const std::string& text) {
    AppendLine(output, reinterpret_cast<const uint8_t*>(text.data()),
               static_cast<int32_t>(text.size()), -1);
}

// Copies line `line` of `source` after the output's current line; with `skip_padding` a
// padding line is not copied.
void CopyLineToOutput(int32_t source, int32_t output, int32_t line, int32_t flags,
                      bool skip_padding) {
    const Bytes text = ReadLineOfView(source, line);
    if (skip_padding && (NXQLINEFLAGS(0) & kFlagPadding)) return;
    AppendLine(output, text.data(), static_cast<int32_t>(text.size()), flags);
}

// Copies `count` lines from `first` on; a non-zero flags value replaces 0x400 and 0x800 on each.
void CopyRegionToOutput(int32_t source, int32_t output, int32_t first, int32_t count,
                        int32_t flags) {
    for (int32_t line = first; line < first + count; ++line) {
        const Bytes text = ReadLineOfView(source, line);
        MakeViewCurrent(output);
        NXINSERTLINE(0, reinterpret_cast<const char*>(text.data()),
                     static_cast<int32_t>(text.size()));
        if (flags != 0) NXSETLINEFLAGS(0, flags, kFlagOneSide | kFlagChangedPair);
        else NXSETLINEFLAGS(0, 0, kFlagOneSide);
    }
}

std::string BufferNameOf(int32_t view) {
    MakeViewCurrent(view);
    char name[1024] = {};
    NXPROPGETZ(0, kPropBufferName, name, sizeof name, nullptr);
    return name;
}

}  // namespace

void ThreeWayMerge::MergeFiles(DifferenceEngine& engine, const MergeViews& views,
                               int32_t options) {
    conflicts_ = 0;
    std::vector<int32_t> match_1, match_2;
    int32_t count_1 = 0, count_2 = 0;
    DifferenceRequest request;
    request.match_out = &match_1;
    request.line_count_out = &count_1;
    if (engine.Run(views.first, views.base, 0, request) < 0) return;
    request.match_out = &match_2;
    request.line_count_out = &count_2;
    if (engine.Run(views.second, views.base, 0, request) < 0) return;
    CreateMergedBuffers(match_1, count_1, match_2, count_2, views, options);
}

void ThreeWayMerge::CreateMergedBuffers(const std::vector<int32_t>& match_1, int32_t count_1,
                                        const std::vector<int32_t>& match_2, int32_t count_2,
                                        const MergeViews& views, int32_t options) {
    CurrentViewScope keep_view;
    views_ = views;
    options_ = options;
    const int32_t base_lines = std::max(LineCountOf(views.base), 0);
    count_1 = std::min(count_1, LineCountOf(views.first));
    count_2 = std::min(count_2, LineCountOf(views.second));
    table_ = BuildMergeLineTable(match_1, count_1, match_2, count_2, base_lines);
    // Sync lines are the base lines both revisions kept; each region between two of them is
    // merged on its own, then the sync line itself is written.
    Region r{0, 0, 0, 0, 0, 0};
    while (r.base_before <= base_lines) {
        int32_t next = r.base_before + 1;
        while (next <= base_lines && (table_[next].first == 0 || table_[next].second == 0)) ++next;
        r.base_after = next;
        r.first_after = table_[next].first;
        r.second_after = table_[next].second;
        MergeRegion(r, ClassifyRegion(table_, 1, r.base_before, next),
                    ClassifyRegion(table_, 2, r.base_before, next));
        if (next <= base_lines) CopyLineToOutput(views.first, views.output, r.first_after, 0, true);
        r = {next, 0, r.first_after, 0, r.second_after, 0};
    }
    if (conflicts_ > 0 && (options & kMergeFlagConflicts) && views.aligned != 0) FillAlignedView();
    table_.clear();
}

void ThreeWayMerge::MergeRegion(const Region& r, RegionChange first, RegionChange second) {
    using C = RegionChange;
    switch (first) {
        case C::kUnchanged:
            if (second == C::kFewer) PairwiseCopy(r);
            else if (second != C::kUnchanged) CopyRevisionRegion(r, 2, 0);
            return;
        case C::kMore:
            if (second == C::kUnchanged) CopyRevisionRegion(r, 1, 0);
            else if (second == C::kFewer) WriteConflictBlock(r, options_ & kMergeMarkers);
            else HandleConflict(r);
            return;
        case C::kSameCount:
            if (second == C::kUnchanged) {
                CopyRevisionRegion(r, 1, 0);
            } else if (second == C::kSameCount) {
                bool every_line_kept = true;
                for (int32_t a = r.base_before + 1; a < r.base_after; ++a)
                    if (table_[a].first == 0 && table_[a].second == 0) every_line_kept = false;
                if (every_line_kept) PositionalCopy(r);
                else HandleConflict(r);
            } else {
                HandleConflict(r);
            }
            return;
        case C::kFewer:
            if (second == C::kUnchanged) PairwiseCopy(r);
            else if (second == C::kMore) WriteConflictBlock(r, options_ & kMergeMarkers);
            else if (second == C::kSameCount) HandleConflict(r);
            // Both removed lines. When nothing of the region is left on either side they agree;
            // otherwise what is left on each side is shown as a conflict.
            else if (r.first_after - r.first_before > 1 || r.second_after - r.second_before > 1)
                WriteConflictBlock(r, options_ & kMergeMarkers);
            return;
    }
}

void ThreeWayMerge::HandleConflict(const Region& r) {
    if (options_ & kMergeRefine) Refine(r);
    else if (options_ & kMergeMarkers) WriteConflictBlock(r, true);
    else if (options_ & kMergeFlagConflicts) WriteConflictBlock(r, false);
}

void ThreeWayMerge::WriteConflictBlock(const Region& r, bool markers) {
    const int32_t number = ++conflicts_;
    if (!markers) {
        CopyRevisionRegion(r, 1, kFlagOneSide);
        CopyRevisionRegion(r, 2, kFlagChangedPair);
        return;
    }
    char text[1100];
    std::snprintf(text, sizeof text, "******* Conflict %d", static_cast<int>(number));
    AppendText(views_.output, text);
    std::snprintf(text, sizeof text, "******* File 1 %s", BufferNameOf(views_.first).c_str());
    AppendText(views_.output, text);
    CopyRevisionRegion(r, 1, 0);
    std::snprintf(text, sizeof text, "******* File 2 %s", BufferNameOf(views_.second).c_str());
    AppendText(views_.output, text);
    CopyRevisionRegion(r, 2, 0);
    AppendText(views_.output, "******* End Conflict *******");
}

void ThreeWayMerge::CopyRevisionRegion(const Region& r, int side, int32_t flags) {
    const int32_t before = side == 1 ? r.first_before : r.second_before;
    const int32_t after = side == 1 ? r.first_after : r.second_after;
    CopyRegionToOutput(side == 1 ? views_.first : views_.second, views_.output, before + 1,
                       after - before - 1, flags);
}

// Sets the two versions of a conflicting region side by side. When one version is the other
// with lines added, it is taken whole (both the same: revision 2's). Otherwise, row by row:
// equal lines once; changed pairs as revision 1's lines (0x800) then revision 2's (0x400);
// lines of one revision flagged as that revision's. Each run of changed pairs and each run of
// revision 1's own lines counts as one conflict.
void ThreeWayMerge::Refine(const Region& r) {
    std::vector<Bytes> first, second;
    for (int32_t line = r.first_before + 1; line < r.first_after; ++line)
        first.push_back(ReadLineOfView(views_.first, line));
    for (int32_t line = r.second_before + 1; line < r.second_after; ++line)
        second.push_back(ReadLineOfView(views_.second, line));
    const AlignedRegions aligned = AlignRegions(first, second);
    const int32_t rows = static_cast<int32_t>(aligned.first.size());
    bool changed_pair = false;
    int32_t only_first = 0, only_second = 0;
    for (int32_t i = 0; i < rows; ++i) {
        if (aligned.first[i].flag == kFlagChangedPair) changed_pair = true;
        if (aligned.first[i].flag == kFlagOneSide) ++only_first;
        if (aligned.second[i].flag == kFlagOneSide) ++only_second;
    }
    auto write = [this](const std::vector<Bytes>& lines, int32_t index, int32_t flags) {
        const Bytes& text = lines[static_cast<size_t>(index)];
        AppendLine(views_.output, text.data(), static_cast<int32_t>(text.size()), flags);
    };
    const bool mixed = changed_pair || (only_first != 0 && only_second != 0) ||
                       only_first == rows || only_second == rows;
    if (!mixed) {
        const bool take_first = only_first != 0;
        const std::vector<AlignedLine>& side = take_first ? aligned.first : aligned.second;
        for (const AlignedLine& line : side)
            if (line.line >= 0) write(take_first ? first : second, line.line, -1);
        return;
    }
    int32_t i = 0;
    while (i < rows) {
        const int32_t flag = aligned.first[i].flag;
        int32_t end = i + 1;
        while (end < rows && aligned.first[end].flag == flag) ++end;
        if (flag == 0) {
            for (int32_t k = i; k < end; ++k) write(first, aligned.first[k].line, -1);
        } else if (flag == kFlagChangedPair) {
            ++conflicts_;
            for (int32_t k = i; k < end; ++k) write(first, aligned.first[k].line, kFlagOneSide);
            for (int32_t k = i; k < end; ++k)
                write(second, aligned.second[k].line, kFlagChangedPair);
        } else if (flag == kFlagPadding) {
            for (int32_t k = i; k < end; ++k)
                write(second, aligned.second[k].line, kFlagChangedPair);
        } else {
            ++conflicts_;
            for (int32_t k = i; k < end; ++k) write(first, aligned.first[k].line, kFlagOneSide);
        }
        i = end;
    }
}

// One revision removed lines the other kept as they were: position by position, the line of
// the revision that changed the base line.
void ThreeWayMerge::PairwiseCopy(const Region& r) {
    const int32_t span = std::min(r.first_after - r.first_before, r.second_after - r.second_before);
    for (int32_t i = 1; i < span; ++i) {
        const MergeEntry& entry = table_[r.base_before + i];
        if (entry.first != 0)
            CopyLineToOutput(views_.second, views_.output, r.second_before + i, -1, true);
        else if (entry.second != 0)
            CopyLineToOutput(views_.first, views_.output, r.first_before + i, -1, true);
    }
}

// Both revisions kept the region's length and changed different lines of it: each position
// takes the line of the revision that changed it.
void ThreeWayMerge::PositionalCopy(const Region& r) {
    for (int32_t a = r.base_before + 1; a < r.base_after; ++a) {
        const int32_t i = a - r.base_before;
        if (table_[a].first != 0)
            CopyLineToOutput(views_.second, views_.output, r.second_before + i, -1, true);
        else
            CopyLineToOutput(views_.first, views_.output, r.first_before + i, -1, true);
    }
}

// The merged text with every conflict line replaced by a padding line, aligned with the output.
void ThreeWayMerge::FillAlignedView() {
    const int32_t index = NXFINDINDEX("delete-all", kProcedureOrCommand);
    if (index != 0) NXCALLINDEX(views_.aligned, index, 0, nullptr);
    const int32_t lines = LineCountOf(views_.output);
    for (int32_t line = 1; line <= lines; ++line) {
        const Bytes text = ReadLineOfView(views_.output, line);
        const bool conflict = (NXQLINEFLAGS(0) & kConflictFlags) != 0;
        MakeViewCurrent(views_.aligned);
        NXBOTTOM(0);
        if (conflict) {
            NXINSERTLINE(0, kPaddingLineText, -1);
            NXSETLINEFLAGS(0, kFlagPadding, kFlagOneSide | kFlagPadding);
        } else {
            NXINSERTLINE(0, reinterpret_cast<const char*>(text.data()),
                         static_cast<int32_t>(text.size()));
            NXSETLINEFLAGS(0, 0, kFlagOneSide);
        }
    }
}

}  // namespace nxvcs
