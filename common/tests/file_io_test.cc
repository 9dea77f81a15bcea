#include "common/file_io.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include "file_test_dir.h"
#include "platform/os/os_fault.h"
#include "platform/os/testing/os_fault_testing.h"

namespace common {

namespace {

using FileIo = FileTestDir;

// What an open did: the handle's result, whether it reads and writes, and the file afterwards.
struct OpenCase {
    int type;
    bool existing;
    int rc;  // 0: a handle expected
    bool can_read;
    bool can_write;
    const char* content_after;  // after reading what can be read and writing "X" where allowed
};

TEST_F(FileIo, OpenTypesOnExistingAndMissingFiles) {
    const OpenCase cases[] = {
        {0, true, 0, true, false, "old"},    {0, false, -2, false, false, nullptr},
        {1, true, 0, false, true, "X"},      {1, false, 0, false, true, "X"},
        {2, true, 0, true, true, "X"},       {2, false, 0, true, true, "X"},
        {3, true, 0, true, true, "Xld"},     {3, false, -2, false, false, nullptr},
        {4, true, 0, true, false, "old"},    {4, false, -2, false, false, nullptr},
        {5, true, -5, false, false, "old"},  {5, false, 0, true, true, "X"},
        {6, true, -52, false, false, "old"}, {-1, false, -52, false, false, nullptr},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + (c.existing ? " existing" : " missing"));
        std::string name = "f" + std::to_string(c.type) + (c.existing ? "e" : "m");
        if (c.existing) WriteFile(name, "old");
        int h = NXFILEOPEN(Path(name).c_str(), c.type);
        if (c.rc != 0) {
            EXPECT_EQ(h, c.rc);
        } else {
            ASSERT_GE(h, 0);
            char buf[8];
            int32_t got = NXFILEREAD(h, buf, sizeof buf);
            EXPECT_EQ(got >= 0, c.can_read) << got;
            ASSERT_EQ(NXFILESEEK(h, 0, 0), 0);
            int32_t put = NXFILEWRITE(h, "X", 1);
            EXPECT_EQ(put == 1, c.can_write) << put;
            EXPECT_EQ(NXFILECLOSE(h), 0);
        }
        if (c.content_after != nullptr) {
            EXPECT_EQ(ReadFile(name), c.content_after);
        } else {
            EXPECT_FALSE(Exists(name));
        }
    }
}

TEST_F(FileIo, OpensRefuseWhatAnotherOpenDenies) {
    // Every type but 4 denies writing; types 1, 2, 3 and 5 write.
    struct Case {
        int held;
        int second;
        bool allowed;
    } const cases[] = {
        {0, 0, true}, {0, 4, true},  {0, 1, false}, {0, 3, false}, {4, 3, true},
        {4, 0, true}, {3, 0, false}, {3, 4, true},  {2, 2, false}, {1, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.held) + " then " + std::to_string(c.second));
        WriteFile("shared", "keep");
        int first = NXFILEOPEN(Path("shared").c_str(), c.held);
        ASSERT_GE(first, 0);
        int second = NXFILEOPEN(Path("shared").c_str(), c.second);
        if (c.allowed) {
            EXPECT_GE(second, 0);
            if (second >= 0) NXFILECLOSE(second);
        } else {
            EXPECT_EQ(second, -5);
        }
        NXFILECLOSE(first);
        // A refused replacing open must not have cut the file.
        if (c.held != 1 && c.held != 2) {
            EXPECT_EQ(ReadFile("shared"), "keep");
        }
    }
    // Once closed, the file is free again.
    int h = NXFILEOPEN(Path("shared").c_str(), 3);
    EXPECT_GE(h, 0);
    NXFILECLOSE(h);
}

TEST_F(FileIo, AnotherProcessIsRefusedWhileWeHoldTheFile) {
    WriteFile("held", "data");
    int h = NXFILEOPEN(Path("held").c_str(), 0);
    ASSERT_GE(h, 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int w = NXFILEOPEN(Path("held").c_str(), 1);
        int r = NXFILEOPEN(Path("held").c_str(), 0);
        _exit(w == -5 && r >= 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    NXFILECLOSE(h);
    EXPECT_EQ(ReadFile("held"), "data");
}

TEST_F(FileIo, OpenFailuresTellMissingDeniedAndDirectories) {
    ASSERT_EQ(mkdir(Path("sub").c_str(), 0755), 0);
    EXPECT_EQ(NXFILEOPEN(Path("sub").c_str(), 0), -5);
    EXPECT_EQ(NXFILEOPEN(Path("sub").c_str(), 2), -5);
    EXPECT_EQ(NXFILEOPEN(Path("nodir/x").c_str(), 1), -2);
    // A device is opened, not cut, and not held against other opens.
    int null_device = NXFILEOPEN("/dev/null", 2);
    int again = NXFILEOPEN("/dev/null", 1);
    EXPECT_GE(null_device, 0);
    EXPECT_GE(again, 0);
    NXFILECLOSE(null_device);
    NXFILECLOSE(again);
    if (geteuid() != 0) {
        ASSERT_EQ(chmod(Path("sub").c_str(), 0555), 0);
        EXPECT_EQ(NXFILEOPEN(Path("sub/new").c_str(), 1), -38);
        WriteFile("ro", "r", 0444);
        EXPECT_EQ(NXFILEOPEN(Path("ro").c_str(), 3), -5);
    }
}

TEST_F(FileIo, WriteAllReportsAShortWriteAsDiskFull) {
    int h = NXFILEOPEN(Path("out").c_str(), 1);
    ASSERT_GE(h, 0);
    OsWriteFaultPlan plan;
    plan.byte_budget = 10;
    OsSetWriteFaults(plan);
    EXPECT_EQ(WriteAll(h, "0123456", 7), 0);
    EXPECT_EQ(WriteAll(h, "789abc", 6), -36);  // three bytes fit
    EXPECT_EQ(WriteAll(h, "more", 4), -36);    // the disk stays full
    EXPECT_EQ(NXFILEWRITE(h, "more", 4), -36);
    OsClearWriteFaults();
    NXFILECLOSE(h);
    EXPECT_EQ(ReadFile("out"), "0123456789");
}

TEST_F(FileIo, AFailedWriteGivesItsMappedError) {
    int h = NXFILEOPEN(Path("out").c_str(), 1);
    ASSERT_GE(h, 0);
    OsWriteFaultPlan plan;
    plan.fail_call = 2;
    plan.fail_errno = EIO;
    OsSetWriteFaults(plan);
    EXPECT_EQ(WriteAll(h, "ab", 2), 0);
    EXPECT_EQ(WriteAll(h, "cd", 2), -34);  // EIO is the generic write error
    EXPECT_EQ(WriteAll(h, "ef", 2), 0);
    OsClearWriteFaults();
    NXFILECLOSE(h);
    EXPECT_EQ(ReadFile("out"), "abef");
}

TEST_F(FileIo, SeekAndReadAtTheEnd) {
    int h = NXFILEOPEN(Path("f").c_str(), 2);
    ASSERT_GE(h, 0);
    ASSERT_EQ(WriteAll(h, "0123456789", 10), 0);
    EXPECT_EQ(NXFILESEEK(h, -4, 2), 6);
    EXPECT_EQ(NXFILESEEK(h, 1, 1), 7);
    EXPECT_EQ(NXFILESEEK(h, -1, 0), -33);
    EXPECT_EQ(NXFILESEEK(h, 0, 3), -33);
    char buf[8];
    EXPECT_EQ(NXFILEREAD(h, buf, 8), 3);
    EXPECT_EQ(NXFILEREAD(h, buf, 8), 0);
    EXPECT_EQ(NXFILESEEK(h, 4, 0), 4);
    EXPECT_EQ(NXFILEREAD(h, buf, 2), 2);
    EXPECT_EQ(std::string(buf, 2), "45");
    EXPECT_EQ(NXFILEFLUSH(h), 0);
    EXPECT_EQ(NXFILECLOSE(h), 0);
    EXPECT_EQ(ReadFile("f"), "0123456789");
    EXPECT_EQ(NXFILECLOSE(-1), -35);
}

// A read at an offset takes the bytes from there (fewer at the end of the file) and leaves the
// handle's own position where it was.
TEST_F(FileIo, ReadAtAnOffsetLeavesThePosition) {
    WriteFile("f", "0123456789");
    int h = NXFILEOPEN(Path("f").c_str(), 0);
    ASSERT_GE(h, 0);
    ASSERT_EQ(NXFILESEEK(h, 2, 0), 2);
    char buf[8] = {};
    EXPECT_EQ(ReadFileAt(h, buf, 3, 5), 3);
    EXPECT_EQ(std::string(buf, 3), "567");
    EXPECT_EQ(ReadFileAt(h, buf, 8, 7), 3);
    EXPECT_EQ(ReadFileAt(h, buf, 8, 10), 0);
    EXPECT_EQ(ReadFileAt(h, buf, 8, -1), -52);
    EXPECT_EQ(ReadFileAt(h, buf, -1, 0), -52);
    EXPECT_EQ(NXFILEREAD(h, buf, 2), 2);
    EXPECT_EQ(std::string(buf, 2), "23");
    EXPECT_EQ(NXFILECLOSE(h), 0);
    EXPECT_LT(ReadFileAt(h, buf, 1, 0), 0);
}

// A write at an offset puts the bytes there (past the end, after a hole of zeros) and leaves the
// handle's own position where it was.
TEST_F(FileIo, WriteAtAnOffsetLeavesThePosition) {
    WriteFile("f", "0123456789");
    int h = NXFILEOPEN(Path("f").c_str(), 3);
    ASSERT_GE(h, 0);
    ASSERT_EQ(NXFILESEEK(h, 2, 0), 2);
    EXPECT_EQ(WriteFileAt(h, "ab", 2, 5), 2);
    EXPECT_EQ(WriteFileAt(h, "yz", 2, 12), 2);
    EXPECT_EQ(WriteFileAt(h, "x", 1, -1), -52);
    EXPECT_EQ(WriteFileAt(h, "x", -1, 0), -52);
    char buf[2];
    EXPECT_EQ(NXFILEREAD(h, buf, 2), 2);
    EXPECT_EQ(std::string(buf, 2), "23");
    EXPECT_EQ(NXFILECLOSE(h), 0);
    EXPECT_EQ(ReadFile("f"), std::string("01234ab789\0\0yz", 14));
    EXPECT_LT(WriteFileAt(h, "x", 1, 0), 0);
    // A handle open for reading only refuses the write.
    int r = NXFILEOPEN(Path("f").c_str(), 0);
    ASSERT_GE(r, 0);
    EXPECT_LT(WriteFileAt(r, "x", 1, 0), 0);
    NXFILECLOSE(r);
    EXPECT_EQ(ReadFile("f"), std::string("01234ab789\0\0yz", 14));
}

// Pieces of several sizes (empty ones among them), more than one call takes, written end to
// end from the offset.
std::vector<std::string> ManyPieces() {
    std::vector<std::string> pieces;
    for (int i = 0; i < 150; ++i) pieces.push_back(std::string(size_t(i % 7), char('a' + i % 26)));
    return pieces;
}

std::vector<FilePiece> PiecesOf(const std::vector<std::string>& texts) {
    std::vector<FilePiece> pieces;
    for (const std::string& text : texts)
        pieces.push_back({text.data(), static_cast<int32_t>(text.size())});
    return pieces;
}

// Pieces go out end to end from the offset; a failed or cut write leaves exactly the bytes that
// went out before it, and the handle's position never moves.
TEST_F(FileIo, PiecesGoOutEndToEndOrReportWhatCutThem) {
    const std::vector<std::string> texts = ManyPieces();
    const std::vector<FilePiece> pieces = PiecesOf(texts);
    std::string joined;
    for (const std::string& text : texts) joined += text;
    struct Case {
        const char* what;
        OsWriteFaultPlan plan;
        int rc;
        int64_t landed;  // bytes of `joined` in the file after the offset
    } const cases[] = {
        {"no fault", {}, 0, int64_t(joined.size())},
        {"an interrupted first call is made again", {.fail_call = 1, .fail_errno = EINTR}, 0,
         int64_t(joined.size())},
        {"an interrupted second call is made again", {.fail_call = 2, .fail_errno = EINTR}, 0,
         int64_t(joined.size())},
        {"the first call fails", {.fail_call = 1, .fail_errno = EIO}, -34, 0},
        {"the disk is full at once", {.byte_budget = 0}, -36, 0},
        {"the disk fills inside a piece", {.byte_budget = 200}, -36, 200},
        {"the disk fills inside a later call", {.byte_budget = 300}, -36, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("f", "head");
        int h = NXFILEOPEN(Path("f").c_str(), 3);
        ASSERT_GE(h, 0);
        OsSetWriteFaults(c.plan);
        EXPECT_EQ(WritePiecesAt(h, pieces.data(), int(pieces.size()), 6), c.rc);
        OsClearWriteFaults();
        EXPECT_EQ(NXFILESEEK(h, 0, 1), 0);
        NXFILECLOSE(h);
        std::string expected = "head";
        if (c.landed > 0) expected += std::string(2, '\0') + joined.substr(0, size_t(c.landed));
        EXPECT_EQ(ReadFile("f"), expected);
    }
    WriteFile("f", "head");
    int h = NXFILEOPEN(Path("f").c_str(), 3);
    ASSERT_GE(h, 0);
    const FilePiece bad[] = {{"ab", 2}, {"c", -1}};
    EXPECT_EQ(WritePiecesAt(h, bad, 2, 0), -52);
    EXPECT_EQ(WritePiecesAt(h, bad, 1, -1), -52);
    EXPECT_EQ(WritePiecesAt(h, bad, 0, 0), 0);
    NXFILECLOSE(h);
    EXPECT_EQ(ReadFile("f"), "head");
}

// A real short write: the file size limit stops the pieces part way, in a child process so the
// limit stays there.
TEST_F(FileIo, PiecesCutByTheFileSizeLimitReportDiskFull) {
    WriteFile("f", "");
    const std::vector<std::string> texts = ManyPieces();
    const std::vector<FilePiece> pieces = PiecesOf(texts);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{100, 100};
        int h = NXFILEOPEN(Path("f").c_str(), 3);
        if (h < 0 || setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
        _exit(WritePiecesAt(h, pieces.data(), int(pieces.size()), 10) == -36 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::string joined;
    for (const std::string& text : texts) joined += text;
    EXPECT_EQ(ReadFile("f"), std::string(10, '\0') + joined.substr(0, 90));
}

}  // namespace

}  // namespace common
