// C modules written at test time that a C compiler accepts, shaped like real sources and laid
// out badly (indentation, blanks and brace placement drawn at random): else-if chains, unbraced
// nesting, do-while, nested switch statements with default labels, conditions given by macros
// without parentheses (`if EQ("a")`, `while ISX(a)`, `if POSITIVE`), #ifdef blocks between "}"
// and else, an #endif between else and its brace, comments between a condition and its brace
// and after else, runs of blank lines before comments, strings and characters holding braces.
// Deterministic for a seed.
#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace beautify_test {

class CompilableCWriter {
  public:
    explicit CompilableCWriter(uint32_t seed) : random_(seed), seed_(seed) {}

    // A module of `functions` functions (names unique for the seed).
    std::string Module(int functions) {
        text_.clear();
        Line("/* Module " + std::to_string(seed_) + ": every construct, badly laid out. */");
        Line("#define FEATURE_1 1");
        Line("#define FEATURE_3 1");
        Line("#define EQ(s) (same(name, s))");
        Line("#define ISX(v) ((v) > 3)");
        Line("#define SEL(v) ((v) & 3)");
        Line("#define NOT(v) (!(v))");
        Line("#define POSITIVE (a > 0)");
        Line("#define SWAP(x, y) do { int t_ = (x); \\");
        Line("      (x) = (y); (y) = t_; } while (0)");
        Blanks();
        Line("typedef struct point {");
        Line("int x; /* horizontal */");
        Line("int y; // vertical");
        Line("} point;");
        Line("enum color { RED, GREEN,");
        Line("BLUE };");
        Line("static const char *names[] = { \"a{\", \"}b\",");
        Line("\"c\" };");
        Line("static int same(const char *p, const char *q)");
        Line("{");
        Line("while (*p && *p == *q) { p++; q++; }");
        Line("return *p == *q;");
        Line("}");
        Blanks();
        for (int i = 0; i < functions; ++i) Function(i);
        Line("int use_" + std::to_string(seed_) + "(void) { return names[0][0] + RED; }");
        return text_;
    }

  private:
    int Draw(int n) { return int(random_() % uint32_t(n)); }
    std::string Var() { return Draw(2) ? "a" : "b"; }
    std::string Num() { return std::to_string(Draw(9)); }

    // A line with a drawn indentation, blanks doubled or turned into tabs here and there
    // (outside strings and characters).
    void Line(const std::string& line) {
        if (!line.empty()) text_.append(size_t(Draw(4) == 0 ? Draw(9) : depth_ * 2), ' ');
        char quote = 0;
        for (char c : line) {
            text_.push_back(c);
            if (quote == 0 && (c == '"' || c == '\'')) quote = c;
            else if (c == quote) quote = 0;
            if (quote == 0 && c == ' ' && Draw(6) == 0) text_.push_back(Draw(2) ? ' ' : '\t');
        }
        text_.push_back('\n');
    }
    void Blanks() {
        for (int i = Draw(6) == 0 ? 1 + Draw(3) : 0; i > 0; --i) text_.push_back('\n');
    }
    // A head and its "{": on the same line or the next, now and then with a comment between.
    void Open(const std::string& head) {
        switch (Draw(4)) {
        case 0: Line(head); Line("{"); break;
        case 1: Line(head + "  /* why */"); Line("{"); break;
        default: Line(head + " {"); break;
        }
        ++depth_;
    }
    void Close(const std::string& tail = "") {
        --depth_;
        Line("}" + tail);
    }
    void Statement() {
        Blanks();
        switch (Draw(12)) {
        case 0: Line(Var() + " = " + Var() + " + " + Num() + ";"); break;
        case 1: Line("total += same(name, \"x{\") + '}';  // braces in literals"); break;
        case 2: Line("c = '{';"); break;
        case 3: Line("/* a stand-alone comment */"); Line("total++;"); break;
        case 4: Line("// a line comment"); Line("total--;"); break;
        case 5: Line("total += same(name,"); Line("    \"y\");"); break;
        case 6: Line("SWAP(a, b);"); break;
        case 7: Line("if EQ(\"a\") total += 7;"); break;
        case 8: Line("while ISX(a) a--;"); break;
        case 9: Line("if POSITIVE"); Line("total += 3;"); break;
        case 10: Line("total = total * 2 + c; /* trailing block */"); break;
        default: Line("c += " + Var() + " - " + Num() + ";"); break;
        }
    }
    void IfElse(int depth) {
        Open("if (" + Var() + " > " + Num() + ")");
        Block(depth + 1);
        Close();
        const int kind = Draw(4);
        if (kind == 0) {
            Open("else if (" + Var() + " == " + Num() + ")");
            Block(depth + 1);
            Close();
        } else if (kind == 1) {
            Line("else // the other way");
            Line("{");
            ++depth_;
            Block(depth + 1);
            Close();
        } else if (kind == 2) {
            Line("else if NOT(" + Var() + ")");
            ++depth_;
            Statement();
            --depth_;
        }
    }
    // The else-if of a chain present only with a feature, and an else whose brace follows an
    // #endif.
    void ConditionalBranches(int depth) {
        if (Draw(2)) {
            Open("if (a == " + Num() + ")");
            Block(depth + 1);
            Close();
            Line("#ifdef FEATURE_" + std::to_string(1 + Draw(3)));
            Open("else if (a == " + Num() + ")");
            Block(depth + 1);
            Close();
            Line("#endif");
        } else {
            Line("#if FEATURE_" + std::to_string(1 + Draw(3)));
            Line("if (a > b)");
            ++depth_;
            Statement();
            --depth_;
            Line("else");
            Line("#endif");
            Line("{");
            ++depth_;
            Block(depth + 1);
            Close();
        }
    }
    void Switch(int depth) {
        Open(Draw(2) ? "switch (" + Var() + ")" : "switch SEL(" + Var() + ")");
        Line("case 1:");
        Statement();
        Line("break;");
        Line("case 2: {");
        ++depth_;
        Statement();
        if (depth < 3 && Draw(2)) Switch(depth + 1);
        --depth_;
        Line("}");
        Line("break;");
        Line("default:");
        Statement();
        Close();
    }
    void Block(int depth) {
        const int count = 1 + Draw(4);
        for (int i = 0; i < count; ++i) {
            switch (depth > 3 ? 0 : Draw(11)) {
            case 1: IfElse(depth); break;
            case 2:
                Open("for (i = 0; i < " + Var() + "; i++)");
                Block(depth + 1);
                Close();
                break;
            case 3:
                Open("while (" + Var() + "-- > 0)");
                Block(depth + 1);
                Close();
                break;
            case 4: Switch(depth); break;
            case 5:
                Line("#ifdef FEATURE_" + std::to_string(1 + Draw(3)));
                Statement();
                Line("#else");
                Statement();
                Line("#endif");
                break;
            case 6:
                Line("/*");
                Line(" * A block comment over");
                Line(" *   several lines, indented inside.");
                Line(" */");
                Statement();
                break;
            case 7:
                Open("do");
                Block(depth + 1);
                Close(" while (" + Var() + "-- > 5);");
                break;
            case 8: ConditionalBranches(depth); break;
            case 9:
                // Unbraced nesting with a dangling else.
                Line("if (a)");
                Line("  if (b)");
                Line("    total++;");
                Line("  else");
                Line("    total--;");
                break;
            default: Statement(); break;
            }
        }
    }
    void Function(int index) {
        Blanks();
        Line("/* Function " + std::to_string(index) + ". */");
        const std::string head =
            "int f" + std::to_string(seed_) + "_" + std::to_string(index) +
            "(int a, int b, const char *name)";
        if (Draw(2)) {
            Line(head);
            Line("{");
        } else {
            Line(head + " {");
        }
        ++depth_;
        Line("int i = 0, c = 0, total = 0;");
        Block(0);
        Line("return (total + c + i);");
        --depth_;
        Line("}");
    }

    std::mt19937 random_;
    uint32_t seed_;
    std::string text_;
    int depth_ = 0;
};

}  // namespace beautify_test
