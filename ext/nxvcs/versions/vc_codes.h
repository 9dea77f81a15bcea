// Result codes of the version-control entry points (the range -4000 .. -4013 of the extension
// layer) and the shared codes they return. The macros show their own texts for these.
#pragma once

#include <cstdint>

namespace nxvcs {

inline constexpr int32_t kVcNoUserId = -4000;           // KESTOUSERID unset or empty
inline constexpr int32_t kVcNoServerDir = -4001;        // KESTOSERVERDIR unset or empty
inline constexpr int32_t kVcNoSuchVersion = -4002;      // a version above the archive's newest
inline constexpr int32_t kVcLockedByOther = -4003;      // exclusive query: another user's lock
inline constexpr int32_t kVcLockedByMe = -4005;         // the user holds the current version
inline constexpr int32_t kVcNotLocked = -4006;          // no lock of the user (or no entry)
inline constexpr int32_t kVcLockedOlder = -4007;        // the user's lock names an older version
inline constexpr int32_t kVcNoChanges = -4008;          // check-in of an unchanged text
inline constexpr int32_t kVcNoEntryToUnlock = -4009;    // unlock of an archive without an entry
inline constexpr int32_t kVcNotInTree = -4011;          // work path outside KESTOUSERDIR
inline constexpr int32_t kVcUserDirNoSlash = -4012;     // KESTOUSERDIR lacks its final "/"
inline constexpr int32_t kVcNoEntry = -4013;            // the lock file has no entry for it

inline constexpr int32_t kVcFileNotFound = -2;
inline constexpr int32_t kVcAccessDenied = -5;
inline constexpr int32_t kVcOpeningFile = -32;
inline constexpr int32_t kVcReadingFile = -33;          // also: a damaged archive or list
inline constexpr int32_t kVcWritingFile = -34;
inline constexpr int32_t kVcCreatingDirectory = -38;
inline constexpr int32_t kVcInvalidArgument = -52;      // a name that may not become a path part
inline constexpr int32_t kVcNewFile = -2016;            // a list file that does not exist yet
inline constexpr int32_t kVcCancelled = -2038;
inline constexpr int32_t kVcSemaphoreTimeout = -2039;   // the semaphore stayed held

}  // namespace nxvcs
