// Writing a new version into an archive and rebuilding any version from it.
//
// MakeDeltaScript adds, after the records of the archive's newest version N, the reverse delta
// that rebuilds version N (the old server copy) from the new text, then the header and comment
// of version N+1 and the table with one entry more; for a file's first check-in it makes the
// archive with version 1. The archive is replaced whole (server_files.h): a failure at any
// step leaves it as it was.
//
// RebuildVersion starts from the server copy (version N) and applies the deltas of versions
// N-1, N-2, ... down to the version asked for.
#pragma once

#include <string>
#include <vector>

#include "common/file_time.h"
#include "ext/nxvcs/versions/delta_script.h"

namespace nxvcs {
using namespace ::common;
using namespace ::platform;

// `older` and `match` null: a new archive (version 1) with line end `eol`. Otherwise `older` is
// the old server copy's text and `match` its table against the new text; `eol` is then the
// archive's own. `history` (history records, each ending in the archive's E) follows the new
// version's comment, so that a check-in that also locks or unlocks writes the archive once.
// 0 or the error (the archive unchanged).
//
// With `staged_path`, the new archive is left, synced, at that path beside the archive instead
// of replacing it (PublishStagedFile does that later). *new_version, when given, receives the
// new version's number.
int MakeDeltaScript(const std::string& server_path, const VersionText* older,
                    const std::vector<int32_t>* match, const std::string& comment, char eol,
                    const SystemTime& date, const std::string& history = "",
                    const std::string& staged_path = "", int32_t* new_version = nullptr);

// The bytes of version `version` (0: the newest) into *bytes, the version built into *built.
// 0; -4002 for a version above the newest (or below 1); the read errors; -33 for a damaged
// archive.
int RebuildVersion(const std::string& server_path, int version, std::string* bytes, int* built);

}  // namespace nxvcs
