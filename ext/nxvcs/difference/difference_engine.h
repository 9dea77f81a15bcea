// The difference engine: which lines of buffer A correspond to which lines of buffer B.
//
// A run fingerprints both buffers (line_hash_record.h), pairs the common leading and trailing
// lines, pairs the rest with Myers' search over the fingerprints (myers_search.h), checks every
// pairing against the text and drops those that differ, and then builds display rows or writes
// a listing. The result is the match table: for each line k of A the paired line of B, or 0;
// entry 0 is 0 and the entry one past A's last compared line holds one past B's last compared
// line. Pairings strictly increase in both line numbers.
//
// One engine per library, not re-entrant. Every run starts from an empty state and frees it at
// its end; only the files-matched flag and the kept work buffers outlive a run.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ext/nxvcs/difference/difference_coloring.h"
#include "ext/nxvcs/difference/difference_listing.h"
#include "ext/nxvcs/difference/line_equality.h"
#include "ext/nxvcs/difference/line_hash_record.h"

namespace nxvcs {

// The arguments of a run after the two views and the options.
struct DifferenceRequest {
    int32_t listing_argument = 0;        // passed on to the listing, unused there
    const char* listing_name = nullptr;  // name of the listing buffer
    int32_t gauge = 0;                   // window id of a progress gauge, or 0
    int32_t listing_variable = 0;        // value cell that gets the listing's buffer id
    std::vector<int32_t>* match_out = nullptr;  // gets a copy of the match table
    int32_t* line_count_out = nullptr;   // gets A's line count; no pairing for coloring then
    const LineHashRecord* ready_a = nullptr;    // fingerprints of A made by the caller, or null
    const LineHashRecord* ready_b = nullptr;
    int32_t size_limit_kb = 0;           // above it no line copies are kept (0: no limit)
    int32_t start_a = 0;                 // first compared line (0 means 1)
    int32_t start_b = 0;
};

class DifferenceEngine {
  public:
    // Returns 0 after a normal run; with kOnlySameOrNot 0 when the buffers are the same and 1
    // when not; kFilesMatch with kReportMatchAsError when the compared ranges match.
    int Run(int32_t view_a, int32_t view_b, uint32_t options, const DifferenceRequest& request);

    // 1 when the last run found the compared ranges equal, else 0.
    int files_matched() const { return files_matched_; }
    // 0 while a run is going on, 1 afterwards.
    int done() const { return done_; }
    // The word difference compares outside the engine but reports through the same flags.
    void SetOutcome(int files_matched, int done) {
        files_matched_ = files_matched;
        done_ = done;
    }
    // The coloring that runs with kColorBuffers apply their rows to (none: rows only).
    void SetColoring(DifferenceColoring* coloring) { coloring_ = coloring; }

    // Frees the run's arrays and the kept work buffers (FreeDifferenceState).
    void FreeState();

  private:
    bool Fingerprint(int32_t view_a, int32_t view_b, uint32_t options, bool too_large,
                     const DifferenceRequest& request);
    void PairPrefixAndSuffix();
    void Search(Gauge& gauge);
    bool PairingHolds(int32_t view_a, int32_t a, int32_t view_b, int32_t b, uint32_t options);
    void Verify(int32_t view_a, int32_t view_b, uint32_t options);
    bool BuildRowsForColoring();
    void FreeRunArrays();

    const LineHashRecord* side_a_ = nullptr;
    const LineHashRecord* side_b_ = nullptr;
    std::unique_ptr<LineHashRecord> built_a_, built_b_;  // the records made by this run
    bool fast_path_ = false;
    int32_t offset_a_ = 0, offset_b_ = 0;
    int32_t count_a_ = 0, count_b_ = 0;
    int32_t prefix_ = 0, suffix_ = 0;
    std::vector<int32_t> match_;
    std::vector<int32_t> rows_;  // display rows of a run with kColorBuffers
    int32_t row_count_ = 0;
    int files_matched_ = 0;
    int done_ = 1;

    DifferenceColoring* coloring_ = nullptr;
    LineNormalizer normalizer_;
    LineComparer comparer_;
    ListingBuffer listing_;
};

}  // namespace nxvcs
