// Replacing a whole file from above the platform: the old file stays whole when any step fails,
// a file the user may not write is refused, links are followed, and two files can be made ready
// before either goes into place.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "common/file_replace.h"
#include "common/tests/temp_dir.h"
#include "platform/os/tests/faulting_file_layer.h"
#include "platform/os/tests/scoped_tmpdir.h"

namespace common {

namespace {

constexpr char kOld[] = "old contents\n";
constexpr char kNew[] = "the new contents, longer than the old\n";

class FileReplacementTest : public ::testing::Test {
  protected:
    TempDir dir;
    ScopedTmpDir tmpdir{dir.path()};  // claims go to this test's own per-user folder
    std::string work = dir.File("work");

    void SetUp() override { std::filesystem::create_directory(work); }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(work))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(FileReplacementTest, AFailureAtEachStepLeavesTheOldFileWholeAndNothingBeside) {
    const std::string target = dir.Write("work/target", kOld);
    for (int64_t n = 1;; ++n) {
        SCOPED_TRACE("failing call " + std::to_string(n));
        dir.Write("work/target", kOld);
        FaultingFileLayer layer;
        layer.FailAt(n, EIO);
        const int32_t rc = ReplaceFileContents(target, kNew);
        if (!layer.fired) {
            ASSERT_EQ(rc, 0);
            EXPECT_EQ(TempDir::Read(target), kNew);
            break;
        }
        const std::string call = layer.failed_call.substr(0, layer.failed_call.find(' '));
        if (call == "syncdir" || call == "owner") {
            EXPECT_EQ(rc, 0);  // past the rename, or an owner only privileges may give
        } else {
            EXPECT_LT(rc, 0) << call;
            EXPECT_EQ(TempDir::Read(target), kOld) << call;
        }
        EXPECT_EQ(Names(), std::vector<std::string>{"target"}) << call;
    }
}

TEST_F(FileReplacementTest, AFileTheUserMayNotWriteIsRefusedAndALinkIsFollowed) {
    const std::string locked = dir.Write("work/locked", kOld);
    ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
    if (access(locked.c_str(), W_OK) != 0) {  // privileged users may write anything
        EXPECT_EQ(ReplaceFileContents(locked, kNew), kErrAccessDenied);
        EXPECT_EQ(TempDir::Read(locked), kOld);
    }
    const std::string real = dir.Write("work/real", kOld);
    ASSERT_EQ(symlink("real", (work + "/link").c_str()), 0);
    ASSERT_EQ(ReplaceFileContents(work + "/link", kNew), 0);
    EXPECT_EQ(TempDir::Read(real), kNew);
    EXPECT_TRUE(std::filesystem::is_symlink(work + "/link"));
}

// Two files made ready, then one fails to go into place: the other target is untouched until
// its own Commit, and a dropped replacement leaves no file behind.
TEST_F(FileReplacementTest, FilesSealedTogetherGoIntoPlaceOneByOne) {
    const std::string a = dir.Write("work/a", kOld), b = dir.Write("work/b", kOld);
    {
        FileReplacement first, second;
        ASSERT_EQ(first.Open(a), 0);
        ASSERT_EQ(second.Open(b), 0);
        ASSERT_EQ(first.Write(kNew), 0);
        ASSERT_EQ(second.Write(kNew), 0);
        ASSERT_EQ(first.Seal(), 0);
        ASSERT_EQ(second.Seal(), 0);
        EXPECT_EQ(TempDir::Read(a), kOld);
        ASSERT_EQ(first.Commit(), 0);
        EXPECT_EQ(TempDir::Read(a), kNew);
        EXPECT_EQ(TempDir::Read(b), kOld);
    }  // `second` dropped unfinished
    EXPECT_EQ(TempDir::Read(b), kOld);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b"}));
}

// A file of several megabytes, written in pieces of uneven size, goes to the disk while it is
// written (a megabyte at a time): what lands in place is every byte in order.
TEST_F(FileReplacementTest, ALargeFileHandedToTheDiskAsItIsWrittenLandsWhole) {
    const std::string target = dir.Write("work/large", kOld);
    std::string expected;
    FileReplacement file;
    ASSERT_EQ(file.Open(target), 0);
    for (int piece = 0; expected.size() < (size_t(3) << 20) + 12345; ++piece) {
        const std::string bytes(size_t(70000 + piece * 977), char('a' + piece % 26));
        ASSERT_EQ(file.Write(bytes), 0);
        expected += bytes;
    }
    ASSERT_EQ(file.Commit(), 0);
    EXPECT_TRUE(TempDir::Read(target) == expected);
    EXPECT_EQ(Names(), (std::vector<std::string>{"large"}));
}

}  // namespace

}  // namespace common
