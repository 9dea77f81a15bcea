// Dropped-file lists: which URIs name files here, and how they decode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "winsys/base/drag.h"
#include "winsys/base/uri_list.h"

namespace {

using winsys::FilePathsFromUriList;

TEST(UriListTest, LocalFileUrisDecodeInOrder) {
    const std::string list =
        "file:///home/ann/a%20b.txt\r\n"
        "# a comment\r\n"
        "FILE://localhost/tmp/caf%C3%A9\r\n"
        "file://desk7/srv/x%25y\n"
        "file:/etc/fstab\r\n"
        "\r\n"
        "file:///tail  \r\n";
    EXPECT_EQ(FilePathsFromUriList(list, "desk7", 4095),
              (std::vector<std::string>{"/home/ann/a b.txt", "/tmp/caf\xC3\xA9", "/srv/x%y",
                                        "/etc/fstab", "/tail"}));
}

TEST(UriListTest, AnythingButAWholeLocalNameIsLeftOut) {
    const char* refused[] = {
        "http://example.org/a",    // not a file
        "file://other/home/a",     // another machine
        "file:///a%2",             // broken escape
        "file:///a%zz",            // broken escape
        "file:///a%00b",           // a NUL would cut the name
        "file:relative/name",      // not absolute
        "file://",                 // nothing
        "file:///a?query",         // not a file's URI
        "data:text/plain,file:///x",
    };
    for (const char* uri : refused)
        EXPECT_TRUE(FilePathsFromUriList(uri, "desk7", 4095).empty()) << uri;
    // A name longer than the limit is skipped, never cut; one at the limit is kept.
    const std::string at_limit = "/" + std::string(9, 'n');
    EXPECT_EQ(FilePathsFromUriList("file://" + at_limit + "\nfile://" + at_limit + "x\n", "", 10),
              (std::vector<std::string>{at_limit}));
}

TEST(DragInfoTest, RecordsLiveUntilFreedAndOutcomesAreTakenOnce) {
    winsys::DragInfo info;
    info.items.push_back(winsys::FileDragItem("/home/ann/a.txt"));
    info.items.push_back(winsys::FileDragItem("b.txt"));
    const winsys::Hdraginfo h = winsys::AllocDragInfo(info);
    ASSERT_NE(h, 0u);
    winsys::DragInfo* got = winsys::AccessDragInfo(h);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->items[0].container, "/home/ann/");
    EXPECT_EQ(got->items[0].source, "a.txt");
    EXPECT_EQ(got->items[1].container, "");
    EXPECT_TRUE(winsys::VerifyDragRendering(got->items[0], winsys::kRenderFile));
    winsys::EndDragConversation(h, 1, true);
    winsys::EndDragConversation(h, 7, true);  // no such item: nothing
    EXPECT_TRUE(winsys::FreeDragInfo(h));
    EXPECT_FALSE(winsys::FreeDragInfo(h));
    EXPECT_EQ(winsys::AccessDragInfo(h), nullptr);
    EXPECT_TRUE(winsys::TakeDragOutcome(h));
    EXPECT_FALSE(winsys::TakeDragOutcome(h));
}

}  // namespace
