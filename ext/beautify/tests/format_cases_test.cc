// The layout the parser gives small examples, each under the options it names.
#include <gtest/gtest.h>

#include <string>

#include "ext/beautify/format_run.h"
#include "ext/beautify/tests/format_text.h"

namespace beautify {
namespace {

using beautify_test::FormatText;

std::string Format(Language language, const std::string& text, const std::string& options,
                   std::string* error) {
    std::string ignored;
    return FormatText(language, text, options, error ? error : &ignored);
}

std::string C(const std::string& text, const std::string& options = "",
              std::string* error = nullptr) {
    return Format(Language::kC, text, options, error);
}

struct Case {
    const char* options;
    const char* input;
    const char* want;
};

void ExpectLayouts(Language language, std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(Format(language, c.input, c.options, &error), c.want)
            << "options [" << c.options << "] input:\n" << c.input;
        EXPECT_EQ(error, "") << c.input;
    }
}

TEST(Layout, BraceStyles) {
    ExpectLayouts(Language::kC, {
        {"", "if(x){a;}", "if (x) {\n   a;\n}"},
        {"+bs 1", "if (x)\n{\n  a;\n}\n", "if (x) {\n   a;\n}\n"},
        {"+bs 0", "if (x)\n{\n  a;\n}\n", "if (x)\n{\n   a;\n}\n"},
        {"+bs 2", "if(x){a;}", "if (x)\n{\n   a;\n}"},
        {"+bs 3", "if(x){a;}", "if (x)\n{\n   a;\n}"},
        {"+bs 4 +bi 2", "if(x){a;}", "if (x)\n  {\n   a;\n  }"},
        {"+nsb", "if(x){a;}", "if (x){\n   a;\n}"},
        {"+nsp", "if (x) {a;}", "if(x) {\n   a;\n}"},
        {"+pc", "if (x) {a;}", "if ( x ) {\n   a;\n}"},
        {"+npc", "if ( x ) {a;}", "if (x) {\n   a;\n}"},
        {"", "if ( x ) {a;}", "if ( x ) {\n   a;\n}"},
        // Functions get the style only with bestyle-on-functions.
        {"+bs 2", "int f() {\nreturn 1;\n}\n", "int f() {\n   return 1;\n}\n"},
        {"+bs 2 +bf", "int f() {\nreturn 1;\n}\n", "int f()\n{\n   return 1;\n}\n"},
        {"-if", "int f()\n{\nreturn 1;\n}\n", "int f()\n{\nreturn 1;\n}\n"},
    });
}

TEST(Layout, ElseDoSwitchAndCase) {
    ExpectLayouts(Language::kC, {
        {"", "if (a) {\nx;\n} else {\ny;\n}\n", "if (a) {\n   x;\n}\nelse {\n   y;\n}\n"},
        {"+ce", "if (a) {\nx;\n}\nelse {\ny;\n}\n", "if (a) {\n   x;\n} else {\n   y;\n}\n"},
        // An if after else stays on the else's level however long the chain.
        {"", "if (a)\nx;\nelse if (b)\ny;\nelse if (c)\nz;\nelse\nw;\n",
         "if (a)\n   x;\nelse if (b)\n   y;\nelse if (c)\n   z;\nelse\n   w;\n"},
        {"", "do x++; while (x < 3);\ny;\n", "do x++; while (x < 3);\ny;\n"},
        {"", "do {\nx++;\n} while (x < 3);\n", "do {\n   x++;\n} while (x < 3);\n"},
        {"", "switch (x) {\ncase 1:\na();\nbreak;\ndefault:\nb();\n}\n",
         "switch (x) {\ncase 1:\n   a();\n   break;\ndefault:\n   b();\n}\n"},
        {"+ic", "switch (x) {\ncase 1:\na();\n}\n", "switch (x) {\n   case 1:\n      a();\n}\n"},
        {"", "int a[] = {1,\n2};\n", "int a[] = {1,\n   2};\n"},
        {"", "x = f(a,\nb);\n", "x = f(a,\n      b);\n"},
        {"-ap -ae +ci 4", "x = f(a,\nb);\n", "x = f(a,\n    b);\n"},
        {"", "for (i = 0; i < n; i++)\nsum += i;\n", "for (i = 0; i < n; i++)\n   sum += i;\n"},
    });
}

TEST(Layout, ReturnParentheses) {
    ExpectLayouts(Language::kC, {
        {"+pr", "return x;", "return (x);"},
        {"+pr", "return(x);", "return(x);"},
        {"+pr", "return  (x);", "return (x);"},  // as the option writes its own
        {"+pr +nsp", "return (x);", "return(x);"},
        {"", "return (x);", "return(x);"},
        {"", "return x;", "return x;"},
        {"+pr +nsp", "return x + 1;", "return(x + 1);"},
        {"+pr", "return;", "return;"},
    });
}

// With parens-on-return one pass gives what the options say: the parentheses it adds are laid
// out as typed ones would be (their continuation lines too), so a second pass changes nothing.
TEST(Layout, ParensOnReturnNeedOnlyOnePass) {
    const char* const continued = "int f(void)\n{\nreturn a +\nb;\n}\n";
    const Case cases[] = {
        {"+pr", continued, "int f(void)\n{\n   return (a +\n           b);\n}\n"},
        {"+pr -ap +ci 4", continued, "int f(void)\n{\n   return (a +\n       b);\n}\n"},
        {"+pr -ap", continued, "int f(void)\n{\n   return (a +\n   b);\n}\n"},
        {"+pr +nsp", continued, "int f(void)\n{\n   return(a +\n          b);\n}\n"},
        {"+pr", "return x;", "return (x);"},
        {"+pr +nsp", "return x;", "return(x);"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("options [") + c.options + "] input:\n" + c.input);
        std::string error;
        const std::string once = C(c.input, c.options, &error);
        EXPECT_EQ(once, c.want);
        EXPECT_EQ(C(once, c.options, &error), once) << "second pass";
        EXPECT_EQ(error, "");
    }
}

// The "=" of a designator is no assignment: align-on-equal gives it no alignment column, so an
// element ends at its "," or at the "}" that closes the initializer, with or without
// parentheses in its value, and the layout is the one without the option.
TEST(Layout, DesignatedInitializers) {
    const char* const inputs[] = {
        "struct s g = { .m = (1) };\n",
        "struct s g = { .m = 1 };\n",
        "int a[] = { [0] = (1), [1] = 2 };\n",
        "struct s g = {\n\t.m = (1),\n\t.n = f(2),\n\t.o = 3 +\n\t  4\n};\n",
        "static struct s g[] = {\n\t{ .m = 1, .n = (2) },\n\t{ .m = 3, .n = 4 }\n};\n",
        "struct s g = { .in = { .a = (1), .b = { 2, 3 } }, .c = 4 };\n",
        "void f(void)\n{\n\tstruct s g = { .m = (1) };\n\tx = 1;\n}\n",
    };
    for (const char* input : inputs) {
        for (const char* options : {"", "+bs 2 +ce", "+bs 4 +bi 2 +ic"}) {
            SCOPED_TRACE(std::string("options [") + options + "] input:\n" + input);
            std::string error, unaligned_error;
            const std::string out = C(input, options, &error);
            EXPECT_EQ(error, "");
            EXPECT_EQ(out, C(input, std::string(options) + " -ae", &unaligned_error));
            EXPECT_EQ(C(out, options, &error), out) << "second pass";
        }
    }
    // Assignments and enum values outside an initializer's braces still align.
    ExpectLayouts(Language::kC, {
        {"", "x = a +\nb;\n", "x = a +\n    b;\n"},
        {"", "struct s g = { .m = 1 };\nx = a +\nb;\n", "struct s g = { .m = 1};\nx = a +\n    b;\n"},
        {"", "enum e { A = 1 +\n2, B };\n", "enum e {\n   A = 1 +\n       2, B\n};\n"},
    });
}

// Formatting the output again with the same options changes nothing.
TEST(Layout, SecondPassChangesNothing) {
    const char* const inputs[] = {
        // A comment first in a block, with code behind it on its line.
        "struct t {\n\t/* const */ char *a;\n\tint b;\n};\n",
        "void f(void)\n{\n\tx;\n\t/* c */ y;\n\tif (a)\n\t\t/* d */ z;\n}\n",
        "void f(void)\n{\n\tx = 1; /* c */ y = 2;\n\tx = 1;  /* c */  y = 2;\n}\n",
        "struct s g = {\n\t.m = (1),\n\t.n = 2\n};\n",
    };
    for (const char* input : inputs) {
        for (const char* options : {"", "+pr", "+bs 2 +ce", "+bs 2 +ce +it +ts 8",
                                    "+bs 4 +bi 2 +ic +eb", "+bs 3 +bf +ce -ae"}) {
            SCOPED_TRACE(std::string("options [") + options + "] input:\n" + input);
            std::string error;
            const std::string once = C(input, options, &error);
            EXPECT_EQ(error, "");
            EXPECT_EQ(C(once, options, &error), once);
            EXPECT_EQ(once.find(" \n"), std::string::npos) << "a line ends with a blank";
        }
    }
    // The blanks behind a held-back comment stay behind it, not at the end of the line before.
    ExpectLayouts(Language::kC, {
        {"", "struct t {\n\t/* c */ char *a;\n};\n", "struct t {\n   /* c */\n   char *a;\n};\n"},
        {"", "{\n\tx;\n\t/* c */ y;\n}\n", "{\n   x;\n   /* c */ y;\n}\n"},
        {"", "{\n\tx = 1; /* c */ y = 2;\n}\n", "{\n   x = 1; /* c */ y = 2;\n}\n"},
    });
}

TEST(Layout, Errors) {
    struct ErrorCase {
        const char* input;
        const char* want;
    };
    const ErrorCase cases[] = {
        {"int x;\n\ncase 1:\n", "3 : Unexpected case"},
        {"do {\nx;\n}\ny;\n", "4 : Expected while"},
        {"x;\nelse y;\n", "2 : Unexpected else"},
        {"{\n  a = b\n    + c\n}\n}\n", "2 : Unexpected right brace, possible missing ;"},
        {"x;\n/* open\n", "3 : Unexpected end-of-file"},
        {"#endif\n", "1 : Unexpected preprocessor"},
        {"switch (x) y;\n}\n", "2 : Unexpected right brace, possible missing ;"},
        {"try x; catch (e) {}\ncatch", "1 : Unexpected catch"},
    };
    for (const ErrorCase& c : cases) {
        std::string error;
        C(c.input, "", &error);
        EXPECT_EQ(error, c.want) << c.input;
    }
}

TEST(Layout, PreprocessorLines) {
    ExpectLayouts(Language::kC, {
        {"", "#if A\n#if B\nx;\n#endif\n#else\ny;\n#endif\n",
         "#if A\n   #if B\nx;\n   #endif\n#else\ny;\n#endif\n"},
        {"-ip", "  #if A\n    #define B 1\n  #endif\n", "  #if A\n    #define B 1\n  #endif\n"},
        {"+eps", "#  define X 1\n", "#define X 1\n"},
        {"", "#define LONG(a) \\\n   (a +   \\\n    1)\nx;\n", "#define LONG(a) \\\n   (a +   \\\n    1)\nx;\n"},
        // Each branch is laid out from the state in which the #if was met.
        {"", "void f()\n{\n#ifdef A\nif (a) {\n#else\nif (b) {\n#endif\nx;\n}\n}\n",
         "void f()\n{\n#ifdef A\n   if (a) {\n#else\n   if (b) {\n#endif\n      x;\n   }\n}\n"},
    });
}

TEST(Layout, Comments) {
    ExpectLayouts(Language::kC, {
        // 9 columns of statement, 30 blanks: the comment starts in column 40.
        {"+scc 40", "{\nx = 1; // c\n}\n", "{\n   x = 1;                              // c\n}\n"},
        {"+scc 10", "{\nlong_name = 1; // c\n}\n", "{\n   long_name = 1;   // c\n}\n"},
        {"", "x = 1;   // gap kept\n", "x = 1;   // gap kept\n"},
        {"-icr", "   x = 1;      // column kept\n", "x = 1;         // column kept\n"},
        // Comments between a condition and its brace follow the brace.
        {"", "if (x) // why\n{\na;\n}\n", "if (x) { // why\n   a;\n}\n"},
        // Stand-alone comments take the level of the code; column-1 ones stay.
        {"", "{\n      // deep\nx;\n// first column\ny;\n}\n",
         "{\n   // deep\n   x;\n// first column\n   y;\n}\n"},
        {"+ic1", "{\n// first column\ny;\n}\n", "{\n   // first column\n   y;\n}\n"},
        {"-isc", "{\n      // kept\nx;\n}\n", "{\n      // kept\n   x;\n}\n"},
        // A block comment moved left keeps its inner alignment; lines indented less than the
        // move go to column 1.
        {"", "{\n       /* a\n        *  b\n   c */\nx;\n}\n",
         "{\n   /* a\n    *  b\nc */\n   x;\n}\n"},
        // Two comments that started in the same column stay aligned.
        {"", "x;     // one\n       // two\ny;\n", "x;     // one\n       // two\ny;\n"},
    });
}

// The writing directives: the text between them is written exactly as it stands.
TEST(Layout, SuspendAndResume) {
    ExpectLayouts(Language::kC, {
        {"", "{\nx;\n  // beautify-suspend-write\n  int   a[] = { 1,2,\n      3 };\n  // BEAUTIFY-RESUME-WRITE\ny;\n}\n",
         "{\n   x;\n  // beautify-suspend-write\n  int   a[] = { 1,2,\n      3 };\n  // BEAUTIFY-RESUME-WRITE\n   y;\n}\n"},
        // Without a resume the rest of the input is written as it stands.
        {"", "x;\n/* BEAUTIFY-SUSPEND-WRITE */\n  if(a)   b;\n", "x;\n/* BEAUTIFY-SUSPEND-WRITE */\n  if(a)   b;\n"},
        // Not first on its line: an ordinary comment.
        {"", "x; // BEAUTIFY-SUSPEND-WRITE\n  y;\n", "x; // BEAUTIFY-SUSPEND-WRITE\ny;\n"},
    });
}

TEST(Layout, Languages) {
    // A "{" inside parentheses is copied in C and opens a block in Java.
    ExpectLayouts(Language::kC, {{"", "f(g({x}));\n", "f(g({x}));\n"}});
    ExpectLayouts(Language::kJava, {
        {"", "run(new Runnable() {\npublic void run() {\ngo();\n}\n});\n",
         // The body is indented from the column the parenthesis aligns to.
         "run(new Runnable() {\n       public void run() {\n          go();\n       }\n    });\n"},
        {"", "try {\na();\n} catch (E e) {\nb();\n} finally {\nc();\n}\n",
         "try {\n   a();\n}\ncatch (E e) {\n   b();\n}\nfinally {\n   c();\n}\n"},
    });
    ExpectLayouts(Language::kRezeR, {
        {"", "defmain()\n{\nif (x :== 1) {\ny = x=>z;\n}\n}\n",
         "defmain()\n{\n   if (x :== 1) {\n      y = x=>z;\n   }\n}\n"},
        {"", "/* a /* nested */ comment */\nx;\n", "/* a /* nested */ comment */\nx;\n"},
    });
}

TEST(Layout, LineEndsAndBlankLines) {
    EXPECT_EQ(C("if(x){a;}\r"), "if (x) {\r   a;\r}\r");
    EXPECT_EQ(C("if(x){a;}\r\n"), "if (x) {\r\n   a;\r\n}\r\n");
    const std::string blank(10000, '\n');
    EXPECT_EQ(C("a;\n" + blank + "b;\n"), "a;\n" + blank + "b;\n");
    EXPECT_EQ(C("a;\n" + blank + "b;\n", "+eb"), "a;\nb;\n");
    EXPECT_EQ(C(blank), blank);
}

// The old-to-new line number map: the input line's code, or the code after a blank line.
TEST(Layout, LineTranslation) {
    const std::string input = "if(x){a;\n\nb;}\nc;\n";
    // Output: "if (x) {" / "   a;" / "" / "   b;" / "}" / "c;"; input line 5 is never reached.
    const int want[] = {0, 1, 3, 4, 6, 0};
    for (int old_line = 1; old_line <= 5; ++old_line) {
        int new_line = 0;
        std::string error;
        FormatText(Language::kC, input, "", &error, old_line, &new_line);
        EXPECT_EQ(new_line, want[old_line]) << old_line;
    }
}

}  // namespace
}  // namespace beautify
