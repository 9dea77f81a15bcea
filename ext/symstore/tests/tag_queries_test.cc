// Queries of a tag database: names with and without case, prefixes once per key, enum
// constants found by their outer class, the closest tag to a line, and a randomized run of
// inserts, re-tags and removals whose every name and file query is answered as a simple model
// answers it.
#include "ext/symstore/tags/tag_queries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "common/error_codes.h"
#include "common/tests/temp_dir.h"
#include "ext/symstore/tags/ascii_text.h"
#include "ext/symstore/tags/tag_databases.h"
#include "ext/symstore/tags/tag_insertion.h"
#include "ext/symstore/tags/tag_records.h"
#include "ext/symstore/testing/tag_databases_testing.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {
namespace {

// Runs tag queries against a database created anew in a temporary directory for each test. Tags
// are built here, go in through InsertTag, and a successful tag search leaves its hit in the
// state's tag_record, from which the fixture's Name, Line and File read. Walks share one protocol:
// a first call with the "first" flag true, then repeated calls with it false until the result is
// nonzero. The last test mirrors inserts, re-tags and removals in a plain vector and compares the
// answers after each round.
TagInput Tag(const std::string& name, int type, const std::string& file, int line,
             const std::string& klass = "") {
    TagInput tag;
    tag.name = name;
    tag.type_id = type;
    tag.file_name = file;
    tag.line = line;
    tag.class_name = klass;
    return tag;
}

class TagQueries : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test body from running, so State can dereference the current
    // state without a check of its own.
    void SetUp() override { ASSERT_EQ(databases.Create(dir.File("q.vtg").c_str(), 0), 0); }
    TagDatabaseState& State() { return *CurrentState(databases); }
    // A failed ASSERT ends this helper at that tag, not the calling test; the message names the
    // tag that was refused.
    void Insert(const std::vector<TagInput>& tags) {
        for (const TagInput& tag : tags) ASSERT_EQ(InsertTag(State(), tag), 0) << tag.name;
    }
    // Reads the record of the latest search, so it has to be called before the next search moves
    // on.
    std::string Name() {
        return std::string(ReadTextField(State().tag_record, State().Tags().Field(tag_field::kName)));
    }
    int Line() {
        return int(ReadNumberField(State().tag_record, State().Tags().Field(tag_field::kLine)));
    }
    // The record holds a file id rather than a name, so a second lookup turns the id into text.
    std::string File() {
        std::string name;
        FileNameById(State(),
                     int(ReadNumberField(State().tag_record, State().Tags().Field(tag_field::kFile))),
                     &name);
        return name;
    }
    // The names a name walk meets, first to last.
    std::vector<std::string> Walk(const std::string& name, bool exact, bool case_sensitive,
                                  const std::string* klass = nullptr, bool distinct = false) {
        // The arguments stay the same from step to step and just the first flag changes. Any
        // nonzero result ends the loop, and each hit is kept as "name@line" so that equal names
        // can be told apart.
        std::vector<std::string> names;
        for (int rc = TagNameSearch(State(), name, klass, exact, case_sensitive, true, distinct);
             rc == 0;
             rc = TagNameSearch(State(), name, klass, exact, case_sensitive, false, distinct))
            names.push_back(Name() + "@" + std::to_string(Line()));
        return names;
    }

    // Declared before databases, so it is destroyed after it and the directory outlasts the
    // database object that uses it.
    TempDir dir;
    TagDatabases databases;
};

TEST_F(TagQueries, NamesWithAndWithoutCaseAndPrefixesOncePerKey) {
    Insert({Tag("ABC", 1, "a.c", 1), Tag("abc", 1, "a.c", 2), Tag("abcd", 1, "a.c", 3),
            Tag("abc", 1, "b.c", 4), Tag("abd", 1, "a.c", 5), Tag("ab", 1, "a.c", 6)});
    // Sorted before comparing, so the test does not depend on the order of hits under one key;
    // capitals sort before small letters, which puts "ABC@1" first.
    std::vector<std::string> any_case = Walk("abc", true, false);
    std::sort(any_case.begin(), any_case.end());
    EXPECT_EQ(any_case, (std::vector<std::string>{"ABC@1", "abc@2", "abc@4"}));
    // With case the walk passes ABC without ending.
    std::vector<std::string> with_case = Walk("abc", true, true);
    std::sort(with_case.begin(), with_case.end());
    EXPECT_EQ(with_case, (std::vector<std::string>{"abc@2", "abc@4"}));
    // A name counts as a prefix of itself, so "ab" is among the six hits.
    EXPECT_EQ(Walk("ab", false, false).size(), 6u);
    // Distinct: each (name, class, type) once; "ABC" and "abc" are one key without case.
    EXPECT_EQ(Walk("abc", false, false, nullptr, true).size(), 2u);
    EXPECT_EQ(Walk("x", false, false).size(), 0u);
}

TEST_F(TagQueries, ClassesByIdAndEnumConstantsByTheirOuterClass) {
    // RED has type 7 and sits in "Outer/Color", yet is searched for below under "Outer" alone. The
    // two draw tags differ in class, one in Shape and one global.
    Insert({Tag("RED", 7, "e.h", 1, "Outer/Color"), Tag("draw", 19, "s.cc", 2, "Shape"),
            Tag("draw", 19, "g.c", 3)});
    const std::string outer = "Outer", shape = "Shape", shape_lower = "shape", global = "";
    EXPECT_EQ(Walk("RED", true, true, &outer), (std::vector<std::string>{"RED@1"}));
    EXPECT_EQ(Walk("draw", true, true, &shape), (std::vector<std::string>{"draw@2"}));
    // Without case the class is compared by name too.
    EXPECT_EQ(Walk("draw", true, false, &shape_lower), (std::vector<std::string>{"draw@2"}));
    EXPECT_TRUE(Walk("draw", true, true, &shape_lower).empty());
    // A pointer to an empty class name asks for tags without a class, unlike nullptr, which does
    // not restrict the class.
    EXPECT_EQ(Walk("draw", true, false, &global), (std::vector<std::string>{"draw@3"}));

    ASSERT_EQ(TagsInClass(State(), "Shape", true), 0);
    EXPECT_EQ(Name(), "draw");
    // Shape has a single member, so the continuing call reports the end.
    EXPECT_EQ(TagsInClass(State(), "", false), kErrDbRecordNotFound);
    EXPECT_EQ(GlobalTags(State(), 19, 0, false, true), 0);
    EXPECT_EQ(Line(), 3);
    EXPECT_EQ(GlobalTags(State(), 19, 0, false, false), kErrDbRecordNotFound);
}

// The classes a normalized walk for the text lists, first to last.
std::vector<std::string> NormalizedClasses(TagDatabaseState& state, const std::string& text,
                                           bool normalize) {
    std::vector<std::string> found;
    std::string name;
    // ClassWalk hands the class name back through the same string at each step, so it is copied
    // into the list before the next call.
    for (int rc = ClassWalk(state, &text, true, normalize, true, &name); rc == 0;
         rc = ClassWalk(state, &text, true, normalize, false, &name))
        found.push_back(name);
    return found;
}

TEST_F(TagQueries, NormalizedClassesHaveMembersAndAreFoundBehindTheirSlash) {
    Insert({Tag("radius", 21, "c.cc", 3, "geo/Circle"), Tag("paint", 1, "w.cc", 9, "ui/Circle"),
            Tag("x", 21, "c.cc", 4, "geo/Point")});
    // No tag inserted so far belongs to plain "Circle"; setting its parents is what makes the
    // class known, and so lets the walk without normalizing find it.
    ASSERT_EQ(SetClassParents(State(), "Circle", "Shape"), 0);
    using Names = std::vector<std::string>;
    EXPECT_EQ(NormalizedClasses(State(), "Circle", false), Names{"Circle"});
    // The class of the full name has no members: the classes behind a "/" stand in.
    Names nested = NormalizedClasses(State(), "Circle", true);
    // The order among the nested classes is left open, so they are sorted before comparing.
    std::sort(nested.begin(), nested.end());
    EXPECT_EQ(nested, (Names{"geo/Circle", "ui/Circle"}));
    // Once it has a member it comes first, and the walk goes on with the nested ones once each.
    Insert({Tag("area", 1, "c.cc", 20, "Circle")});
    Names all = NormalizedClasses(State(), "Circle", true);
    // Fatal on purpose of the lines below, which index the first element and sort from the second
    // on.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], "Circle");
    std::sort(all.begin() + 1, all.end());
    EXPECT_EQ(Names(all.begin() + 1, all.end()), nested);
    EXPECT_EQ(NormalizedClasses(State(), "Square", true), Names{});

    // Three answers: 0 for a class with parents, 1 for a known class without any, and an error for
    // a class the database does not hold.
    EXPECT_EQ(ClassParentsEmpty(State(), "Circle"), 0);
    EXPECT_EQ(ClassParentsEmpty(State(), "geo/Circle"), 1);
    EXPECT_EQ(ClassParentsEmpty(State(), "Square"), kErrDbRecordNotFound);
}

TEST_F(TagQueries, TheClosestTagToALine) {
    Insert({Tag("f", 1, "a.c", 10), Tag("f", 1, "a.c", 30), Tag("f", 1, "b.c", 21)});
    struct Case {
        int asked;
        int found;
    } cases[] = {{21, 30}, {20, 10}, {10, 10}, {30, 30}, {1000, 30}};
    for (const Case& c : cases) {
        ASSERT_EQ(FindClosestTag(State(), "f", "a.c", c.asked, false), 0) << c.asked;
        EXPECT_EQ(Line(), c.found) << c.asked;
        EXPECT_EQ(File(), "a.c");
    }
    EXPECT_EQ(FindClosestTag(State(), "f", "none.c", 1, false), kErrDbRecordNotFound);
    EXPECT_EQ(FindClosestTag(State(), "g", "a.c", 1, false), kErrDbRecordNotFound);
}

TEST_F(TagQueries, TypesFilesAndTheTypeFilter) {
    std::string name;
    // The built-in type ids need no database, so the state may be null; id 0 is valid and has an
    // empty name.
    EXPECT_EQ(TypeNameById(nullptr, 3, &name), 0);
    EXPECT_EQ(name, "define");
    EXPECT_EQ(TypeNameById(nullptr, 0, &name), 0);
    EXPECT_EQ(name, "");
    // The type is added while the argument is being built, so its id exists before the tag is
    // inserted. The check below expects 128 for this first added type.
    Insert({Tag("w", AddTypeRecord(State(), "widget"), "a.c", 1), Tag("x", 1, "b.c", 2)});
    EXPECT_EQ(TypeNameById(&State(), 128, &name), 0);
    EXPECT_EQ(name, "widget");
    std::vector<std::string> files;
    for (int rc = FileWalk(State(), nullptr, true, &name); rc == 0;
         rc = FileWalk(State(), nullptr, false, &name))
        files.push_back(name);
    EXPECT_EQ(files, (std::vector<std::string>{"a.c", "b.c"}));
    // The start name is compared without case: in plain byte order "B" comes before "a.c", and the
    // walk would begin there instead.
    const std::string from_b = "B";
    ASSERT_EQ(FileWalk(State(), &from_b, true, &name), 0);
    EXPECT_EQ(name, "b.c");

    EXPECT_EQ(TypeFilterTest(1, 0x2, nullptr, 0), 1);
    EXPECT_EQ(TypeFilterTest(2, 0x2, nullptr, 0), 0);
    EXPECT_EQ(TypeFilterTest(2, 0x20, nullptr, 0x80000), 1);  // a prototype declared only
    // Type 99 was never added, and passes under 0x10000.
    EXPECT_EQ(TypeFilterTest(99, 0x10000, nullptr, 0), 1);
    const std::string proto = "proto";
    // The type name is given along with the id: "proto" passes under 0x4, although id 1 was
    // matched by 0x2 above.
    EXPECT_EQ(TypeFilterTest(1, 0x4, &proto, 0), 1);
}

// The model: every tag as (name, type, file, class, line).
using ModelTag = std::tuple<std::string, int, std::string, std::string, int>;

TEST_F(TagQueries, RandomInsertsRetagsAndRemovalsAnswerAsAModel) {
    std::mt19937 random(1234);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    // Pairs that differ only in case must be found together, while "b" and "al" are prefixes of
    // other names and must not bring those in.
    const std::vector<std::string> names = {"alpha", "Alpha", "beta", "b", "gamma", "GAMMA",
                                            "delta", "al"};
    const std::vector<std::string> files = {"a.c", "b.c", "c.h", "d.java", "e.pas"};
    // The empty class is listed twice, so about half of the tags are global.
    const std::vector<std::string> classes = {"", "", "C", "ns/D"};
    const std::vector<int> types = {1, 5, 9, 16, 22};
    std::vector<ModelTag> model;
    // The counts 5 and 4 are the sizes of types and classes written out, so they must change with
    // those lists. The order in which the arguments are evaluated is up to the compiler, so one
    // seed can give different tags on different compilers.
    auto random_tag = [&](const std::string& file) {
        return Tag(names[size_t(pick(int(names.size())))], types[size_t(pick(5))], file,
                   1 + pick(500), classes[size_t(pick(4))]);
    };
    auto to_model = [](const TagInput& t) {
        return ModelTag{t.name, t.type_id, t.file_name, t.class_name, t.line};
    };
    auto check = [&] {
        for (const std::string& name : names) {
            std::vector<ModelTag> expected, found;
            // The model is filtered without case because the search below runs without case.
            for (const ModelTag& t : model)
                if (EqualFolded(std::get<0>(t), name)) expected.push_back(t);
            for (int rc = TagNameSearch(State(), name, nullptr, true, false, true, false); rc == 0;
                 rc = TagNameSearch(State(), name, nullptr, true, false, false, false)) {
                std::string klass;
                ClassNameById(State(), int(ReadNumberField(State().tag_record,
                                                           State().Tags().Field(tag_field::kClass))),
                              &klass);
                found.emplace_back(Name(),
                                   int(ReadNumberField(State().tag_record,
                                                       State().Tags().Field(tag_field::kType))),
                                   File(), klass, Line());
            }
            std::sort(expected.begin(), expected.end());
            std::sort(found.begin(), found.end());
            // Both sides are sorted lists that keep duplicates, so a tag returned twice or lost
            // once fails even if an equal one exists.
            ASSERT_EQ(found, expected) << name;
        }
        for (const std::string& file : files) {
            // For files just the number of tags is compared; their contents are covered by the
            // name queries above.
            size_t expected = 0, found = 0;
            for (const ModelTag& t : model) expected += std::get<2>(t) == file;
            for (int rc = TagsInFile(State(), file, true); rc == 0;
                 rc = TagsInFile(State(), file, false))
                ++found;
            ASSERT_EQ(found, expected) << file;
        }
    };
    for (int round = 0; round < 120; ++round) {
        for (int op = 0; op < 50; ++op) {
            // Out of 1000 draws, 930 insert, 67 re-tag a file and 3 remove one. The database
            // therefore grows over the 6000 operations while files are still emptied now and then.
            const int what = pick(1000);
            const std::string& file = files[size_t(pick(int(files.size())))];
            if (what < 930) {
                const TagInput tag = random_tag(file);
                ASSERT_EQ(InsertTag(State(), tag), 0);
                model.push_back(to_model(tag));
            } else if (what < 997) {
                // A re-tag: some old tags again (moved or not), some new ones.
                std::vector<TagInput> again;
                for (const ModelTag& t : model) {
                    // About one old tag in twenty is left out of the re-tag and must be gone
                    // afterwards.
                    if (std::get<2>(t) != file || pick(20) == 0) continue;
                    TagInput tag = Tag(std::get<0>(t), std::get<1>(t), file, std::get<4>(t),
                                       std::get<3>(t));
                    // About a third of the kept tags move down by 1 to 20 lines, so both unchanged
                    // and moved tags occur in one re-tag.
                    if (pick(3) == 0) tag.line += 1 + pick(20);
                    again.push_back(tag);
                }
                for (int n = pick(4); n > 0; --n) again.push_back(random_tag(file));
                // The inserts have to lie between start and end, as the re-tag replaces the file's
                // tags with what is inserted there.
                ASSERT_EQ(RetagStart(State(), file), 0);
                for (const TagInput& tag : again) ASSERT_EQ(InsertTag(State(), tag), 0);
                ASSERT_EQ(RetagEnd(State()), 0);
                // The old tags go before the new ones are added, otherwise this would erase those
                // as well; "again" holds copies, so it is unaffected.
                std::erase_if(model, [&](const ModelTag& t) { return std::get<2>(t) == file; });
                for (const TagInput& tag : again) model.push_back(to_model(tag));
            } else {
                const int rc = RemoveFileTags(State(), file, false);
                // The file may hold no tags at this point, so "not found" is accepted too. If tags
                // did remain in the database, the next check would find them missing from the
                // model.
                ASSERT_TRUE(rc == 0 || rc == kErrDbRecordNotFound) << rc;
                std::erase_if(model, [&](const ModelTag& t) { return std::get<2>(t) == file; });
            }
        }
        check();
        // A failed ASSERT inside the lambda leaves only the lambda, so the test has to stop here
        // itself rather than go on from a state that no longer matches.
        if (::testing::Test::HasFatalFailure()) return;
    }
    // The run went past 419 tags: the file index has turned into a B-tree on the way.
    EXPECT_EQ(State().Tags().Index(tag_index::kByFile)->KindCode(), int32_t(IndexKind::kBTree));
}

}  // namespace
}  // namespace symstore
