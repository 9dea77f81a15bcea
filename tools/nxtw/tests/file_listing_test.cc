// The file-listing built-in: prefix patterns, the attribute and option letters, tree walks
// (files before subdirectories, never into a directory link that loops), nested listings, and
// names too long to return.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "common/error_codes.h"
#include "common/tests/temp_dir.h"
#include "machine.h"

using namespace ::common;
using namespace ::platform;

namespace {

constexpr std::string_view kLister = R"(
listing 1
global got
global rc
proc list params 2
body
    push_var 0
    push_var 1
    files_94 2
    store got
    push_var rc
    return
endproc
)";

class FileListing : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_.Load(kLister));
        root_ = dir_.path() + "/";
        for (const char* d : {"a", "a/sub", "a/sub/deeper", "b"}) {
            std::filesystem::create_directory(root_ + d);
        }
        for (const char* f : {"a/f1", "a/f2", "a/sub/g1", "a/sub/deeper/h1", "b/main.c",
                              "b/make.txt", "b/other"}) {
            std::ofstream(root_ + f) << "x";
        }
        std::filesystem::create_directory_symlink(root_ + "a", root_ + "a/loop");
    }

    // One call: the pushed text (relative to the root) and rc.
    std::pair<std::string, int32_t> List(const std::string& spec, int32_t state) {
        const int32_t rc = m_.Run("list", {spec, state});
        std::string got = m_.Global("got");
        if (got.starts_with(root_)) got.erase(0, root_.size());
        return {got, rc};
    }
    // Every name of a listing started with state 1.
    std::vector<std::string> All(const std::string& spec) {
        std::vector<std::string> names;
        for (auto r = List(spec, 1); !r.first.empty() && names.size() < 50; r = List("", 0)) {
            names.push_back(r.first);
        }
        return names;
    }

    TempDir dir_{"nxlist"};
    std::string root_;
    Machine m_;
};

TEST_F(FileListing, OptionsChooseTheEntries) {
    using V = std::vector<std::string>;
    EXPECT_EQ(All(root_ + "b/ma"), (V{"b/main.c", "b/make.txt"}));
    EXPECT_EQ(All("-P " + root_ + "b/ma"), V{});
    EXPECT_EQ(All("-P " + root_ + "b/other"), V{"b/other"});
    EXPECT_EQ(All(root_ + "a/*"), (V{"a/f1", "a/f2", "a/loop/", "a/sub/"}));
    EXPECT_EQ(All("-D " + root_ + "a/*"), (V{"a/f1", "a/f2"}));
    EXPECT_EQ(All("+X " + root_ + "a/*"), (V{"a/loop/", "a/sub/"}));
    // The end of a listing: the empty text and -2.
    List(root_ + "b/other", 1);
    EXPECT_EQ(List("", 0), (std::pair<std::string, int32_t>{"", kErrFileNotFound}));
    // A bad letter.
    EXPECT_EQ(List("+Q " + root_ + "a/*", 1), (std::pair<std::string, int32_t>{"", -3030}));
}

TEST_F(FileListing, TreesListFilesBeforeSubdirectoriesAndNeverLoop) {
    using V = std::vector<std::string>;
    EXPECT_EQ(All("+T -D " + root_ + "a/*"),
              (V{"a/f1", "a/f2", "a/sub/g1", "a/sub/deeper/h1"}));
    EXPECT_EQ(All("+T " + root_ + "a/*"),
              (V{"a/f1", "a/f2", "a/loop/", "a/sub/", "a/sub/deeper/", "a/sub/g1",
                 "a/sub/deeper/h1"}));
}

TEST_F(FileListing, InnerListingsEndAndTheOuterOneGoesOn) {
    EXPECT_EQ(List(root_ + "a/f", 1).first, "a/f1");
    EXPECT_EQ(List(root_ + "b/ma", 3).first, "b/main.c");
    EXPECT_EQ(List("", 2).first, "");
    EXPECT_EQ(List("", 0).first, "a/f2");
}

TEST_F(FileListing, NamesTooLongAreRefusedNotCut) {
    std::string deep = root_ + "long";
    for (int i = 0; i < 5; ++i) {
        deep += "/" + std::string(250, char('p' + i));
        ASSERT_TRUE(std::filesystem::create_directories(deep));
    }
    std::ofstream(deep + "/end") << "x";
    // The one file's path is too long: an error and no text; the walk then ends.
    EXPECT_EQ(List("+T -D " + root_ + "long/*", 1),
              (std::pair<std::string, int32_t>{"", kErrInvalidArgumentValue}));
    EXPECT_EQ(List("", 0).first, "");
    EXPECT_EQ(List("", 0), (std::pair<std::string, int32_t>{"", kErrFileNotFound}));
}

// The long line holds the whole path after its 39 columns of details, however long the path,
// as long as the line fits the result.
TEST_F(FileListing, ALongLineHoldsAPathLongerThanAFileName) {
    const std::string deep = root_ + "deep/" + std::string(200, 'q') + "/" + std::string(200, 'r');
    ASSERT_TRUE(std::filesystem::create_directories(deep));
    std::ofstream(deep + "/end") << "x";
    const auto [line, rc] = List("+V " + deep + "/e*", 1);
    EXPECT_EQ(rc, 0);
    ASSERT_GT(line.size(), 39u);
    EXPECT_EQ(line.substr(39), deep + "/end");
}

}  // namespace
