#include "engine/storage/read_cursor.h"
#include "engine/storage/testing/read_cursor_testing.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "engine/storage/block_sizes.h"
#include "line_test_fixture.h"

namespace engine {

namespace {

constexpr int32_t S = 8192;
constexpr int kMode = 7;  // the caller's value for the second of two line-end characters

class CursorTest : public LineTest {
  protected:
    // Cursor on byte 0 of line 1 (buffer offset 0).
    void AtStart() { ASSERT_EQ(PosGotoLineByte(cache_, 0, Line(1), store_), 0); }
    // Evicts whatever is resident by reading the blocks of line `n` and the lines around it.
    void Churn() {
        for (int32_t b = store_.first_block; b >= 0; b = cache_.Entry(b).next) {
            BlockNode* node;
            ASSERT_EQ(GetBlock(cache_, b, store_, &node), 0);
        }
    }
};

TEST_F(CursorTest, ALineOverThreeBlocksIsWalkedBothWaysOnOneLineNumber) {
    std::string long_line;
    for (int i = 0; i < 2 * S + 500; ++i) long_line += char('a' + i % 23);
    const std::string text = "first\r\n" + long_line + "\r\nlast\r\n";
    const LineModel model(text);
    ASSERT_EQ(Load(text), 0);
    ASSERT_EQ(PosGotoLineByte(cache_, 0, Line(2), store_), 0);
    const std::string& line = model.lines[2];
    for (size_t i = 0; i < line.size(); ++i) {
        ASSERT_EQ(PosQLineNumber(), 2) << i;
        ASSERT_EQ(PosQOffset(), model.offsets[2] + int64_t(i));
        ASSERT_EQ(PosQLineOffset(), int64_t(i));
        ASSERT_EQ(PosGetChar(), uint8_t(line[i])) << i;
    }
    EXPECT_EQ(PosQLineNumber(), 3);
    EXPECT_EQ(PosGetPrevChar(), 'l');  // first byte of "last"
    for (size_t i = line.size(); i-- > 0;) {
        ASSERT_EQ(PosGetPrevChar(), uint8_t(line[i])) << i;
        if (i > 0) {
            ASSERT_EQ(PosQLineNumber(), 2) << i;
        }
    }
    EXPECT_EQ(PosQLineNumber(), 1);

    // Whole-line answers from the middle piece.
    ASSERT_EQ(PosGotoLineByte(cache_, S + 5, Line(2), store_), 0);
    EXPECT_EQ(PosLineLength(false), int64_t(long_line.size()));
    EXPECT_EQ(PosLineLength(true), int64_t(long_line.size() + 2));
    EXPECT_EQ(PosIsLineStart(0), 0);
    LinePosition stored;
    ASSERT_EQ(PosStorePosition(&stored), 0);
    EXPECT_TRUE(SameLine(stored, Line(2)));
    EXPECT_EQ(NXPOSNEXTBOL(1), 1);
    EXPECT_EQ(PosQOffset(), model.offsets[3]);
    EXPECT_EQ(NXPOSNEXTBOL(-1), -1);
    EXPECT_EQ(PosQOffset(), model.offsets[2]);
}

TEST_F(CursorTest, LineEndTestOnEveryKindOfLineEnd) {
    struct Case {
        std::string text;
        int64_t n;  // buffer offset, from a cursor on offset 0
        int expected;
    };
    // Puts the next byte last in the first block (line ends detected from the first line).
    const std::string pad = "ab\r\n" + std::string(S - 6, 'x');
    const Case cases[] = {
        {"ab\r\ncd\r\n", 0, 0},
        {"ab\r\ncd\r\n", 2, kPosFirstOfPair},
        {"ab\r\ncd\r\n", 3, kMode},
        {"ab\r\ncd\nef\r\n", 6, kPosSingleLineEnd},  // a lone LF in a CR LF buffer
        {"ab\ncd", 2, kPosSingleLineEnd},
        {"ab\ncd", 5, 1},  // the end of an unterminated last line
        {"ab\ncd\n", 6, 0},
        {"ab\ncd", 6, 0},
        {"ab\rcd\r", 2, kPosSingleLineEnd},
        {pad + "\r\nyz\r\n", S - 2, kPosFirstOfPair},  // the pair split across blocks
        {pad + "\r\nyz\r\n", S - 1, kMode},
        {pad + "\r\nyz\r\n", S + 2, kPosFirstOfPair},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Load(c.text), 0);
        AtStart();
        EXPECT_EQ(NXPOSISEOL(c.n, kMode), c.expected) << c.n << " in " << c.text.size();
        Churn();
        EXPECT_EQ(NXPOSISEOL(c.n, kMode), c.expected) << "after eviction, " << c.n;
    }
    // Looking back across the block boundary from the next block.
    ASSERT_EQ(Load(pad + "\r\nyz\r\n"), 0);
    ASSERT_EQ(PosGotoLineByte(cache_, 0, Line(3), store_), 0);
    EXPECT_EQ(PosQOffset(), int64_t(S));
    EXPECT_EQ(NXPOSISEOL(-2, kMode), kPosFirstOfPair);
    EXPECT_EQ(NXPOSISEOL(-1, kMode), kMode);
    EXPECT_EQ(NXPOSISEOR(0), 0);
    EXPECT_EQ(NXPOSISEOR(4), 1);
    EXPECT_EQ(NXPOSISEOR(5), kPosEndOfBuffer);
}

TEST_F(CursorTest, PlacingOnALineByte) {
    ASSERT_EQ(Load("abc\r\nnext\r\n"), 0);
    const LinePosition p = Line(1);
    const uint8_t* cur;
    const uint8_t* line_end;
    struct Case {
        int64_t n;
        int result;
    };
    for (Case c : {Case{5, 1}, Case{10, 2}, Case{-1, 2}}) {
        EXPECT_EQ(PosGotoLineByte(cache_, c.n, p, store_), c.result) << c.n;
        NXPOSGETPOINTERS(&cur, &line_end, nullptr);
        EXPECT_EQ(cur, line_end);
    }
    EXPECT_EQ(PosGotoLineByte(cache_, 1, p, store_), 0);
    EXPECT_EQ(PosPeekChar(0), 'b');
    EXPECT_EQ(PosPeekChar(5), 'e');
    EXPECT_EQ(PosPeekChar(100), kPosEndOfBuffer);
    EXPECT_EQ(PosPeekCharBack(-1), 'a');
    EXPECT_EQ(PosPeekCharBack(-2), '\n');  // line 0's byte
    EXPECT_EQ(PosPeekCharBack(-3), kErrTopOfFile);
}

TEST_F(CursorTest, SavedCursorSurvivesEvictionAndHoldsNoPointers) {
    std::string text;
    while (text.size() < size_t(5 * S)) text += "line " + std::to_string(text.size()) + "\r\n";
    const LineModel model(text);
    ASSERT_EQ(Load(text), 0);
    EXPECT_EQ(NXPOSSAVE(nullptr), 52);
    const int32_t n = model.count() / 2;
    ASSERT_EQ(PosGotoLineByte(cache_, 3, Line(n), store_), 0);
    uint8_t saved[52];
    ASSERT_EQ(NXPOSSAVE(saved), 0);
    Churn();
    AtStart();
    ASSERT_EQ(NXPOSRESTORE(saved), 0);
    EXPECT_EQ(PosQOffset(), model.offsets[size_t(n)] + 3);
    EXPECT_EQ(PosQLineNumber(), n);
    const uint8_t *cur, *start, *end;
    int32_t number;
    NXPOSGETLINEPOINTERS(&cur, &start, &end, &number);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(start), size_t(end - start)),
              model.lines[size_t(n)]);
    EXPECT_EQ(PosGetChar(), uint8_t(model.lines[size_t(n)][3]));
}

TEST_F(CursorTest, StopCallbackEndsMovesThatLeaveTheBlock) {
    std::string text;
    // Lines long enough that no chunk overflows its line table: block k starts at k * S - 1.
    while (text.size() < size_t(3 * S)) text += "0123456789012345678901234567890123456789\n";
    ASSERT_EQ(Load(text), 0);
    AtStart();
    static int asked;
    asked = 0;
    SetPosStopCallback([] { return ++asked >= 2 ? 1 : 0; });
    EXPECT_EQ(PosSkip(S + 10), 0);  // first crossing: allowed
    EXPECT_EQ(PosSkip(S + 10), kErrStringNotFound);
    SetPosStopCallback(nullptr);
    EXPECT_EQ(asked, 2);
}

// The line helpers of the search and editing code, from many places of buffers with every kind
// of line end and a line over three blocks, against offsets worked out from the plain text.
TEST_F(CursorTest, LineHelpersAgreeWithAPlainModel) {
    std::string long_line;
    for (int i = 0; i < 2 * S + 300; ++i) long_line += char('a' + i % 23);
    for (const char* eol : {"\n", "\r\n", "\r"}) {
        const std::string e = eol;
        const std::string text = "ab" + e + e + long_line + e + "xyz" + e + "q";
        const LineModel m(text);
        ASSERT_EQ(Load(text), 0);
        const int32_t last = m.count();
        const int64_t size = int64_t(text.size());
        auto eol_start = [&](int32_t n) {
            return m.offsets[size_t(n)] + int64_t(m.WithoutEol(n).size());
        };
        for (int32_t n = 1; n <= last; ++n) {
            const int64_t length = int64_t(m.lines[size_t(n)].size());
            for (int64_t i : {int64_t(0), int64_t(1), length / 2, length - 1, int64_t(S) + 7}) {
                if (i < 0 || i >= length) continue;
                const int64_t at = m.offsets[size_t(n)] + i;
                const std::string where = "eol " + std::to_string(e.size()) + " line " +
                                          std::to_string(n) + " byte " + std::to_string(i);
                auto place = [&] { ASSERT_EQ(PosGotoLineByte(cache_, i, Line(n), store_), 0); };
                const bool on_eol = at >= eol_start(n);

                place();
                const int64_t want_end = !on_eol ? eol_start(n) : n < last ? eol_start(n + 1) : -1;
                int rc = PosLineEnd(1);
                if (want_end < 0) {
                    EXPECT_EQ(rc, kErrStringNotFound) << where;
                    EXPECT_EQ(PosQOffset(), at) << where;
                } else {
                    EXPECT_EQ(rc, 0) << where;
                    EXPECT_EQ(PosQOffset(), want_end) << where << " (line end, mode 1)";
                }
                place();
                rc = PosLineEnd(0);
                if (n < last) {
                    EXPECT_EQ(rc, 0) << where;
                    EXPECT_EQ(PosQOffset(), eol_start(n + 1)) << where << " (line end, mode 0)";
                } else {
                    EXPECT_EQ(rc, kErrStringNotFound) << where;
                }
                place();
                EXPECT_EQ(PosPrevLineEnd(false), 0) << where;
                EXPECT_EQ(PosQOffset(), eol_start(n - 1)) << where << " (previous line end)";

                place();
                rc = PosNextLineStart(false);
                if (n < last) {
                    EXPECT_EQ(rc, 0) << where;
                    EXPECT_EQ(PosQOffset(), m.offsets[size_t(n + 1)]) << where;
                    EXPECT_EQ(PosQLineNumber(), n + 1) << where;
                } else {
                    EXPECT_EQ(rc, kErrStringNotFound) << where;
                    EXPECT_EQ(PosQOffset(), at) << where;
                }
                place();
                EXPECT_EQ(PosNextLineStart(true), 0) << where;
                EXPECT_EQ(PosQOffset(), i == 0     ? at
                                        : n < last ? m.offsets[size_t(n + 1)]
                                                   : at)
                    << where << " (staying)";

                place();
                EXPECT_EQ(PosInsideText(0, true), at < size ? 1 : 0) << where;
                place();
                EXPECT_EQ(PosInsideText(0, false), at < size && !on_eol ? 1 : 0) << where;

                place();
                rc = PosStepForward();
                if (at + 1 < size) {
                    EXPECT_EQ(rc, 0) << where;
                    EXPECT_EQ(PosQOffset(), at + 1) << where << " (step)";
                } else {
                    EXPECT_EQ(rc, kPosEndOfBuffer) << where;
                    EXPECT_EQ(PosQOffset(), at) << where << " (step at the end)";
                }
                if (HasFailure()) return;
            }
        }
    }
}

// Walking every line, line by line, through the line API, the block walker and the cursor, in
// buffers of short, empty and block-long lines with every kind of line end, through a cache of
// three nodes: each way gives every line's text and length as the model has it, and leaves the
// line's full length and flags where readers find them.
TEST_F(CursorTest, EveryWayOfWalkingLinesReadsTheModelsLines) {
    std::mt19937 rng(5);
    for (const char* eol : {"\n", "\r\n", "\r"}) {
        std::string text;
        for (int i = 0; i < 900; ++i) {
            const size_t length = i % 97 == 5 ? size_t(S + 1234) : size_t(rng() % 40);
            for (size_t j = 0; j < length; ++j) text += char('a' + (i + j) % 26);
            text += eol;
        }
        text += "end";  // a last line without a line end
        const LineModel m(text);
        ASSERT_EQ(Load(text), 0);
        const int32_t last = m.count();
        const std::string where = "eol " + std::to_string(std::strlen(eol));

        LinePosition p = Line(1);
        for (int32_t n = 1; n <= last; ++n) {
            ASSERT_EQ(Text(p, true), m.lines[size_t(n)]) << where << " line " << n;
            ASSERT_EQ(CurrentLineInfo().length, int64_t(m.lines[size_t(n)].size())) << n;
            ASSERT_EQ(Text(p, false), m.WithoutEol(n)) << where << " line " << n;
            ASSERT_EQ(QueryLineLength(cache_, false, p, store_),
                      int64_t(m.WithoutEol(n).size()))
                << where << " line " << n;
            ASSERT_EQ(QueryLineLength(cache_, true, p, store_), int64_t(m.lines[size_t(n)].size()));
            ASSERT_EQ(NextLine(cache_, &p, store_), n < last ? 0 : kErrBottomOfFile) << n;
        }

        p = Line(1);
        LineWalker w;
        ASSERT_EQ(LineWalkStart(cache_, &w, WalkDirection::kForward, p, store_), 0);
        for (int32_t n = 1;; ++n) {
            const uint8_t* bytes = nullptr;
            const int64_t length = LineWalkText(cache_, &w, &bytes, false, &p, store_);
            ASSERT_EQ(std::string(reinterpret_cast<const char*>(bytes), size_t(length)),
                      m.WithoutEol(n))
                << where << " walker line " << n;
            ASSERT_EQ(p.line_number, n);
            if (w.entry != w.stop) {
                LineWalkStep(cache_, &w, WalkDirection::kForward);
            } else if (int rc = LineWalkNextBlock(cache_, &w, WalkDirection::kForward, &p, store_);
                       rc != 0) {
                ASSERT_EQ(rc, kErrBottomOfFile);
                ASSERT_EQ(n, last);
                break;
            }
        }

        ASSERT_EQ(PosGotoLineByte(cache_, 0, Line(1), store_), 0);
        for (int32_t n = 1; n <= last; ++n) {
            ASSERT_EQ(PosQOffset(), m.offsets[size_t(n)]) << where << " cursor line " << n;
            ASSERT_EQ(PosQLineNumber(), n);
            const int64_t flags = QueryLineFlags(cache_, Line(n), store_);
            ASSERT_EQ(PosLineLength(true), int64_t(m.lines[size_t(n)].size())) << n;
            ASSERT_EQ(PosLineLength(false), int64_t(m.WithoutEol(n).size())) << n;
            ASSERT_EQ(CurrentLineInfo().length, int64_t(m.lines[size_t(n)].size())) << n;
            ASSERT_EQ(int64_t(CurrentLineInfo().flags & kLineFlagsMask), flags) << n;
            const int64_t at = PosQOffset();
            ASSERT_EQ(NXPOSNEXTBOL(1), n < last ? 1 : 0) << where << " cursor line " << n;
            if (n == last) ASSERT_EQ(PosQOffset(), at);
        }
    }
}

// Forward moves of every length, from bytes all over a buffer of short, empty and block-long
// lines: the cursor lands on the model's byte and line, whether the target lies in the same
// piece, later in the block, near the block's end or blocks further on.
TEST_F(CursorTest, ForwardSkipsLandOnTheModelsByteAndLine) {
    std::mt19937 rng(25);
    for (const char* eol : {"\n", "\r\n"}) {
        std::string text;
        while (text.size() < size_t(6 * S)) {
            const uint32_t roll = rng() % 40;
            const size_t length = roll == 0 ? S + rng() % S : roll < 4 ? 0 : rng() % 120;
            for (size_t i = 0; i < length; ++i) text += char('a' + rng() % 26);
            text += eol;
        }
        const LineModel m(text);
        ASSERT_EQ(Load(text), 0);
        const int64_t size = int64_t(text.size());
        auto line_of = [&](int64_t offset) {
            return int32_t(std::upper_bound(m.offsets.begin() + 1, m.offsets.end(), offset) -
                           m.offsets.begin() - 1);
        };
        for (int trial = 0; trial < 400; ++trial) {
            const int64_t from = int64_t(rng() % uint64_t(size));
            const int64_t room = size - 1 - from;
            const int64_t spans[] = {7, 200, S / 2, 3 * S};
            const int64_t span = std::min<int64_t>(room, spans[trial % 4]);
            const int64_t to = from + (span > 0 ? int64_t(rng() % uint64_t(span + 1)) : 0);
            const int32_t n = line_of(from);
            ASSERT_EQ(PosGotoLineByte(cache_, from - m.offsets[size_t(n)], Line(n), store_), 0);
            ASSERT_EQ(PosSkip(to - from), 0) << from << " + " << to - from;
            ASSERT_EQ(PosQOffset(), to) << from << " + " << to - from;
            ASSERT_EQ(PosQLineNumber(), line_of(to)) << from << " + " << to - from;
        }
    }
}

// Passing blocks unread from a block's end: each stretch of bytes the scan sees, where it lies
// in a node or in the spill file, is the model's bytes there, and the cursor lands on the first
// byte not passed (a block's first, or one inside a block passed in part) with the model's
// offset and line number (lines running over several blocks included). With blocks of 8 KB a
// block is offered whole; with 32 KB ones, in slices, so a pass can stop inside a block.
TEST_F(CursorTest, PassingUnreadBlocksLandsOnTheModelsByteAndLine) {
    std::mt19937 rng(57);
    for (const int32_t block_size : {S, 4 * S})
    for (const char* eol : {"\n", "\r\n"}) {
        FreeBufferText(cache_, store_);
        store_ = TextStore{};
        cache_.Shutdown();
        const BlockSizes sizes = BlockSizesFor(block_size, 64);
        ASSERT_EQ(cache_.Init(sizes, 3 * int64_t(sizes.node_size)), 0);
        cache_.callbacks().report_error = [](int) {};
        cache_.spill().SetDirectory(dir_.path());
        std::string text;
        while (text.size() < size_t(12 * block_size)) {
            const uint32_t roll = rng() % 40;
            const size_t length = roll == 0 ? block_size + rng() % (2 * block_size)
                                  : roll < 4 ? 0
                                             : rng() % 120;
            for (size_t i = 0; i < length; ++i) text += char('a' + rng() % 26);
            text += eol;
        }
        const LineModel m(text);
        LoadOptions read_all;
        read_all.read_all = true;  // no block is backed by the file: evicted ones are spilled
        ASSERT_EQ(Load(text, read_all), 0);
        struct Pass {
            const std::string* text;
            int64_t offset;  // of the next stretch offered
            int left;        // stretches still to pass
            int offered;
            static int Scan(void* context, const uint8_t* bytes, size_t count) {
                auto* p = static_cast<Pass*>(context);
                ++p->offered;
                if (p->left == 0) return 0;
                if (std::memcmp(bytes, p->text->data() + p->offset, count) != 0) return 0;
                --p->left;
                p->offset += int64_t(count);
                return 1;
            }
        };
        int passed_any = 0;
        for (int trial = 0; trial < 60; ++trial) {
            Churn();  // most blocks back in the spill file
            const int64_t from = int64_t(rng() % uint64_t(text.size()));
            const int32_t n = m.LineAt(from);
            ASSERT_EQ(PosGotoLineByte(cache_, from - m.offsets[size_t(n)], Line(n), store_), 0);
            const uint8_t *cur, *line_end, *block_end;
            NXPOSGETPOINTERS(&cur, &line_end, &block_end);
            const int64_t end = from + (block_end - cur);
            Pass pass{&text, end, int(rng() % 12), 0};
            const int want_left = pass.left;
            const int rc = PosGotoPassing(block_end, Pass::Scan, &pass);
            if (end == int64_t(text.size())) {
                EXPECT_EQ(rc, kPosEndOfBuffer);
                continue;
            }
            ASSERT_EQ(rc, 0) << from;
            passed_any += want_left - pass.left;
            EXPECT_EQ(PosQOffset(), pass.offset) << from;
            EXPECT_EQ(PosQLineNumber(), m.LineAt(pass.offset)) << from;
            EXPECT_EQ(PosPeekChar(0), uint8_t(text[size_t(pass.offset)])) << from;
        }
        EXPECT_GT(passed_any, 20) << "too few blocks were passed to test anything";
    }
}

// Fixed-length records: stepping past a record's last byte lands on the next record's start,
// and a record's line end is its end.
TEST_F(CursorTest, RecordHelpersStepAndEndAtRecordBounds) {
    store_.record_length = 4;
    ASSERT_EQ(Load("abcdefghij"), 0);
    ASSERT_EQ(PosGotoLineByte(cache_, 3, Line(1), store_), 0);
    EXPECT_EQ(PosStepForward(), 0);
    EXPECT_EQ(PosQLineNumber(), 2);
    EXPECT_EQ(PosQOffset(), 4);
    EXPECT_EQ(PosQLineOffset(), 0);
    ASSERT_EQ(PosGotoLineByte(cache_, 1, Line(2), store_), 0);
    EXPECT_EQ(PosLineEnd(1), 0);
    EXPECT_EQ(PosQOffset(), 8);
    EXPECT_EQ(PosInsideText(0, false), 0);  // the end of a record counts as its line end
    EXPECT_EQ(PosInsideText(0, true), 1);
    ASSERT_EQ(PosGotoLineByte(cache_, 3, Line(2), store_), 0);
    EXPECT_EQ(PosInsideText(0, false), 1);  // no line-end characters inside a record
    store_.record_length = 0;
}

}  // namespace

}  // namespace engine
