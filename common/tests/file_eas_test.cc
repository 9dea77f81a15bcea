/*
 * Copies extended attributes from one file to another by way of a packed list: ReadFileEAs builds
 * it from an open handle and WriteFileEAs applies it to another. The list belongs to the caller
 * until FreeFileEAs and stays usable after the source handle is closed. Attributes are set and
 * read back with the system calls, so the result is checked apart from the code under test.
 */
#include "common/file_eas.h"

#include <sys/xattr.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "common/file_io.h"
#include "file_test_dir.h"

namespace common {

namespace {

using FileEas = FileTestDir;

std::string Attr(const std::string& path, const char* name) {
    char buf[8192];
    ssize_t n = getxattr(path.c_str(), name, buf, sizeof buf);
    return n < 0 ? "<none>" : std::string(buf, size_t(n));
}

TEST_F(FileEas, AttributesSurviveIntoANewFile) {
    WriteFile("old", "text");
    const std::string big(3000, 'v');
    // This first call finds out whether the file system takes user attributes at all; once it
    // succeeds, later failures are real ones.
    if (setxattr(Path("old").c_str(), "user.type", "Plain Text", 10, 0) != 0) {
        GTEST_SKIP() << "no user extended attributes here (" << std::strerror(errno) << ")";
    }
    ASSERT_EQ(setxattr(Path("old").c_str(), "user.empty", "", 0, 0), 0);
    ASSERT_EQ(setxattr(Path("old").c_str(), "user.big", big.data(), big.size(), 0), 0);

    int h = NXFILEOPEN(Path("old").c_str(), 0);
    ASSERT_GE(h, 0);
    uint8_t* list = nullptr;
    ASSERT_EQ(ReadFileEAs(h, &list), 0);
    NXFILECLOSE(h);
    ASSERT_NE(list, nullptr);
    // Size word, then three entries of 5 header bytes, name and value.
    uint32_t size = uint32_t(list[0]) | uint32_t(list[1]) << 8 | uint32_t(list[2]) << 16 |
                    uint32_t(list[3]) << 24;
    // The size word counts itself, and names are stored without "user.": 4 + 19 + 10 + 3008 = 3041
    // bytes.
    EXPECT_EQ(size, 4u + (5 + 4 + 10) + (5 + 5 + 0) + (5 + 3 + 3000));

    h = NXFILEOPEN(Path("new").c_str(), 1);
    ASSERT_GE(h, 0);
    EXPECT_EQ(WriteFileEAs(h, list), 0);
    NXFILECLOSE(h);
    FreeFileEAs(list);
    EXPECT_EQ(Attr(Path("new"), "user.type"), "Plain Text");
    EXPECT_EQ(Attr(Path("new"), "user.empty"), "");
    EXPECT_EQ(Attr(Path("new"), "user.big"), big);
}

TEST_F(FileEas, NoAttributesMeansNoListAndADamagedListIsRefused) {
    WriteFile("plain", "");
    int h = NXFILEOPEN(Path("plain").c_str(), 2);
    ASSERT_GE(h, 0);
    // Starts as a non-null value, so the null seen below must have been written by ReadFileEAs.
    uint8_t* list = reinterpret_cast<uint8_t*>(1);
    EXPECT_EQ(ReadFileEAs(h, &list), 0);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(WriteFileEAs(h, nullptr), 0);
    FreeFileEAs(nullptr);
    // An entry whose value runs past the list's end.
    const uint8_t damaged[] = {14, 0, 0, 0, 1, 200, 0, 0, 0, 'a', 'b', 'c', 'd', 'e'};
    // After the size word, the entry claims a 1-byte name and a 200-byte value, but just 5 bytes
    // remain.
    EXPECT_EQ(WriteFileEAs(h, damaged), -34);
    // The lengths add up here, 4 + 5 + 1 = 10, so the empty name alone is the reason for refusal.
    const uint8_t empty_name[] = {10, 0, 0, 0, 0, 1, 0, 0, 0, 'x'};
    EXPECT_EQ(WriteFileEAs(h, empty_name), -34);
    NXFILECLOSE(h);
}

}  // namespace

}  // namespace common
