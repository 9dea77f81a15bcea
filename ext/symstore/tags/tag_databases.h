// TagDatabases: the front of the tag library. It owns the session manager through which tag
// and reference databases are created, opened, flushed and closed, installs the three
// callbacks that build the schema of a new file, check and bind the schema of an opened one
// (making its TagDatabaseState) and release that state before a session closes, and keeps the
// current database every other tag operation works on.
//
// Current database: none --successful create/open/read--> the session manager's current
// session --close without keep, close all, a failing create/open/read/close, or the closing of
// its session--> none. It is never left pointing at a session that has closed: the
// before-close callback clears it.
//
// An open whose schema check fails closes the session it opened, so that repeated failed opens
// never use up the session slots (the session manager alone would keep the file open).
#pragma once

#include <cstdint>
#include <string_view>

#include "ext/symstore/database/session_manager.h"
#include "ext/symstore/tags/tag_database_state.h"

namespace symstore {

// The library's start settings of the session manager.
inline constexpr uint32_t kTagSessionFlags =
    session_flags::kKeepOthersOpen | session_flags::kCloseCurrentFirst;
inline constexpr int32_t kTagBlockSize = 8192;
inline constexpr int32_t kTagCacheSize = 4 * 1024 * 1024;

class TagDatabases {
  public:
    TagDatabases();
    ~TagDatabases();
    TagDatabases(const TagDatabases&) = delete;
    TagDatabases& operator=(const TagDatabases&) = delete;

    // Flags, block size and cache size back to the start settings.
    void ResetSettings();
    // The block cache size for databases opened from now on: 0 gives 4 MB, a size below
    // 4 MB gives 4 MB and -3956, a size past 2 GB is refused (-52). Taken only while no
    // database is open (else nothing changes; 0).
    int SetCacheSize(int64_t bytes);

    // kind 0 a tag database, 1 a reference database; 2 -3908, others -3935; -3073 without a
    // name. The new database becomes current.
    int Create(const char* name, int kind);
    // Opens read-write or read-only (a file already open is reused with its state); -3073
    // without a name; -3905, -3903 or -3935 from the schema check.
    int Open(const char* name, bool read_only);
    // The session manager's current session written out; -3962 without one.
    int Flush();
    // Closes the session named (null or "": the session manager's current one), for good
    // unless `keep`, which leaves it open read-only and current.
    int Close(const char* name, bool keep);
    int CloseAll();

    DatabaseFile* Current() const { return current_; }
    // The common checks of the tag and reference functions: -3962 without a current database,
    // -3963 when it is not of `kind`, -3935 without its state; else 0 and *state set.
    int RequireKind(TagDatabaseKind kind, TagDatabaseState** state) const;
    // The current database's application version, or -3962.
    int CurrentVersion() const;
    // 0, -3962 without a current database, -3942 when it is read-only (the comment could not
    // be kept).
    int SetComment(std::string_view comment);
    std::string_view Comment() const;

  private:
    // The test-support header (testing/tag_databases_testing.h) reaches the current state and
    // the sessions.
    friend TagDatabaseState* CurrentState(const TagDatabases& databases);
    friend SessionManager& Sessions(TagDatabases& databases);

    int AfterOpen(DatabaseFile& db);
    int CreateDispatcher(DatabaseFile& db);
    int BeforeClose(DatabaseFile& db);
    void InstallCallbacks();
    // Closes the session whose schema check failed in the open just made, if any.
    void CloseUnboundSession();

    SessionManager sessions_;
    DatabaseFile* current_ = nullptr;
    // The session the last after-open callback refused, until it is closed.
    DatabaseFile* unbound_ = nullptr;
};

// The process's one tag library front (made on first use).
TagDatabases& TheTagDatabases();

}  // namespace symstore
