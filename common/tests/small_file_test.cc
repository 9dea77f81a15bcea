/*
 * Writes chosen bytes to a temporary file, reads them back through ReadSmallFile and checks the
 * return code, buffer and length. Each buffer that was read goes back through PoolFree.
 */
#include "common/small_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/suballoc.h"

namespace common {

namespace {

// A temporary file holding the given bytes, removed at the end of the test.
class TempFile {
  public:
    explicit TempFile(const std::string& bytes) {
        const char* dir = std::getenv("TMPDIR");
        path_ = std::string(dir && *dir ? dir : "/tmp") + "/nx_small_file_XXXXXX";
        // mkstemp overwrites the X's in place, so path_ then holds the real name that the
        // destructor unlinks.
        const int fd = mkstemp(path_.data());
        EXPECT_GE(fd, 0);
        EXPECT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        close(fd);
    }
    ~TempFile() { unlink(path_.c_str()); }
    const char* path() const { return path_.c_str(); }

  private:
    std::string path_;
};

TEST(ReadSmallFile, ReadsTheWholeFileAndDropsAFinalCtrlZUnlessKept) {
    struct Case {
        std::string bytes;
        bool keep;
        int32_t length;
    };
    // The explicit counts matter for "a\0b": without the 3, the string would end at the zero byte.
    const Case cases[] = {
        {"line one\r\nline two\r\n", false, 20},
        {std::string("text\x1a", 5), false, 4},
        {std::string("text\x1a", 5), true, 5},
        {std::string("\x1a\x1a", 2), false, 1},  // only the last one
        {"", false, 0},
        {std::string("a\0b", 3), false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        TempFile file(c.bytes);
        char* data = nullptr;
        int32_t length = -1;
        ASSERT_EQ(ReadSmallFile(file.path(), &data, &length, c.keep), 0);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(length, c.length);
        // Compares the bytes written, not the reported length: "text\x1a" without keep gives
        // length 4, yet five bytes match and the terminator is at index 5.
        EXPECT_EQ(std::string(data, c.bytes.size()), c.bytes);  // Ctrl-Z stays in the buffer
        EXPECT_EQ(data[c.bytes.size()], '\0');
        PoolFree(data);
    }
}

TEST(ReadSmallFile, AMissingFileGivesTheOpenError) {
    // Null and -1 are preset so that the checks below show a failed open leaves both outputs
    // alone.
    char* data = nullptr;
    int32_t length = -1;
    EXPECT_EQ(ReadSmallFile("/nonexistent-dir-of-norvex/none.txt", &data, &length, false), -2);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(length, -1);
}

}  // namespace

}  // namespace common
