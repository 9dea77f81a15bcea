// SessionManager: the engine's entry for opening, creating, flushing and closing databases. It
// holds up to 64 open DatabaseFiles (sessions) in fixed slots, finds an open database by file
// name, remembers the current session and applies a policy, given by flag bits, on how many
// databases stay open. A close without force normally keeps the session, switched to read-only,
// so that opening it again is cheap.
//
// Names are made absolute and normalised before they are stored or compared, and compared
// exactly: on Linux two names that differ in letter case are two files.
//
// Slot states: free --open/create--> read-write or read-only session --close, not forced-->
// read-only session --forced close, or flag 32--> free.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ext/symstore/database/database_file.h"

namespace symstore {

namespace session_flags {
inline constexpr uint32_t kKeepOthersOpen = 1;     // clear: every session is closed first
inline constexpr uint32_t kManyReadWrite = 2;      // clear: read-write sessions closed first
inline constexpr uint32_t kCloseCurrentFirst = 4;  // the current session is closed (not forced)
inline constexpr uint32_t kNoReadWrite = 8;        // opening read-write is refused (-3960)
inline constexpr uint32_t kNoCreate = 16;          // creating is refused (-3961)
inline constexpr uint32_t kCloseForGood = 32;      // a close always closes
}  // namespace session_flags

inline constexpr int32_t kMaxSessions = 64;
inline constexpr int32_t kDefaultSessionCacheSize = 4 * 1024 * 1024;
inline constexpr int32_t kDefaultSessionBlockSize = 8192;

// Which sessions CloseAllDatabaseSessions closes.
enum class SessionFilter { kReadOnly = -1, kAll = 0, kReadWrite = 1 };

class SessionManager {
public:
    using Callback = std::function<int(DatabaseFile&)>;

    explicit SessionManager(uint32_t flags = session_flags::kKeepOthersOpen |
                                             session_flags::kCloseCurrentFirst,
                            NodePool& pool = ProcessNodePool());
    ~SessionManager();
    SessionManager(const SessionManager&) = delete;
    SessionManager& operator=(const SessionManager&) = delete;

    // Slot of the open database with this name (now current): -2008 for an empty name, -3958
    // when none matches.
    int FindSession(const char* name);
    int OpenDatabaseSession(const char* name, bool read_only);
    int CreateDatabaseSession(const char* name, std::string_view application_type,
                              int parameter_a, int parameter_b);
    // slot -1: the current session.
    int FlushSession(int slot);
    int CloseSession(int slot, bool force);
    int CloseAllDatabaseSessions(SessionFilter filter, bool force);

    int OpenSessionCount() const;
    DatabaseFile* SessionAt(int slot) const;
    DatabaseFile* CurrentSession() const { return SessionAt(current_); }

    void SetFlags(uint32_t flags) { flags_ = flags; }
    void SetCacheSize(int32_t bytes) { cache_size_ = bytes; }
    void SetBlockSize(int32_t bytes) { block_size_ = bytes; }
    void SetAfterCreate(Callback callback) { after_create_ = std::move(callback); }
    void SetAfterOpen(Callback callback) { after_open_ = std::move(callback); }
    void SetBeforeClose(Callback callback) { before_close_ = std::move(callback); }

private:
    // The test-support header (testing/session_manager_testing.h) reads the settings back.
    friend int CurrentSlot(const SessionManager& sessions);
    friend uint32_t Flags(const SessionManager& sessions);
    friend int32_t CacheSize(const SessionManager& sessions);

    int AllocateSession();
    void FreeSession(int slot);
    // The closes the flags ask for before another database is opened or created.
    int CloseForPolicy(bool read_write);
    int RunCallback(const Callback& callback, DatabaseFile& db) const {
        return callback ? callback(db) : 0;
    }

    std::array<std::unique_ptr<DatabaseFile>, kMaxSessions> slots_;
    NodePool* pool_;
    int current_ = -1;
    uint32_t flags_;
    int32_t cache_size_ = kDefaultSessionCacheSize;
    int32_t block_size_ = kDefaultSessionBlockSize;
    Callback after_create_;
    Callback after_open_;
    Callback before_close_;
};

}  // namespace symstore
