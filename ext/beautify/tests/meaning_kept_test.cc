// Formatting never changes what code means, whatever the options: the smallest sources that
// once lost a brace to a directive line, glued a keyword to the next word, moved code into a
// directive, dropped blank lines, or grew without bound; and the layout of labels and comments
// next to them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ext/beautify/format_run.h"
#include "ext/beautify/tests/format_text.h"
#include "source_tokens.h"

namespace beautify {
namespace {

using beautify_test::FormatText;

using beautify_test::SourceTokens;
using beautify_test::TokenDifference;

struct KeptCase {
    const char* options;
    const char* input;
    const char* want;
};

// Each case formats to `want` without error, keeps its tokens and formats again to itself.
void ExpectKept(Language language, std::initializer_list<KeptCase> cases) {
    for (const KeptCase& c : cases) {
        SCOPED_TRACE(std::string("options [") + c.options + "] input:\n" + c.input);
        std::string error;
        const std::string once = FormatText(language, c.input, c.options, &error);
        EXPECT_EQ(error, "");
        EXPECT_EQ(once, c.want);
        EXPECT_EQ(TokenDifference(SourceTokens(c.input), SourceTokens(once)), "");
        EXPECT_EQ(FormatText(language, once, c.options, &error), once) << "second pass";
    }
}

// Bytes that are no C token pass through unchanged: a condition keyword followed by one keeps
// it where it stands, never parted from it by a blank (a compiler may read "switch\xff" as one
// word).
TEST(MeaningKept, BytesThatAreNoTokenStayWhereTheyStand) {
    ExpectKept(Language::kC, {
        {"", "switch\xff(a) {\ncase 1: x;\n}\n", "switch\xff(a) {\ncase 1: x;\n}\n"},
        {"", "if\x13(a) b;\n", "if\x13(a) b;\n"},
        {"", "while\xff\xff (a) b;\n", "while\xff\xff (a) b;\n"},
        {"", "switch (a) {\ncase 1: x; d\x14" "efault: y;\n}\n",
         "switch (a) {\ncase 1: x; d\x14" "efault: y;\n}\n"},
    });
}

TEST(MeaningKept, NoCodeJoinsADirectiveLine) {
    const char* const else_endif_brace =
        "void f(void)\n{\n#if A\nif (a)\nx();\nelse\n#endif\n{\ny();\n}\n}\n";
    const char* const else_if_after_ifdef =
        "int f(int a)\n{\nif (a == 1) {\nreturn 1;\n}\n#ifdef G\nelse if (a == 2) {\nreturn 2;\n"
        "}\n#endif\nreturn 0;\n}\n";
    ExpectKept(Language::kC, {
        {"", else_endif_brace,
         "void f(void)\n{\n#if A\n   if (a)\n      x();\n   else\n#endif\n   {\n      y();\n   }\n}\n"},
        {"+bs 2", else_endif_brace,
         "void f(void)\n{\n#if A\n   if (a)\n      x();\n   else\n#endif\n   {\n      y();\n   }\n}\n"},
        {"+ce", else_if_after_ifdef,
         "int f(int a)\n{\n   if (a == 1) {\n      return 1;\n   }\n#ifdef G\n   else if (a == 2) {\n"
         "      return 2;\n   }\n#endif\n   return 0;\n}\n"},
        {"+ce +bs 2", else_if_after_ifdef,
         "int f(int a)\n{\n   if (a == 1)\n   {\n      return 1;\n   }\n#ifdef G\n   else if (a == 2)\n"
         "   {\n      return 2;\n   }\n#endif\n   return 0;\n}\n"},
        // A brace that a style moves up stops below a directive between it and its head.
        {"", "if (x)\n#ifdef A\n{\na;\n}\n#endif\n", "if (x)\n#ifdef A\n{\n   a;\n}\n#endif\n"},
        // A directive line that ends the input gets no line end of its own.
        {"", "#if A\nx;\n#endif", "#if A\nx;\n#endif"},
    });
}

TEST(MeaningKept, KeywordBeforeAConditionWithoutParentheses) {
    ExpectKept(Language::kC, {
        {"", "if EQ(\"a\") x();\n", "if EQ(\"a\") x();\n"},
        {"", "while ISX(a) y();\n", "while ISX(a) y();\n"},
        {"", "switch SEL(a) {\ndefault: ;\n}\n", "switch SEL(a) {\ndefault: ;\n}\n"},
        {"", "if (b) z();\nelse if NOT(a) w();\n", "if (b) z();\nelse if NOT(a) w();\n"},
        // A one-word condition ends with its line; the next line is the statement it guards.
        {"", "if X\nq();\nr();\n", "if X\n   q();\nr();\n"},
        // The padding and blank options apply to a condition's own parentheses only.
        {"+pc", "if EQ(\"a\") x();\nif (b) y();\n", "if EQ(\"a\") x();\nif ( b ) y();\n"},
        {"+nsp", "while   ISX(a) y();\n", "while ISX(a) y();\n"},
        {"", "if !(a) b();\n", "if !(a) b();\n"},
    });
}

TEST(MeaningKept, BlankLinesStay) {
    ExpectKept(Language::kC, {
        {"", "int y;\n\n\n/* d */\nint x;\n", "int y;\n\n\n/* d */\nint x;\n"},
        {"", "int f()\n{\nx;\n\n\n  // c\ny;\n}\n", "int f()\n{\n   x;\n\n\n   // c\n   y;\n}\n"},
        {"", "x;\n#if A\n\ny;\n#endif\n\nz;\n", "x;\n#if A\n\ny;\n#endif\n\nz;\n"},
    });
    // Only eat-blank-lines drops them.
    std::string error;
    EXPECT_EQ(FormatText(Language::kC, "int y;\n\n\n/* d */\nint x;\n", "+eb", &error),
              "int y;\n/* d */\nint x;\n");
}

// Odd input costs output and memory in proportion to its size.
TEST(MeaningKept, DeepNestingAndBinaryInputAreBounded) {
    auto widest_indent = [](const std::string& text) {
        size_t widest = 0, at = 0;
        while (at < text.size()) {
            const size_t blanks = text.find_first_not_of(' ', at);
            if (blanks == std::string::npos) break;
            widest = std::max(widest, blanks - at);
            const size_t end = text.find('\n', at);
            if (end == std::string::npos) break;
            at = end + 1;
        }
        return widest;
    };
    constexpr int kDepth = 3000;  // far past the indentation cap
    std::string nested_ifs = "void f(){\n", open_braces = "void f(){\n", nested_ifdefs;
    for (int i = 0; i < kDepth; ++i) {
        nested_ifs += "if (a)\n";
        open_braces += "{\n";
        nested_ifdefs += "#if A\n";
    }
    nested_ifs += "x();\n}\n";
    nested_ifdefs += "x;\n";
    for (int i = 0; i < kDepth; ++i) nested_ifdefs += "#endif\n";
    for (const std::string* input : {&nested_ifs, &open_braces, &nested_ifdefs}) {
        std::string error;
        const std::string out = FormatText(Language::kC, *input, "", &error);
        EXPECT_EQ(error, "");
        EXPECT_EQ(widest_indent(out), size_t(kMaxIndentColumns));
        const size_t lines = size_t(std::count(input->begin(), input->end(), '\n'));
        EXPECT_LE(out.size(), lines * (kMaxIndentColumns + 12));
        EXPECT_EQ(TokenDifference(SourceTokens(*input), SourceTokens(out)), "");
    }
    // Thousands of open #ifs each holding a copy of a deep parser stack: refused, not held.
    std::string stacked;
    for (int i = 0; i < 4000; ++i) stacked += "{\n#if A\n";
    std::string error;
    FormatText(Language::kC, stacked, "", &error);
    EXPECT_EQ(error, "-2029");
    // A NUL byte marks binary input: refused with its line, nothing formatted.
    FormatText(Language::kC, std::string("int x;\nint y;\n\0{{{\n", 20), "", &error);
    EXPECT_EQ(error, "3 : Binary input (a NUL byte), not source text");
    std::string big_binary(300000, 'x');
    for (size_t i = 0; i < big_binary.size(); i += 7) big_binary[i] = char(i % 251);
    FormatText(Language::kC, big_binary, "", &error);
    EXPECT_NE(error.find("Binary input"), std::string::npos) << error;
}

TEST(MeaningKept, CommentsAndLabelsNextToClosedConstructs) {
    ExpectKept(Language::kC, {
        // A comment held behind a moved brace keeps the blanks it had before it.
        {"-icr +bs 1", "if (x)  /* c */\n{\na;\n}\n", "if (x) {  /* c */\n   a;\n}\n"},
        {"+bs 1", "if (x)  /* c */\n{\na;\n}\n", "if (x) {  /* c */\n   a;\n}\n"},
        // After its switch has closed, "default" is no label and starts its own line.
        {"", "void f(){\nswitch (x) {\ncase 1: a;\n}\ndefault: b;\n}\n",
         "void f(){\n   switch (x) {\n   case 1: a;\n   }\n   default: b;\n}\n"},
        // An inner switch closing leaves the outer one's labels in place.
        {"", "switch (x) {\ncase 1:\nswitch (y) {\ncase 2: b;\n}\ncase 3: c;\n}\n",
         "switch (x) {\ncase 1:\n   switch (y) {\n   case 2: b;\n   }\ncase 3: c;\n}\n"},
    });
    ExpectKept(Language::kJava, {
        {"", "interface I {\n  default void f() {\n    g();\n  }\n}\n",
         "interface I {\n   default void f() {\n      g();\n   }\n}\n"},
    });
    // Code never lands behind a line comment, however odd the input around it.
    ExpectKept(Language::kJava, {{"", "?try//c\nstruct\n", "?try//c\n struct\n"}});
    ExpectKept(Language::kC, {{"+bs 4 +bi 2 +ce +ic +eb", "==class\t(={default://c\n}\n",
                               "==class (={default://c\n}\n"}});
    std::string error;
    FormatText(Language::kC, "void f(){\nswitch (x) {\ncase 1: a;\n}\ncase 2: b;\n}\n", "",
               &error);
    EXPECT_EQ(error, "5 : Unexpected case");
}

}  // namespace
}  // namespace beautify
