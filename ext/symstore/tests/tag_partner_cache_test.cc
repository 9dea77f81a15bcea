// The pairing of prototypes and definitions answered from the partner cache against the same
// pairing done by walking the name index alone: two databases take the same random inserts,
// re-tags, removals, reopenings and new starts, one with the cache and its key filter (32
// slots, so groups come, go and get refused) and one without, and after every round they must
// hold the same records in the same order with the same flags. The tags are built to pair
// often and to disagree in every way a partner can: a name in another case, names of the
// field's whole length that differ in their last byte, other argument lists, the bits partners
// must share, bits that keep a tag out of pairing, partners that give the tag different bits,
// and keys with more records than a group holds.
#include "ext/symstore/tags/tag_partner_cache.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "common/error_codes.h"
#include "common/tests/temp_dir.h"
#include "ext/symstore/database/database_tables.h"
#include "ext/symstore/tags/tag_databases.h"
#include "ext/symstore/tags/tag_insertion.h"
#include "ext/symstore/tags/tag_records.h"
#include "ext/symstore/testing/tag_databases_testing.h"
#include "ext/symstore/testing/tag_partner_cache_testing.h"
#include "ext/symstore/testing/database_tables_testing.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {
namespace {

struct StoredTag {
    std::string name;
    uint32_t type, file, klass, line, flags;
    std::string signature;
    // Where a record lies is left out of the comparison: a walk reads the key's position
    // chain, which writes the positions the index held back for it, so the two sides place
    // chain sets, and then records, at other positions.
    int32_t position;
    bool operator==(const StoredTag& o) const {
        return std::tie(name, type, file, klass, line, flags, signature) ==
               std::tie(o.name, o.type, o.file, o.klass, o.line, o.flags, o.signature);
    }
};

std::ostream& operator<<(std::ostream& out, const StoredTag& t) {
    return out << t.name.substr(0, 20) << "/" << t.type << "/" << t.klass << " file " << t.file
               << " line " << t.line << " flags 0x" << std::hex << t.flags << std::dec << " at "
               << t.position;
}

// One database and how it pairs.
struct Side {
    TagDatabases databases;
    std::string path;
    bool cached;

    TagDatabaseState& State() { return *CurrentState(databases); }
    void Configure() {
        if (cached)
            SetPartnerCacheSlots(State().partners, 32);
        else
            SetPartnerCacheEnabled(State().partners, false);
    }
    std::vector<StoredTag> Records() {
        std::vector<StoredTag> tags;
        BoundTable& t = State().Tags();
        RecordBuffer record;
        t.table->SetCurrentPosition(-1);
        while (ReadNextTableRecord(*State().file, t.table, record) == 0)
            tags.push_back({std::string(ReadTextField(record, t.Field(tag_field::kName))),
                            ReadNumberField(record, t.Field(tag_field::kType)),
                            ReadNumberField(record, t.Field(tag_field::kFile)),
                            ReadNumberField(record, t.Field(tag_field::kClass)),
                            ReadNumberField(record, t.Field(tag_field::kLine)),
                            ReadNumberField(record, t.Field(tag_field::kFlags)),
                            std::string(ReadTextField(record, t.Field(tag_field::kSignature))),
                            t.table->CurrentPosition()});
        return tags;
    }
};

class PartnerCacheRun : public ::testing::Test {
  protected:
    void SetUp() override {
        for (Side* side : {&cached, &walked}) {
            side->path = dir.File(side->cached ? "cached.vtg" : "walked.vtg");
            ASSERT_EQ(side->databases.Create(side->path.c_str(), 0), 0);
            side->Configure();
        }
    }
    // Runs the step on both sides; they must answer alike.
    template <typename Step>
    void Both(Step step) {
        const int a = step(cached), b = step(walked);
        ASSERT_EQ(a, b);
    }
    void ExpectSameRecords(const char* after) {
        const std::vector<StoredTag> a = cached.Records(), b = walked.Records();
        ASSERT_EQ(a.size(), b.size()) << after;
        for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << after << ", record " << i;
    }

    TempDir dir;
    Side cached{{}, {}, true};
    Side walked{{}, {}, false};
};

// The key filter against a set of the keys noted: a noted key is never ruled out, NoteKey
// tells a key seen before from a new one, and few new keys pass for seen ones. Keys are drawn
// so that many share a name, a class or a type.
TEST(PartnerKeyFilter, NeverRulesOutANotedKeyAndRarelyLetsANewOneThrough) {
    PartnerCache cache;
    cache.FirstStore(true);
    std::mt19937 random(11);
    std::set<std::tuple<std::string, uint16_t, uint8_t>> noted;
    int64_t new_keys = 0, passed = 0;
    for (int i = 0; i < 400'000; ++i) {
        const std::string name = "name" + std::to_string(random() % 60'000);
        const uint16_t class_id = uint16_t(random() % 3 == 0 ? random() % 2'000 : 0);
        const uint8_t type = uint8_t(1 + random() % 20);
        const PartnerKey key = PartnerCache::KeyOf(name, class_id, type);
        const bool seen = noted.count({name, class_id, type}) != 0;
        const bool may_hold = cache.MayHold(key);
        const bool known = cache.NoteKey(key);
        ASSERT_EQ(known, may_hold) << name;
        if (seen) {
            ASSERT_TRUE(known) << name;  // never ruled out
        } else {
            ++new_keys;
            passed += known;
            noted.insert({name, class_id, type});
        }
    }
    for (const auto& [name, class_id, type] : noted)
        ASSERT_TRUE(cache.MayHold(PartnerCache::KeyOf(name, class_id, type))) << name;
    // Some 300,000 keys in the filter's 8 Mbit: about 1 in 250 new keys passes for a seen one.
    EXPECT_GT(new_keys, 250'000);
    EXPECT_LT(passed, new_keys / 100);
}

TEST_F(PartnerCacheRun, RandomTagsPairAsTheIndexWalkPairsThem) {
    std::mt19937 random(69);
    auto pick = [&](size_t n) { return size_t(random() % n); };
    // Names as long as a tag name can be (255 bytes), two alike but for their last byte.
    const std::string longest(255, 'x');
    const std::vector<std::string> names = {
        "f", "F", "open", "Open", "g", longest, longest.substr(0, 254) + "y",
        longest.substr(0, 254)};
    const std::vector<int> types = {1, 2, 2, 5, 13, 14, 16, 19, 19, 36, 9};
    const std::vector<std::string> classes = {"", "", "C", "ns/D"};
    const std::vector<std::string> files = {"a.c", "b.c", "c.h", "d.h"};
    const std::vector<const char*> signatures = {nullptr,
                                                 "int\x01"
                                                 "int a",
                                                 "int\x01"
                                                 "int count",
                                                 "long\x01"
                                                 "int  b = 2",
                                                 "int\x01"
                                                 "char *s",
                                                 "void\x01",
                                                 "int\x01"
                                                 "int a, char *b"};
    // Bits that pair (0x0F, 0x80 move between partners; 0x80000 goes), that must agree
    // (0x14430), and that keep a tag out (0x1000 on definitions, 0x840).
    const std::vector<uint32_t> bits = {0x1,    0x2,  0x4,   0x8,  0x80,  0x80000,
                                        0x1000, 0x10, 0x400, 0x40, 0x800, 0x20000};
    auto random_tag = [&](const std::string& file) {
        TagInput tag;
        tag.name = names[pick(names.size())];
        tag.type_id = types[pick(types.size())];
        tag.file_name = file;
        tag.line = 1 + int(pick(400));
        tag.class_name = classes[pick(classes.size())];
        for (uint32_t bit : bits)
            if (pick(bit >= 0x10 && bit != 0x1000 && bit != 0x80000 ? 12 : 3) == 0)
                tag.flags |= bit;
        const char* signature = signatures[pick(signatures.size())];
        tag.has_signature = signature != nullptr;
        if (signature) tag.signature = signature;
        return tag;
    };
    std::vector<TagInput> given;  // every tag given, so re-tags give some again
    int64_t hits = 0;             // of the cache, over every opening
    for (int round = 0; round < 100; ++round) {
        for (int op = 0; op < 40; ++op) {
            const size_t what = pick(1000);
            const std::string& file = files[pick(files.size())];
            if (what < 960) {
                const TagInput tag = random_tag(file);
                given.push_back(tag);
                Both([&](Side& s) { return InsertTag(s.State(), tag); });
            } else if (what < 985) {
                // Old tags again, every one or some, moved, with other flags or with
                // another signature of the same length (all changed in place), and new ones.
                std::vector<TagInput> again;
                const bool every_one = pick(2) == 0;
                for (const TagInput& tag : given)
                    if (tag.file_name == file && (every_one || pick(4) != 0)) again.push_back(tag);
                for (TagInput& tag : again) {
                    if (pick(3) == 0) tag.line += 1 + int(pick(9));
                    if (pick(4) == 0) tag.flags ^= bits[pick(5)];
                    if (pick(4) == 0 && !tag.signature.empty()) tag.signature.back() ^= 1;
                }
                for (size_t n = every_one ? 0 : pick(4); n > 0; --n)
                    again.push_back(random_tag(file));
                Both([&](Side& s) {
                    int rc = RetagStart(s.State(), file);
                    for (const TagInput& tag : again)
                        if (rc == 0) rc = InsertTag(s.State(), tag);
                    return rc != 0 ? rc : RetagEnd(s.State());
                });
            } else if (what < 995) {
                Both([&](Side& s) { return RemoveFileTags(s.State(), file, false); });
            } else {
                hits += PartnerCacheHits(cached.State().partners);
                Both([&](Side& s) {
                    int rc = s.databases.CloseAll();
                    if (rc == 0) rc = s.databases.Open(s.path.c_str(), false);
                    if (rc == 0) s.Configure();
                    return rc;
                });
            }
            if (::testing::Test::HasFatalFailure()) return;
        }
        ExpectSameRecords("a round of changes");
        if (::testing::Test::HasFatalFailure()) return;
        // A new database now and then: the key filter answers only in a database that was
        // empty at its first store, and only until it is opened again.
        if (round % 10 == 9) {
            hits += PartnerCacheHits(cached.State().partners);
            given.clear();
            Both([&](Side& s) {
                int rc = s.databases.CloseAll();
                std::remove(s.path.c_str());
                if (rc == 0) rc = s.databases.Create(s.path.c_str(), 0);
                if (rc == 0) s.Configure();
                return rc;
            });
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
    // The cache answered often enough for the comparison to mean something.
    EXPECT_GT(hits + PartnerCacheHits(cached.State().partners), 300);
}

TEST_F(PartnerCacheRun, AKeyWithMoreRecordsThanAGroupHoldsIsWalked) {
    const size_t count = PartnerCache::kMaxPartners + 20;
    auto tag = [](int type, uint32_t flags, int line) {
        TagInput t;
        t.name = "hot";
        t.type_id = type;
        t.file_name = "a.c";
        t.line = line;
        t.flags = flags;
        t.has_signature = true;
        t.signature =
            "int\x01"
            "int";
        return t;
    };
    for (size_t i = 0; i < count; ++i) {
        // Some definitions lack the bit a prototype takes from them.
        const TagInput definition = tag(19, i % 7 == 0 ? 0x1 : 0x80, int(i));
        Both([&](Side& s) { return InsertTag(s.State(), definition); });
        if (i % 50 == 0 || i + 1 == count) {
            const TagInput prototype = tag(2, 0x80000 | uint32_t(i % 4), int(i));
            Both([&](Side& s) { return InsertTag(s.State(), prototype); });
        }
        if (::testing::Test::HasFatalFailure()) return;
    }
    ExpectSameRecords("the hot key");
}

}  // namespace
}  // namespace symstore
