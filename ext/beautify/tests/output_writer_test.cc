#include "ext/beautify/output_writer.h"
#include "ext/beautify/testing/output_writer_testing.h"

#include <gtest/gtest.h>

#include <string>

namespace beautify {
namespace {

struct Collected {
    std::string text;
    static int Write(void* context, const char* bytes, int32_t length) {
        static_cast<Collected*>(context)->text.append(bytes, size_t(length));
        return 0;
    }
};

class Writer : public ::testing::Test {
  protected:
    void Start(std::string_view line_end = "\n") {
        out.Start(&options, OutputSink{&Collected::Write, &sink}, line_end);
    }
    OptionValues options;
    Collected sink;
    OutputWriter out;
};

TEST(IndentText, TabsAndBlanks) {
    struct Case {
        int start, n, tab;
        bool tabs;
        const char* want;
    };
    const Case cases[] = {
        {1, 10, 4, true, "\t\t  "},  // two tabs reach column 9, two blanks to 11
        {1, 7, 3, true, "\t\t "},
        {6, 3, 4, true, "\t"},       // column 9 is a tab stop
        {6, 2, 4, true, "  "},       // the stop is not reached
        {1, 4, 4, true, "\t"},
        {1, 3, 4, true, "   "},
        {1, 5, 0, true, "     "},    // tab size 0: blanks
        {1, 10, 4, false, "          "},
        {3, 0, 4, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutputWriter::IndentText(c.start, c.n, c.tab, c.tabs), c.want)
            << c.start << "+" << c.n << " t" << c.tab;
}

TEST(ImaginaryLength, TabsMoveToTheNextStop) {
    EXPECT_EQ(OutputWriter::ImaginaryLength("\t", 1, 2, 3), 2);  // column 2 to 4
    EXPECT_EQ(OutputWriter::ImaginaryLength("\t", 1, 1, 8), 8);
    EXPECT_EQ(OutputWriter::ImaginaryLength("ab\tc", 4, 1, 4), 5);  // c in column 5
    EXPECT_EQ(OutputWriter::ImaginaryLength("\t\t", 2, 1, 0), 2);
}

TEST_F(Writer, LineStateFollowsThePieces) {
    Start();
    out.WriteBuf("hello world");
    EXPECT_EQ(out.Width(), 11);
    EXPECT_EQ(out.OutputLine(), 1);
    out.WriteBuf("x\nab");  // a character, a line end, two characters
    EXPECT_EQ(out.Width(), 2);
    EXPECT_EQ(out.OutputLine(), 2);
    EXPECT_TRUE(out.HoldsText());
    out.WriteNewline();
    EXPECT_TRUE(out.Empty());
    out.WriteIndent(6);
    EXPECT_EQ(out.Width(), 6);
    EXPECT_FALSE(out.HoldsText());  // only indentation
    EXPECT_TRUE(out.EndsWithBlank());
    out.WriteBuf("x\ty");  // with tab size 3: x in column 7, the tab to column 10
    EXPECT_EQ(out.Width(), 10);
    EXPECT_EQ(WrittenIndentation(out), 6);
    EXPECT_FALSE(out.EndsWithBlank());
    out.Flush();
    EXPECT_EQ(sink.text, "hello worldx\nab\n      x\ty");
}

TEST_F(Writer, IndentationWithTabs) {
    options.Set(kIndentWithTabs, 1);
    options.Set(kTabSize, 4);
    Start();
    out.WriteIndent(10);
    out.Flush();
    EXPECT_EQ(sink.text, "\t\t  ");
    EXPECT_EQ(out.Width(), 10);
    EXPECT_EQ(WrittenIndentation(out), 10);
    out.WriteSpaces(3);  // never tabs
    out.Flush();
    EXPECT_EQ(sink.text, "\t\t     ");
}

TEST_F(Writer, LineBreaksUseTheInputsLineEnd) {
    for (std::string_view end : {"\r", "\r\n", "\n"}) {
        sink.text.clear();
        Start(end);
        out.WriteBuf("a");
        out.WriteNewline();
        out.WriteBuf("b");
        out.Flush();
        EXPECT_EQ(sink.text, "a" + std::string(end) + "b");
        EXPECT_EQ(out.OutputLine(), 2);
        EXPECT_EQ(out.Width(), 1);
    }
}

TEST_F(Writer, SuspendedOutputKeepsTheLineStateAndWritesNothing) {
    Start();
    out.WriteBuf("a\n");
    out.SetSuspended(true);
    out.WriteBuf("hidden\nxy");
    EXPECT_EQ(out.Width(), 2);
    EXPECT_EQ(out.OutputLine(), 2);  // lines are counted only when written
    out.SetSuspended(false);
    out.ResetLine();
    out.WriteBuf("b");
    out.Flush();
    EXPECT_EQ(sink.text, "a\nb");
}

// The writer gathers pieces into blocks: pieces that fill a block exactly, overflow it, or are
// larger than a block must reach the sink whole and in order, and the line state must follow.
TEST_F(Writer, PiecesOfEverySizeReachTheSinkInOrder) {
    Start();
    std::string want;
    int lines = 1;
    for (size_t size : {size_t(1), size_t(70000), size_t(65535), size_t(2), size_t(65536),
                        size_t(131073), size_t(40000), size_t(30000), size_t(3)}) {
        std::string piece(size, char('a' + size % 26));
        piece.back() = '\n';
        out.WriteBuf(piece);
        want += piece;
        ++lines;
        EXPECT_EQ(out.OutputLine(), lines);
        EXPECT_TRUE(out.Empty());
    }
    out.WriteBuf("tail");
    out.Flush();
    EXPECT_EQ(sink.text, want + "tail");
    EXPECT_EQ(out.Width(), 4);
}

// A sink that fails keeps its first error for the run, whether it failed on a gathered block or
// on a piece handed over whole.
TEST_F(Writer, TheFirstSinkErrorIsKept) {
    struct Failing {
        int calls = 0;
        static int Write(void* context, const char*, int32_t) {
            return ++static_cast<Failing*>(context)->calls == 1 ? -34 : -36;
        }
    } failing;
    out.Start(&options, OutputSink{&Failing::Write, &failing}, "\n");
    out.WriteBuf("small");
    EXPECT_EQ(out.SinkError(), 0);  // still gathered
    out.WriteBuf(std::string(200000, 'x'));
    out.WriteBuf("more");
    out.Flush();
    EXPECT_EQ(failing.calls, 3);
    EXPECT_EQ(out.SinkError(), -34);
}

TEST_F(Writer, LineTranslationLandsOnTheNextCodeWritten) {
    Start();
    out.WriteBuf("one\n");
    out.ArmLineTranslation(1);  // the wanted line was one blank line before the token
    out.WriteBuf("\n");
    out.WriteIndent(3);
    EXPECT_EQ(out.TranslatedLine(), 0);
    out.WriteBuf("code\n");
    EXPECT_EQ(out.TranslatedLine(), 2);
    out.WriteBuf("later");
    EXPECT_EQ(out.TranslatedLine(), 2);
}

}  // namespace
}  // namespace beautify
