/*
 * Expands and collapses "$Keyword: ... $" marks in the lines of a text. ExpandKeywords collapses
 * the marks in place and, when given a list, records for each keyword line the lines that should
 * replace it. ApplyCollapsedLines later puts those lines into the text, and
 * AdjustMatchesForExpansions moves a table of matched line numbers by the same amounts. Both need
 * the list in ascending line order, as ExpandKeywords builds it, with line numbers that count from
 * 1 before any insertion. CollapseKeywords only collapses and needs no values.
 */
#include "ext/nxvcs/versions/keyword_expansion.h"

#include <string_view>

#include "ext/nxvcs/user_messages.h"
#include "ext/nxvcs/versions/server_paths.h"
#include "ext/nxvcs/versions/vc_strings.h"

namespace nxvcs {
namespace {

constexpr int32_t kKeywordLineLimit = 100;
// Shorter user names are padded to this width so that "Date:" starts in the same column.
constexpr size_t kHistoryUserWidth = 12;

// The order must match kKeywords, which is indexed by these values. It is also the order in which
// a line is searched.
enum Keyword {
    kAllKeywords, kArchive, kAuthor, kDate, kHeader, kHistory, kLog, kLogfile, kModtime,
    kNoKeywords, kRevision, kVerboseHistory, kWorkfile, kKeywordCount
};

// The leading "$" and the colon are part of the search text; they keep "$Log:" from matching
// "$Logfile:" and "$History:" from matching "$VerboseHistory:". The search respects case.
constexpr std::string_view kKeywords[kKeywordCount] = {
    "$AllKeywords:", "$Archive:", "$Author:", "$Date:", "$Header:", "$History:", "$Log:",
    "$Logfile:", "$Modtime:", "$NoKeywords:", "$Revision:", "$VerboseHistory:", "$Workfile:",
};

// Where keyword k sits in `line` and where its closing "$" is; false when either is missing.
bool FindKeyword(const std::string& line, int k, size_t* start, size_t* close) {
    *start = line.find(kKeywords[k]);
    // `close` is not set on this path, so callers may use the positions only after true.
    if (*start == std::string::npos) return false;
    *close = line.find('$', *start + 1);
    return *close != std::string::npos;
}

// Keeps the text up to the colon and from the closing "$" on: "$Author: ann $" becomes
// "$Author:$". A line already collapsed comes out the same, so collapsing twice does no harm.
std::string Collapsed(const std::string& line, int k, size_t start, size_t close) {
    return line.substr(0, start + kKeywords[k].size()) + line.substr(close);
}

std::string DateOf(const SystemTime& when) {
    return TwelveHourDate(when.month, when.day, when.year, when.hour, when.minute);
}

std::string ModifiedOf(const FileDateTime& when) {
    return TwelveHourDate(when.month, when.day, when.year, when.hour, when.minute);
}

// The server path as the keywords show it.
std::string ArchiveOf(const KeywordValues& v) {
    return v.server_path;
}

// The lines that replace a keyword line.
std::vector<std::string> Expansion(const std::string& line, int k, size_t start, size_t close,
                                   const KeywordValues& v) {
    // The old value between the colon and the closing "$" is left out, so expanding a line that is
    // already expanded replaces its value: "$Author: bob $" with user ann gives "$Author: ann $".
    const std::string head = line.substr(0, start + kKeywords[k].size()) + " ";
    const std::string rest = line.substr(close);
    const std::string revision = std::to_string(v.next_version);
    const std::string name = NameOf(v.work_path);
    std::string value;
    bool blank_before_rest = true;
    switch (k) {
        case kArchive: case kLogfile: value = ArchiveOf(v); break;
        case kAuthor: value = v.user; break;
        case kDate: value = DateOf(v.date); break;
        case kHeader: value = ArchiveOf(v) + " " + revision + "     " + DateOf(v.date) + " " + v.user; break;
        case kLog: value = ArchiveOf(v); break;
        case kModtime: value = ModifiedOf(v.modified); break;
        case kRevision: value = revision; break;
        // These three put the closing "$" directly after the file name, as in "$Workfile: a.c$";
        // the others leave a blank before it.
        default: value = name; blank_before_rest = false; break;  // History, VerboseHistory, Workfile
    }
    std::vector<std::string> lines = {head + value + (blank_before_rest ? " " : "") + rest};
    // The first 11 characters of the date text are "MM/DD/YYYY ", so substr(11) leaves the time,
    // such as "03:05p".
    const std::string when = Format("%02d/%02d/%4d  Time:%s", v.date.month, v.date.day, v.date.year,
                                     DateOf(v.date).substr(11).c_str());
    // History adds four lines below the keyword line. VerboseHistory adds the same four and then
    // the modification time, the comment heading and at least one comment line.
    if (k == kHistory || k == kVerboseHistory) {
        lines.push_back(" *");
        lines.push_back(" * *****************  Version " + revision + "  *****************");
        lines.push_back(" * User: " + PadToWidth(v.user, kHistoryUserWidth) + "Date: " + when);
        lines.push_back(" * Updated in " + FolderOf(v.server_path));
    }
    if (k == kVerboseHistory) {
        lines.push_back(" * Last Modified: " + ModifiedOf(v.modified));
        lines.push_back(" * Comment:");
        // Comment lines end at LF or CR; CR LF and LF CR count as one end.
        const std::string& c = v.comment;
        size_t at = 0;
        bool any = false;
        while (at < c.size()) {
            const size_t end = c.find_first_of("\r\n", at);
            lines.push_back(" * " + c.substr(at, end == std::string::npos ? std::string::npos : end - at));
            any = true;
            if (end == std::string::npos) break;
            at = end + 1;
            // Skips the second half of a two-character line end. The two characters must differ,
            // so "a\n\nb" keeps its empty line and gives three lines, while "a\r\nb" gives two.
            if (at < c.size() && (c[at] == '\r' || c[at] == '\n') && c[at] != c[end]) ++at;
        }
        // An empty comment still gets one line below the heading.
        if (!any) lines.push_back(" * ");
    }
    if (k == kLog) {
        lines.push_back(" *");
        lines.push_back(" * " + revision + "     " + DateOf(v.date) + " " + v.user);
    }
    return lines;
}

}  // namespace

// Hours 0 and 12 both show as 12, told apart by the letter: 0 gives "12:00a", 12 gives "12:00p"
// and 13 gives "01:00p".
std::string TwelveHourDate(int month, int day, int year, int hour, int minute) {
    const int twelve = hour % 12 == 0 ? 12 : hour % 12;
    return Format("%02d/%02d/%4d %02d:%02d%c", month, day, year, twelve, minute, hour < 12 ? 'a' : 'p');
}

// Returns how many lines the recorded expansions will add, which is 0 without a list. The text
// itself keeps its line count here, since a keyword line is only collapsed.
int32_t ExpandKeywords(std::vector<std::string>& lines, const KeywordValues& values,
                       std::vector<CollapsedLine>* list) {
    int32_t added = 0;
    bool all_lines = false;
    bool stop = false;
    for (size_t i = 0; i < lines.size() && !stop; ++i) {
        if (static_cast<int32_t>(i) + 1 > kKeywordLineLimit && !all_lines) break;
        // A copy, because lines[i] is rewritten below while the positions found must still fit the
        // text they were found in.
        const std::string read = lines[i];
        for (int k = 0; k < kKeywordCount; ++k) {
            size_t start = 0, close = 0;
            if (!FindKeyword(read, k, &start, &close)) continue;
            if (k == kAllKeywords) {
                // Lifts the line limit for the rest of the text. The mark itself is neither
                // collapsed nor expanded.
                all_lines = true;
                continue;
            }
            if (k == kNoKeywords) {
                // Ends the scan after this line: the remaining keywords are still tested on it,
                // but no later line is read.
                stop = true;
                continue;
            }
            if (list != nullptr) {
                CollapsedLine node;
                node.line = static_cast<int32_t>(i) + 1;
                node.lines = Expansion(read, k, start, close, values);
                // The first line of an expansion replaces the keyword line, so only the others
                // count: a $Log: expansion of three lines adds 2.
                added += static_cast<int32_t>(node.lines.size()) - 1;
                list->push_back(std::move(node));
            }
            lines[i] = Collapsed(read, k, start, close);
        }
    }
    return added;
}

void CollapseKeywords(std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size() && static_cast<int32_t>(i) < kKeywordLineLimit; ++i) {
        for (int k = 0; k < kKeywordCount; ++k) {
            size_t start = 0, close = 0;
            if (!FindKeyword(lines[i], k, &start, &close)) continue;
            lines[i] = Collapsed(lines[i], k, start, close);
            // One keyword is collapsed per line, the first in table order that is found with a
            // closing "$".
            break;
        }
    }
}

void ApplyCollapsedLines(std::vector<std::string>& lines, const std::vector<CollapsedLine>& list) {
    int32_t inserted = 0;
    for (const CollapsedLine& node : list) {
        const size_t at = static_cast<size_t>(node.line + inserted - 1);
        // A node beyond the end of the text, or one without lines, is passed over and does not
        // change `inserted`.
        if (at >= lines.size() || node.lines.empty()) continue;
        lines[at] = node.lines[0];
        lines.insert(lines.begin() + static_cast<long>(at) + 1, node.lines.begin() + 1, node.lines.end());
        inserted += static_cast<int32_t>(node.lines.size()) - 1;
    }
}

void AdjustMatchesForExpansions(std::vector<int32_t>& match, const std::vector<CollapsedLine>& list) {
    if (match.size() < 2) return;
    const size_t sentinel = match.size() - 1;
    int32_t shift = 0;
    // Kept across the nodes: their targets ascend, so entries already passed need no second look.
    size_t i = 1;
    for (const CollapsedLine& node : list) {
        const int32_t target = node.line + shift;  // the keyword line in the new text so far
        while (i < sentinel && match[i] < target) ++i;
        // If the keyword line had no match, `i` already stands at the first entry beyond it, and
        // shifting starts there.
        size_t from = i;
        if (i < sentinel && match[i] == target) {
            match[i] = 0;  // the expanded line matches nothing now
            from = i + 1;
        }
        const int32_t extra = static_cast<int32_t>(node.lines.size()) - 1;
        for (size_t j = from; j <= sentinel; ++j) {
            // Zeros must stay 0, or an unmatched line would seem to match a line number made from
            // the shift.
            if (match[j] != 0) match[j] += extra;
        }
        shift += extra;
    }
}

}  // namespace nxvcs
