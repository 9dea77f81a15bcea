// Writing a finished new file over the target itself, for a save whose rename cannot be made
// (a busy or protected name, a directory that takes no new files), without ever losing the old
// text.
//
// The new text is safely on disk in a temporary file before anything here starts. Then:
//   1. the free space must hold the old text's copy and the target's growth, else the save
//      stops with the target untouched;
//   2. the old text is copied into an in-place record in the record directory (the backup
//      root), synced, and given its final name "$nrvip.<process id>" by a rename, with the
//      directory synced: from then on the old text can always be put back;
//   3. the target is written from its first byte, cut to the new length (never shorter than
//      what is written), and synced;
//   4. the record is removed (the save is done once it is gone), then the temporary file.
// A failure in 3 or 4 puts the old bytes back from the record (and removes it once they are
// synced).
// The message says where both texts are whenever the target does not hold the new one.
//
// Record layout (text header, then the old bytes as they were):
//   "NXINPLACE3\n"
//   <length of the target's name in decimal> "\n" <the name> "\n"
//   <old size in decimal> "\n"
//   <length of the temporary file's name in decimal> "\n" <the name> "\n"
//   <new size in decimal> "\n"
//   <device> "\n" <inode> "\n" <number of names> "\n" of the file written over
//   <length of a further name of it in decimal, 0 for none> "\n" <the name> "\n"
//   <old size bytes>
// (Records of the first and second version, magic "NXINPLACE1\n" and "NXINPLACE2\n", lack the
// lines of the temporary file and of the written file; they are still read.)
//
// The record names the file written over by device and inode, and a file with other names (hard
// links) gets a further name "$nrvil.N" in its own directory for the time of the write: what the
// start does, it does to that very file, so its other names never keep a mix of the two texts,
// also when another program gave the name to another file after the kill (that file is then left
// as it is, and the message says so).
//
// A process killed in 3 or 4 leaves its record. RecoverInPlaceWrites, run at start, looks at
// every record of a process that is gone: when the target already holds the whole new text (the
// same bytes as the temporary file the record names), the kill came after the write and the
// target keeps it. Otherwise the old text goes back into the target only when the target still
// holds what the killed write can have left there (its size, and byte for byte the new text's
// start followed by the old text's rest); a target another program wrote after the kill stays as
// it is, and the old text is copied to a file of its own. The new text stays in the temporary
// file. Either way the user is told what was done and where each text is. The record is only
// complete under its final name, so a record that is there can be trusted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/engine_namespace.h"

namespace engine {

inline constexpr char kInPlaceRecordPrefix[] = "$nrvip.";

// Writes the finished temporary file `temp` over `file` as above. 0, or the error with
// `*message` saying where the old and the new text are (the temporary file is then kept).
int32_t WriteOverTargetKeepingOld(const std::string& temp, const std::string& file,
                                  std::string* message);

// What the start-up recovery did with one record.
struct InPlaceRecovery {
    enum Result {
        kNewTextKept,      // the target held the whole new text and keeps it
        kOldTextPutBack,   // the target holds its old text again
        kOldTextInRecord,  // the old text could not be put back: the record is kept
        kTargetChangedSince,  // another program wrote the target after the kill: left as it is
    };
    Result result = kOldTextPutBack;
    std::string file;    // the target
    std::string temp;    // where the new text is kept; empty when it is not (or no longer needed)
    std::string record;  // the record (kept with kOldTextInRecord, and with
                         // kTargetChangedSince when the old text could not be copied out)
    std::string old_text;  // kTargetChangedSince: the file the old text was copied to
    // The name leads to another file since the kill (left as it is): what the result says is
    // said of the file the save wrote, under its other names.
    bool name_moved = false;
    // kTargetChangedSince: the written file when none of its names could be reached
    // ("device D, inode I"); empty otherwise.
    std::string unreached;
};

// Recovers every in-place record in `directory` whose process is gone (or is this one: at start
// no save of this process is running) as the header says, and removes it; a record whose target
// cannot be written is kept for the next start. What was done, record by record.
std::vector<InPlaceRecovery> RecoverInPlaceWrites(std::string_view directory);

// The sentence telling the user what the recovery did and where each text is.
std::string DescribeInPlaceRecovery(const InPlaceRecovery& recovery);

// The directory of in-place records: the backup root.
std::string InPlaceRecordDirectory();

}  // namespace engine
