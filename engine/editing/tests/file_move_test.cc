/*
 * Runs file moves and copies on real files in a temporary directory, then reads the disk back to
 * see what became of both ends. The tests write their sources through the fixture and call
 * MoveOrCopyFile, which takes the destination first, or CopyFileWithAttributes, which takes the
 * source first. Where an operation has to fail, a FaultingFileLayer is set up just before the
 * call. After failures the return code, the file contents and, in some tests, the names left in
 * MessageStringSlot are compared.
 */
#include "engine/editing/saving/file_move.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "common/file_replace.h"
#include "common/messages.h"
#include "common/tests/temp_dir.h"
#include "engine/editing/saving/file_copy.h"
#include "platform/os/tests/faulting_file_layer.h"

namespace engine {

namespace {

class FileMoveTest : public ::testing::Test {
  protected:
    std::string Write(const std::string& name, const std::string& bytes) {
        return dir_.Write(name, bytes);
    }
    static std::string Read(const std::string& path) { return TempDir::Read(path); }
    // Looks only at the top level of the directory, so a temporary file left in a subdirectory is
    // not counted.
    int TempFiles() const {
        int count = 0;
        if (DIR* d = opendir(dir_.path().c_str())) {
            while (dirent* e = readdir(d)) {
                // rfind with position 0 can match only at the start of the name, so this adds 1
                // for a name with the prefix and 0 otherwise.
                count += std::string(e->d_name).rfind(kSaveTempPrefix, 0) == 0;
            }
            closedir(d);
        }
        return count;
    }
    TempDir dir_;
};

TEST_F(FileMoveTest, ACopyKeepsDateAndModeAndReplacesTheDestination) {
    const std::string source = Write("src.txt", std::string(100000, 'a') + "end");
    ASSERT_EQ(chmod(source.c_str(), 0640), 0);
    // The access time is left alone and the modification time set far in the past, so a copy
    // stamped with the present time cannot pass.
    struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, source.c_str(), times, 0), 0);
    const std::string destination = Write("dst.txt", "old");
    // The source name goes in with blanks and quotes around it, which must come off before the
    // file can be found.
    ASSERT_EQ(CopyFileWithAttributes(" \"" + source + "\" ", destination), 0);
    EXPECT_EQ(Read(destination), Read(source));
    struct stat st;
    ASSERT_EQ(stat(destination.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(TempFiles(), 0);
}

// A long copy (the backup of a large file) tells its progress piece by piece, each count the
// bytes copied so far, ending at the file's size; the copy holds every byte.
TEST_F(FileMoveTest, ACopyTellsItsProgressAsItGoes) {
    std::string bytes;
    // Numbered lines make the pieces differ, so a lost, repeated or swapped piece shows in the
    // comparison.
    for (int i = 0; bytes.size() < size_t(kCopyBufferSize) * 3 + 123; ++i) {
        bytes += "line " + std::to_string(i) + "\n";
    }
    const std::string source = Write("big.txt", bytes);
    const std::string backup = dir_.File("sub/big.bak");
    std::vector<int64_t> told;
    ASSERT_EQ(MoveOrCopyFile(backup, source, true, false,
                             [&told](int64_t copied) { told.push_back(copied); }),
              0);
    EXPECT_EQ(Read(backup), bytes);
    // The text exceeds three buffers, so with at most one buffer per piece three reports cannot
    // reach its end.
    ASSERT_GE(told.size(), 4u);
    for (size_t i = 1; i < told.size(); ++i) EXPECT_GT(told[i], told[i - 1]);
    EXPECT_LE(told.front(), kCopyBufferSize);
    EXPECT_EQ(told.back(), int64_t(bytes.size()));
}

TEST_F(FileMoveTest, ACopyOntoASymlinkWritesTheFileItNames) {
    const std::string source = Write("src.txt", "new");
    const std::string real = Write("real.txt", "old");
    const std::string link = dir_.File("link.txt");
    ASSERT_EQ(symlink("real.txt", link.c_str()), 0);
    ASSERT_EQ(CopyFileWithAttributes(source, link), 0);
    struct stat st;
    // lstat looks at the link itself; a copy renamed over the link's name would leave a regular
    // file here.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(Read(real), "new");
}

TEST_F(FileMoveTest, TheSameFileUnderTwoNamesIsNeverTouched) {
    const std::string source = Write("one.txt", "precious");
    const std::string other = dir_.File("two.txt");
    // A hard link gives one file two differing paths, so comparing names is not enough to notice
    // it.
    ASSERT_EQ(link(source.c_str(), other.c_str()), 0);
    EXPECT_EQ(MoveOrCopyFile(other, source, false, false), kErrCopyMoveFailed);
    EXPECT_EQ(MoveOrCopyFile(other, source, true, true), kErrCopyMoveFailed);
    EXPECT_EQ(CopyFileWithAttributes(source, source), kErrCopyMoveFailed);
    EXPECT_STREQ(MessageStringSlot[0], source.c_str());
    EXPECT_EQ(Read(source), "precious");
    EXPECT_EQ(Read(other), "precious");
}

TEST_F(FileMoveTest, MissingDirectoriesAreCreated) {
    const std::string source = Write("a.txt", "moved");
    const std::string destination = dir_.File("x/y/z/a.txt");
    ASSERT_EQ(MoveOrCopyFile(destination, source, false, false), 0);
    EXPECT_EQ(Read(destination), "moved");
    EXPECT_EQ(access(source.c_str(), F_OK), -1);

    const std::string copied = dir_.File("p/q/b.txt");
    ASSERT_EQ(MoveOrCopyFile(copied, destination, true, false), 0);
    EXPECT_EQ(Read(copied), "moved");
    EXPECT_EQ(Read(destination), "moved");
}

TEST_F(FileMoveTest, AMoveAcrossDevicesCopiesChecksThenDeletes) {
    const std::string source = Write("a.txt", "travels");
    const std::string destination = dir_.File("b.txt");
    FaultingFileLayer layer;
    layer.FailRenamesWith(EXDEV, 1);  // the move's rename; the copy's own rename works
    ASSERT_EQ(MoveOrCopyFile(destination, source, false, false), 0);
    EXPECT_EQ(Read(destination), "travels");
    EXPECT_EQ(access(source.c_str(), F_OK), -1);

    // A copy that cannot be read keeps the source.
    const std::string again = Write("c.txt", "stays");
    // The first move used up the single rename failure, so it is armed again.
    layer.FailRenamesWith(EXDEV, 1);
    // Counted from the reads already made: after 5 reads, the sixth fails.
    layer.fail_read_at = layer.reads + 1;
    EXPECT_EQ(MoveOrCopyFile(destination, again, false, false), kErrCopyMoveFailed);
    EXPECT_EQ(Read(again), "stays");
    EXPECT_EQ(Read(destination), "travels");
    EXPECT_EQ(TempFiles(), 0);
}

TEST_F(FileMoveTest, FailuresNameBothFilesAndLeaveTheDestination) {
    const std::string source = Write("s.txt", std::string(70000, 's'));
    const std::string destination = Write("d.txt", "before");
    FaultingFileLayer layer;
    const struct {
        int err;
        bool copy;
        int32_t code;
        const char* cause;  // follows the destination where the code's text has no cause
    } cases[] = {
        {EACCES, false, kErrCopyMoveAccessDenied, ""},
        {ENOSPC, true, kErrCopyMoveDiskFull, ""},
        {EIO, true, kErrCopyMoveFailed, ".  Error writing file"},
    };
    // The cases share both files, so each must leave them unchanged for the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        layer.FailAt(c.copy ? 3 : 1, c.err, false, true);  // a copy fails at a write
        EXPECT_EQ(MoveOrCopyFile(destination, source, c.copy, false), c.code);
        // The fault is cleared before the files are read back and leftovers removed.
        layer.Reset();
        EXPECT_STREQ(MessageStringSlot[0], source.c_str());
        // For EIO the slot holds the destination path followed by the cause; for the other two,
        // the path alone.
        EXPECT_EQ(MessageStringSlot[1], destination + c.cause);
        EXPECT_EQ(Read(destination), "before");
        EXPECT_EQ(Read(source), std::string(70000, 's'));
        // The body runs at most once, since the step sets d to null; it removes temporary files so
        // the next case starts without them.
        for (DIR* d = opendir(dir_.path().c_str()); d != nullptr; d = nullptr) {
            while (dirent* e = readdir(d)) {
                if (std::string(e->d_name).rfind(kSaveTempPrefix, 0) == 0) {
                    unlink(dir_.File(e->d_name).c_str());
                }
            }
            closedir(d);
        }
    }
}

}  // namespace

}  // namespace engine
