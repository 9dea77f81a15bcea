// Line numbers, offsets, points and the read cursor against a plain model of the lines, on
// generated files of every line-end kind, through a cache of 3 nodes so that blocks are evicted
// and read again all the time.
#include <random>

#include "engine/storage/engine_namespace.h"
#include "line_test_fixture.h"

namespace engine {

namespace {

// Also the lower bound of the rare long lines in GenerateText, which run from 8192 to 24575
// characters.
constexpr int32_t S = 8192;

// Text of `lines` lines ending in `eol` (a mix of kinds when empty); lengths mostly short,
// sometimes longer than a block; the last line end sometimes left off.
std::string GenerateText(std::mt19937& rng, int lines, const std::string& eol) {
    static const char* const kKinds[] = {"\n", "\r\n", "\r"};
    std::string text;
    for (int i = 0; i < lines; ++i) {
        uint32_t pick = rng() % 100;
        // One draw picks the length class: 70 in 100 lines get 0 to 39 characters, 27 get 0 to
        // 399, and 3 get S to 3 * S - 1.
        size_t length = pick < 70 ? rng() % 40 : pick < 97 ? rng() % 400 : S + rng() % (2 * S);
        for (size_t j = 0; j < length; ++j) text += char('a' + (rng() % 26));
        text += eol.empty() ? kKinds[rng() % 3] : eol;
    }
    // The loop takes off the whole run of trailing CR and LF characters, so empty lines at the end
    // go too: "b\n\n\n" becomes "b".
    if (rng() % 2 == 0 && !text.empty()) {
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    }
    return text;
}

class LineDifferentialTest : public LineTest {
  protected:
    // Every check on one line n of the model.
    void CheckLine(const LineModel& model, int32_t n, std::mt19937& rng) {
        SCOPED_TRACE("line " + std::to_string(n));
        LinePosition p = Line(n);
        ASSERT_EQ(p.line_number, n);
        ASSERT_EQ(OffsetOf(p), model.offsets[size_t(n)]);
        EXPECT_EQ(Text(p, true), model.lines[size_t(n)]);
        EXPECT_EQ(Text(p, false), model.WithoutEol(n));

        // The number again from the block table.
        LinePosition q = p;
        // Set to -1 so that the number checked below has to come from ComputeLineNumber and can't
        // be left over from p.
        q.line_number = -1;
        int32_t real = -1;
        ASSERT_EQ(ComputeLineNumber(cache_, &q, store_, LineNumberMode::kRead, &real), 0);
        EXPECT_EQ(q.line_number, n);
        EXPECT_EQ(real, n);

        // Point and back.
        int64_t point_offset;
        int32_t down;
        // A line without bytes has no byte of its own to be named by, so its offset alone would be
        // ambiguous; down is 1 for such a line and 0 otherwise. GotoPoint needs both values to
        // come back to the same line, here from a random starting line.
        ASSERT_EQ(QueryPoint(cache_, &point_offset, &down, p, store_), 0);
        EXPECT_EQ(down, model.lines[size_t(n)].empty() ? 1 : 0);
        LinePosition r = Line(int32_t(rng() % (model.count() + 1)));
        ASSERT_EQ(GotoPoint(cache_, &r, store_, point_offset, down), 0);
        EXPECT_TRUE(SameLine(r, p));

        // A random offset inside the line, found from a random other line.
        const int64_t length = int64_t(model.lines[size_t(n)].size());
        const int64_t inside = length == 0 ? 0 : int64_t(rng() % length);
        const int64_t offset = model.offsets[size_t(n)] + inside;
        LinePosition s = Line(int32_t(rng() % (model.count() + 1)));
        // The sixth argument varies from 0 to 3, and the line found must be the same for each
        // value.
        ASSERT_EQ(GotoOffset(cache_, &s, store_, offset, 0, int32_t(rng() % 4), 1), 0);
        EXPECT_EQ(s.line_number, model.LineAt(offset));
        EXPECT_EQ(OffsetOf(s), model.offsets[size_t(model.LineAt(offset))]);

        std::string bytes(64, '\0');
        int64_t got = ReadBytesAtOffset(cache_, reinterpret_cast<uint8_t*>(bytes.data()), 64,
                                        offset, s, store_);
        std::string all;
        for (const std::string& line : model.lines) all += line;
        std::string want = all.substr(size_t(offset + 1), 64);
        ASSERT_EQ(got, int64_t(want.size()));
        EXPECT_EQ(bytes.substr(0, want.size()), want);

        // The read cursor on that byte.
        ASSERT_EQ(PosGotoLineByte(cache_, inside, p, store_), length == 0 ? 1 : 0);
        EXPECT_EQ(PosQOffset(), offset);
        EXPECT_EQ(PosQLineNumber(), n);
        if (length > 0) {
            EXPECT_EQ(PosQLineOffset(), inside);
            EXPECT_EQ(PosPeekChar(0), uint8_t(model.lines[size_t(n)][size_t(inside)]));
        }
        int64_t cursor_point;
        int32_t cursor_down;
        int64_t in_line;
        ASSERT_EQ(PosQPoint(&cursor_point, &cursor_down, &in_line), 0);
        EXPECT_EQ(cursor_point, point_offset);
        EXPECT_EQ(cursor_down, down);
        LinePosition stored;
        ASSERT_EQ(PosStorePosition(&stored), 0);
        EXPECT_TRUE(SameLine(stored, p));

        // Whole lines on and back.
        const int32_t k = int32_t(rng() % 5);
        // The move stops at the last line and returns the lines really passed: with n two lines
        // before the end and k = 4, it returns 2. Going back by that same count must reach line n
        // again.
        const int32_t expected = std::min(k, model.count() - n);
        ASSERT_EQ(NXPOSNEXTBOL(k), expected);
        EXPECT_EQ(PosQOffset(), model.offsets[size_t(n + expected)]);
        EXPECT_EQ(PosQLineNumber(), n + expected);
        ASSERT_EQ(NXPOSNEXTBOL(-expected), -expected);
        EXPECT_EQ(PosQOffset(), model.offsets[size_t(n)]);

        // Bytes forward and back across lines and blocks.
        ASSERT_EQ(PosGotoLineByte(cache_, inside, p, store_), length == 0 ? 1 : 0);
        const int64_t from = offset + 1;  // index into `all`
        // One byte is held back so that the cursor still stands on an existing byte after the
        // walk. On an empty last line the value is -1 and both loops below do nothing.
        const int64_t walk = std::min<int64_t>(int64_t(all.size()) - from - 1, 3000);
        for (int64_t j = 0; j < walk; ++j) {
            ASSERT_EQ(PosGetChar(), uint8_t(all[size_t(from + j)])) << j;
        }
        // The loop counts walk - 1 down to 0. Each step peeks at the byte before the cursor and
        // then moves onto it, so the cursor ends where the forward walk began.
        for (int64_t j = walk; j-- > 0;) {
            ASSERT_EQ(PosPeekCharBack(-1), uint8_t(all[size_t(from + j)])) << j;
            ASSERT_EQ(PosBack(-1), 0) << j;
        }
        EXPECT_EQ(PosQOffset(), offset);

        // Offsets to the cursor and back.
        const int64_t target = int64_t(rng() % (all.size() - 1)) - 1;
        int rc = PosGotoOffset(target);
        ASSERT_EQ(rc, 0) << target;
        EXPECT_EQ(PosQOffset(), target);
        EXPECT_EQ(PosQLineNumber(), model.LineAt(target));
    }
};

TEST_F(LineDifferentialTest, ConversionsAgreeWithTheModel) {
    // The fixed seed makes each run generate the same texts and positions, so a failing round can
    // be repeated.
    std::mt19937 rng(20261214);
    // The empty string makes GenerateText draw a kind for each line.
    const std::string kinds[] = {"\n", "\r\n", "\r", ""};
    for (int round = 0; round < 24; ++round) {
        const std::string& eol = kinds[round % 4];
        const std::string text = GenerateText(rng, 20 + int(rng() % 400), eol);
        SCOPED_TRACE("round " + std::to_string(round));
        const LineModel model(text);
        ASSERT_EQ(Load(text), 0);
        int32_t count = 0;
        LinePosition p = Line(1);
        ASSERT_EQ(CountLines(cache_, &p, store_, &count), 0);
        ASSERT_EQ(count, model.count());
        for (int i = 0; i < 12; ++i) CheckLine(model, int32_t(rng() % (model.count() + 1)), rng);
        CheckLine(model, model.count(), rng);
        CheckLine(model, 0, rng);

        // The line-end test at random places, from a cursor on a random line.
        std::string all;
        std::vector<bool> record_end(text.size() + 2, false);
        for (int32_t n = 0; n <= model.count(); ++n) {
            all += model.lines[size_t(n)];
            record_end[size_t(model.offsets[size_t(n)] + int64_t(model.lines[size_t(n)].size()) +
                              1)] = true;
        }
        const int64_t size = int64_t(text.size());
        // Gives -1 beyond the end of the text, so lookups one or two bytes ahead neither match a
        // line end nor index outside the vector.
        auto eor = [&](int64_t t) { return t > size ? -1 : record_end[size_t(t + 1)] ? 1 : 0; };
        auto expected_eol = [&](int64_t t) {
            const uint8_t first = model.first_eol, last = model.last_eol;
            // Just behind the text the answer is 1 if the last line has no line end of its own; a
            // text that ends in one gives 0.
            if (t >= size) {
                return eor(t) == 1 && (size == 0 || uint8_t(all.back()) != last) ? 1 : 0;
            }
            const uint8_t c = uint8_t(all[size_t(t + 1)]);
            if (first == last) return c == last && eor(t + 1) == 1 ? kPosSingleLineEnd : 0;
            // With CR LF at offsets 5 and 6, offset 5 is the first of a pair because a line stops
            // before offset 7 and the byte at 6 is the second character.
            if (c == first && eor(t + 2) == 1) {
                return uint8_t(all[size_t(t + 2)]) == last ? kPosFirstOfPair : 0;
            }
            if (c == last && eor(t + 1) == 1) {
                return t >= 0 && uint8_t(all[size_t(t)]) == first ? 5 : kPosSingleLineEnd;
            }
            return 0;
        };
        for (int i = 0; i < 200; ++i) {
            const int32_t n = int32_t(rng() % (model.count() + 1));
            ASSERT_GE(PosGotoLineByte(cache_, 0, Line(n), store_), 0);
            const int64_t t = int64_t(rng() % (text.size() + 2)) - 1;
            const int64_t from = model.offsets[size_t(n)];
            // The place is given relative to the cursor, so it is negative when t lies before line
            // n.
            EXPECT_EQ(NXPOSISEOL(t - from, 5), expected_eol(t))
                << "offset " << t << " from " << from;
        }

        // Every line forward, then back, through NextLine and PrevLine.
        LinePosition w;
        InitPositionAtBufferStart(&w, store_);
        for (int32_t n = 0;; ++n) {
            ASSERT_EQ(OffsetOf(w), model.offsets[size_t(n)]);
            ASSERT_EQ(w.line_number, n);
            // A failing NextLine must leave w on the last line, because the walk back starts from
            // w as it stands.
            if (NextLine(cache_, &w, store_) != 0) {
                ASSERT_EQ(n, model.count());
                break;
            }
        }
        for (int32_t n = model.count();; --n) {
            ASSERT_EQ(OffsetOf(w), model.offsets[size_t(n)]);
            if (PrevLine(cache_, &w, store_) != 0) {
                ASSERT_EQ(n, 0);
                break;
            }
        }
        ExpectConsistent(cache_);
    }
}

}  // namespace

}  // namespace engine
