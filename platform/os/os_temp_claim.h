// Large temporary files that a killed process would leave behind for ever (a save's new text,
// the block cache's spill file) are claimed while they are in use: a small claim file in the
// per-user directory, named "$nrvtc.<process id>.<device>.<inode>" after the claimant and the
// temporary file, holds the temporary file's path. The claim goes when the work ends, whatever
// became of the file (renamed into place, removed, or kept on purpose and named to the user), so
// only a process that is gone leaves claims. At start, RemoveTempFilesOfGoneProcesses removes
// the file of each such claim, when that path is still the very file that was claimed (same
// device and inode, a regular file of this user), and then the claim.
//
// Claims are a convenience: one that cannot be written costs nothing but the clean-up.
#pragma once

#include <string>
#include <string_view>

namespace platform {

inline constexpr char kTempClaimPrefix[] = "$nrvtc.";

// The process and the file a per-user note names: "<prefix><process id>.<device>.<inode>", the
// form of a claim's name (and of other notes about a process's temporary files).
struct ProcessFileName {
    int pid = 0;
    unsigned long long device = 0;
    unsigned long long inode = 0;
};
// False when `name` is not `prefix` followed by that form, whole.
bool ParseProcessFileName(std::string_view name, std::string_view prefix, ProcessFileName* out);

class OsTempFileClaim {
  public:
    OsTempFileClaim() = default;
    ~OsTempFileClaim() { Release(); }
    OsTempFileClaim(const OsTempFileClaim&) = delete;
    OsTempFileClaim& operator=(const OsTempFileClaim&) = delete;

    // Claims the open file `fd` whose name is `path` (a claim held before is released).
    void Claim(int fd, const std::string& path);
    // Ends the claim; the file itself is left as it is.
    void Release();

  private:
    // The test-support header (testing/os_temp_claim_testing.h) asks whether a claim is held.
    friend bool ClaimHeld(const OsTempFileClaim& claim);
    std::string claim_path_;
};

// Removes the claimed files of processes that are gone, and their claims, from the per-user
// directory `directory` (that of OsPrivateTempDirectory). Run at start, before this process
// claims anything: claims in its own process id are taken for an earlier process's. The number
// of files removed.
int RemoveTempFilesOfGoneProcesses(const std::string& directory);

}  // namespace platform
