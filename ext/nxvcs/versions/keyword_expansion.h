// Keywords in source files ("$Revision: 8 $") that check-in fills with version-control data.
// Check-in first collapses every keyword of both texts to its name followed directly by the
// closing "$" (so changed values never count as differences), writes the delta from the
// collapsed texts, then writes the expanded lines into the new server copy and the work file.
// Older versions rebuilt from the archive hold keyword lines collapsed.
//
// Keywords are looked for in lines 1 to 100, in every line after "$AllKeywords:", and in no
// line after the one holding "$NoKeywords:". A keyword without a closing "$" on its line is
// left alone. Times are shown on a 12-hour clock: 00:30 is 12:30a, 12:30 is 12:30p.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/file_time.h"

namespace nxvcs {
using namespace ::common;
using namespace ::platform;

struct KeywordValues {
    std::string server_path;  // $Archive:, $Logfile:, $Header:, $Log: ("A")
    std::string work_path;    // its name for $Workfile:, $History:, $VerboseHistory:
    std::string user;         // KESTOUSERID as written
    std::string comment;      // the check-in comment, for $VerboseHistory:
    int32_t next_version = 1;
    SystemTime date{};        // the check-in's date
    FileDateTime modified{};  // the work file's last-write time ($Modtime:)
};

// One expanded keyword: the 1-based line it was found on (in the text as it was then) and the
// lines that replace it.
struct CollapsedLine {
    int32_t line = 0;
    std::vector<std::string> lines;
};

// "MM/DD/YYYY hh:mm" with the 12-hour hour and "a" or "p".
std::string TwelveHourDate(int month, int day, int year, int hour, int minute);

// Collapses the keywords of `lines` and, when `list` is given, records their expansions.
// Returns the number of lines the expansions add.
int32_t ExpandKeywords(std::vector<std::string>& lines, const KeywordValues& values,
                       std::vector<CollapsedLine>* list);

// Collapses, in lines 1 to 100, the first keyword of each line that has a closing "$".
void CollapseKeywords(std::vector<std::string>& lines);

// Writes the expansions into the collapsed lines.
void ApplyCollapsedLines(std::vector<std::string>& lines, const std::vector<CollapsedLine>& list);

// Shifts a match table (old line -> new line) to the expanded new text: the expanded keyword
// lines no longer match, and every match after one moves down by the lines it adds.
void AdjustMatchesForExpansions(std::vector<int32_t>& match, const std::vector<CollapsedLine>& list);

}  // namespace nxvcs
