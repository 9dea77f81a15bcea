// Reverse deltas: the records that rebuild an older version of a text from the next newer one
// (format: delta_archive_format.h), made from a match table of the older text's lines against
// the newer text's, and applied again to rebuild the older text.
//
// A text is split into lines at the archive's line-end byte E; whether its last line ends with E
// is part of the text, and the delta records it (".E" whenever the older text's last line has
// no E), so every rebuilt version is byte for byte the version that was checked in, with or
// without its final line end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nxvcs {

struct VersionText {
    std::vector<std::string> lines;  // without E
    bool ends_with_eol = true;       // meaningless for a text without lines
};

// A text whose lines lie in bytes kept elsewhere (the server copy, the archive): rebuilding
// passes line references from version to version instead of copying lines.
struct VersionLines {
    std::vector<std::string_view> lines;
    bool ends_with_eol = true;
};

VersionText SplitVersion(std::string_view bytes, char eol);
VersionLines SplitVersionLines(std::string_view bytes, char eol);
std::string JoinVersionLines(const VersionLines& text, char eol);
std::string JoinVersion(const VersionText& text, char eol);

// The match table of `older` against `newer`: entry i (1..n) is the line of newer that older's
// line i is paired with, or 0; entry 0 is 0 and entry n+1 is newer's line count + 1. Pairs are
// equal lines, strictly increasing on both sides, as many as possible.
std::vector<int32_t> MatchVersionLines(const VersionText& older, const VersionText& newer);

// The records that rebuild `older` from the newer text the table pairs it with: ".C a b" for
// runs of consecutive pairs, ".I n" with n literal lines for runs of unpaired lines, ".E" when
// older's last line has no line end. Each record and literal line ends with E.
std::string MakeDeltaRecords(const VersionText& older, const std::vector<int32_t>& match, char eol);

// Applies the delta that starts at byte `at` of `archive` (a version header, which is passed
// over, like the comment and history records after it; the next header or `end` ends the delta)
// to `newer`. 0, or -33 when a record names lines the newer text does not have or the archive
// ends inside a literal run.
int ApplyDeltaRecords(std::string_view archive, int64_t at, int64_t end, char eol,
                      const VersionLines& newer, VersionLines* older);

}  // namespace nxvcs
