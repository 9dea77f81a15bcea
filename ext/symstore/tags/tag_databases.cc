/*
 * Passes create, open, flush and close requests to one session manager and keeps two raw pointers
 * beside it: the session that tag operations use, and a session whose schema binding was refused.
 * Work done inside a request comes back through callbacks, where a new file gets its schema, an
 * opened one gets its heap-allocated state, and a closing one gives that state up. Create and Open
 * therefore install the callbacks first, run the session manager, tidy up the refused session and
 * then take over the manager's current session. Callers normally reach a database's tables through
 * RequireKind, which checks the kind before handing out the state.
 */
#include "ext/symstore/tags/tag_databases.h"

#include <limits>
#include <new>

#include "common/error_codes.h"
#include "ext/symstore/tags/tag_schema.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {

TagDatabases::TagDatabases() : sessions_(kTagSessionFlags) {
    ResetSettings();
    InstallCallbacks();
}

// The body runs before the members are destroyed, so the callbacks that CloseAll sets off still
// find current_ and unbound_ alive.
TagDatabases::~TagDatabases() { CloseAll(); }

void TagDatabases::ResetSettings() {
    sessions_.SetFlags(kTagSessionFlags);
    sessions_.SetBlockSize(kTagBlockSize);
    // The cache size is left alone while a session is open; SetCacheSize follows the same rule.
    if (sessions_.OpenSessionCount() == 0) sessions_.SetCacheSize(kTagCacheSize);
}

int TagDatabases::SetCacheSize(int64_t bytes) {
    // Checked before the cast below, since a larger value would not survive narrowing to 32 bits.
    if (bytes > std::numeric_limits<int32_t>::max()) return kErrInvalidArgumentValue;
    int rc = kOk;
    int32_t size = static_cast<int32_t>(bytes);
    if (bytes < kTagCacheSize) {
        // A size that is too small is reported but still replaced by the default: 1000000 answers
        // kErrDbCacheTooSmall and sets 4194304, while 0 sets the same size and answers kOk.
        // Negative sizes take the error path too.
        if (bytes != 0) rc = kErrDbCacheTooSmall;
        size = kTagCacheSize;
    }
    if (sessions_.OpenSessionCount() == 0) sessions_.SetCacheSize(size);
    return rc;
}

void TagDatabases::InstallCallbacks() {
    // The lambdas hold `this`, so they are valid just as long as this object stays alive at the
    // same address.
    sessions_.SetAfterCreate([this](DatabaseFile& db) { return CreateDispatcher(db); });
    sessions_.SetAfterOpen([this](DatabaseFile& db) { return AfterOpen(db); });
    sessions_.SetBeforeClose([this](DatabaseFile& db) { return BeforeClose(db); });
}

// Picks the schema from the type number held by the file itself. Create does not depend on it,
// because it puts a callback for the requested kind in its place.
int TagDatabases::CreateDispatcher(DatabaseFile& db) {
    switch (db.ApplicationTypeNumber()) {
        case static_cast<uint16_t>(TagDatabaseKind::kTag): return CreateTagSchema(db);
        case static_cast<uint16_t>(TagDatabaseKind::kReference): return CreateReferenceSchema(db);
        case static_cast<uint16_t>(TagDatabaseKind::kReserved): return kErrDbNotFinished;
        default: return kErrDbInvalidSession;
    }
}

// On success the file's application data holds the state, and BeforeClose deletes it. On either
// failure the file gets no state and is noted in unbound_, so that Open can close its session
// afterwards rather than from inside the callback.
int TagDatabases::AfterOpen(DatabaseFile& db) {
    auto* state = new (std::nothrow) TagDatabaseState;
    if (!state) {
        unbound_ = &db;
        return kErrInsufficientMemory;
    }
    const int rc = BindTagDatabaseState(db, *state);
    if (rc != kOk) {
        delete state;
        unbound_ = &db;
        return rc;
    }
    // Attached only after binding has succeeded, so the file never refers to a state that was
    // deleted above.
    db.SetApplicationData(state);
    current_ = &db;
    return kOk;
}

int TagDatabases::BeforeClose(DatabaseFile& db) {
    // A session refused by AfterOpen has no state, and deleting a null pointer does nothing. The
    // application data is cleared next so that no stale pointer stays behind.
    delete StateOf(&db);
    db.SetApplicationData(nullptr);
    if (current_ == &db) current_ = nullptr;
    if (unbound_ == &db) unbound_ = nullptr;
    return kOk;
}

void TagDatabases::CloseUnboundSession() {
    if (!unbound_) return;
    for (int slot = 0; slot < kMaxSessions; ++slot) {
        if (sessions_.SessionAt(slot) == unbound_) {
            sessions_.CloseSession(slot, true);
            break;
        }
    }
    unbound_ = nullptr;
}

int TagDatabases::Create(const char* name, int kind) {
    InstallCallbacks();
    if (!name || !*name) return kErrInvalidPointerArgument;
    const char* application_type = nullptr;
    switch (kind) {
        case 0:
            // Stands in for CreateDispatcher during this one creation; the InstallCallbacks call
            // after CreateDatabaseSession puts the dispatcher back, whether or not the creation
            // worked.
            sessions_.SetAfterCreate([](DatabaseFile& db) { return CreateTagSchema(db); });
            application_type = kTagApplicationType;
            break;
        case 1:
            sessions_.SetAfterCreate([](DatabaseFile& db) { return CreateReferenceSchema(db); });
            application_type = kReferenceApplicationType;
            break;
        case 2:
            return kErrDbNotFinished;
        default:
            return kErrDbInvalidSession;
    }
    // A file open in a session is replaced: its state goes with its session first, so that
    // nothing is left pointing into the tables of the old file.
    const int open_slot = sessions_.FindSession(name);
    if (open_slot >= 0) sessions_.CloseSession(open_slot, true);
    unbound_ = nullptr;
    const int rc = sessions_.CreateDatabaseSession(name, application_type, 0, 0);
    InstallCallbacks();
    unbound_ = nullptr;  // the session manager discards a new session it could not open
    current_ = rc == kOk ? sessions_.CurrentSession() : nullptr;
    return rc;
}

int TagDatabases::Open(const char* name, bool read_only) {
    InstallCallbacks();
    if (!name || !*name) return kErrInvalidPointerArgument;
    // Forgets any earlier refusal, so that CloseUnboundSession acts on a session refused during
    // this open and on no other.
    unbound_ = nullptr;
    const int rc = sessions_.OpenDatabaseSession(name, read_only);
    CloseUnboundSession();
    // Read after the refused session is closed. The result code was taken before that, so the
    // caller gets the error of the open and not that of the clean-up.
    current_ = rc == kOk ? sessions_.CurrentSession() : nullptr;
    return rc;
}

int TagDatabases::Flush() {
    // Asks the session manager and not current_, so a flush can still work after current_ has been
    // cleared.
    if (!sessions_.CurrentSession()) return kErrDbInvalidSessionHandle;
    return sessions_.FlushSession(-1);
}

int TagDatabases::Close(const char* name, bool keep) {
    if (name && *name) {
        const int slot = sessions_.FindSession(name);
        if (slot < 0) {
            // A name that is not found also drops the current database, and the negative lookup
            // result becomes the error code.
            current_ = nullptr;
            return slot;
        }
    }
    if (!keep) current_ = nullptr;
    const int rc = sessions_.CloseSession(-1, !keep);
    if (rc != kOk) current_ = nullptr;
    return rc;
}

int TagDatabases::CloseAll() {
    current_ = nullptr;
    return sessions_.CloseAllDatabaseSessions(SessionFilter::kAll, true);
}

// The first two failures leave *state untouched; the last one has already set it to null.
int TagDatabases::RequireKind(TagDatabaseKind kind, TagDatabaseState** state) const {
    if (!current_) return kErrDbInvalidSessionHandle;
    if (current_->ApplicationTypeNumber() != static_cast<uint16_t>(kind))
        return kErrDbApplicationType;
    *state = StateOf(current_);
    return *state ? kOk : kErrDbInvalidSession;
}

int TagDatabases::CurrentVersion() const {
    return current_ ? current_->ApplicationVersion() : kErrDbInvalidSessionHandle;
}

int TagDatabases::SetComment(std::string_view comment) {
    if (!current_) return kErrDbInvalidSessionHandle;
    if (current_->IsReadOnly()) return kErrDbReadOnly;
    current_->SetComment(comment);
    current_->MarkObjectDirty();
    return kOk;
}

std::string_view TagDatabases::Comment() const {
    return current_ ? current_->Comment() : std::string_view();
}

TagDatabases& TheTagDatabases() {
    // Built on the first call, with initialization that is thread-safe by the language rules, and
    // destroyed at normal program exit, which closes the sessions still open.
    static TagDatabases databases;
    return databases;
}

// The test-support functions (testing/tag_databases_testing.h).

TagDatabaseState* CurrentState(const TagDatabases& databases) {
    return StateOf(databases.current_);
}

SessionManager& Sessions(TagDatabases& databases) {
    return databases.sessions_;
}

}  // namespace symstore
