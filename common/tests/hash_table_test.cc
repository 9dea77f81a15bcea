/*
 * Tests two hash containers that link entries owned by the caller: a chained table that stores
 * hashes and grows, and a plain array of chain heads where the caller picks the chain. The test
 * structs embed the link, and callbacks cast it back to the struct to compare keys. Entries must
 * stay at a fixed address while linked, so the tests keep them in locals or in vectors sized
 * beforehand. Fixed cases check thresholds and return codes, and a random run compares the growing
 * table with a std::map.
 */
#include "common/hash_table.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "common/suballoc.h"

namespace common {

namespace {

// The link must stay the first member, because SameKey and Find cast a HashEntry pointer straight
// to a Name pointer.
struct Name {
    HashEntry link;
    std::string key;
    int value;
};

// Gives non-zero on a match, unlike a three-way comparison, where 0 means equal.
int SameKey(const void* key, const HashEntry* entry) {
    return reinterpret_cast<const Name*>(entry)->key == *static_cast<const std::string*>(key);
}

// A byte sum ignores order, so ab and ba both hash to 97 + 98 = 195; entries with equal hashes can
// then be told apart only by SameKey.
uint32_t HashOf(const std::string& s) {
    return SumBytes(s.data(), s.size());
}

struct ScopedTable {
    ChainedHashTable table;
    ScopedTable(uint32_t buckets, int32_t percent) { InitHashTable(&table, buckets, percent); }
    ~ScopedTable() { ReleaseHashTable(&table); }
};

Name* Find(const ChainedHashTable& t, const std::string& key) {
    return reinterpret_cast<Name*>(FindHashEntry(&t, &key, SameKey, HashOf(key)));
}

TEST(ChainedHashTable, GrowsTo21And43BucketsAndKeepsEveryEntryFindable) {
    ScopedTable t(10, 80);
    // The threshold is buckets times percent over 100: 10 * 80 / 100 = 8.
    EXPECT_EQ(t.table.threshold, 8);
    // Sized once and never grown, since the table keeps pointers into these elements.
    std::vector<Name> names(20);
    for (int i = 0; i < 20; ++i) {
        names[size_t(i)].key = "name" + std::to_string(i);
        names[size_t(i)].value = i;
        ASSERT_EQ(InsertHashEntry(&t.table, &names[size_t(i)].link, HashOf(names[size_t(i)].key)),
                  0);
        const int inserted = i + 1;
        // Growth goes to twice the buckets plus one when the count reaches the threshold: the 8th
        // insert gives 21 buckets with threshold 16 (16.8 cut), and the 16th gives 43 with
        // threshold 34 (34.4 cut).
        EXPECT_EQ(t.table.bucket_count, inserted < 8 ? 10u : inserted < 16 ? 21u : 43u) << inserted;
        for (int k = 0; k <= i; ++k)
            ASSERT_EQ(Find(t.table, names[size_t(k)].key), &names[size_t(k)]);
    }
    EXPECT_EQ(t.table.threshold, 34);
    EXPECT_EQ(t.table.entry_count, 20);
}

TEST(ChainedHashTable, RemovingComparesTheStoredHash) {
    // Two entries stay below the growth threshold of 7 * 75 / 100 = 5, so there are still 7
    // buckets below. The wrong hash is 7 higher than the right one and so has the same remainder
    // modulo the bucket count.
    ScopedTable t(7, 75);
    Name a{{}, "alpha", 1}, b{{}, "beta", 2};
    InsertHashEntry(&t.table, &a.link, HashOf(a.key));
    InsertHashEntry(&t.table, &b.link, HashOf(b.key));
    const std::string missing = "gamma";
    EXPECT_EQ(RemoveHashEntry(&t.table, &missing, SameKey, HashOf(missing)), nullptr);
    // Right key, wrong hash: the find walks the bucket of the hash it is given.
    EXPECT_EQ(RemoveHashEntry(&t.table, &a.key, SameKey, HashOf(a.key) + 7), nullptr);
    EXPECT_EQ(t.table.entry_count, 2);
    EXPECT_EQ(RemoveHashEntry(&t.table, &a.key, SameKey, HashOf(a.key)), &a.link);
    EXPECT_EQ(Find(t.table, "alpha"), nullptr);
    EXPECT_EQ(t.table.entry_count, 1);
    EXPECT_NE(Find(t.table, "beta"), nullptr);
}

TEST(ChainedHashTable, ForEachStopsAtTheFirstNonZeroResult) {
    ScopedTable t(5, 100);
    Name a{{}, "a", 0}, b{{}, "b", 0}, c{{}, "c", 0};
    for (Name* n : {&a, &b, &c}) InsertHashEntry(&t.table, &n->link, HashOf(n->key));
    int seen = 0;
    auto second_gives_5 = [](HashEntry*, void* user) {
        return ++*static_cast<int*>(user) == 2 ? 5 : 0;
    };
    // The callback's 5 is passed back unchanged, and the count of 2 shows that the third entry was
    // not visited.
    EXPECT_EQ(ForEachHashEntry(&t.table, second_gives_5, &seen), 5);
    EXPECT_EQ(seen, 2);
    ClearHashTable(&t.table);
    EXPECT_EQ(t.table.entry_count, 0);
    EXPECT_EQ(Find(t.table, "a"), nullptr);
}

TEST(ChainedHashTable, ATableWithoutBucketsRefusesInserts) {
    ScopedTable t(0, 75);
    Name a{{}, "a", 0};
    EXPECT_EQ(InsertHashEntry(&t.table, &a.link, 1), 1);
    EXPECT_EQ(Find(t.table, "a"), nullptr);
    EXPECT_EQ(RemoveHashEntry(&t.table, &a.key, SameKey, 1), nullptr);
    // The callback would give 1 for any entry, so a result of 0 shows that it was never called.
    EXPECT_EQ(ForEachHashEntry(
                  &t.table, [](HashEntry*, void*) { return 1; }, nullptr),
              0);
}

// Random inserts and removals of keys with colliding byte sums against a map; every entry
// stays findable through the growths, and the walk visits each entry exactly once.
TEST(ChainedHashTable, RandomizedAgainstAModel) {
    ScopedTable t(3, 75);
    std::mt19937 rng(9);
    // Nodes are taken from the pool in order and not reused after a removal; a key inserted again
    // gets a new node, which is why the pool can run out.
    std::vector<Name> pool(3000);
    std::map<std::string, Name*> model;
    size_t used = 0;
    for (int step = 0; step < 6000; ++step) {
        std::string key(1 + rng() % 4, 'a');
        for (char& c : key) c = char('a' + rng() % 6);  // short keys: many equal sums
        auto it = model.find(key);
        if (it == model.end()) {
            if (used == pool.size()) continue;
            Name* n = &pool[used++];
            n->key = key;
            ASSERT_EQ(InsertHashEntry(&t.table, &n->link, HashOf(key)), 0);
            model[key] = n;
        } else if (rng() % 2) {
            // Comparing addresses shows that the entry removed is the very one inserted, not
            // another with the same byte sum.
            ASSERT_EQ(RemoveHashEntry(&t.table, &key, SameKey, HashOf(key)), &it->second->link);
            model.erase(it);
        } else {
            ASSERT_EQ(Find(t.table, key), it->second);
        }
    }
    EXPECT_EQ(t.table.entry_count, int32_t(model.size()));
    // Doubling plus one keeps the bucket count odd, starting from 3: 7, 15, 31 and so on.
    EXPECT_EQ(t.table.bucket_count % 2, 1u);
    for (const auto& [key, n] : model) ASSERT_EQ(Find(t.table, key), n);
    std::map<const HashEntry*, int> visits;
    ForEachHashEntry(
        &t.table,
        [](HashEntry* e, void* user) {
            ++(*static_cast<std::map<const HashEntry*, int>*>(user))[e];
            return 0;
        },
        &visits);
    // The map size would reveal a skipped entry, and the loop after it an entry visited twice.
    EXPECT_EQ(visits.size(), model.size());
    for (const auto& [e, count] : visits) EXPECT_EQ(count, 1);
}

TEST(ByteSums, SumTheBytesWithAndWithoutCase) {
    EXPECT_EQ(SumBytes("", 0), 0u);
    // 65 + 66 = 131. The form without case gives the same sum for ab, so it adds letters as upper
    // case.
    EXPECT_EQ(SumBytes("AB", 2), 131u);
    EXPECT_EQ(SumBytes("\xff\x01", 2), 256u);  // bytes are unsigned
    EXPECT_EQ(SumBytesNoCase("ab", 2), 131u);
    EXPECT_EQ(SumBytesNoCase("aB1", 3), 131u + '1');
}

struct Word {
    ChainNode node;
    int key;
};

int SameWordKey(const void* key, const ChainNode* node) {
    return reinterpret_cast<const Word*>(node)->key == *static_cast<const int*>(key);
}

TEST(ChainTable, PushFindRemoveAndWalk) {
    ChainNode** heads = nullptr;
    ASSERT_EQ(AllocChainTable(&heads, 4), 0);
    std::vector<Word> words(10);
    for (int i = 0; i < 10; ++i) {
        words[size_t(i)].key = i;
        // The chain number is the caller's choice, here the key modulo 4, and later calls must
        // pass the same one to find the node.
        PushChainNode(&words[size_t(i)].node, heads, i % 4);
    }
    const int five = 5, eleven = 11;
    EXPECT_EQ(FindChainNode(&five, SameWordKey, heads, 1), &words[5].node);
    EXPECT_EQ(FindChainNode(&five, SameWordKey, heads, 2), nullptr);
    // 11 modulo 4 is 3, so this is the chain where the key would be, and it holds only 7 and 3.
    EXPECT_EQ(RemoveChainNode(heads, 3, SameWordKey, &eleven), nullptr);
    EXPECT_EQ(RemoveChainNode(heads, 1, SameWordKey, &five), &words[5].node);
    EXPECT_EQ(FindChainNode(&five, SameWordKey, heads, 1), nullptr);
    // Chains in order, each newest first: 8 4 0 | 9 1 | 6 2 | 7 3.
    std::vector<int> order;
    ForEachChainNode(
        heads, 4,
        [](ChainNode* n, void* user) {
            static_cast<std::vector<int>*>(user)->push_back(reinterpret_cast<Word*>(n)->key);
            return 0;
        },
        &order);
    EXPECT_EQ(order, (std::vector<int>{8, 4, 0, 9, 1, 6, 2, 7, 3}));
    int visited = 0;
    EXPECT_EQ(ForEachChainNode(
                  heads, 4,
                  [](ChainNode* n, void* user) {
                      ++*static_cast<int*>(user);
                      return reinterpret_cast<Word*>(n)->key == 1 ? 9 : 0;
                  },
                  &visited),
              9);
    // The walk visits 8, 4, 0, 9 and then 1, where the callback's 9 ends it.
    EXPECT_EQ(visited, 5);
    // Frees only the array of heads; the nodes belong to the words vector.
    PoolFree(heads);
}

}  // namespace

}  // namespace common
