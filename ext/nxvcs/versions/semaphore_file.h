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
// exists, is broken at once and taking goes on. An owner on another machine cannot be checked:
// its semaphore is waited for like a held one.
//
// A semaphore is only ever deleted as the very file that was judged: the same file (device and
// inode) with the same owner line. A release deletes the semaphore its holder made, never one
// that took its name since; a break deletes the stale file it read, never one that a live
// editor made after a quicker breaker. Breakers take turns through a claim beside the
// semaphore (".<name>.breaker", made as the semaphore is, naming its maker), so that between
// the last look at the semaphore and its deletion nobody else deletes it and no taker can make
// a new one under its name. A claim whose maker is gone is deleted by the next breaker.
//
// Drafts of takers of this machine that are gone (killed between writing the draft and
// linking it) are deleted by the next editor that takes the semaphore.
#pragma once

#include <cstdint>
#include <string>

namespace nxvcs {

struct SemaphoreWait {
    int attempts = 51;         // the first try and 50 more
    int64_t pause_ms = 100;    // between tries: about five seconds in all
};

// Which file a semaphore is: a semaphore is deleted only while its name still leads to it.
struct SemaphoreIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    std::string owner;  // the owner line it held when judged or made
};

// One attempt: makes the semaphore's folder chain and makes the semaphore with its owner line
// (see above); what was made into *made when asked. 0, or -2039 when it exists or cannot be made.
int AcquireSemaphore(const std::string& path, SemaphoreIdentity* made = nullptr);

// Tries as `wait` says, breaking a stale semaphore on the way. 0, or -2039 after the message box
// "Timed out trying to open semaphore file "<path>"".
int TakeSemaphore(const std::string& path, const SemaphoreWait& wait = SemaphoreWait());
// The same; what was made into *made.
int TakeSemaphore(const std::string& path, const SemaphoreWait& wait, SemaphoreIdentity* made);

// Deletes the semaphore at `path` when it is still the file `made` (see above).
void ReleaseSemaphore(const std::string& path, const SemaphoreIdentity& made);

// Deletes the semaphore at `path` when its owner is gone; true when it did.
bool BreakStaleSemaphore(const std::string& path);

// Deletes the drafts at `path` that takers of this machine, now gone, left behind.
void RemoveLeftDrafts(const std::string& path);

// Holds a semaphore from a successful Take until the end of its scope (or Release).
class SemaphoreHold {
  public:
    SemaphoreHold() = default;
    SemaphoreHold(const SemaphoreHold&) = delete;
    SemaphoreHold& operator=(const SemaphoreHold&) = delete;
    ~SemaphoreHold() { Release(); }
    int Take(const std::string& path, const SemaphoreWait& wait = SemaphoreWait());
    void Release();

  private:
    std::string path_;
    SemaphoreIdentity made_;
};

}  // namespace nxvcs
