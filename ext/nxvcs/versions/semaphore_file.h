// The semaphore file: exclusion between editors (on any machine) that change the same archive.
// Its existence means "an editor works on this archive". Its content records the owner, one
// line "<process id> <host name>" LF, so that a semaphore left behind by a process that is gone
// can be told from a held one.
//
// The owner line is there from the semaphore's first instant: it is written into a draft of
// the taking process (".<name>.owner-<host>-<process id>" beside the semaphore), and the draft
// then gets the semaphore's name by a hard link, which fails when the name exists (only one
// taker succeeds) and never shows the name with a half-written content; the draft name goes
// right after. (A file system without hard links gets the draft renamed into place without
// replacing.) So no live taker shows the semaphore without its owner, even for an instant: one
// that names no owner was left by an editor killed between making the file and writing the
// line (as editors did that created the file first), and nobody will ever release it.
//
// Taking it tries up to `attempts` times with a pause between tries. A semaphore that names no
// owner (empty or unreadable), or whose owner is a process of this machine that no longer
// exists, is broken at once (moved aside, checked to be the very file judged, deleted) and
// taking goes on. An owner on another machine cannot be checked: its semaphore is waited for
// like a held one.
#pragma once

#include <cstdint>
#include <string>

namespace nxvcs {

struct SemaphoreWait {
    int attempts = 51;         // the first try and 50 more
    int64_t pause_ms = 100;    // between tries: about five seconds in all
};

// One attempt: makes the semaphore's folder chain and makes the semaphore with its owner line
// (see above). 0, or -2039 when it exists or cannot be made.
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
