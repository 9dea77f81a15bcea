// Sessions: the default policy (the current session kept read-only when another opens), finding
// sessions by canonical name, the 64-slot limit, closing for good when the read-only switch
// fails, re-creating an open database, and the refusal flags.
#include "ext/symstore/database/session_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "common/error_codes.h"
#include "common/tests/temp_dir.h"
#include "ext/symstore/testing/session_manager_testing.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {
namespace {

// The manager runs with the default policy unless a test replaces its flags. Members are destroyed
// in reverse order, so sessions_ goes while the pool and the directory it works with still exist;
// keep it declared last.
class SessionTest : public ::testing::Test {
protected:
    SessionTest() { sessions_.SetBlockSize(512); }
    std::string File(const std::string& name) { return dir_.File(name); }

    TempDir dir_;
    NodePool pool_;
    SessionManager sessions_{session_flags::kKeepOthersOpen | session_flags::kCloseCurrentFirst,
                             pool_};
};

TEST_F(SessionTest, DefaultPolicyKeepsTheCurrentSessionReadOnly) {
    ASSERT_EQ(sessions_.CreateDatabaseSession(File("a.db").c_str(), "T", 0, 0), 0);
    ASSERT_EQ(sessions_.CreateDatabaseSession(File("b.db").c_str(), "T", 0, 0), 0);
    EXPECT_EQ(sessions_.OpenSessionCount(), 2);
    // The pointer is kept across the reopening below: the session is switched in place, so the
    // same object is expected to turn read-write again.
    DatabaseFile* a = sessions_.SessionAt(0);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->IsReadOnly());
    EXPECT_FALSE(sessions_.SessionAt(1)->IsReadOnly());
    // Opening A read-write finds it and switches it back; B, now not current, turns read-only.
    ASSERT_EQ(sessions_.OpenDatabaseSession(File("a.db").c_str(), false), 0);
    EXPECT_EQ(CurrentSlot(sessions_), 0);
    EXPECT_FALSE(a->IsReadOnly());
    EXPECT_TRUE(sessions_.SessionAt(1)->IsReadOnly());
    EXPECT_EQ(sessions_.OpenSessionCount(), 2);
}

TEST_F(SessionTest, NamesAreCanonicalAndCaseMatters) {
    ASSERT_EQ(sessions_.CreateDatabaseSession(File("a.db").c_str(), "T", 0, 0), 0);
    // No directory sub is created here, yet the name still leads to slot 0.
    EXPECT_EQ(sessions_.FindSession((dir_.path() + "/./sub/../a.db").c_str()), 0);
    EXPECT_EQ(sessions_.FindSession(File("A.db").c_str()), kErrDbSessionNotFound);
    // An empty name gets an error of its own, distinct from a name that no session has.
    EXPECT_EQ(sessions_.FindSession(""), kErrMissingFilename);
    ASSERT_EQ(sessions_.CreateDatabaseSession(File("A.db").c_str(), "T", 0, 0), 0);
    EXPECT_EQ(sessions_.OpenSessionCount(), 2);
    EXPECT_EQ(sessions_.SessionAt(0)->FileName(), File("a.db"));
}

TEST_F(SessionTest, SixtyFifthDatabaseFindsNoSlot) {
    // All slots can fill up because the default policy keeps each earlier session open, read-only,
    // when the next is created.
    for (int i = 0; i < kMaxSessions; ++i)
        ASSERT_EQ(sessions_.CreateDatabaseSession(File("d" + std::to_string(i)).c_str(), "T", 0,
                                                  0),
                  0)
            << i;
    EXPECT_EQ(sessions_.OpenSessionCount(), kMaxSessions);
    // The refusal must also leave the open sessions alone, hence the second count.
    EXPECT_EQ(sessions_.CreateDatabaseSession(File("one-more").c_str(), "T", 0, 0),
              kErrDbTooManySessions);
    EXPECT_EQ(sessions_.OpenSessionCount(), kMaxSessions);
}

TEST_F(SessionTest, ClosingAnotherSlotLeavesNoCurrentSession) {
    sessions_.SetFlags(Flags(sessions_) | session_flags::kCloseForGood);
    for (const char* name : {"a", "b", "c"})
        ASSERT_EQ(sessions_.CreateDatabaseSession(File(name).c_str(), "T", 0, 0), 0);
    // With flag 32 the current one was closed for good each time.
    EXPECT_EQ(sessions_.OpenSessionCount(), 1);
    // Replaces the whole set, so the current session is no longer closed first: a and b open
    // beside c, which is still there from the loop.
    sessions_.SetFlags(session_flags::kKeepOthersOpen);
    ASSERT_EQ(sessions_.OpenDatabaseSession(File("a").c_str(), true), 0);
    ASSERT_EQ(sessions_.OpenDatabaseSession(File("b").c_str(), true), 0);
    int b = CurrentSlot(sessions_);
    int c = sessions_.FindSession(File("c").c_str());
    ASSERT_EQ(sessions_.FindSession(File("b").c_str()), b);
    // The slot closed is c's while b is current, and still no session is current afterwards,
    // although a and b stay open.
    EXPECT_EQ(sessions_.CloseSession(c, true), 0);
    EXPECT_EQ(CurrentSlot(sessions_), -1);
    // Slot -1 means the current session. With none, a flush is an error but a close has nothing to
    // do and succeeds.
    EXPECT_EQ(sessions_.FlushSession(-1), kErrDbInvalidSession);
    EXPECT_EQ(sessions_.CloseSession(-1, false), 0);
}

TEST_F(SessionTest, FailedReadOnlySwitchClosesForGood) {
    ASSERT_EQ(sessions_.CreateDatabaseSession(File("gone.db").c_str(), "T", 0, 0), 0);
    // The open handle would survive the unlink, but switching to read-only needs the file by its
    // name. The switch fails, the error is returned, and the slot is freed all the same.
    ASSERT_EQ(unlink(File("gone.db").c_str()), 0);
    EXPECT_EQ(sessions_.CloseSession(-1, false), kErrFileNotFound);
    EXPECT_EQ(sessions_.OpenSessionCount(), 0);
}

TEST_F(SessionTest, CreatingAnOpenDatabaseRecreatesItInItsSlot) {
    int created = 0;
    int closed = 0;
    // Runs after each creation, including a re-creation, so the comment found on a.db at the end
    // was set by the hook's second run for that file.
    sessions_.SetAfterCreate([&](DatabaseFile& db) {
        ++created;
        db.SetComment("made");
        db.MarkObjectDirty();
        return 0;
    });
    sessions_.SetBeforeClose([&](DatabaseFile&) { return ++closed, 0; });
    ASSERT_EQ(sessions_.CreateDatabaseSession(File("a.db").c_str(), "T", 0, 0), 0);
    ASSERT_EQ(sessions_.CreateDatabaseSession(File("b.db").c_str(), "T", 0, 0), 0);
    // By now a.db sits read-only in slot 0 and b.db is current. The database is made anew in slot
    // 0, read-write, with type U in place of T.
    ASSERT_EQ(sessions_.CreateDatabaseSession(File("a.db").c_str(), "U", 0, 0), 0);
    EXPECT_EQ(CurrentSlot(sessions_), 0);
    DatabaseFile* a = sessions_.SessionAt(0);
    EXPECT_FALSE(a->IsReadOnly());
    EXPECT_EQ(a->ApplicationType(), "U");
    EXPECT_EQ(a->Comment(), "made");
    EXPECT_EQ(created, 3);
    // sessions_ outlives the counters that the hooks capture by reference, so everything is closed
    // while they still exist. Three creations but two closes: a close reported for the re-creation
    // as well would make it 3.
    EXPECT_EQ(sessions_.CloseAllDatabaseSessions(SessionFilter::kAll, true), 0);
    EXPECT_EQ(closed, 2);
}

TEST_F(SessionTest, RefusalFlags) {
    sessions_.SetFlags(session_flags::kNoCreate);
    EXPECT_EQ(sessions_.CreateDatabaseSession(File("a").c_str(), "T", 0, 0),
              kErrDbSessionNoCreate);
    // Replaces kNoCreate. The read-write open is refused by the flag, while the read-only open of
    // the same name passes it and fails only because the file was never created.
    sessions_.SetFlags(session_flags::kNoReadWrite);
    EXPECT_EQ(sessions_.OpenDatabaseSession(File("a").c_str(), false), kErrDbSessionNoReadWrite);
    EXPECT_EQ(sessions_.OpenDatabaseSession(File("a").c_str(), true), kErrFileNotFound);
    EXPECT_EQ(sessions_.OpenSessionCount(), 0);
}

}  // namespace
}  // namespace symstore
