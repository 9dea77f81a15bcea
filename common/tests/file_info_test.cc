/*
 * Checks file times, status, attributes, renaming, deletion and directory creation against real
 * files in the fixture's directory. OsStatPath reports failures as negated errno values, while the
 * calls built for paths return the library's own codes, such as -2 for a missing name. Its status
 * is also the input of FileAttributes, which needs the name as well. Several tests reuse files
 * left by their earlier steps, so the order of those steps matters.
 */
#include "common/file_info.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/testing/file_time_testing.h"
#include "file_test_dir.h"

namespace common {

namespace {

using FileInfo = FileTestDir;

// Takes the parts from the year down, the reverse of the structure's field order. Seconds are part
// of ms: 9000 is nine seconds.
FileDateTime Time(int year, int month, int day, int hour, int minute, int ms) {
    return FileDateTime{uint16_t(ms), uint8_t(minute), uint8_t(hour),
                        uint8_t(day), uint8_t(month),  uint16_t(year)};
}

// In each unequal pair the first differing field decides, often against the smaller ones:
// 2021-01-01 00:00 is later than 2020-12-31 23:59. Each pair is also compared the other way round,
// which must flip the sign.
TEST(CompareFileTimes, FieldsCountFromTheYearDown) {
    struct Case {
        FileDateTime a, b;
        int order;
    } const cases[] = {
        {Time(2020, 5, 6, 7, 8, 9000), Time(2020, 5, 6, 7, 8, 9000), 0},
        {Time(2021, 1, 1, 0, 0, 0), Time(2020, 12, 31, 23, 59, 58000), 1},
        {Time(2020, 2, 1, 0, 0, 0), Time(2020, 1, 31, 23, 59, 0), 1},
        {Time(2020, 1, 2, 0, 0, 0), Time(2020, 1, 1, 23, 0, 0), 1},
        {Time(2020, 1, 1, 3, 0, 0), Time(2020, 1, 1, 2, 59, 0), 1},
        {Time(2020, 1, 1, 3, 4, 0), Time(2020, 1, 1, 3, 3, 59000), 1},
        {Time(2020, 1, 1, 3, 4, 2000), Time(2020, 1, 1, 3, 4, 4000), -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareFileTimes(c.a, c.b), c.order);
        EXPECT_EQ(CompareFileTimes(c.b, c.a), -c.order);
    }
}

TEST(SystemTime, ConvertsToAndFromFileTimes) {
    SystemTime now;
    get_system_time(&now);
    EXPECT_GE(now.year, 2024);
    EXPECT_TRUE(now.month >= 1 && now.month <= 12);
    // The field holds seconds and milliseconds together, and the limit leaves room for a leap
    // second, 60999 at most.
    EXPECT_LT(now.milliseconds, 61000);
    FileDateTime f;
    system_time_to_file_time(now, &f);
    SystemTime back{};
    // A file time has no weekday. The marker 7 lies outside 0 to 6 and must survive the conversion
    // untouched.
    back.weekday = 7;
    FileTimeToSystemTime(f, &back);
    EXPECT_EQ(back.year, now.year);
    EXPECT_EQ(back.minute, now.minute);
    EXPECT_EQ(back.milliseconds, now.milliseconds);
    EXPECT_EQ(back.weekday, 7);
}

TEST_F(FileInfo, DatesRoundTripInLocalTime) {
    FileDateTime when;
    EXPECT_EQ(GetFileDateTime(Path("missing").c_str(), &when), -2);
    EXPECT_EQ(SetFileDateTime(Path("missing").c_str(), Time(2001, 2, 3, 4, 5, 6000)), -2);
    WriteFile("f", "x");
    // An odd number of seconds shows that times are not rounded to two-second steps.
    ASSERT_EQ(SetFileDateTime(Path("f").c_str(), Time(2001, 2, 3, 4, 5, 7000)), 0);
    ASSERT_EQ(GetFileDateTime(Path("f").c_str(), &when), 0);
    EXPECT_EQ(CompareFileTimes(when, Time(2001, 2, 3, 4, 5, 7000)), 0);
}

// A link answers with what it points to; a dangling link with the link itself; a name that
// cannot be reached fails.
TEST_F(FileInfo, LinksAnswerForTheirTargetAndADanglingLinkForItself) {
    WriteFile("f", "12345");
    ASSERT_EQ(mkdir(Path("d").c_str(), 0755), 0);
    ASSERT_EQ(SetFileDateTime(Path("f").c_str(), Time(2001, 2, 3, 4, 5, 6000)), 0);
    // Link targets are relative to the directory holding the link, so the bare name "f" is enough.
    ASSERT_EQ(symlink("f", Path("to_f").c_str()), 0);
    ASSERT_EQ(symlink("d", Path("to_d").c_str()), 0);
    ASSERT_EQ(symlink("gone", Path("dangling").c_str()), 0);
    ASSERT_EQ(symlink("dangling", Path("to_dangling").c_str()), 0);
    // A link to itself can't be resolved and must fail with ELOOP, rather than answer for itself
    // as a dangling link does.
    ASSERT_EQ(symlink("loop", Path("loop").c_str()), 0);
    // The links' own dates, so that the one answering can be told from its target.
    int64_t link_seconds = 0;
    const FileDateTime link_time = Time(2003, 4, 5, 6, 7, 8000);
    ASSERT_EQ(FileDateTimeToEpoch(link_time, &link_seconds), 0);
    // The first entry is the access time, left alone; the second is the modification time.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(link_seconds), 0}};
    for (const char* link : {"to_f", "to_d", "dangling", "to_dangling"})
        ASSERT_EQ(utimensat(AT_FDCWD, Path(link).c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << link;

    // A size of -1 means that the row doesn't check it, since a dangling link's size is its own
    // and not a file's. For "f/x" the error is ENOTDIR, because "f" exists but is not a directory.
    struct Case {
        const char* name;
        int rc;        // of the status
        int64_t size;  // of the status, when found
        bool directory;
        bool link_date;  // the date is the link's own, not the file's
    } const cases[] = {
        {"f", 0, 5, false, false},
        {"to_f", 0, 5, false, false},
        {"to_d", 0, 0, true, false},
        {"to_d/", 0, 0, true, false},
        {"dangling", 0, -1, false, true},
        {"to_dangling", 0, -1, false, true},
        {"missing", -ENOENT, 0, false, false},
        {"none/f", -ENOENT, 0, false, false},
        {"f/x", -ENOTDIR, 0, false, false},
        {"loop", -ELOOP, 0, false, false},
    };
    for (const Case& c : cases) {
        OsFileStatus status;
        ASSERT_EQ(OsStatPath(Path(c.name).c_str(), &status), c.rc) << c.name;
        if (c.rc != 0) continue;
        EXPECT_EQ(status.is_directory, c.directory) << c.name;
        if (c.size >= 0 && !c.directory) EXPECT_EQ(status.size, c.size) << c.name;
        // The dates of directories are not set by this test, so there is no fixed value to
        // compare.
        if (c.directory) continue;
        FileDateTime when;
        ASSERT_EQ(GetFileDateTime(Path(c.name).c_str(), &when), 0) << c.name;
        EXPECT_EQ(CompareFileTimes(when, c.link_date ? link_time : Time(2001, 2, 3, 4, 5, 6000)), 0)
            << c.name;
    }
}

TEST_F(FileInfo, SizesExistenceAndAttributes) {
    WriteFile("f", "12345");
    WriteFile(".hidden", "");
    ASSERT_EQ(mkdir(Path("d").c_str(), 0755), 0);
    EXPECT_EQ(QueryFileSize(Path("f").c_str()), 5);
    // A directory reports size 0 whatever the file system says, and -1 is kept for a name that
    // can't be found.
    EXPECT_EQ(QueryFileSize(Path("d").c_str()), 0);
    EXPECT_EQ(QueryFileSize(Path("none").c_str()), -1);
    EXPECT_EQ(FileExists(Path("f").c_str()), 1);
    EXPECT_EQ(FileExists(Path("d").c_str()), 1);
    EXPECT_EQ(FileExists(Path("none").c_str()), 0);

    OsFileStatus status;
    ASSERT_EQ(OsStatPath(Path(".hidden").c_str(), &status), 0);
    // Hidden comes from the leading dot of the name, not from the status; ".." below is exempt and
    // counts as a plain directory.
    EXPECT_EQ(FileAttributes(".hidden", status), kAttrHidden);
    ASSERT_EQ(OsStatPath(Path("d").c_str(), &status), 0);
    EXPECT_EQ(FileAttributes("d", status), kAttrDirectory);
    EXPECT_EQ(FileAttributes("..", status), kAttrDirectory);

    ASSERT_EQ(SetPathAttributes(Path("f").c_str(), kAttrReadOnly | kAttrArchived), 0);
    struct stat st;
    ASSERT_EQ(stat(Path("f").c_str(), &st), 0);
    // Read-only takes the write permission from owner, group and others alike.
    EXPECT_EQ(st.st_mode & 0222, 0u);
    // The superuser may write whatever the mode bits say, so the read-only answer is checked just
    // for other users.
    if (geteuid() != 0) {
        ASSERT_EQ(OsStatPath(Path("f").c_str(), &status), 0);
        // The archived bit was passed in above but is not reported back.
        EXPECT_EQ(FileAttributes("f", status), kAttrReadOnly);
    }
    ASSERT_EQ(SetPathAttributes(Path("f").c_str(), 0), 0);
    ASSERT_EQ(stat(Path("f").c_str(), &st), 0);
    // Clearing the attributes gives write permission back to the owner alone, which makes the mode
    // exactly 0644.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(SetPathAttributes(Path("none").c_str(), 0), -2);
}

TEST_F(FileInfo, RenameNeverReplacesDeleteAndCreateDirectory) {
    WriteFile("a", "A");
    WriteFile("b", "B");
    // The new name comes first and the old one second. "b" exists, so the call fails with -5 and
    // both files keep their content.
    EXPECT_EQ(RenamePath(Path("b").c_str(), Path("a").c_str()), -5);
    EXPECT_EQ(ReadFile("b"), "B");
    EXPECT_EQ(RenamePath(Path("c").c_str(), Path("a").c_str()), 0);
    EXPECT_EQ(ReadFile("c"), "A");
    // "a" has become "c" by now, so the source is missing. In the next call the source exists but
    // the target's directory doesn't, which gives -2 too.
    EXPECT_EQ(RenamePath(Path("x").c_str(), Path("a").c_str()), -2);
    EXPECT_EQ(RenamePath(Path("no/x").c_str(), Path("c").c_str()), -2);

    EXPECT_EQ(DeleteFileName(Path("c").c_str()), 0);
    EXPECT_EQ(DeleteFileName(Path("c").c_str()), -2);

    EXPECT_EQ(CreateDirectory(Path("d").c_str()), 0);
    EXPECT_EQ(CreateDirectory(Path("d").c_str()), -5);
    // A plain file in the way gives the same -5 as an existing directory.
    EXPECT_EQ(CreateDirectory(Path("b").c_str()), -5);
    EXPECT_EQ(CreateDirectory(Path("no/d").c_str()), -2);
    // Permission bits don't stop the superuser, so this case runs for other users. Creating a
    // directory where writing is denied gives -38, not the -5 that MapErrno has for EACCES.
    if (geteuid() != 0) {
        ASSERT_EQ(chmod(Path("d").c_str(), 0555), 0);
        EXPECT_EQ(CreateDirectory(Path("d/e").c_str()), -38);
    }
    EXPECT_GT(mygetpid(), 0);
}

}  // namespace

}  // namespace common
