// Tables indexed by a number that each row also carries (the p-code cells, the object
// properties): the check, made at compile time, that every row sits at the index of its own
// number (a negative number never does), so a row added, dropped or moved out of order stops
// the build.
#pragma once

#include <cstddef>

#include "common/common_namespace.h"

namespace common {

template <typename Row, std::size_t N>
consteval bool RowsSitAtTheirNumbers(const Row (&rows)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        if (std::size_t(rows[i].number) != i) return false;
    }
    return true;
}

}  // namespace common
