#include "platform/os/os_read_growing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace platform {

namespace {

// A value that the system may replace between calls: each call sees the next entry of `values`
// (the last one stays), with the semantics of the attribute calls: a zero size asks for the size,
// a buffer too small fails with ERANGE.
struct ChangingValue {
    std::vector<std::string> values;
    size_t calls = 0;

    ssize_t operator()(char* buffer, size_t size) {
        const std::string& now = values[std::min(calls++, values.size() - 1)];
        if (size == 0) return ssize_t(now.size());
        if (size < now.size()) {
            errno = ERANGE;
            return -1;
        }
        std::memcpy(buffer, now.data(), now.size());
        return ssize_t(now.size());
    }
};

TEST(OsReadGrowingTest, ReadsTheValueAsItIsWhenRead) {
    struct Case {
        std::vector<std::string> values;
        std::string expected;
    };
    const Case cases[] = {
        {{"abc"}, "abc"},
        {{""}, ""},
        {{"", "grown"}, ""},           // empty when asked: a read of zero bytes is no read
        {{"ab", "abcdef"}, "abcdef"},  // grew after the size query: asked again
        {{"abcdef", "ab"}, "ab"},      // shrank: the shorter value
    };
    for (const Case& c : cases) {
        ChangingValue value{c.values};
        std::string out = "stale";
        EXPECT_EQ(OsReadGrowing(std::ref(value), &out), 0);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(OsReadGrowingTest, GivesUpOnAValueThatKeepsGrowing) {
    ChangingValue value;
    for (int i = 1; i <= 40; ++i) value.values.push_back(std::string(size_t(i), 'x'));
    std::string out;
    EXPECT_EQ(OsReadGrowing(std::ref(value), &out), -ERANGE);
}

}  // namespace

}  // namespace platform
