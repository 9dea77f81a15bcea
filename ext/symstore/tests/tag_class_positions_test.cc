// Class ids found through the positions an insert notes (tag_class_positions.h) against a
// model: many class names in random order (more than a one-entry cache could answer), names
// in another case, class parents set so that the class record grows and is stored anew
// (its position moves), re-tags, removals and reopenings. Every tag must carry the id of its
// class as the model assigned it (ids in the order classes first appear), the class record of
// the tag last inserted must be the current class, and every class keeps its parents.
#include "ext/symstore/tags/tag_class_positions.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "common/tests/temp_dir.h"
#include "ext/symstore/database/database_tables.h"
#include "ext/symstore/tags/tag_databases.h"
#include "ext/symstore/tags/tag_insertion.h"
#include "ext/symstore/tags/tag_records.h"
#include "ext/symstore/testing/tag_databases_testing.h"
#include "ext/symstore/testing/database_tables_testing.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {
namespace {

class ClassPositionsRun : public ::testing::Test {
  protected:
    void SetUp() override {
        path = dir.File("classes.vtg");
        ASSERT_EQ(databases.Create(path.c_str(), 0), 0);
    }
    TagDatabaseState& State() { return *CurrentState(databases); }

    // The class id of every tag record against the model's ids by tag name (each tag's name
    // says its class, see below).
    void ExpectTagsCarryModelIds(const char* after) {
        BoundTable& t = State().Tags();
        RecordBuffer record;
        t.table->SetCurrentPosition(-1);
        int64_t seen = 0;
        while (ReadNextTableRecord(*State().file, t.table, record) == 0) {
            const std::string name(ReadTextField(record, t.Field(tag_field::kName)));
            const std::string klass = name.substr(name.find('@') + 1);
            const int id = klass.empty() ? 0 : ids.at(klass);
            ASSERT_EQ(int(ReadNumberField(record, t.Field(tag_field::kClass))), id)
                << after << ": " << name;
            ++seen;
        }
        EXPECT_GT(seen, 0) << after;
        for (const auto& [klass, parents] : class_parents) {
            std::string stored;
            ASSERT_EQ(GetClassParents(State(), klass, &stored), 0) << after << ": " << klass;
            ASSERT_EQ(stored, parents) << after << ": " << klass;
        }
    }

    TempDir dir;
    std::string path;
    TagDatabases databases;
    std::map<std::string, int> ids;  // the model: a class's id, in order of first appearance
    std::map<std::string, std::string> class_parents;
};

TEST_F(ClassPositionsRun, RandomClassesKeepTheirIdsWhileTheirRecordsMove) {
    std::mt19937 random(1103);
    auto pick = [&](size_t n) { return size_t(random() % n); };
    std::vector<std::string> classes = {""};
    for (int i = 0; i < 120; ++i) classes.push_back("ns/Class" + std::to_string(i));
    classes.push_back("ns/class7");  // another class than "ns/Class7": class names are exact
    const std::vector<std::string> files = {"a.c", "b.c", "c.h", "d.h", "e.cpp"};
    auto tag_of = [&](const std::string& file, int n) {
        TagInput tag;
        tag.class_name = classes[pick(classes.size())];
        // The name carries the class, so the check above can tell which id the tag needs.
        tag.name = "member" + std::to_string(n) + "@" + tag.class_name;
        tag.type_id = int(1 + pick(20));
        tag.file_name = file;
        tag.line = 1 + int(pick(900));
        return tag;
    };
    auto note_class = [&](const std::string& klass) {
        if (!klass.empty() && !ids.count(klass)) ids.emplace(klass, int(ids.size()) + 1);
    };
    int n = 0;
    for (int round = 0; round < 40; ++round) {
        for (int op = 0; op < 60; ++op) {
            const size_t what = pick(100);
            const std::string& file = files[pick(files.size())];
            if (what < 75) {
                const TagInput tag = tag_of(file, n++);
                note_class(tag.class_name);
                ASSERT_EQ(InsertTag(State(), tag), 0);
                if (!tag.class_name.empty()) {
                    // The class record found for the tag is the current class afterwards.
                    const BoundTable& c = State().Classes();
                    const RecordBuffer& current = State().classes_record;
                    ASSERT_EQ(ReadTextField(current, c.Field(class_field::kName)), tag.class_name);
                    ASSERT_EQ(int(ReadNumberField(current, c.Field(class_field::kId))),
                              ids.at(tag.class_name));
                }
            } else if (what < 88) {
                // Parents of growing length: the record no longer fits and moves.
                const std::string& klass = classes[1 + pick(classes.size() - 1)];
                note_class(klass);
                std::string parents = class_parents[klass];
                parents += (parents.empty() ? "" : ";") + std::string(1 + pick(40), 'p');
                if (parents.size() > 200) parents = "base";
                ASSERT_EQ(SetClassParents(State(), klass, parents), 0);
                class_parents[klass] = parents;
            } else if (what < 94) {
                ASSERT_EQ(RetagStart(State(), file), 0);
                for (int k = int(pick(6)); k > 0; --k) {
                    const TagInput tag = tag_of(file, n++);
                    note_class(tag.class_name);
                    ASSERT_EQ(InsertTag(State(), tag), 0);
                }
                ASSERT_EQ(RetagEnd(State()), 0);
            } else if (what < 98) {
                const int rc = RemoveFileTags(State(), file, pick(2) == 0);
                ASSERT_TRUE(rc == 0 || rc == -3901) << rc;
            } else {
                ASSERT_EQ(databases.CloseAll(), 0);
                ASSERT_EQ(databases.Open(path.c_str(), false), 0);
            }
        }
        ExpectTagsCarryModelIds("a round of changes");
        if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST(ClassPositions, FindsOnlyTheExactNameAndStartsAfreshWhenFull) {
    ClassPositions positions;
    positions.Note("ns/A", 100);
    positions.Note("ns/B", 0);  // not a position: nothing noted
    EXPECT_EQ(positions.Find("ns/A"), 100);
    EXPECT_EQ(positions.Find("ns/a"), 0);
    EXPECT_EQ(positions.Find("ns/B"), 0);
    positions.Note("ns/A", 300);
    EXPECT_EQ(positions.Find("ns/A"), 300);
    positions.Forget("ns/A");
    EXPECT_EQ(positions.Find("ns/A"), 0);
    for (size_t i = 0; i <= ClassPositions::kMaxNames; ++i)
        positions.Note("c" + std::to_string(i), int32_t(i + 1));
    // The note past the bound started afresh: only it is held.
    EXPECT_EQ(positions.Find("c0"), 0);
    EXPECT_EQ(positions.Find("c" + std::to_string(ClassPositions::kMaxNames)),
              int32_t(ClassPositions::kMaxNames + 1));
}

// Random notes, forgettings and questions against a map, over more names than the table
// holds at its first size (so probes run long and forgetting moves entries back) and more than
// kMaxNames over the run (so the hints start afresh, as the model does).
TEST(ClassPositions, AnswersAsAMapOfTheNamesNoted) {
    ClassPositions positions;
    std::map<std::string, int32_t> model;
    std::mt19937 random(2027);
    for (int step = 0; step < 200'000; ++step) {
        const int range = step < 100'000 ? 300 : 20'000;
        const std::string name = "ns/C" + std::to_string(random() % range);
        const int what = int(random() % 10);
        if (what < 4) {
            const int32_t position = int32_t(random() % 1000);
            positions.Note(name, position);
            if (position > 0) {
                if (model.size() >= ClassPositions::kMaxNames) model.clear();
                model[name] = position;
            }
        } else if (what < 6) {
            positions.Forget(name);
            model.erase(name);
        } else {
            const auto found = model.find(name);
            ASSERT_EQ(positions.Find(name), found == model.end() ? 0 : found->second)
                << name << " at step " << step;
        }
    }
}

}  // namespace
}  // namespace symstore
