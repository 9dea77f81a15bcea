// Choosing the instance that best fits a description: the one at the given file and line wins
// even against a better score, otherwise the most fitting attributes win; a different
// parameter count, another class or, with case, another spelling scores nothing.
#include "ext/symstore/tags/instance_match.h"

#include <gtest/gtest.h>

#include <string>

#include "common/error_codes.h"
#include "common/tests/temp_dir.h"
#include "ext/symstore/tags/reference_database.h"
#include "ext/symstore/tags/tag_databases.h"
#include "ext/symstore/testing/tag_databases_testing.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {
namespace {

class InstanceMatch : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(databases.Create(dir.File("m.vtr").c_str(), 1), 0); }
    TagDatabaseState& State() { return *CurrentState(databases); }
    int Add(const char* name, const char* klass, const char* args, const std::string& file,
            int line, int flags = 0) {
        InstanceInput in;
        in.name = name;
        in.type_id = 1;
        in.flags = flags;
        in.class_name = klass;
        in.arguments = args;
        in.file_name = file;
        in.line = line;
        const int id = InsertInstance(State(), in);
        EXPECT_GT(id, 0) << name;
        return id;
    }
    InstanceQuery Query(const char* name) {
        InstanceQuery q;
        q.name = name;
        return q;
    }

    TempDir dir;
    TagDatabases databases;
};

TEST_F(InstanceMatch, FileAndLineWinAgainstABetterScore) {
    const std::string a = dir.File("a.java"), b = dir.File("b.java");
    const int placed = Add("draw", "Shape", nullptr, a, 10, 0x4);
    const int better = Add("draw", "Shape", "int x", b, 10, 0x4);
    InstanceQuery q = Query("draw");
    q.arguments = "int y";
    q.flags = 0x4;
    q.file_name = a;
    q.line = 10;
    // `better` scores base, flags and the equal list (5) and then misses the file; `placed`
    // scores less but sits at the file and line.
    EXPECT_EQ(MatchInstance(State(), q), placed);
    q.file_name = b;
    EXPECT_EQ(MatchInstance(State(), q), better);
}

TEST_F(InstanceMatch, MostFittingAttributesWinWithoutPlace) {
    const std::string a = dir.File("a.java");
    const int one_arg = Add("move", "Shape", "int", a, 3);
    const int two_args = Add("move", "Shape", "int x, int y", a, 8);
    const int no_args = Add("move", "Shape", nullptr, a, 12);
    InstanceQuery q = Query("move");
    q.arguments = "int dx, int dy";
    EXPECT_EQ(MatchInstance(State(), q), two_args);
    q.arguments = "long";
    EXPECT_EQ(MatchInstance(State(), q), one_arg);  // the count fits, the types do not
    q.arguments = nullptr;
    EXPECT_EQ(MatchInstance(State(), q), no_args);
    // Only a list of another parameter count against instances that all have lists.
    Add("turn", nullptr, "int a", a, 1);
    Add("turn", nullptr, "int a, int b", a, 2);
    q = Query("turn");
    q.arguments = "int a, int b, int c";
    EXPECT_EQ(MatchInstance(State(), q), kErrDbRecordNotFound);
}

TEST_F(InstanceMatch, NameCaseAndClassDecideWhoScores) {
    const std::string a = dir.File("a.java");
    const int upper = Add("Size", "Box", nullptr, a, 1);
    InstanceQuery q = Query("size");
    EXPECT_EQ(MatchInstance(State(), q), upper);
    q.case_sensitive = true;
    EXPECT_EQ(MatchInstance(State(), q), kErrDbRecordNotFound);
    q = Query("Size");
    q.class_name = "Crate";
    EXPECT_EQ(MatchInstance(State(), q), kErrDbRecordNotFound);
    q.class_name = "box";
    EXPECT_EQ(MatchInstance(State(), q), upper);
    EXPECT_EQ(MatchInstance(State(), Query("Sizer")), kErrDbRecordNotFound);
    EXPECT_EQ(MatchInstance(State(), Query("nothing")), kErrDbRecordNotFound);
}

}  // namespace
}  // namespace symstore
