/*
 * Splits texts into lines, pairs the lines of two versions, writes the pairing as delta records
 * and applies such records again. For writing, SplitVersion feeds MatchVersionLines, whose table
 * MakeDeltaRecords turns into records. For reading, ApplyDeltaRecords takes the newer text from
 * SplitVersionLines and yields the older one, which can be the newer text of the next step.
 * Rebuilt lines are views, so the archive bytes and the newest text's bytes must stay in place
 * until the last result is joined.
 */
#include "ext/nxvcs/versions/delta_script.h"

#include <unordered_map>

#include "ext/nxvcs/difference/myers_search.h"
#include "ext/nxvcs/versions/vc_codes.h"

namespace nxvcs {
namespace {

// The next line of `archive` from *at (up to E or `end`); *at moves past its E.
std::string_view NextLine(std::string_view archive, int64_t* at, int64_t end, char eol) {
    const size_t start = static_cast<size_t>(*at);
    size_t stop = archive.find(eol, start);
    // A last line without E runs to `end`, and *at then becomes end + 1; callers therefore compare
    // with < or >=, not for equality.
    if (stop == std::string_view::npos || stop > static_cast<size_t>(end)) stop = static_cast<size_t>(end);
    *at = static_cast<int64_t>(stop) + 1;
    return archive.substr(start, stop - start);
}

// "a b" or "n" after a record's letter: the numbers, each at least 1 and at most `limit`.
bool ParseNumbers(std::string_view text, int64_t* numbers, int count, int64_t limit) {
    for (int k = 0; k < count; ++k) {
        if (text.empty() || text[0] != ' ') return false;
        text.remove_prefix(1);
        int64_t value = 0;
        size_t digits = 0;
        // Reading stops after 12 digits, so value cannot overflow; a thirteenth digit stays in the
        // text and fails the test for a blank or for the end.
        while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9' && digits < 12) {
            value = value * 10 + (text[digits] - '0');
            ++digits;
        }
        if (digits == 0 || value < 1 || value > limit) return false;
        numbers[k] = value;
        text.remove_prefix(digits);
    }
    return text.empty();
}

}  // namespace

// With E = LF, "a LF b LF" gives two lines and ends_with_eol true, "a LF b" the same two lines and
// false, and empty input no lines and true. VersionText receives copies of the lines, VersionLines
// views into `bytes`.
template <typename Text>
Text SplitInto(std::string_view bytes, char eol) {
    Text text;
    size_t at = 0;
    while (at < bytes.size()) {
        const size_t end = bytes.find(eol, at);
        if (end == std::string_view::npos) {
            text.lines.emplace_back(bytes.substr(at));
            text.ends_with_eol = false;
            break;
        }
        text.lines.emplace_back(bytes.substr(at, end - at));
        at = end + 1;
    }
    return text;
}

VersionText SplitVersion(std::string_view bytes, char eol) {
    return SplitInto<VersionText>(bytes, eol);
}

VersionLines SplitVersionLines(std::string_view bytes, char eol) {
    return SplitInto<VersionLines>(bytes, eol);
}

template <typename Text>
std::string JoinLines(const Text& text, char eol) {
    std::string bytes;
    for (size_t i = 0; i < text.lines.size(); ++i) {
        bytes += text.lines[i];
        if (i + 1 < text.lines.size() || text.ends_with_eol) bytes.push_back(eol);
    }
    return bytes;
}

std::string JoinVersion(const VersionText& text, char eol) {
    return JoinLines(text, eol);
}

std::string JoinVersionLines(const VersionLines& text, char eol) {
    return JoinLines(text, eol);
}

std::vector<int32_t> MatchVersionLines(const VersionText& older, const VersionText& newer) {
    // Equal lines get equal numbers, so the search compares numbers only.
    std::unordered_map<std::string_view, uint32_t> numbers;
    numbers.reserve(older.lines.size() + newer.lines.size());
    auto number = [&](const std::string& line) {
        // try_emplace makes no node for a line already numbered.
        return numbers.try_emplace(line, static_cast<uint32_t>(numbers.size())).first->second;
    };
    std::vector<uint32_t> a, b;
    a.reserve(older.lines.size());
    b.reserve(newer.lines.size());
    for (const std::string& line : older.lines) a.push_back(number(line));
    for (const std::string& line : newer.lines) b.push_back(number(line));
    const int32_t n = static_cast<int32_t>(a.size()), m = static_cast<int32_t>(b.size());
    std::vector<int32_t> match(static_cast<size_t>(n) + 2, 0);
    // Common first and last lines are paired directly; the search takes the middle.
    int32_t head = 0;
    while (head < n && head < m && a[head] == b[head]) {
        match[head + 1] = head + 1;
        ++head;
    }
    int32_t tail = 0;
    // The bounds less `head` keep a line from being paired twice: for older "a a" and newer "a",
    // head takes the only newer line and tail stays 0. For older a, b, c, d and newer a, x, c, d,
    // head is 1 and tail 2, leaving only b against x to the search.
    while (tail < n - head && tail < m - head && a[n - 1 - tail] == b[m - 1 - tail]) {
        match[n - tail] = m - tail;
        ++tail;
    }
    PairCommonElements(std::span<const uint32_t>(a).subspan(head, n - head - tail),
                       std::span<const uint32_t>(b).subspan(head, m - head - tail), match, head, head);
    match[n + 1] = m + 1;
    return match;
}

// For older lines a, b, c, d with match entries 1, 0, 3, 4 the records are ".C 1 1", ".I 1" with
// the line b, and ".C 3 4". Copy numbers count lines of the newer text, so a run must be
// consecutive on both sides.
std::string MakeDeltaRecords(const VersionText& older, const std::vector<int32_t>& match, char eol) {
    std::string records;
    const int32_t n = static_cast<int32_t>(older.lines.size());
    int32_t i = 1;
    while (i <= n) {
        if (match[i] != 0) {
            // The bound n keeps the run out of entry n + 1: when the last lines of both texts are
            // paired, the m + 1 stored there would pass for one more pair.
            int32_t last = i;
            while (last + 1 <= n && match[last + 1] == match[last] + 1) ++last;
            records += ".C " + std::to_string(match[i]) + " " + std::to_string(match[last]);
            records.push_back(eol);
            i = last + 1;
        } else {
            int32_t last = i;
            while (last + 1 <= n && match[last + 1] == 0) ++last;
            records += ".I " + std::to_string(last - i + 1);
            records.push_back(eol);
            for (int32_t k = i; k <= last; ++k) {
                records += older.lines[static_cast<size_t>(k - 1)];
                records.push_back(eol);
            }
            i = last + 1;
        }
    }
    if (n > 0 && !older.ends_with_eol) {
        records += ".E";
        records.push_back(eol);
    }
    return records;
}

// `older` must not be the same object as `newer`, because it is emptied first. After an error it
// holds the lines rebuilt before the bad record.
int ApplyDeltaRecords(std::string_view archive, int64_t at, int64_t end, char eol,
                      const VersionLines& newer, VersionLines* older) {
    older->lines.clear();
    older->ends_with_eol = true;
    const int64_t newer_lines = static_cast<int64_t>(newer.lines.size());
    bool first = true;
    while (at < end) {
        const std::string_view line = NextLine(archive, &at, end, eol);
        if (line.size() < 2 || line[0] != '.') return kVcReadingFile;
        const char kind = line[1];
        if (kind == 'V') {
            if (!first) break;
            first = false;
            continue;
        }
        first = false;
        int64_t numbers[2] = {0, 0};
        switch (kind) {
            case 'C':
                if (!ParseNumbers(line.substr(2), numbers, 2, newer_lines) || numbers[1] < numbers[0]) {
                    return kVcReadingFile;
                }
                for (int64_t k = numbers[0]; k <= numbers[1]; ++k) {
                    older->lines.push_back(newer.lines[static_cast<size_t>(k - 1)]);
                }
                break;
            case 'I':
                if (!ParseNumbers(line.substr(2), numbers, 1, end - at + 1)) return kVcReadingFile;
                // Literal lines are consumed here without a look at their first bytes, so a source
                // line starting with ".V" or ".C" is not taken for a record.
                for (int64_t k = 0; k < numbers[0]; ++k) {
                    if (at >= end) return kVcReadingFile;
                    older->lines.push_back(NextLine(archive, &at, end, eol));
                }
                break;
            case 'E':
                older->ends_with_eol = false;
                break;
            default:
                break;  // comments and history records
        }
    }
    return 0;
}

}  // namespace nxvcs
