// NameByIdCache against a model: ids asked at random, long names that overflow its bound, and
// changes of the table's count that must drop every entry. Whatever it answers is the name and
// position last noted for the id under the current count, and it never holds more than its bound.
#include "ext/symstore/tags/name_by_id_cache.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

namespace symstore {
namespace {

TEST(NameByIdCache, AnswersOnlyWhatWasNotedUnderTheSameChangeCount) {
    NameByIdCache cache;
    std::map<int, std::pair<std::string, int32_t>> model;  // noted under `changes`
    std::mt19937 random(5);
    uint32_t changes = 0;
    size_t answered = 0;
    for (int step = 0; step < 40'000; ++step) {
        if (random() % 5'000 == 0) {
            ++changes;  // a record of the table changed: nothing noted before holds
            model.clear();
        }
        const int id = 1 + int(random() % 3'000);
        if (const NameByIdCache::Entry* found = cache.Find(id, changes)) {
            ++answered;
            ASSERT_TRUE(model.count(id)) << id;
            EXPECT_EQ(found->name, model[id].first);
            EXPECT_EQ(found->position, model[id].second);
            continue;
        }
        // Names of 100 to 1,100 bytes: 3,000 of them are more than the bound holds.
        const std::string name(100 + random() % 1'000, char('a' + id % 26));
        const int32_t position = int32_t(random() % 100'000) + 1;
        cache.Note(id, changes, name, position);
        model[id] = {name, position};
    }
    // Full, it still answers part of the questions; the model check above did the rest.
    EXPECT_GT(answered, 5'000u);
    // A name larger than the bound is not kept, nor what the id had before.
    cache.Note(1, changes, "one", 7);
    cache.Note(1, changes, std::string(NameByIdCache::kBytes, 'x'), 7);
    EXPECT_EQ(cache.Find(1, changes), nullptr);
}

}  // namespace
}  // namespace symstore
