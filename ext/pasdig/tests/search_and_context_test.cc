// The small rules of the output side: how a search description is read and a match described,
// and the context stack's bound (the 33rd opening is refused and closes nothing of its own).
#include <gtest/gtest.h>

#include <string>

#include "ext/pasdig/context_stack.h"
#include "ext/pasdig/search_description.h"

namespace pasdig {
namespace {

TEST(SearchDescription, NameClassAndTypeAreReadAsTheSearchesWriteThem) {
    struct Row {
        const char* text;
        const char* name;
        const char* class_type;
    };
    const Row rows[] = {
        {"Button1Click", "Button1Click", ""},
        {"Max(Unit1:func)", "Max", "Unit1:func"},
        {"X(proc)", "X", "func"},
        {"X(Unit1/TForm1:proc)", "X", "Unit1/TForm1:func"},
        {"X(TForm1:procproto)", "X", "TForm1:func"},
        {"operator()(T:func)", "operator()", "T:func"},
        {"Open(no close", "Open", ""},
        {"(class)", "", "class"},
    };
    for (const Row& r : rows) {
        const SearchDescription d = SearchDescription::Parse(r.text);
        EXPECT_EQ(d.name, r.name) << r.text;
        EXPECT_EQ(d.class_type, r.class_type) << r.text;
    }
    EXPECT_TRUE(SearchDescription::Parse("X").Matches("X", "anything:proc"));
    EXPECT_FALSE(SearchDescription::Parse("X(func)").Matches("x", "func"));
    EXPECT_TRUE(SearchDescription::Parse("(func)").Matches("Any", "func"));
    // Only the first 255 characters are read.
    EXPECT_EQ(SearchDescription::Parse(std::string(300, 'a')).name.size(), 255u);
}

TEST(SearchDescription, AMatchIsDescribedWithinTheAnswersRoom) {
    EXPECT_EQ(DescribeMatch("Max", "Unit1:func", 0x1000, "Integer\x01" "a,b:Integer"),
              "Max(Unit1:func)4096(a,b:Integer)Integer");
    EXPECT_EQ(DescribeMatch("X", "typedef", 0, "TFoo"), "X(typedef)0()TFoo");
    EXPECT_EQ(DescribeMatch("X", "var", 0, ""), "X(var)");
    // The signature only when it fits; a long name part is cut to 255.
    const std::string long_name(245, 'n');
    EXPECT_EQ(DescribeMatch(long_name, "proc", 0, "\x01" "a:Integer"), long_name + "(proc)");
    EXPECT_EQ(DescribeMatch(std::string(300, 'n'), "proc", 0, "").size(), 255u);
    EXPECT_EQ(DescribeMatch("X", "proc", 0, "\x01" + std::string(300, 'a')), "X(proc)0");
    EXPECT_EQ(DescribeMatch("X", "proc", 0, std::string(300, 'T')).size(), 255u);
}

TEST(ContextStack, TheThirtyThirdOpeningIsRefusedAndEachCloseMatchesItsOwn) {
    ContextStack stack;
    for (int id = 1; id <= 32; ++id) EXPECT_TRUE(stack.Open(id));
    EXPECT_FALSE(stack.Open(33));
    EXPECT_FALSE(stack.Open(34));
    EXPECT_EQ(stack.Top(), 0);
    EXPECT_EQ(stack.Close(), 0);
    EXPECT_EQ(stack.Close(), 0);
    EXPECT_EQ(stack.Top(), 32);
    for (int id = 32; id >= 1; --id) EXPECT_EQ(stack.Close(), id);
    EXPECT_EQ(stack.Close(), 0);  // none open
    // An opening without an id is counted and closes nothing.
    EXPECT_TRUE(stack.Open(7));
    EXPECT_FALSE(stack.Open(-3939));
    EXPECT_EQ(stack.Close(), 0);
    EXPECT_EQ(stack.Close(), 7);
}

}  // namespace
}  // namespace pasdig
