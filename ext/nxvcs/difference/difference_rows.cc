/*
 * Walks a match table from one paired A line to the next, filling the gap before each pair with
 * changed, A-only or B-only rows. The sentinel pairing closes the last gap, so trailing unpaired
 * lines need no code of their own. When either side is empty the walk is skipped.
 */
#include "ext/nxvcs/difference/difference_rows.h"

#include <algorithm>

namespace nxvcs {

bool BuildRows(std::vector<int32_t>& rows, const std::vector<int32_t>& match,
               int32_t line_count_a, int32_t line_count_b, int32_t* row_count) {
    rows.assign(1, 0);
    auto write = [&rows](int32_t code, int64_t count) {
        for (int64_t i = 0; i < count; ++i) rows.push_back(code);
    };
    if (line_count_a == 0 || line_count_b == 0) {
        write(line_count_a == 0 ? kRowOnlyB : kRowOnlyA, std::max(line_count_a, line_count_b));
        *row_count = static_cast<int32_t>(rows.size());
        return line_count_a + line_count_b > 0;
    }
    const int32_t sentinel = line_count_a + 1;
    int32_t previous = 0;  // the last paired A line
    int32_t i = 1;
    while (i <= sentinel) {
        int32_t paired = i;
        if (match[i] == 0) {
            while (paired < sentinel && match[paired] == 0) ++paired;
            const int64_t gap_a = paired - previous - 1;
            const int64_t gap_b = int64_t(match[paired]) - match[previous] - 1;
            write(kRowChanged, std::min(gap_a, gap_b));
            if (gap_a > gap_b) write(kRowOnlyA, gap_a - gap_b);
        }
        // B's lines between the partners that no A line stands opposite.
        const int64_t lines_between = paired - previous - 1;
        const int64_t b_between = int64_t(match[paired]) - match[previous] - 1;
        // An empty A gap counts too: match[1] = 3 gives two rows 14.
        if (b_between > lines_between) write(kRowOnlyB, b_between - lines_between);
        write(kRowEqual, 1);
        previous = paired;
        i = paired + 1;
    }
    *row_count = static_cast<int32_t>(rows.size()) - 1;
    // The sentinel's row is equal, so it cannot turn the result true.
    return std::any_of(rows.begin() + 1, rows.end(), [](int32_t r) { return r != kRowEqual; });
}

}  // namespace nxvcs
