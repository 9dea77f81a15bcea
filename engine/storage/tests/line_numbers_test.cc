#include "engine/storage/line_numbers.h"

#include "line_test_fixture.h"

namespace engine {

namespace {

constexpr int32_t S = 8192;

TEST_F(LineTest, GotoLinePastTheEndStandsOnTheLastLine) {
    ASSERT_EQ(Load("one\ntwo\nthree\n"), 0);
    LinePosition p;
    InitPositionAtBufferStart(&p, store_);
    EXPECT_EQ(GotoLine(cache_, 9, &p, store_), kErrBottomOfFile);
    EXPECT_EQ(p.line_number, 3);
    EXPECT_EQ(Text(p, false), "three");
    EXPECT_EQ(GotoLine(cache_, 0, &p, store_), 0);
    EXPECT_EQ(p.line_number, 0);
    EXPECT_EQ(OffsetOf(p), -1);
    int32_t count = 0;
    ASSERT_EQ(CountLines(cache_, &p, store_, &count), 0);
    EXPECT_EQ(count, 3);
}

TEST_F(LineTest, GotoLineAfterAContinuedLineLandsOnEntryOne) {
    std::string text = std::string(S - 10, 'a') + "\n" + std::string(20, 'b') + "\nnext\n";
    ASSERT_EQ(Load(text), 0);
    LinePosition p = Line(3);
    EXPECT_EQ(p.line_index, -1);
    EXPECT_NE(p.block, store_.first_block);
    EXPECT_EQ(Text(p, false), "next");
}

TEST_F(LineTest, OffsetsUpToTheBufferSizeAreAccepted) {
    const std::string text = "ab\ncd\nlast";
    ASSERT_EQ(Load(text), 0);
    const int64_t size = int64_t(text.size());
    LinePosition p = Line(1);
    struct Case {
        int64_t offset;
        int rc;
        int32_t line;
    };
    const Case cases[] = {{size, 0, 3}, {size + 1, kErrInvalidPoint, -1},
                          {-1, 0, 0},   {-2, kErrInvalidPoint, -1},
                          {3, 0, 2},    {2, 0, 1}};
    for (const Case& c : cases) {
        LinePosition q = p;
        EXPECT_EQ(GotoOffset(cache_, &q, store_, c.offset, 0, 2, 1), c.rc) << c.offset;
        if (c.rc == 0) {
            EXPECT_EQ(q.line_number, c.line) << c.offset;
        } else {
            // A refused offset must not move the position.
            EXPECT_TRUE(SameLine(q, p));
        }
        LinePosition r = p;
        EXPECT_EQ(GotoOffsetFromTop(cache_, &r, store_, c.offset), c.rc) << c.offset;
    }
    uint8_t bytes[8];
    EXPECT_EQ(ReadBytesAtOffset(cache_, bytes, 8, size + 1, p, store_), kErrInvalidPoint);
    EXPECT_EQ(ReadBytesAtOffset(cache_, bytes, -1, 0, p, store_), kErrInvalidArgument);
    EXPECT_EQ(ReadBytesAtOffset(cache_, bytes, 8, size - 2, p, store_), 2);
}

TEST_F(LineTest, LineNumbersStayUnknownBeforeAnUnreadChunkUntilAsked) {
    std::string text;
    while (text.size() < size_t(4 * S)) text += "some line of text\n";
    ASSERT_EQ(Load(text), 0);
    const LineModel model(text);
    LinePosition p = Line(model.count());
    // Push everything out: the earlier chunks become unread again.
    for (int i = 0; i < 3; ++i) {
        BlockNode* node;
        ASSERT_EQ(GetBlock(cache_, p.block, store_, &node), 0);
    }
    LinePosition q;
    ASSERT_EQ(GotoOffsetFromTop(cache_, &q, store_, model.offsets[size_t(model.count())]), 0);
    EXPECT_EQ(q.line_number, -1);
    // Holds while q has no number yet, since SameLine does not compare line numbers.
    EXPECT_TRUE(SameLine(q, p));
    ASSERT_EQ(ComputeLineNumber(cache_, &q, store_, LineNumberMode::kRead, nullptr), 0);
    EXPECT_EQ(q.line_number, model.count());
}

TEST_F(LineTest, ZeroLengthLastLineHasThePointOfTheLineAbove) {
    store_.record_length = 4;
    ASSERT_EQ(LoadNothing(), 0);  // line 0 and one empty record
    LinePosition p = Line(1);
    int64_t offset;
    int32_t count;
    ASSERT_EQ(QueryPoint(cache_, &offset, &count, p, store_), 0);
    EXPECT_EQ(offset, -1);
    EXPECT_EQ(count, 1);
    LinePosition q;
    InitPositionAtBufferStart(&q, store_);
    ASSERT_EQ(GotoPoint(cache_, &q, store_, offset, count), 0);
    EXPECT_TRUE(SameLine(q, p));
}

}  // namespace

}  // namespace engine
