// Any two texts: the search pairs a valid common subsequence, the rows stay within their bound
// and the listing plan names every line of both sides once, in order. The first byte picks the
// comparison options the lines are normalised by; the numeric-text reader gets the input too.
#include <cstdint>
#include <string>
#include <vector>

#include "ext/nxvcs/decimal_text.h"
#include "ext/nxvcs/difference/difference_listing.h"
#include "ext/nxvcs/difference/difference_rows.h"
#include "ext/nxvcs/difference/line_fingerprint.h"
#include "ext/nxvcs/difference/myers_search.h"
#include "ext/nxvcs/line_normalizer.h"
#include "fuzz/replay.h"

namespace {

using namespace nxvcs;

// Bounded work: the search is O((N + M) D).
constexpr size_t kMaxInput = 1 << 14;

std::vector<uint16_t> Fingerprints(const std::string& text, uint32_t options) {
    std::vector<uint16_t> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        Bytes line(text.begin() + at, text.begin() + end);
        NormalizeExpandedText(line, options);
        lines.push_back(HashLine(line.data(), line.size()));
        at = end + 1;
    }
    return lines;
}

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

NX_FUZZ_TARGET(const uint8_t* data, size_t size) {
    if (size == 0 || size > kMaxInput) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string terminated = text + '\0';
    int32_t position = 0;
    ParseDecimal(terminated.c_str(), &position);
    Check(position >= 0 && static_cast<size_t>(position) <= text.size());

    const size_t split = text.find('\xff');
    const std::string text_a = text.substr(0, split);
    const std::string text_b = split == std::string::npos ? text : text.substr(split + 1);
    const uint32_t options = data[0] & 0x5e;  // no tab expansion: that needs the editor
    const std::vector<uint16_t> a = Fingerprints(text_a, options);
    const std::vector<uint16_t> b = Fingerprints(text_b, options);
    const int32_t n = static_cast<int32_t>(a.size()), m = static_cast<int32_t>(b.size());

    std::vector<int32_t> match(static_cast<size_t>(n) + 2, 0);
    match[n + 1] = m + 1;
    PairCommonLines(a, b, match, 0, 0);
    int32_t last = 0;
    for (int32_t i = 1; i <= n; ++i) {
        if (match[i] == 0) continue;
        Check(match[i] > last && match[i] <= m && a[i - 1] == b[match[i] - 1]);
        last = match[i];
    }

    std::vector<int32_t> rows;
    int32_t row_count = 0;
    BuildRows(rows, match, n, m, &row_count);
    Check(row_count >= 1 && row_count - 1 <= n + m);

    int32_t next_a = 1, next_b = 1;
    for (const ListingLine& line : PlanListing(match, 0, n, 0)) {
        if (line.mark == ListingMark::kOnlyB) {
            Check(line.line == next_b++);
            continue;
        }
        Check(line.line == next_a++);
        if (line.mark == ListingMark::kPaired) Check(match[line.line] == next_b++);
    }
    Check(next_a == n + 1 && next_b == m + 1);
    return 0;
}
