/*
 * Opens, creates and closes databases through a fixed table of slots, each owning one
 * DatabaseFile. An open or create first runs the closes the flags ask for, then looks the
 * canonical name up and takes a free slot only when nothing matches. Slot indexes pass between the
 * methods as handles, with negative values as error codes. The current slot follows the last one
 * found, opened or created, and is forgotten when a session is really closed.
 */
#include "ext/symstore/database/session_manager.h"

#include <new>

#include "common/dir_paths.h"
#include "common/error_codes.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {

using namespace session_flags;

namespace {

constexpr int kPathSize = 4096;

// The absolute, normalised name sessions are stored and found under; empty on failure.
std::string CanonicalName(const char* name) {
    char out[kPathSize];
    if (!name || !*name || MakeAbsolutePath(out, kPathSize, name) != 0) return {};
    return out;
}

}  // namespace

SessionManager::SessionManager(uint32_t flags, NodePool& pool) : pool_(&pool), flags_(flags) {}

// The forced close runs the before-close callback for the remaining sessions, so whatever it
// captures must still be alive here.
SessionManager::~SessionManager() { CloseAllDatabaseSessions(SessionFilter::kAll, true); }

int SessionManager::AllocateSession() {
    for (int slot = 0; slot < kMaxSessions; ++slot) {
        if (slots_[slot]) continue;
        slots_[slot].reset(new (std::nothrow) DatabaseFile(*pool_));
        return slots_[slot] ? slot : kErrInsufficientMemory;
    }
    return kErrDbTooManySessions;
}

void SessionManager::FreeSession(int slot) { slots_[slot].reset(); }

int SessionManager::OpenSessionCount() const {
    int count = 0;
    for (const auto& session : slots_) count += session ? 1 : 0;
    return count;
}

DatabaseFile* SessionManager::SessionAt(int slot) const {
    return slot >= 0 && slot < kMaxSessions ? slots_[slot].get() : nullptr;
}

int SessionManager::FindSession(const char* name) {
    if (!name || !*name) return kErrMissingFilename;
    std::string wanted = CanonicalName(name);
    auto matches = [&](int slot) {
        return slots_[slot] && slots_[slot]->FileName() == wanted;
    };
    if (current_ >= 0 && matches(current_)) return current_;
    for (int slot = 0; slot < kMaxSessions; ++slot) {
        if (matches(slot)) {
            current_ = slot;
            return slot;
        }
    }
    return kErrDbSessionNotFound;
}

// The order matters: closing the current session without force normally turns it read-only, so the
// read-write sweep after it passes over it. With flags 1 + 4, opening B read-write while A is
// current and read-write keeps A as a read-only session and closes the other read-write ones. The
// first negative result stops the open or create.
int SessionManager::CloseForPolicy(bool read_write) {
    if (flags_ & kCloseCurrentFirst) {
        int rc = CloseSession(-1, false);
        if (rc < 0) return rc;
    }
    if (read_write && !(flags_ & kManyReadWrite)) {
        int rc = CloseAllDatabaseSessions(SessionFilter::kReadWrite, true);
        if (rc < 0) return rc;
    }
    if (!(flags_ & kKeepOthersOpen)) {
        int rc = CloseAllDatabaseSessions(SessionFilter::kAll, true);
        if (rc < 0) return rc;
    }
    return kOk;
}

int SessionManager::OpenDatabaseSession(const char* name, bool read_only) {
    if (!read_only && (flags_ & kNoReadWrite)) return kErrDbSessionNoReadWrite;
    if (!name || !*name) return kErrMissingFilename;
    // Must precede the lookup, since these closes may free or demote the very session being asked
    // for.
    int rc = CloseForPolicy(!read_only);
    if (rc < 0) return rc;
    int slot = FindSession(name);
    if (slot == kErrDbSessionNotFound) {
        std::string canonical = CanonicalName(name);
        if (canonical.empty()) return kErrMissingFilename;
        slot = AllocateSession();
        if (slot < 0) return slot;
        rc = slots_[slot]->OpenDatabaseFile(canonical.c_str(), cache_size_, read_only);
        if (rc < 0) {
            FreeSession(slot);
            return rc;
        }
        current_ = slot;
        // A callback error is returned, but the session stays open and current.
        return RunCallback(after_open_, *slots_[slot]);
    }
    if (slot < 0) return slot;
    DatabaseFile& db = *slots_[slot];
    if (db.IsReadOnly()) return read_only ? kOk : db.SetDatabaseReadOnly(false);
    // Changes are flushed before a switch to read-only. A flush error does not stop the switch and
    // is returned unless the switch itself fails.
    int flushed = db.FlushDatabaseFile();
    if (!read_only) return flushed;
    rc = db.SetDatabaseReadOnly(true);
    return rc < 0 ? rc : flushed;
}

int SessionManager::CreateDatabaseSession(const char* name, std::string_view application_type,
                                          int parameter_a, int parameter_b) {
    if (flags_ & kNoCreate) return kErrDbSessionNoCreate;
    if (!name || !*name) return kErrMissingFilename;
    int rc = CloseForPolicy(true);
    if (rc < 0) return rc;
    std::string canonical = CanonicalName(name);
    if (canonical.empty()) return kErrMissingFilename;
    // Taken before FindSession moves current_, so that a failed create can restore it. If it is
    // the slot being reused, it becomes -1, because giving up frees that slot.
    int remembered = current_;
    int slot = FindSession(name);
    if (slot == kErrDbSessionNotFound) {
        slot = AllocateSession();
        if (slot < 0) return slot;
        current_ = slot;
    } else if (slot >= 0) {
        rc = slots_[slot]->CloseDatabaseFile();
        if (rc < 0) return rc;
    } else {
        return slot;
    }
    if (remembered == slot) remembered = -1;
    DatabaseFile& db = *slots_[slot];
    auto give_up = [&](int error) {
        FreeSession(slot);
        current_ = remembered;
        return error;
    };
    rc = db.CreateDatabaseFile(canonical.c_str(), application_type, block_size_, parameter_a,
                               parameter_b);
    if (rc < 0) return give_up(rc);
    // An after-create error does not undo the new database: it is carried past the reopen and
    // returned if the after-open callback succeeds. A nonzero after-open result, by contrast,
    // drops the session.
    int created = RunCallback(after_create_, db);
    rc = db.CloseDatabaseFile();
    if (rc == kOk) {
        rc = db.OpenDatabaseFile(canonical.c_str(), cache_size_, false);
        if (rc < 0) return give_up(rc);
        rc = created;
    }
    int opened = RunCallback(after_open_, db);
    if (opened == kOk) return rc;
    db.CloseDatabaseFile();
    return give_up(opened);
}

int SessionManager::FlushSession(int slot) {
    if (slot == -1) slot = current_;
    DatabaseFile* db = SessionAt(slot);
    if (!db) return kErrDbInvalidSession;
    return db->IsReadOnly() ? kOk : db->FlushDatabaseFile();
}

// Without force and without kCloseForGood, the session is only switched to read-only. If that
// switch fails or leaves the file closed, the real close follows and the switch's result is
// returned, unless a later step fails. An empty slot counts as already closed.
int SessionManager::CloseSession(int slot, bool force) {
    if (slot == -1) slot = current_;
    DatabaseFile* db = SessionAt(slot);
    if (!db) return kOk;
    int fallback = kOk;
    if (!force && !(flags_ & kCloseForGood)) {
        if (db->IsReadOnly()) return kOk;
        fallback = db->SetDatabaseReadOnly(true);
        if (fallback == kOk && db->IsOpen()) return kOk;
    }
    // Runs while the DatabaseFile still exists; a negative result is reported but cannot prevent
    // the close.
    int before = RunCallback(before_close_, *db);
    if (before < 0) fallback = before;
    int rc = db->CloseDatabaseFile();
    FreeSession(slot);
    current_ = -1;
    return rc < 0 ? rc : fallback;
}

int SessionManager::CloseAllDatabaseSessions(SessionFilter filter, bool force) {
    int result = kOk;
    for (int slot = 0; slot < kMaxSessions; ++slot) {
        DatabaseFile* db = slots_[slot].get();
        if (!db) continue;
        if (filter == SessionFilter::kReadOnly && !db->IsReadOnly()) continue;
        if (filter == SessionFilter::kReadWrite && db->IsReadOnly()) continue;
        int rc = CloseSession(slot, force);
        // One failure does not end the sweep, and the last nonzero result is the one returned.
        if (rc != 0) result = rc;
    }
    return result;
}

// The test-support functions (testing/session_manager_testing.h).

int CurrentSlot(const SessionManager& sessions) {
    return sessions.current_;
}

uint32_t Flags(const SessionManager& sessions) {
    return sessions.flags_;
}

int32_t CacheSize(const SessionManager& sessions) {
    return sessions.cache_size_;
}

}  // namespace symstore
