// Database files: create and reopen, the open-for-writing marker (also after a process dies
// between a block write and the flush), the checks of open, the cache size rules, locks and
// switching between read-only and read-write.
#include "ext/symstore/database/database_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/error_codes.h"
#include "common/file_io.h"
#include "common/tests/temp_dir.h"
#include "ext/symstore/database/storage_allocation.h"
#include "ext/symstore/le_bytes.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {
namespace {

// Reads the file through a handle of its own, so the tests see what has reached the file and not
// what the cache of an open database still holds.
std::vector<uint8_t> ReadFile(const std::string& path) {
    int handle = NXFILEOPEN(path.c_str(), 4);
    // Seeking to the end returns the file size, which sizes the buffer. The position must then go
    // back to the start, or the read would begin at the end.
    std::vector<uint8_t> bytes(static_cast<size_t>(NXFILESEEK(handle, 0, 2)));
    NXFILESEEK(handle, 0, 0);
    NXFILEREAD(handle, bytes.data(), static_cast<int32_t>(bytes.size()));
    NXFILECLOSE(handle);
    return bytes;
}

// Changes one byte without going through DatabaseFile. The tests do this while no database has the
// file open, so that the next open has to find the damage.
void PokeByte(const std::string& path, int64_t offset, uint8_t value) {
    int handle = NXFILEOPEN(path.c_str(), 3);
    NXFILESEEK(handle, offset, 0);
    NXFILEWRITE(handle, &value, 1);
    NXFILECLOSE(handle);
}

// Stores one item so that blocks change; returns its position.
int32_t StoreOne(DatabaseFile& db, uint8_t fill) {
    std::vector<uint8_t> bytes(100, fill);
    StoredItem stored;
    EXPECT_EQ(StoreItem(db, db.Cache(), bytes.data(), 100, nullptr, nullptr, &stored), 0);
    return stored.position;
}

TEST(DatabaseFile, CreatedFilesReopenWithTheirHeader) {
    TempDir dir;
    // The sizes lie around the rule for the catalog block, which needs 256 bytes behind the 512 of
    // the header. 512 and 600 leave 0 and 88 bytes and get none, 768 leaves exactly 256 and gets
    // one at 512.
    for (int32_t size : {512, 600, 768, 8192}) {
        SCOPED_TRACE(size);
        std::string path = dir.File("db" + std::to_string(size));
        NodePool pool;
        DatabaseFile db(pool);
        ASSERT_EQ(db.CreateDatabaseFile(path.c_str(), "TAG_DATABASE_2.0", size, 1, 2), 0);
        EXPECT_EQ(db.CatalogHead(), size - 512 >= 256 ? 512 : -1);
        ASSERT_EQ(db.CloseDatabaseFile(), 0);
        // A new file is a single block, so its length equals the block size and so does the file
        // end read back below.
        EXPECT_EQ(ReadFile(path).size(), static_cast<size_t>(size));

        DatabaseFile again(pool);
        // The cache size is given in bytes, here 4 MiB, and the last argument asks for read-only
        // access.
        ASSERT_EQ(again.OpenDatabaseFile(path.c_str(), 4 << 20, true), 0);
        EXPECT_EQ(again.ApplicationType(), "TAG_DATABASE_2.0");
        EXPECT_EQ(again.BlockSize(), size);
        EXPECT_EQ(again.FileEnd(), size);
        EXPECT_EQ(again.ParameterA(), 1);
        EXPECT_EQ(again.ParameterB(), 2);
        EXPECT_EQ(again.CloseDatabaseFile(), 0);
    }
}

// Byte 47 of the header is the marker. It goes to 1 in the file when changed blocks are written
// and back to 0 once the flush or close is complete, so a 1 found at open means that writing was
// cut short.
TEST(DatabaseFile, MarkerIsSetWhileBlocksAreUnflushedAndClearedAfter) {
    TempDir dir;
    std::string path = dir.File("marker.db");
    NodePool pool;
    DatabaseFile db(pool);
    ASSERT_EQ(db.CreateDatabaseFile(path.c_str(), "T", 512, 0, 0), 0);
    int32_t item = StoreOne(db, 'a');
    EXPECT_EQ(ReadFile(path)[47], 0);  // nothing written yet
    // Flushing only the cache writes the blocks but does not finish the work, which leaves the
    // marker set. FlushDatabaseFile is the call that clears it.
    ASSERT_EQ(db.Cache().FlushCache(true, false), 0);
    EXPECT_EQ(ReadFile(path)[47], 1);
    ASSERT_EQ(db.FlushDatabaseFile(), 0);
    std::vector<uint8_t> flushed = ReadFile(path);
    EXPECT_EQ(flushed[47], 0);
    // The header block and one data block of 512 bytes each.
    EXPECT_EQ(flushed.size(), 1024u);
    // A second change after the flush shows that closing also writes what is pending and clears
    // the marker.
    StoreOne(db, 'b');
    ASSERT_EQ(db.CloseDatabaseFile(), 0);
    EXPECT_EQ(ReadFile(path)[47], 0);

    DatabaseFile again(pool);
    ASSERT_EQ(again.OpenDatabaseFile(path.c_str(), 4 << 20, false), 0);
    {
        DataBlock block;
        // The list block is loaded by the position of its image, four bytes into its 512-byte
        // block. An item at 517 gives 517 - 5 + 4 = 516. Both stored items fit in that one block.
        ASSERT_EQ(LoadListBlock(again, again.Cache(), block, item - item % 512 + 4,
                                BlockKind::kRecordData),
                  0);
        EXPECT_EQ(block.ItemCount(), 2);
    }
    EXPECT_EQ(again.CloseDatabaseFile(), 0);
}

TEST(DatabaseFile, OpenRefusesWhatItCannotTrust) {
    TempDir dir;
    std::string path = dir.File("checks.db");
    NodePool pool;
    {
        DatabaseFile db(pool);
        ASSERT_EQ(db.CreateDatabaseFile(path.c_str(), "T", 8192, 0, 0), 0);
        ASSERT_EQ(db.CloseDatabaseFile(), 0);
    }
    // One object serves all the attempts, so each refused open has to leave it fit for another
    // try.
    DatabaseFile db(pool);
    // Room for three blocks of 8192 bytes is too small a cache for this block size.
    EXPECT_EQ(db.OpenDatabaseFile(path.c_str(), 3 * 8192, true), kErrDbCacheTooSmall);
    EXPECT_EQ(db.OpenDatabaseFile((path + "x").c_str(), 4 << 20, true), kErrFileNotFound);
    PokeByte(path, 47, 1);
    // The marker refuses a read-only open too, because a half-written file cannot be read reliably
    // either.
    EXPECT_EQ(db.OpenDatabaseFile(path.c_str(), 4 << 20, true), kErrDbCorrupt);
    EXPECT_EQ(db.OpenDatabaseFile(path.c_str(), 4 << 20, false), kErrDbCorrupt);
    PokeByte(path, 47, 0);
    // The version is stored low byte first, and 1000 is 0x03E8. Changing the high byte to 4 gives
    // 0x04E8, which is 1256 and not accepted.
    PokeByte(path, 5, 0x04);  // version 1024
    EXPECT_EQ(db.OpenDatabaseFile(path.c_str(), 4 << 20, true), kErrDbVersion);
    // Each damaged byte is restored before the next one is changed, so that every error has a
    // single cause.
    PokeByte(path, 5, 0x03);
    PokeByte(path, 0, 'M');
    EXPECT_EQ(db.OpenDatabaseFile(path.c_str(), 4 << 20, true), kErrDbMagic);
    EXPECT_FALSE(db.IsOpen());
}

TEST(DatabaseFile, AnotherBlockSizeIsRefusedBeforeTheFileIsTouched) {
    TempDir dir;
    NodePool pool;
    DatabaseFile first(pool);
    ASSERT_EQ(first.CreateDatabaseFile(dir.File("a.db").c_str(), "T", 8192, 0, 0), 0);
    DatabaseFile second(pool);
    // Both databases share one node pool, and the first is still open with 8192-byte blocks, so
    // the second cannot use 512.
    EXPECT_EQ(second.CreateDatabaseFile(dir.File("b.db").c_str(), "T", 512, 0, 0),
              kErrDbOpenBlockSize);
    // The refused create must not leave a file behind, which is why opening it has to fail.
    EXPECT_EQ(NXFILEOPEN(dir.File("b.db").c_str(), 0), kErrFileNotFound);
    // A size of 100 also differs from the open 8192, so this error shows that a size invalid in
    // itself is reported first.
    EXPECT_EQ(second.CreateDatabaseFile(dir.File("c.db").c_str(), "T", 100, 0, 0),
              kErrDbBlockSize);
    EXPECT_EQ(first.CloseDatabaseFile(), 0);
}

TEST(DatabaseFile, ProcessKilledBeforeTheFlushLeavesTheMarkerSet) {
    TempDir dir;
    std::string path = dir.File("killed.db");
    {
        NodePool pool;
        DatabaseFile db(pool);
        ASSERT_EQ(db.CreateDatabaseFile(path.c_str(), "T", 512, 0, 0), 0);
        ASSERT_EQ(db.CloseDatabaseFile(), 0);
    }
    // The parent has closed its database before the fork, so the child inherits no open file, lock
    // or pool and opens its own.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        NodePool pool;
        DatabaseFile db(pool);
        // The child leaves through _exit with a code of its own. A gtest failure raised there
        // would not reach the parent, which can only look at how the child ended.
        if (db.OpenDatabaseFile(path.c_str(), 4 << 20, false) != 0) _exit(2);
        std::vector<uint8_t> bytes(100, 'k');
        StoredItem stored;
        StoreItem(db, db.Cache(), bytes.data(), 100, nullptr, nullptr, &stored);
        db.Cache().FlushCache(true, false);  // a block reaches the file, the flush never comes
        // SIGKILL cannot be caught, so no destructor runs that might close the database and clear
        // the marker.
        raise(SIGKILL);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // An _exit in the child would make this fail, so the checks below run only if it really died
    // by the signal.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReadFile(path).size(), 1024u);
    NodePool pool;
    DatabaseFile db(pool);
    // The error is the one for a damaged file and not for denied access, so it comes from the
    // marker and not from a lock that outlived the child.
    EXPECT_EQ(db.OpenDatabaseFile(path.c_str(), 4 << 20, true), kErrDbCorrupt);
}

TEST(DatabaseFile, LocksKeepWritersApartAndReadOnlySwitchFallsBack) {
    TempDir dir;
    std::string path = dir.File("locks.db");
    NodePool pool;
    DatabaseFile writer(pool);
    ASSERT_EQ(writer.CreateDatabaseFile(path.c_str(), "T", 512, 0, 0), 0);
    DatabaseFile other(pool);
    // A database open for writing keeps out readers as well as other writers.
    EXPECT_EQ(other.OpenDatabaseFile(path.c_str(), 4 << 20, true), kErrAccessDenied);
    EXPECT_EQ(other.OpenDatabaseFile(path.c_str(), 4 << 20, false), kErrAccessDenied);

    // Giving up write access without closing is what lets the second object in as a reader.
    ASSERT_EQ(writer.SetDatabaseReadOnly(true), 0);
    EXPECT_TRUE(writer.IsReadOnly());
    ASSERT_EQ(other.OpenDatabaseFile(path.c_str(), 4 << 20, true), 0);
    // A reader holds the file: going back to read-write fails quietly and stays read-only.
    EXPECT_EQ(writer.SetDatabaseReadOnly(false), 0);
    // The switch returns 0 whether or not it got write access, so a caller has to ask IsReadOnly
    // before writing.
    EXPECT_TRUE(writer.IsReadOnly());
    std::vector<uint8_t> block(512);
    EXPECT_EQ(writer.WriteBlock(block.data(), 512), kErrDbReadOnly);
    EXPECT_EQ(other.CloseDatabaseFile(), 0);
    // With the reader gone the same call now succeeds, and the item stored next proves that blocks
    // can be written again.
    EXPECT_EQ(writer.SetDatabaseReadOnly(false), 0);
    EXPECT_FALSE(writer.IsReadOnly());
    StoreOne(writer, 'w');
    EXPECT_EQ(writer.CloseDatabaseFile(), 0);
    EXPECT_EQ(ReadFile(path).size(), 1024u);
}

}  // namespace
}  // namespace symstore
