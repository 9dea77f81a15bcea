// A C project written at test time: source files of a few thousand lines in all with comments of
// every kind, macros (continued over lines, conditional blocks with both branches), nested
// blocks, switch statements, strings and characters holding braces, structs, enums and
// initializers, then laid out badly (indentation and blanks drawn at random). Deterministic for
// a seed.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace beautify_test {

// Builds random C text in one string: File writes a fixed prologue, then Function wraps a body
// made by Block, which recurses between Open and Close and uses Statement for plain lines. All
// text passes through Line, which indents by the shared depth_ and draws extra blanks, so nesting
// stays balanced while the layout goes wrong. The drawn names are never declared, so the text
// suits layout checks rather than a compiler. The free functions at the end reduce a text to its
// non-blank characters or its comments.
class CProjectWriter {
  public:
    explicit CProjectWriter(uint32_t seed) : random_(seed) {}

    // One source file of about `functions` functions.
    std::string File(int functions) {
        // Only the text starts afresh: the generator runs on, so a second call continues the
        // random sequence instead of repeating it.
        text_.clear();
        Line("/* Generated module: " + Word() + ".");
        Line(" * It exercises the layout of every construct.");
        Line(" */");
        Line("#include <stdio.h>");
        Line("#include \"local.h\"");
        Line("");
        Line("#define MAX_" + Word() + " 100");
        Line("#define SWAP(a, b) do { int t_ = (a); \\");
        Line("      (a) = (b); (b) = t_; } while (0)");
        Line("");
        Line("struct point {");
        Line("int x; /* horizontal */");
        Line("int y; // vertical");
        Line("};");
        Line("enum color { RED, GREEN,");
        Line("BLUE };");
        Line("static const char *names[] = { \"a{\", \"}b\",");
        Line("\"c\" };");
        Line("");
        for (int i = 0; i < functions; ++i) Function(i);
        return text_;
    }

  private:
    // Gives 0 to n - 1; n is the divisor and must be above zero.
    int Draw(int n) { return int(random_() % uint32_t(n)); }
    std::string Word() {
        static const char* words[] = {"alpha", "beta", "gamma", "delta", "count", "value", "item"};
        return words[Draw(7)] + std::to_string(Draw(50));
    }
    // A line with a drawn indentation and blanks doubled here and there.
    void Line(const std::string& line) {
        // About one line in four gets 0 to 8 blanks whatever its depth, the others two per level;
        // an empty line draws nothing.
        if (!line.empty()) text_.append(size_t(Draw(4) == 0 ? Draw(9) : depth_ * 2), ' ');
        for (char c : line) {
            text_.push_back(c);
            // Extra blanks go only behind an existing one, so a backslash ending a macro line
            // stays right before the newline and still continues it.
            if (c == ' ' && Draw(6) == 0) text_.push_back(Draw(2) ? ' ' : '\t');
        }
        text_.push_back('\n');
    }
    void Open(const std::string& head) {
        Line(head + (Draw(2) ? " {" : ""));
        // When the draw left the brace off, it gets a line of its own, at the head's level because
        // depth_ rises only afterwards. The head must not be empty, as its last character is read.
        if (text_.back() == '\n' && head.back() != '{' && text_.substr(text_.size() - 2) != "{\n")
            Line("{");
        ++depth_;
    }
    void Close(const std::string& tail = "") {
        // Lowered before writing, so the brace is indented like its head.
        --depth_;
        Line("}" + tail);
    }
    void Statement() {
        switch (Draw(9)) {
        case 0: Line(Word() + " = " + Word() + " + 1;"); break;
        case 1: Line("printf(\"{%d}\\n\", " + Word() + ");  // brace in a string"); break;
        case 2: Line("c = '{';"); break;
        case 3: Line("/* a stand-alone comment */"); break;
        case 4: Line("// a line comment about " + Word()); break;
        case 5: Line(Word() + " = call(" + Word() + ","); Line("    " + Word() + ");"); break;
        case 6: Line("SWAP(" + Word() + ", " + Word() + ");"); break;
        case 7: Line("return " + Word() + ";"); break;
        default: Line("total += " + Word() + " * 2; /* trailing block */"); break;
        }
    }
    void Block(int depth) {
        const int count = 2 + Draw(4);
        for (int i = 0; i < count; ++i) {
            // This depth counts recursion, apart from depth_. Function starts it at 0, so at 4
            // only plain statements are drawn, which bounds the recursion.
            const int kind = depth > 3 ? 0 : Draw(8);
            switch (kind) {
            case 1:
                Open("if (" + Word() + " > " + std::to_string(Draw(9)) + ")");
                Block(depth + 1);
                if (Draw(2)) {
                    Close();
                    Open("else");
                    Block(depth + 1);
                }
                Close();
                break;
            case 2:
                Open("for (i = 0; i < " + Word() + "; i++)");
                Block(depth + 1);
                Close();
                break;
            case 3:
                Open("while (" + Word() + "--)");
                Block(depth + 1);
                Close();
                break;
            case 4:
                Open("switch (" + Word() + ")");
                Line("case 1:");
                Statement();
                Line("break;");
                Line("case 2: {");
                // Line wrote this brace, not Open, so the level is raised and lowered by hand.
                ++depth_;
                Statement();
                --depth_;
                Line("}");
                Line("break;");
                Line("default:");
                Statement();
                Close();
                break;
            case 5:
                Line("#ifdef FEATURE_" + std::to_string(Draw(5)));
                // Each branch holds one whole statement, so braces balance whichever branch is
                // compiled.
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
                Close(" while (" + Word() + " < 3);");
                break;
            default: Statement(); break;
            }
            if (Draw(5) == 0) Line("");
        }
    }
    void Function(int index) {
        Line("/* Function " + std::to_string(index) + ": returns a value. */");
        Line("int f" + std::to_string(index) + "(int a, int b)");
        Line("{");
        ++depth_;
        Line("int i, c, total = 0;");
        Block(0);
        Line("return total;");
        --depth_;
        Line("}");
        Line("");
    }

    // Line draws from it too, so an added or moved draw can alter all later text for a seed.
    std::mt19937 random_;
    std::string text_;
    // File does not reset this; each raise needs its matching lowering to bring it back to 0 after
    // a function.
    int depth_ = 0;
};

// The text without blanks, tabs and line ends.
inline std::string WithoutWhitespace(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') out.push_back(c);
    return out;
}

// The comments of a C text in order (strings and characters skipped), each without whitespace.
inline std::vector<std::string> CommentsOf(const std::string& text) {
    std::vector<std::string> found;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            // Stops at the matching quote or at a line end, so an unclosed quote hides only the
            // rest of its line; a backslash skips the next character, so \" does not end a string.
            for (++i; i < text.size() && text[i] != c && text[i] != '\n'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            const size_t end = text.find('\n', i);
            found.push_back(WithoutWhitespace(text.substr(i, end - i)));
            i = end == std::string::npos ? text.size() : end;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const size_t end = text.find("*/", i + 2);
            found.push_back(WithoutWhitespace(text.substr(i, end + 2 - i)));
            i = end + 1;
        }
    }
    return found;
}

}  // namespace beautify_test
