/*
 * Reads lines back as text, steps between them and walks whole buffers, mostly with lines that run
 * over several blocks. The tests load a text, take a position with Line and compare what is read
 * with a LineModel or literal strings. A long line is kept as pieces in successive blocks, and a
 * position on it names its first piece, so reading goes forward from there and stepping back has
 * to find that piece again. The ASCII test also edits the buffer, to show that answers follow the
 * text.
 */
#include "engine/storage/line_reading.h"

#include "engine/storage/line_edit.h"
#include "line_test_fixture.h"

namespace engine {

namespace {

constexpr int32_t S = 8192;

// Line 2 runs through three blocks: its first piece ends block 0, block 1 holds nothing but a
// middle piece, and its tail starts block 2.
std::string ThreeBlockText() {
    std::string long_line;
    for (int i = 0; i < 2 * S + 500; ++i) long_line += char('a' + i % 23);
    return "first\r\n" + long_line + "\r\nlast\r\n";
}

TEST_F(LineTest, ALineOverThreeBlocksReadsBackWholeAndIsSteppedOver) {
    const std::string text = ThreeBlockText();
    const LineModel model(text);
    ASSERT_EQ(Load(text), 0);
    LinePosition p = Line(2);
    EXPECT_EQ(p.block, store_.first_block);
    int32_t middle = cache_.Entry(p.block).next;
    BlockNode* node;
    // Only the entry's count is wanted; the block is fetched first so that it has been read by
    // then.
    ASSERT_EQ(GetBlock(cache_, middle, store_, &node), 0);
    EXPECT_EQ(cache_.Entry(middle).line_count(), 0u);

    EXPECT_EQ(Text(p, false), model.WithoutEol(2));
    EXPECT_EQ(Text(p, true), model.lines[2]);
    EXPECT_EQ(QueryLineLength(cache_, false, p, store_), int64_t(model.WithoutEol(2).size()));
    // The query above left the line ends out, yet the length kept from it counts them: 16886
    // against 16884.
    EXPECT_EQ(CurrentLineInfo().length, int64_t(model.lines[2].size()));

    LinePosition next = p;
    ASSERT_EQ(NextLine(cache_, &next, store_), 0);
    EXPECT_EQ(next.line_number, 3);
    EXPECT_EQ(Text(next, false), "last");
    EXPECT_EQ(OffsetOf(next), model.offsets[3]);
    ASSERT_EQ(PrevLine(cache_, &next, store_), 0);
    EXPECT_TRUE(SameLine(next, p));
    EXPECT_EQ(next.line_number, 2);
    ExpectConsistent(cache_);
}

// The start of a line is judged ASCII up to the first byte that is not, across pieces and
// eight-byte words alike; bytes past the count are not looked at.
TEST_F(LineTest, TheStartOfALineIsAsciiUpToItsFirstHighByte) {
    std::string long_line;
    for (int i = 0; i < 2 * S + 500; ++i) long_line += char('a' + i % 23);
    const int64_t first_piece = S - 8;  // "first\r\n" and line 0's byte fill the rest
    // Bytes 7 and 8 lie on either side of the first word boundary, 8183 and 8184 on either side of
    // the first block boundary; 8193 is inside the middle piece and 16883 is the last letter.
    for (const int64_t high : {int64_t(0), int64_t(7), int64_t(8), first_piece - 1, first_piece,
                               first_piece + 9, int64_t(2 * S + 499)}) {
        SCOPED_TRACE("high byte at " + std::to_string(high));
        std::string line = long_line;
        line[size_t(high)] = char(0xC3);
        ASSERT_EQ(Load("first\r\n" + line + "\r\nlast\r\n"), 0);
        const LinePosition p = Line(2);
        ASSERT_EQ(Text(p, false), line);
        // A count equal to the high byte's index stops just before it; with index 0 that is an
        // empty stretch, which counts as ASCII.
        EXPECT_EQ(LineStartIsAscii(cache_, p, store_, high), 1);
        EXPECT_EQ(LineStartIsAscii(cache_, p, store_, high + 1), 0);
        EXPECT_EQ(LineStartIsAscii(cache_, p, store_, INT64_MAX), 0);
    }
    ASSERT_EQ(Load("first\r\n" + long_line + "\r\n"), 0);
    EXPECT_EQ(LineStartIsAscii(cache_, Line(2), store_, INT64_MAX), 1);  // line ends included
    EXPECT_EQ(LineStartIsAscii(cache_, Line(1), store_, INT64_MAX), 1);

    // What was learnt goes with any change of the text.
    EditBuffer b{cache_, store_, nullptr, nullptr};
    const uint8_t high = 0xC3;
    // Byte 16384 is 8 bytes into the tail in the third block and byte 3 is in the first piece, so
    // a change far from the line's start must be noticed too. Asking before the insert makes sure
    // there is an earlier answer to drop.
    for (const int64_t at : {int64_t(2 * S), int64_t(3)}) {
        ASSERT_EQ(LineStartIsAscii(cache_, Line(2), store_, INT64_MAX), 1);
        ASSERT_EQ(hInsertLineText(b, Line(2), at, &high, 1, nullptr), 0);
        EXPECT_EQ(LineStartIsAscii(cache_, Line(2), store_, INT64_MAX), 0);
        EXPECT_EQ(LineStartIsAscii(cache_, Line(2), store_, at), 1);
        EXPECT_EQ(LineStartIsAscii(cache_, Line(1), store_, INT64_MAX), 1);
        ASSERT_EQ(hDeleteLineText(b, Line(2), at, 1), 0);
        EXPECT_EQ(LineStartIsAscii(cache_, Line(2), store_, INT64_MAX), 1);
    }
}

TEST_F(LineTest, EndsOfTheBufferLeaveThePositionAlone) {
    ASSERT_EQ(Load("a\nb"), 0);
    LinePosition p;
    InitPositionAtBufferStart(&p, store_);
    EXPECT_EQ(PrevLine(cache_, &p, store_), kErrTopOfFile);
    EXPECT_EQ(p.line_number, 0);
    p = Line(2);
    LinePosition before = p;
    EXPECT_EQ(NextLine(cache_, &p, store_), kErrBottomOfFile);
    EXPECT_TRUE(SameLine(p, before));
    // Checked apart from SameLine, which does not look at the number.
    EXPECT_EQ(p.line_number, 2);
    EXPECT_EQ(Text(p, true), "b");  // no line end on the last line
}

TEST_F(LineTest, LineEndsAreStrippedByKind) {
    struct Case {
        std::string text;
        int32_t line;
        std::string bare, kept;
    };
    const Case cases[] = {
        {"abc\r\nx\r\n", 1, "abc", "abc\r\n"},
        {"abc\r\nd\ne\r\n", 2, "d", "d\n"},  // a lone LF ends a line of a CR LF buffer
        {"abc\ndef\n", 2, "def", "def\n"},
        {"abc\rdef", 2, "def", "def"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Load(c.text), 0);
        LinePosition p = Line(c.line);
        EXPECT_EQ(Text(p, false), c.bare) << c.text;
        EXPECT_EQ(Text(p, true), c.kept) << c.text;
    }
    // Set after the cases above, because from here on a load cuts the text into records of 4
    // bytes, and their CR LF is data.
    store_.record_length = 4;
    ASSERT_EQ(Load("ab\r\nab\r\n"), 0);  // records are returned whole
    EXPECT_EQ(Text(Line(2), false), "ab\r\n");
}

TEST_F(LineTest, PrevLineFromEntryOneReachesTheFirstPieceInAnEarlierBlock) {
    const std::string text = ThreeBlockText();
    ASSERT_EQ(Load(text), 0);
    LinePosition p = Line(3);  // entry 1 of the block holding line 2's tail
    EXPECT_EQ(p.line_index, -1);
    ASSERT_EQ(PrevLine(cache_, &p, store_), 0);
    EXPECT_EQ(p.block, store_.first_block);
    EXPECT_EQ(p.line_number, 2);
}

TEST_F(LineTest, TheWalkerReadsEveryLineBothWays) {
    std::string text;
    // Lengths run from 0 to 36, so empty lines are included, and the lines spread over several
    // blocks. The z line after them is longer than three blocks, and "end" has no line end.
    for (int i = 0; i < 3000; ++i) text += std::string(size_t(i % 37), 'q') + "\n";
    text += std::string(3 * S, 'z') + "\nend";
    const LineModel model(text);
    ASSERT_EQ(Load(text), 0);

    LinePosition p;
    InitPositionAtBufferStart(&p, store_);
    LineWalker w;
    ASSERT_EQ(LineWalkStart(cache_, &w, WalkDirection::kForward, p, store_), 0);
    std::vector<std::string> seen;
    for (;;) {
        const uint8_t* t;
        int64_t n = LineWalkText(cache_, &w, &t, true, &p, store_);
        ASSERT_GE(n, 0);
        seen.emplace_back(reinterpret_cast<const char*>(t), size_t(n));
        EXPECT_EQ(p.line_number, int32_t(seen.size()) - 1);
        // At the stop entry the block has no further line to give, so the walk must change blocks;
        // LineWalkStep is for moves within one. The text is taken before either move, or the last
        // line of a block would be missed.
        if (w.entry == w.stop) {
            int rc = LineWalkNextBlock(cache_, &w, WalkDirection::kForward, &p, store_);
            if (rc == kErrBottomOfFile) break;
            ASSERT_EQ(rc, 0);
        } else {
            LineWalkStep(cache_, &w, WalkDirection::kForward);
        }
    }
    EXPECT_EQ(seen, model.lines);

    std::vector<std::string> back;
    // Starts from where the forward walk ended: p must still be on the last line after
    // kErrBottomOfFile, or the lines read backwards would not be complete.
    ASSERT_EQ(LineWalkStart(cache_, &w, WalkDirection::kBackward, p, store_), 0);
    for (;;) {
        const uint8_t* t;
        int64_t n = LineWalkText(cache_, &w, &t, true, &p, store_);
        ASSERT_GE(n, 0);
        back.emplace_back(reinterpret_cast<const char*>(t), size_t(n));
        if (w.entry == w.stop) {
            int rc = LineWalkNextBlock(cache_, &w, WalkDirection::kBackward, &p, store_);
            if (rc == kErrTopOfFile) break;
            ASSERT_EQ(rc, 0);
        } else {
            LineWalkStep(cache_, &w, WalkDirection::kBackward);
        }
    }
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(back, model.lines);
    ExpectConsistent(cache_);
}

}  // namespace

}  // namespace engine
