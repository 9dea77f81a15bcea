// The history of a folder tree for the user interface: the records of every archive (live and
// deleted) of the folders below a server folder, of the folders' own history files, and of the
// purge history of archives purged for good. Each line is
//   display name \t kind word record-text-after-".X "
// the display name being the file's path after the server root (an archive without its
// "nxdelta" folder, a folder history by its folder, a purge history without "/nxpurge").
// Lines go to the top of the current view, so the newest record comes first, each followed
// by its comments.
#pragma once

#include <string>
#include <vector>

namespace nxvcs {

// Which records are collected, and where from.
inline constexpr int kHistoryVersions = 0x01;
inline constexpr int kHistoryVersionComments = 0x02;
inline constexpr int kHistoryLocks = 0x04;
inline constexpr int kHistoryLabels = 0x10;
inline constexpr int kHistoryLabelComments = 0x20;
inline constexpr int kHistoryUnlocks = 0x40;
inline constexpr int kHistoryUnlockComments = 0x80;
inline constexpr int kHistoryDeletions = 0x100;
inline constexpr int kHistoryPurgesAndRecoveries = 0x200;
inline constexpr int kHistoryFolderFiles = 0x400;
inline constexpr int kHistoryServerTree = 0x800;
inline constexpr int kHistoryPurgeTree = 0x1000;

// The listing lines of `pattern_path` (a server folder, "/" and a file pattern), oldest first
// in the order collected; comment lines are marked by a leading ".N" kept in `comment`.
struct FolderHistoryLine {
    std::string text;
    bool comment = false;
};
std::vector<FolderHistoryLine> CollectFolderTreeHistory(const std::string& pattern_path, bool recurse, int flags);

// The listing into the current view. 0, or -2 when nothing was collected.
int ListHistory(const std::string& pattern_path, bool recurse, int flags);

}  // namespace nxvcs
