/*
 * Exercises the exported names functions on the engine's own names table rather than a private
 * one. SetUp builds that table and its heap afresh and TearDown frees both, so indexes from one
 * test mean nothing in the next. The tests insert names, find them by text or prefix, copy texts
 * into caller buffers and check the codes for refused indexes.
 */
#include "engine/macro/exports/names_api.h"
#include "engine/macro/testing/names_api_testing.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/macro/core/names_table.h"

namespace engine {

namespace {

class NamesApi : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(InitEngineNamesTable(), 0); }
    void TearDown() override {
        // The table goes before the heap that stores its texts.
        DestroyNamesTable(EngineNames());
        DestroyNameHeap(EngineNameHeap());
    }
};

TEST_F(NamesApi, InsertFindNameAndInfoThroughTheExports) {
    int cmd = NXNAMEINSERT("do_it", kNameCommand, "does it", 0);
    ASSERT_GT(cmd, 0);
    EXPECT_EQ(NXFINDINDEX("do_it", kNameCommand), cmd);
    EXPECT_EQ(NXFINDINDEX(nullptr, kNameCommand), 0);
    EXPECT_EQ(NXNAMETYPE(cmd), int(kNameCommand | kNameHasInfo));
    EXPECT_EQ(NXNAMEMATCH("do_", 0, kNameCommand), cmd);
    EXPECT_EQ(NXNAMEMATCH(nullptr, cmd, kNameCommand), 0);

    char buffer[5];
    int length = 0;
    EXPECT_EQ(NXNAMENAME(cmd, buffer, sizeof buffer, &length), 0);
    EXPECT_STREQ(buffer, "do-i");  // cut to the buffer, always terminated
    // The length tells the size needed, not the size copied: five characters of "do-it" plus the
    // terminator. The invalid index below gives 1, the terminator alone.
    EXPECT_EQ(length, 6);
    char info[32];
    EXPECT_EQ(NXNAMEINFO(cmd, info, sizeof info, &length), 0);
    EXPECT_STREQ(info, "does it");
    EXPECT_EQ(NXNAMENAME(999, info, sizeof info, &length), 0);
    EXPECT_STREQ(info, "");
    EXPECT_EQ(length, 1);

    EXPECT_EQ(NXNAMESETINFO(cmd, "new info here", 3), 0);
    NXNAMEINFO(cmd, info, sizeof info, &length);
    EXPECT_STREQ(info, "new");
    EXPECT_EQ(NXNAMESETINFO(999, "x", -1), -3029);
}

TEST_F(NamesApi, ReplaceAcceptsOnlyEventTablesPicturesAndFormsAndKeepsTheInfo) {
    int cmd = NXNAMEINSERT("cmd", kNameCommand, nullptr, 0);
    EXPECT_EQ(NXNAMEREPLACE(cmd, "other", nullptr, 0), -3029);
    int keys = NXNAMEINSERT("my_keys", kNameEventTable, "keys info", 0);
    ASSERT_EQ(NXNAMEREPLACE(keys, "your_keys", nullptr, 0), 0);
    EXPECT_EQ(NXFINDINDEX("your-keys", kNameEventTable), keys);
    char info[32];
    int length = 0;
    NXNAMEINFO(keys, info, sizeof info, &length);
    EXPECT_STREQ(info, "keys info");
    // The first delete answers the index itself; the second finds it freed.
    EXPECT_EQ(NXNAMEDELETE(keys, 0), keys);
    EXPECT_EQ(NXNAMEDELETE(keys, 0), -3029);
}

}  // namespace

}  // namespace engine
