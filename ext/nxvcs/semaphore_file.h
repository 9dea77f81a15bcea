// The semaphore file: exclusion between editors (on any machine) that change the same archive.
// Its existence means "an editor works on this archive"; it is created exclusively, so only one
// creator succeeds. Its content records the owner, one line "<process id> <host name>", so that
// a semaphore left behind by a process that is gone can be told from a held one.
//
// Taking it tries up to `attempts` times with a pause between tries. A semaphore whose owner is
// a process of this machine that no longer exists, or whose owner line is unreadable and older
// than a minute, is broken (moved aside, checked, deleted) and taking goes on. An owner on
// another machine cannot be checked: its semaphore is waited for like a held one.
#pragma once

#include <cstdint>
#include <string>

namespace nxvcs {

struct SemaphoreWait {
    int attempts = 51;         // the first try and 50 more
    int64_t pause_ms = 100;    // between tries: about five seconds in all
};

// One attempt: makes the semaphore's folder chain, creates the file exclusively and writes the
// owner line. 0, or -2039 when it exists or cannot be made.
int AcquireSemaphore(const std::string& path);

// Tries as `wait` says, breaking a stale semaphore on the way. 0, or -2039 after the message box
// "Timed out trying to open semaphore file "<path>"".
int TakeSemaphore(const std::string& path, const SemaphoreWait& wait = SemaphoreWait());

void ReleaseSemaphore(const std::string& path);

// Deletes the semaphore at `path` when its owner is gone; true when it did.
bool BreakStaleSemaphore(const std::string& path);

// Holds a semaphore from a successful Take until the end of its scope (or Release).
class SemaphoreHold {
  public:
    SemaphoreHold() = default;
    SemaphoreHold(const SemaphoreHold&) = delete;
    SemaphoreHold& operator=(const SemaphoreHold&) = delete;
    ~SemaphoreHold() { Release(); }
    int Take(const std::string& path, const SemaphoreWait& wait = SemaphoreWait());
    void Release();
    bool held() const { return !path_.empty(); }

  private:
    std::string path_;
};

}  // namespace nxvcs
