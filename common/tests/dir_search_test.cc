/*
 * Runs directory searches over files made in the fixture's directory and checks which names come
 * back, in what order, and how search slots are handed out. A search is opened with a pattern and
 * an attribute mask, which already yields the first entry; NextDirSearch yields the rest until
 * -18, and CloseDirSearch ends it. FindFirstFile does the opening step and writes the found name
 * back into the caller's path. Slots outlive a single call, so the tests close what they open.
 */
#include "common/dir_search.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "file_test_dir.h"

namespace common {

namespace {

using DirSearch = FileTestDir;

// Collects the names for one pattern in the order they arrive. OpenDirSearch fills info with the
// first match, so the name is stored before the next call. With no match the loop is skipped and
// the list stays empty, but the end must still be reported as -18, so another failure code is not
// taken for an empty listing.
std::vector<std::string> Listing(const std::string& pattern, int32_t mask) {
    std::vector<std::string> names;
    int slot = kNewDirSearchSlot;
    FileInfoRecord info;
    int rc = OpenDirSearch(pattern.c_str(), &slot, mask, &info);
    while (rc == 0) {
        names.push_back(info.name);
        rc = NextDirSearch(slot, &info);
    }
    EXPECT_EQ(rc, -18);
    EXPECT_EQ(NextDirSearch(slot, &info), -18);  // stays at the end
    CloseDirSearch(slot);
    return names;
}

using Names = std::vector<std::string>;

TEST_F(DirSearch, TheMaskChoosesFilesDirectoriesAndHiddenEntries) {
    WriteFile("b.c", "bb");
    WriteFile("a.c", "a");
    WriteFile("notes", "");
    WriteFile(".secret.c", "");
    ASSERT_EQ(mkdir(Path("sub.c").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Path(".git").c_str(), 0755), 0);
    const std::string all = Path("*");

    // Mask 0 gives plain files. The directory bit gives directories instead of files, not in
    // addition to them, and the hidden bit likewise gives hidden files. Both bits together also
    // let in ".git", which is hidden and a directory, while plain files stay out. The read-only
    // bit narrows nothing.
    EXPECT_EQ(Listing(all, 0), (Names{"a.c", "b.c", "notes"}));
    EXPECT_EQ(Listing(all, kAttrReadOnly), (Names{"a.c", "b.c", "notes"}));
    EXPECT_EQ(Listing(all, kAttrDirectory), (Names{".", "..", "sub.c"}));
    EXPECT_EQ(Listing(all, kAttrHidden), (Names{".secret.c"}));
    EXPECT_EQ(Listing(all, kAttrHidden | kAttrDirectory),
              (Names{".", "..", ".git", ".secret.c", "sub.c"}));
    EXPECT_EQ(Listing(Path("*.c"), 0), (Names{"a.c", "b.c"}));
    // "*.*" also matches "notes", which has no dot.
    EXPECT_EQ(Listing(Path("*.*"), 0), (Names{"a.c", "b.c", "notes"}));
    // Matching respects case, so "?.C" does not find "a.c".
    EXPECT_EQ(Listing(Path("?.C"), 0), Names{});
    EXPECT_EQ(Listing(Path("a.c"), 0), Names{"a.c"});  // no wildcards: one entry
    EXPECT_EQ(Listing(Path("sub.c"), 0), Names{});     // a directory not asked for
    EXPECT_EQ(Listing(Path("missing"), 0), Names{});
    EXPECT_EQ(Listing(Path("nodir/*"), 0), Names{});

    int slot = kNewDirSearchSlot;
    FileInfoRecord info;
    ASSERT_EQ(OpenDirSearch(Path("b.c").c_str(), &slot, 0, &info), 0);
    EXPECT_EQ(info.size, 2);
    EXPECT_EQ(info.attributes, 0);
    // The record carries equal written and created times.
    EXPECT_EQ(CompareFileTimes(info.written, info.created), 0);
    CloseDirSearch(slot);
    // A directory part that is a file: not a missing entry but a bad path.
    EXPECT_EQ(OpenDirSearch(Path("a.c/*").c_str(), &slot, 0, &info), -2);
    CloseDirSearch(slot);
}

TEST_F(DirSearch, SlotsAreReusedAndSlotOneIsShared) {
    WriteFile("x1", "");
    WriteFile("x2", "");
    FileInfoRecord info;
    int a = kNewDirSearchSlot, b = kNewDirSearchSlot;
    ASSERT_EQ(OpenDirSearch(Path("x*").c_str(), &a, 0, &info), 0);
    ASSERT_EQ(OpenDirSearch(Path("x*").c_str(), &b, 0, &info), 0);
    // Slot 1 is the shared one, so a request for a new slot gets a higher number.
    EXPECT_GT(a, 1);
    EXPECT_NE(a, b);
    // Two searches run side by side.
    ASSERT_EQ(NextDirSearch(a, &info), 0);
    EXPECT_STREQ(info.name, "x2");
    ASSERT_EQ(NextDirSearch(b, &info), 0);
    EXPECT_STREQ(info.name, "x2");
    CloseDirSearch(a);
    int c = kNewDirSearchSlot;
    ASSERT_EQ(OpenDirSearch(Path("x2").c_str(), &c, 0, &info), 0);
    EXPECT_EQ(c, a);  // the freed slot first
    CloseDirSearch(b);
    CloseDirSearch(c);

    int shared = 7;  // anything but a request for a new slot means slot 1
    ASSERT_EQ(OpenDirSearch(Path("x*").c_str(), &shared, 0, &info), 0);
    EXPECT_EQ(shared, 1);
    // Closing slot 1 leaves its search in place, so the next call goes on to "x2" instead of
    // reporting the end.
    CloseDirSearch(1);  // never freed
    ASSERT_EQ(NextDirSearch(1, &info), 0);
    EXPECT_STREQ(info.name, "x2");
    // A slot number that was not handed out reads as a search at its end.
    EXPECT_EQ(NextDirSearch(999, &info), -18);
}

TEST_F(DirSearch, FindFirstRewritesThePath) {
    WriteFile("m1.txt", "");
    ASSERT_EQ(mkdir(Path("m2").c_str(), 0755), 0);
    WriteFile("m3.txt", "");
    char path[1024];
    std::snprintf(path, sizeof path, "%s", Path("m*").c_str());
    int slot = kNewDirSearchSlot;
    // The directory bit passes over "m1.txt", so "m2" comes first, and a found directory is
    // written back with a "/" after it.
    ASSERT_EQ(FindFirstFile(&slot, path, sizeof path, kAttrDirectory | kAttrReadOnly), 0);
    EXPECT_EQ(std::string(path), Path("m2/"));
    CloseDirSearch(slot);

    std::snprintf(path, sizeof path, "%s", Path("m*").c_str());
    slot = kNewDirSearchSlot;
    ASSERT_EQ(FindFirstFile(&slot, path, sizeof path, 0), 0);
    EXPECT_EQ(std::string(path), Path("m1.txt"));
    CloseDirSearch(slot);

    ASSERT_EQ(mkdir(Path("m4").c_str(), 0755), 0);

    // A directory named with its "/" is found as itself.
    std::snprintf(path, sizeof path, "%s", Path("m4//").c_str());
    slot = kNewDirSearchSlot;
    ASSERT_EQ(FindFirstFile(&slot, path, sizeof path, kAttrDirectory), 0);
    EXPECT_EQ(std::string(path), Path("m4/"));
    CloseDirSearch(slot);

    std::snprintf(path, sizeof path, "%s", Path("none*").c_str());
    slot = kNewDirSearchSlot;
    EXPECT_EQ(FindFirstFile(&slot, path, sizeof path, 0), -18);
    // When nothing is found the slot variable keeps its request value, so there is nothing to
    // close.
    EXPECT_EQ(slot, kNewDirSearchSlot);

    // A result that does not fit leaves the path as it was.
    std::string small_pattern = Path("m1*");
    std::vector<char> small(small_pattern.begin(), small_pattern.end());
    // "m1.txt" is three characters longer than "m1*", so this buffer holds the result's characters
    // but not its terminator: one byte short.
    small.resize(small_pattern.size() + 3, '\0');
    slot = kNewDirSearchSlot;
    EXPECT_EQ(FindFirstFile(&slot, small.data(), int(small.size()), 0), -52);
    EXPECT_EQ(std::string(small.data()), small_pattern);
    CloseDirSearch(slot);
}

}  // namespace

}  // namespace common
