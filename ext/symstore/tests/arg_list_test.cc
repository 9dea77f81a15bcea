// Argument lists in their normal form: what two lists must share to compare equal (types,
// marks, brackets, separators) and what they may differ in (names, blanks, default values,
// literals, letter case), the unqualified comparison, the parameter-count test and the display
// form of a signature.
#include "ext/symstore/tags/arg_list.h"

#include <gtest/gtest.h>

#include <string>

namespace symstore {
namespace {

struct FormCase {
    const char* list;
    const char* form;
};

TEST(ArgList, NormalFormKeepsTypesAndMarksAndDropsTheRest) {
    const FormCase cases[] = {
        {"const char *name, int count = 5", "const char*,int"},
        {"int, char *", "int,char*"},
        {"String[] args", "String*"},
        {"int a[10][20]", "int**"},
        {"std::string &s, const Foo &v", "std::string&,const Foo&"},
        {"java.lang.String s", "java.lang.String"},
        {"register volatile int x", "register volatile int"},
        {"char c = ',', int n", "char,int"},
        {"const char *s = \"a,\\\"b\", int n", "const char*,int"},
        {"", ""},
        {"   ", ""},
    };
    for (const FormCase& c : cases)
        EXPECT_EQ(NormalizeArgList(c.list, -1, false), c.form) << c.list;
}

TEST(ArgList, PascalNamesBeforeASingleColonVanish) {
    // The names before ':' go; the type after it is copied as written.
    EXPECT_EQ(NormalizeArgList("a: Integer", -1, false), ": Integer");
    EXPECT_EQ(CompareArgLists("a: Integer; b: Char", -1, "x: Integer; y: Char", -1, false), 0);
    EXPECT_EQ(CompareArgLists("a: Integer", -1, "a: Char", -1, false), 1);
    // A first name before a ',' is taken for a type before the ':' is seen.
    EXPECT_EQ(CompareArgLists("a, b: Integer", -1, "x, y: Integer", -1, false), 1);
}

TEST(ArgList, ReturnTypeIsSkippedUpToTheFirstMark) {
    EXPECT_EQ(NormalizeArgList("int\x01" "char *p", -1, true), "char*");
    EXPECT_EQ(NormalizeArgList("int", -1, true), "");  // no 0x01: no argument part
    EXPECT_EQ(NormalizeArgList(nullptr, -1, true), "");
    EXPECT_EQ(NormalizeArgList("int\x01" "char *p", 3, true), "");  // the length counts
}

struct CompareCase {
    const char* a;
    const char* b;
    bool unqualify;
    int result;
};

TEST(ArgList, ComparisonTable) {
    const CompareCase cases[] = {
        // Names, blanks, defaults and case do not count.
        {"const char *name, int count = 5", "const char*, int", false, 0},
        {"STRING* s", "string *t", false, 0},
        {"int  x ,  char*y", "int a, char *b", false, 0},
        // Types do.
        {"int, char *", "int, float *", false, 1},
        {"int a", "int *a", false, 1},
        {"int a", "int &a", false, 1},
        {"const int a", "int a", false, 1},
        {"int a, int b", "int a", false, 1},
        // Qualified names: dotted ones meet the bare name when unqualified; "::" leaves ':'.
        {"java.lang.String s", "String s", false, 1},
        {"java.lang.String s", "String s", true, 0},
        {"std::string s", "string s", true, 1},
        {"std::string s", "boost::string s", true, 0},
        {"std::string s", "boost::string s", false, 1},
    };
    for (const CompareCase& c : cases)
        EXPECT_EQ(CompareArgLists(c.a, -1, c.b, -1, c.unqualify), c.result)
            << c.a << " | " << c.b << (c.unqualify ? " (unqualified)" : "");
}

TEST(ArgList, UnqualifyKeepsTheLastComponent) {
    const FormCase cases[] = {
        {"java.lang.String", "String"},
        {"a.b.C*,int", "C*,int"},
        {"std::string&", ":string&"},
        {"a::b::c", ":c"},
        {"x.1", "x.1"},  // a dot before a digit is no qualification
        {"Map<java.util.List>", "Map<List>"},
    };
    for (const FormCase& c : cases) {
        std::string form = c.list;
        Unqualify(form);
        EXPECT_EQ(form, c.form) << c.list;
    }
}

TEST(ArgList, CountMismatch) {
    struct Case {
        const char* a;
        const char* b;
        int result;
    } cases[] = {
        {"void", "", 0},
        {"", "void", 0},
        {nullptr, "", 0},
        {"", "int a", 1},
        {"int a", "void", 1},
        {"int a, int b", "int a", 1},
        {"int a", "int b", 0},
        {"void (*f)(int, int)", "int x", 0},  // its only comma lies inside parentheses
        {"a: Integer; b: Char", "a, b: Integer", 1},
        {"Map<K, V> m", "int x", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArgCountMismatch(c.a, -1, c.b, -1), c.result)
            << (c.a ? c.a : "(null)") << " | " << c.b;
}

TEST(ArgList, DisplayFormOfASignature) {
    const FormCase cases[] = {
        {"int\x01" "int   a,char    *b", "int a, char *b"},
        {"int\x01" "  const char*s", "const char *s"},
        {"void\x01" "const char *s = \"a,b*c\"", "const char *s = \"a,b*c\""},
        {"void\x01" "char c='  x'", "char c=' x'"},  // blanks inside quotes still made one
        {"void\x01" "int (*f)(int)x", "int (*f)(int) x"},
        {"void\x01" "a:Integer;b:Char", "a: Integer; b: Char"},
        {"void\x01" "char s[]=\"\\\"*\"", "char s[]=\"\\\"*\""},
        {"int", ""},  // no argument part
    };
    for (const FormCase& c : cases) {
        char out[128];
        const int32_t n = FormatSignatureArgs(c.list, -1, out, int32_t(sizeof out));
        EXPECT_EQ(std::string(out, size_t(n)), c.form) << c.list;
        EXPECT_EQ(out[n], '\0');
    }
    // The output is bounded by its size and terminated only when there is room.
    char small[5] = {'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(FormatSignatureArgs("v\x01" "int a, int b", -1, small, 5), 5);
    EXPECT_EQ(std::string(small, 5), "int a");
}

TEST(ArgList, NormalFormIsBounded) {
    std::string list;
    while (list.size() < 10000) list += "int a, ";
    const std::string form = NormalizeArgList(list.c_str(), -1, false);
    EXPECT_EQ(form.size(), size_t(kMaxNormalForm));
    EXPECT_EQ(form.substr(0, 8), "int,int,");
}

}  // namespace
}  // namespace symstore
