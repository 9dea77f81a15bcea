/*
 * Pairs closes with openings through one depth counter that runs past the stored ids.
 */
#include "ext/pasdig/context_stack.h"

namespace pasdig {

bool ContextStack::Open(int32_t id) {
    const bool kept = depth_ < kMaxOpenContexts && id > 0;
    if (depth_ < kMaxOpenContexts) ids_[depth_] = id > 0 ? id : 0;
    if (depth_ < INT32_MAX) ++depth_;
    return kept;
}

int32_t ContextStack::Close() {
    if (depth_ == 0) return 0;
    --depth_;
    // After 33 openings, the first close leaves depth_ at 32 and answers 0; the next answers
    // ids_[31].
    return depth_ < kMaxOpenContexts ? ids_[depth_] : 0;
}

int32_t ContextStack::Top() const {
    if (depth_ == 0 || depth_ > kMaxOpenContexts) return 0;
    return ids_[depth_ - 1];
}

}  // namespace pasdig
