/*
 * Keeps a bounded map from class name to record position; a lookup goes by string_view without
 * building a string, and 0 answers for an unknown name, which is why Note refuses positions of 0
 * or below.
 */
#include "ext/symstore/tag_class_positions.h"

#include <new>

namespace symstore {

int32_t ClassPositions::Find(std::string_view name) const {
    const auto found = positions_.find(name);
    return found == positions_.end() ? 0 : found->second;
}

void ClassPositions::Note(std::string_view name, int32_t position) {
    if (position <= 0) return;
    try {
        if (positions_.size() >= kMaxNames) positions_.clear();
        positions_.insert_or_assign(std::string(name), position);
    } catch (const std::bad_alloc&) {
        positions_.clear();  // a hint less costs only a search
    }
}

void ClassPositions::Forget(std::string_view name) {
    const auto found = positions_.find(name);
    if (found != positions_.end()) positions_.erase(found);
}

}  // namespace symstore
