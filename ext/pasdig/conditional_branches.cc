/*
 * Remembers the block depth at each open group's start and compares it with the depth where a
 * later branch begins.
 */
#include "ext/pasdig/conditional_branches.h"

namespace pasdig {

void ConditionalBranches::Reset() {
    opened_at_.clear();
    unrecorded_ = 0;
}

void ConditionalBranches::Open(int32_t block_depth) {
    if (opened_at_.size() < kMaxRecorded)
        opened_at_.push_back(block_depth);
    else
        ++unrecorded_;
}

bool ConditionalBranches::SkipsBranch(int32_t block_depth) const {
    if (unrecorded_ > 0 || opened_at_.empty()) return false;
    return opened_at_.back() != block_depth;
}

void ConditionalBranches::Close() {
    // Counted groups are the innermost, so they must end before a recorded depth is popped.
    if (unrecorded_ > 0)
        --unrecorded_;
    else if (!opened_at_.empty())
        opened_at_.pop_back();
}

}  // namespace pasdig
