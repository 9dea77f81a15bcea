// Modules shaped like real C and Java sources, formatted under many option sets: the tokens
// outside comments stay the same and in the same order (directive lines included), a second
// pass changes nothing, and the C modules compile to the same object before and after.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "common/tests/temp_dir.h"
#include "compilable_c_writer.h"
#include "ext/beautify/format_run.h"
#include "ext/beautify/tests/format_text.h"
#include "source_tokens.h"

using namespace ::common;
using namespace ::platform;

namespace beautify {
namespace {

using beautify_test::FormatText;

using beautify_test::CompilableCWriter;
using beautify_test::SourceTokens;
using beautify_test::TokenDifference;

// Option sets that move braces, else, comments and preprocessor lines every way they can
// (output read again is measured with the tab size it was written with).
const char* const kOptionSets[] = {
    "",
    "+ce",
    "+ce +bs 2",
    "+bs 0",
    "+bs 3 +bf +ce",
    "+bs 4 +bi 2 +ic +it +ts 4 +ots 4",
    "-icr -isc +scc 40 +eps -ip",
    "+pc +nsp +nsb +eb -ap -ae +ci 4 +ic1",
};

// The first line where two texts differ, or "" when they are equal.
std::string FirstChangedLine(const std::string& a, const std::string& b) {
    if (a == b) return "";
    size_t at = 0, line = 1;
    while (at < a.size() && at < b.size() && a[at] == b[at]) line += a[at++] == '\n';
    const size_t start = a.rfind('\n', at == 0 ? 0 : at - 1);
    const size_t from = start == std::string::npos ? 0 : start + 1;
    return "line " + std::to_string(line) + ": [" + a.substr(from, at - from + 60) + "] vs [" +
           b.substr(from, at - from + 60) + "]";
}

void ExpectOnlyLayoutChanges(Language language, const std::string& source, const char* options,
                             std::string* formatted) {
    std::string error;
    *formatted = FormatText(language, source, options, &error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(TokenDifference(SourceTokens(source), SourceTokens(*formatted)), "");
    const std::string again = FormatText(language, *formatted, options, &error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(FirstChangedLine(*formatted, again), "") << "a second pass changed the text";
}

bool CompilerAvailable() { return std::system("gcc --version > /dev/null 2>&1") == 0; }

// The object gcc makes of a C text, compiled under one fixed name; "" when it does not compile.
std::string ObjectOf(const TempDir& dir, const std::string& text) {
    dir.Write("module.c", text);
    const std::string command = "cd '" + dir.path() +
                                "' && gcc -c -w -O0 -g0 module.c -o module.o 2> compile.log";
    if (std::system(command.c_str()) != 0) return "";
    return TempDir::Read(dir.File("module.o"));
}

TEST(RealShapedSources, CModulesKeepTheirTokensAndCompileTheSame) {
    const bool compile = CompilerAvailable();
    TempDir dir("nx_beautify_objects.");
    for (uint32_t seed = 1; seed <= 2; ++seed) {
        const std::string source = CompilableCWriter(seed).Module(14);
        const std::string object = compile ? ObjectOf(dir, source) : "";
        if (compile) {
            ASSERT_NE(object, "") << "the generated module must compile:\n" << source;
        }
        for (const char* options : kOptionSets) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " options [" + options + "]");
            std::string formatted;
            ExpectOnlyLayoutChanges(Language::kC, source, options, &formatted);
            if (compile) {
                EXPECT_TRUE(ObjectOf(dir, formatted) == object) << "the object changed";
            }
        }
        // Parentheses added after return change the tokens but never the object, and a second
        // pass keeps them as the first one wrote them.
        std::string error;
        const std::string parens = FormatText(Language::kC, source, "+pr", &error);
        EXPECT_EQ(error, "");
        EXPECT_EQ(FirstChangedLine(parens, FormatText(Language::kC, parens, "+pr", &error)), "")
            << "a second pass with +pr changed the text";
        if (compile) {
            EXPECT_TRUE(ObjectOf(dir, parens) == object) << "+pr changed the object";
        }
    }
    if (!compile) GTEST_SKIP() << "gcc is not installed: objects were not compared";
}

// Designated initializers (a parenthesis in a value, nested aggregates, array indexes, no "," before
// the "}") under every option set, those that align on "=" included: no error, the same tokens,
// a stable second pass and the same object.
TEST(RealShapedSources, DesignatedInitializersCompileTheSame) {
    const std::string source =
        "struct inner { int a, b[2]; };\n"
        "struct outer { int m; long n; struct inner in; const char *s; };\n"
        "static int twice(int v) { return 2 * v; }\n"
        "static const struct outer one = { .m = (1) };\n"
        "static struct outer table[] = {\n"
        "\t{ .m = 1, .n = (2L) },\n"
        "\t{ .m = 3,\n"
        "\t  .in = { .a = (4), .b = { [1] = 5 } },\n"
        "\t  .s = \"x\" }\n"
        "};\n"
        "static int squares[4] = { [0] = (0), [2] = 4 * (1 + 1) };\n"
        "int use(void)\n"
        "{\n"
        "\tstruct outer local = { .m = twice(3),\n"
        "\t\t.n = (long)one.m };\n"
        "\tint total = local.m + (int)local.n;\n"
        "\treturn total + table[1].in.b[1] + squares[2];\n"
        "}\n";
    const bool compile = CompilerAvailable();
    TempDir dir("nx_beautify_designators.");
    const std::string object = compile ? ObjectOf(dir, source) : "";
    if (compile) {
        ASSERT_NE(object, "") << "the fixture must compile";
    }
    for (const char* options : kOptionSets) {
        SCOPED_TRACE(std::string("options [") + options + "]");
        std::string formatted;
        ExpectOnlyLayoutChanges(Language::kC, source, options, &formatted);
        if (compile) {
            EXPECT_TRUE(ObjectOf(dir, formatted) == object) << "the object changed";
        }
    }
    if (!compile) GTEST_SKIP() << "gcc is not installed: objects were not compared";
}

// Java classes with what C lacks: annotations, generics, anonymous classes, lambdas, try with
// catch and finally, default methods, enhanced for, labels, switch; laid out badly.
class JavaWriter {
  public:
    explicit JavaWriter(uint32_t seed) : random_(seed) {}

    std::string Class(int methods) {
        text_.clear();
        Line("package demo.shapes;");
        Line("");
        Line("import java.util.List;");
        Line("import java.util.function.Function;");
        Line("/** A class with every construct. */");
        Line("@SuppressWarnings(\"unchecked\")");
        Open("public class Shapes<T extends Comparable<T>> implements Runnable");
        Line("private static final int[] TABLE = { 1, 2,");
        Line("3 };");
        Line("private final List<T> items;  // held");
        Open("interface Visitor");
        Line("void visit(Object o);");
        Open("default int weight()");
        Line("return 1;");
        Close();
        Close();
        Open("static");
        Line("TABLE[0] = 4;");
        Close();
        for (int i = 0; i < methods; ++i) Method(i);
        Close();
        return text_;
    }

  private:
    int Draw(int n) { return int(random_() % uint32_t(n)); }
    void Line(const std::string& line) {
        if (!line.empty()) text_.append(size_t(Draw(4) == 0 ? Draw(7) : depth_ * 4), ' ');
        text_ += line;
        if (Draw(8) == 0) text_ += "   ";
        text_ += '\n';
        if (Draw(9) == 0) text_ += '\n';
    }
    void Open(const std::string& head) {
        if (Draw(2)) {
            Line(head + " {");
        } else {
            Line(head);
            Line("{");
        }
        ++depth_;
    }
    void Close(const std::string& tail = "") {
        --depth_;
        Line("}" + tail);
    }
    void Statement() {
        switch (Draw(8)) {
        case 0: Line("count += items.size();"); break;
        case 1: Line("String s = \"{ not a block }\";  // braces in a string"); break;
        case 2: Line("Function<Integer, Integer> twice = x -> x * 2;"); break;
        case 3:
            Line("Runnable r = new Runnable() {");
            ++depth_;
            Line("@Override");
            Open("public void run()");
            Line("count++;");
            Close();
            Close(";");
            break;
        case 4:
            Open("for (T item : items)");
            Line("if (item == null) continue;");
            Close();
            break;
        case 5:
            Open("try");
            Line("count = Integer.parseInt(\"12\");");
            Close();
            Open("catch (NumberFormatException e)");
            Line("count = -1;");
            Close();
            Open("finally");
            Line("count++;");
            Close();
            break;
        case 6:
            Open("switch (count)");
            Line("case 1:");
            Line("count++;");
            Line("break;");
            Line("default:");
            Line("count--;");
            Close();
            break;
        default:
            Line("outer:");
            Open("while (count > 0)");
            Line("if (count % 7 == 0) break outer; else count--;");
            Close();
            break;
        }
    }
    void Method(int index) {
        Line("/* Method " + std::to_string(index) + " */");
        Open("public int method" + std::to_string(index) + "(int count) throws Exception");
        const int count = 2 + Draw(4);
        for (int i = 0; i < count; ++i) Statement();
        Line("return count;");
        Close();
    }

    std::mt19937 random_;
    std::string text_;
    int depth_ = 0;
};

TEST(RealShapedSources, JavaClassesKeepTheirTokens) {
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        const std::string source = JavaWriter(seed).Class(8);
        for (const char* options : kOptionSets) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " options [" + options + "]");
            std::string formatted;
            ExpectOnlyLayoutChanges(Language::kJava, source, options, &formatted);
        }
    }
}

}  // namespace
}  // namespace beautify
