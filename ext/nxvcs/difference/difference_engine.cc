/*
 * Finds which lines of two buffers correspond and hands the result on as display rows, a listing
 * or a copied table. Run drives it all: it fingerprints the sides, pairs equal lines at both ends,
 * searches the middle, and lets Verify strike out pairings that only the fingerprints made look
 * equal. The steps share the match table and the two side records, so their order is fixed. Line
 * numbers in the table count from 1 over the whole buffer, while fingerprints and copies count
 * from 0 at the start line; the offsets convert between them.
 */
#include "ext/nxvcs/difference/difference_engine.h"

#include <algorithm>
#include <new>
#include <span>

#include "api/nxapi.h"
#include "ext/nxvcs/comparison_options.h"
#include "ext/nxvcs/difference/difference_rows.h"
#include "ext/nxvcs/difference/myers_search.h"

namespace nxvcs {
namespace {

// The result of a run whose fingerprint arrays could not be allocated.
constexpr int kNotEnoughMemory = -8;

// Leaves the view current, so the caller must hold a CurrentViewScope; a negative size counts as
// 0.
int64_t BufferSize(int32_t view) {
    MakeViewCurrent(view);
    return std::max(NXPROPGETI(0, kPropBufferSize), 0);
}

std::string LineEndOf(int32_t view) {
    MakeViewCurrent(view);
    return LineEndText();
}

}  // namespace

bool DifferenceEngine::Fingerprint(int32_t view_a, int32_t view_b, uint32_t options,
                                   bool too_large, const DifferenceRequest& request) {
    {
        CurrentViewScope keep_view;
        // This choice holds for the whole run: it selects the hashing below and also the text
        // comparison in PairingHolds, and the two must agree on what makes lines equal.
        fast_path_ = !Normalizes(options) && LineEndOf(view_a) == LineEndOf(view_b);
    }
    auto build = [&](int32_t view, int32_t start, std::unique_ptr<LineHashRecord>& built) {
        int32_t count = 0;
        return fast_path_ ? HashBufferFast(built, view, &count, start) == 0
                          : HashBufferLines(built, view, options, too_large, &count, start,
                                            normalizer_) == 0;
    };
    // A ready record stays the caller's and must outlive the run; only records built here are
    // owned, through built_a_ and built_b_. Fingerprints of the two sides are compared value for
    // value, so a ready record has to come from the same kind of hashing as the other side.
    side_a_ = request.ready_a;
    side_b_ = request.ready_b;
    if (side_a_ == nullptr) {
        if (!build(view_a, request.start_a, built_a_)) return false;
        side_a_ = built_a_.get();
    }
    if (side_b_ == nullptr) {
        if (!build(view_b, request.start_b, built_b_)) return false;
        side_b_ = built_b_.get();
    }
    count_a_ = side_a_->line_count;
    count_b_ = side_b_->line_count;
    return true;
}

// For A = P Q X R and B = P Q Y Z R the prefix is 2 and the suffix 1, giving match 1 to 1, 2 to 2
// and 4 to 5. One line of A and two of B remain for Search.
void DifferenceEngine::PairPrefixAndSuffix() {
    const auto& a = side_a_->fingerprints;
    const auto& b = side_b_->fingerprints;
    const int32_t shorter = std::min(count_a_, count_b_);
    prefix_ = 0;
    while (prefix_ < shorter && a[prefix_] == b[prefix_]) {
        ++prefix_;
        match_[offset_a_ + prefix_] = offset_b_ + prefix_;
    }
    suffix_ = 0;
    // Stopping at the prefix on both sides keeps a line from being paired twice: with A = P P and
    // B = P the prefix takes B's only line and the suffix stays 0.
    for (int32_t i = count_a_, j = count_b_; i > prefix_ && j > prefix_ && a[i - 1] == b[j - 1];
         --i, --j) {
        match_[offset_a_ + i] = offset_b_ + j;
        ++suffix_;
    }
}

// Only the middle parts are passed on, together with the line numbers just before them, so that
// the pairings found land in the right place in match_.
void DifferenceEngine::Search(Gauge& gauge) {
    const int32_t middle_a = count_a_ - prefix_ - suffix_;
    const int32_t middle_b = count_b_ - prefix_ - suffix_;
    const std::span<const uint16_t> a(side_a_->fingerprints.data() + prefix_, middle_a);
    const std::span<const uint16_t> b(side_b_->fingerprints.data() + prefix_, middle_b);
    const int32_t count_a = count_a_;
    const int32_t prefix = prefix_;
    PairCommonLines(a, b, match_, offset_a_ + prefix_, offset_b_ + prefix_,
                    [&gauge, count_a, prefix](int32_t before) {
                        if (gauge.present() && count_a > 0)
                            gauge.Set(static_cast<int32_t>(int64_t(prefix + before) * 100 / count_a));
                    });
}

bool DifferenceEngine::PairingHolds(int32_t view_a, int32_t a, int32_t view_b, int32_t b,
                                    uint32_t options) {
    if (side_a_->kept_copies && side_b_->kept_copies) {
        return side_a_->copies[a - offset_a_ - 1] == side_b_->copies[b - offset_b_ - 1];
    }
    if (fast_path_) return comparer_.EqualRaw(view_a, a, view_b, b);
    return comparer_.EqualUnderOptions(view_a, a, view_b, b, options);
}

// Needed because fingerprints have 16 bits, so different lines can share one. It only removes
// pairings, which leaves the remaining ones in increasing order, and one removal is enough to
// withdraw files_matched_.
void DifferenceEngine::Verify(int32_t view_a, int32_t view_b, uint32_t options) {
    for (int32_t a = offset_a_ + 1; a <= offset_a_ + count_a_; ++a) {
        const int32_t b = match_[a];
        if (b == 0) continue;
        if (!PairingHolds(view_a, a, view_b, b, options)) {
            match_[a] = 0;
            files_matched_ = 0;
        }
    }
}

// The rows cover both buffers from their first lines. Returns true when they show a difference.
bool DifferenceEngine::BuildRowsForColoring() {
    return BuildRows(rows_, match_, offset_a_ + count_a_, offset_b_ + count_b_, &row_count_);
}

int DifferenceEngine::Run(int32_t view_a, int32_t view_b, uint32_t options,
                          const DifferenceRequest& request) {
    FreeRunArrays();
    // TextChangedCallback reads this flag and ignores text changes until `finish` sets it again.
    done_ = 0;
    files_matched_ = 0;
    Gauge gauge(request.gauge);
    CurrentViewScope keep_view;

    bool too_large = false;
    if (request.size_limit_kb != 0) {
        // Both sizes count together, and the limit itself is still allowed: at 1 KB, 1024 bytes
        // are not too large and 1025 are.
        too_large = int64_t(request.size_limit_kb) * 1024 < BufferSize(view_a) + BufferSize(view_b);
    }
    offset_a_ = std::max(request.start_a, 1) - 1;
    offset_b_ = std::max(request.start_b, 1) - 1;
    if (options & kWriteListing) listing_.Create(request.listing_name, request.listing_variable);

    // Each return from here on must go through this, or an open listing stays unfinished and done_
    // stays 0. It also empties match_, so results have to be copied out before it is called.
    auto finish = [this](int result) {
        listing_.Finish();
        FreeRunArrays();
        done_ = 1;
        return result;
    };
    if (!Fingerprint(view_a, view_b, options, too_large, request)) return finish(kNotEnoughMemory);

    // Two more entries than lines: entry 0 and the closing one. Offset 10 with 5 lines gives 17
    // entries, the last at index 16.
    match_.assign(static_cast<size_t>(offset_a_) + count_a_ + 2, 0);
    // This closing pair is never zero, so loops over unpaired lines stop at it and B's trailing
    // lines have an upper bound.
    match_[offset_a_ + count_a_ + 1] = offset_b_ + count_b_ + 1;
    PairPrefixAndSuffix();
    if (!(options & kOnlySameOrNot) && request.line_count_out == nullptr && coloring_ != nullptr)
        coloring_->PairBuffers(view_a, view_b);

    // Two empty ranges also land here, as 0 equals 0, and count as matching.
    if (prefix_ == count_a_ && count_a_ == count_b_) {
        files_matched_ = 1;
        if (options & kOnlySameOrNot) {
            // Equal fingerprints are not yet equal lines: the answer "same" must hold for the text.
            Verify(view_a, view_b, options);
            return finish(files_matched_ ? 0 : 1);
        }
    } else {
        // A fingerprint mismatch already settles the yes-or-no question, so neither the search nor
        // the text check is needed.
        if (options & kOnlySameOrNot) return finish(1);
        gauge.SetTop(100);
        Search(gauge);
        gauge.Force(100);
    }
    if (gauge.present()) gauge.Force(100);
    Verify(view_a, view_b, options);

    bool rows_differ = false;
    if (options & kColorBuffers) {
        // Lines before both start lines count as paired with themselves.
        for (int32_t line = 1; line <= std::min(offset_a_, offset_b_); ++line) match_[line] = line;
        // Matching ranges with equal starts need no padding or flags. With starts 3 and 1 the rows
        // are built even so, because A's first two lines have no partner.
        if (!(files_matched_ && offset_a_ == offset_b_)) {
            rows_differ = BuildRowsForColoring();
            if (coloring_ != nullptr)
                coloring_->ColorAndAlign(rows_, row_count_, view_a, view_b, request.gauge, 0,
                                         comparer_);
        }
    } else if (options & kWriteListing) {
        listing_.Write(PlanListing(match_, offset_a_, count_a_, offset_b_), view_a, view_b,
                       offset_a_, count_a_, gauge);
    }
    // On this return match_out and line_count_out are left as the caller set them.
    if ((options & kReportMatchAsError) && files_matched_) return finish(kFilesMatch);
    if (request.match_out != nullptr) *request.match_out = match_;
    if (request.line_count_out != nullptr) *request.line_count_out = count_a_;
    // The rows cover both buffers from their first lines: when they show no difference, the
    // buffers match as a whole, whatever lay before the start lines.
    if ((options & kColorBuffers) && (offset_a_ != 0 || offset_b_ != 0) && !rows_differ)
        files_matched_ = 1;
    return finish(0);
}

// Swapping with an empty vector gives the memory back, which clear() would not. The side pointers
// are reset too, as they may point at records just freed or owned by the caller.
void DifferenceEngine::FreeRunArrays() {
    built_a_.reset();
    built_b_.reset();
    side_a_ = side_b_ = nullptr;
    std::vector<int32_t>().swap(match_);
    std::vector<int32_t>().swap(rows_);
    row_count_ = 0;
}

void DifferenceEngine::FreeState() {
    FreeRunArrays();
    normalizer_.Release();
    comparer_.Release();
    listing_.Release();
}

}  // namespace nxvcs
