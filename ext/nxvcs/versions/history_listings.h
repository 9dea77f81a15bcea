// Listings of an archive's history for the user interface, and labels.
//
// The records are read from one snapshot of the archive's bytes, taken with one open (a file
// another editor renames into place meanwhile is the next snapshot's), literal lines of the
// deltas passed over (a literal line that looks like a record is text, never a record). Listing lines go to the top of
// the target view, so the newest record comes first, each followed by its comments.
#pragma once

#include <string>

namespace nxvcs {

// Flags of DumpHistory: record kinds and whether their comments follow them.
inline constexpr int kDumpVersions = 0x01;
inline constexpr int kDumpVersionComments = 0x02;
inline constexpr int kDumpLocks = 0x04;
inline constexpr int kDumpLockComments = 0x08;
inline constexpr int kDumpLabels = 0x10;
inline constexpr int kDumpLabelComments = 0x20;
inline constexpr int kDumpUnlocks = 0x40;
inline constexpr int kDumpUnlockComments = 0x80;

// The history of one archive into `view`:
//   versions  prefix version \t user \t date time \t "Created" (the oldest) | "Checked In"
//   labels    prefix \t user \t date time \t Labeled "label"
//   locks     prefix \t user \t date time \t Checked Out to <work path>
//   unlocks   prefix \t user \t date time \t Unlocked from <user>
//   comments  "<prefix>Comment:", then prefix + each comment line
// 0, or the archive's error (-2016 when it does not exist).
int DumpHistory(const std::string& server_path, int view, const std::string& prefix, int flags);

// The versions of one archive into `view`, newest first: " *" and the header after ".V " for
// the version the user holds locked, " " and the header after ".V" for the others; with
// comments, "   " and each comment record after ".N" below its version. 0 or the error.
int ListVersions(const std::string& path, int view, bool with_comments);

// Labels an archive (a record ".B" and the comment, in one replacement under the archive's
// semaphore, after an interrupted check-in is finished), or a folder (a path ending with "/"): the
// label goes into the folder's nxlabel.nrv once (compared without regard to ASCII case), every
// archive of the folder's lock file is labelled, and with `recurse` every sub-folder its
// nxdir.nrv names. 0 or the first error.
int LabelArchive(const std::string& path, const std::string& label, const std::string& comment, bool recurse);

}  // namespace nxvcs
