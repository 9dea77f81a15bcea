/*
 * Takes one history through adding, lookup, replacement, removal, refused input, its size bound
 * and freeing. The steps build on each other, so their order matters: "norvex", added early, shows
 * after later steps that other entries were left alone.
 */
#include "engine/editing/spelling/spell_history.h"

#include <gtest/gtest.h>

#include <string>

#include "common/error_codes.h"

namespace engine {

namespace {

TEST(SpellHistory, EntriesAreFoundReplacedAndRemoved) {
    SpellHistory history;
    std::string_view found;
    EXPECT_FALSE(FindHistoryEntry(&history, "teh", &found));
    ASSERT_EQ(AddHistoryEntry(&history, "teh", "the"), 0);
    ASSERT_EQ(AddHistoryEntry(&history, "norvex", ""), 0);
    ASSERT_TRUE(FindHistoryEntry(&history, "teh", &found));
    EXPECT_EQ(found, "the");
    ASSERT_TRUE(FindHistoryEntry(&history, "norvex", &found));
    // The replacement is empty, so only the return value tells a found entry from a missing one.
    EXPECT_EQ(found, "");
    // Neither a prefix nor other capitals match; lookup is exact.
    EXPECT_FALSE(FindHistoryEntry(&history, "te", &found));
    EXPECT_FALSE(FindHistoryEntry(&history, "Teh", &found));

    ASSERT_EQ(AddHistoryEntry(&history, "teh", "ten"), 0);  // the newer replacement holds
    ASSERT_TRUE(FindHistoryEntry(&history, "teh", &found));
    EXPECT_EQ(found, "ten");
    RemoveHistoryEntry(&history, "teh");
    EXPECT_FALSE(FindHistoryEntry(&history, "teh", &found));
    EXPECT_TRUE(FindHistoryEntry(&history, "norvex", &found));

    EXPECT_EQ(AddHistoryEntry(&history, "a[b", ""), kErrWordInvalid);
    EXPECT_EQ(AddHistoryEntry(&history, "ab", "x\ny"), kErrWordInvalid);
    const std::string large(800'000, 'r');
    EXPECT_EQ(AddHistoryEntry(&history, "one", large), 0);
    // One entry of this size fits, two do not.
    EXPECT_EQ(AddHistoryEntry(&history, "two", large), kErrWordNotInsertedInHistory);
    EXPECT_TRUE(FindHistoryEntry(&history, "norvex", &found));
    FreeSpellHistory(&history);
    // A freed history can still be searched and is simply empty.
    EXPECT_FALSE(FindHistoryEntry(&history, "norvex", &found));
}

}  // namespace

}  // namespace engine
