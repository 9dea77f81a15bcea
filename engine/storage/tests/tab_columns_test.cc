/*
 * Column translation and tab expansion are run on plain strings, first against hand-worked values
 * and then against a deliberately simple model that widens one tab at a time. Buffer lines are
 * then compared with what the string functions or the model give for the same text, including
 * windows into lines that span many cache blocks. Tests share one list of tab stops in the
 * fixture, and they change a largest tab column that lives outside it, so teardown has to put both
 * back. Random inputs use fixed seeds, so a failing round can be run again.
 */
#include "engine/storage/tab_columns.h"

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/storage/line_edit.h"
#include "line_test_fixture.h"

namespace engine {

namespace {

const uint8_t* Bytes(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

int32_t Col(const std::string& text, int32_t column, char mode, const TabStops* stops) {
    return TranslateTextColumn(Bytes(text), int64_t(text.size()), column, mode, stops);
}

// Expands twice: a first call with no output buffer only counts the columns, then the second
// writes into a string of exactly that size and must report the same count. Any caller therefore
// also checks that counting and writing agree.
std::string Expanded(const std::string& text, int32_t start, int32_t width, char mode,
                     const TabStops* stops, const TabMarks* marks = nullptr) {
    const int64_t n = ExpandTabsInText(nullptr, Bytes(text), int64_t(text.size()), start, width,
                                       mode, stops, marks);
    std::string out(size_t(n), '?');
    EXPECT_EQ(ExpandTabsInText(reinterpret_cast<uint8_t*>(out.data()), Bytes(text),
                               int64_t(text.size()), start, width, mode, stops, marks),
              n);
    return out;
}

// The obvious model: each byte's first imaginary column, tabs widened to the next stop.
struct ColumnModel {
    std::vector<int32_t> start;  // per byte
    int32_t end = 1;             // the column after the text

    // Walks the text once, where `end` is the column the next byte would start at. With stops
    // every 8 from column 1, "a\tb" gives starts 1, 2 and 9 and an `end` of 10. The search index
    // starts at 0 for each tab, so no lookup depends on an earlier one.
    ColumnModel(const std::string& text, const TabStops& stops) {
        for (char c : text) {
            start.push_back(end);
            int32_t index = 0;
            end = c == '\t' ? NextTabStopFrom(stops, end, &index) : end + 1;
        }
    }
    // Takes a 1-based byte position. Past the text each further position is one column: for "a\tb"
    // under "+8", position 5 gives 10 + 5 - 1 - 3 = 11.
    int32_t Imaginary(int32_t x) const {
        return x <= int32_t(start.size()) ? start[size_t(x - 1)]
                                          : end + x - 1 - int32_t(start.size());
    }
    // 'P' and 'T' of x.
    int32_t Physical(int32_t x, bool negate_inside_tab) const {
        // Byte i owns the columns from its start up to the next byte's start. In "a\tb" under "+8"
        // the tab owns 2 to 8, so column 5 answers 2, or -2 when negated, while column 2 stays
        // positive because it is the tab's first.
        for (size_t i = 0; i < start.size(); ++i) {
            const int32_t next = i + 1 < start.size() ? start[i + 1] : end;
            if (x >= start[i] && x < next) {
                return x > start[i] && negate_inside_tab ? -int32_t(i + 1) : int32_t(i + 1);
            }
        }
        // Beyond the text, columns map one to one onto positions after the last byte: column 12 of
        // "a\tb" under "+8" gives 3 + 1 + 12 - 10 = 6.
        return int32_t(start.size()) + 1 + x - end;
    }
    // Expands the whole text first and cuts the window afterwards, so the window's edges cannot
    // influence how a tab is widened.
    std::string Expand(const std::string& text, int32_t s, int32_t w) const {
        std::string all;
        for (size_t i = 0; i < text.size(); ++i) {
            const int32_t next = i + 1 < start.size() ? start[i + 1] : end;
            all += text[i] == '\t' ? std::string(size_t(next - start[i]), ' ') : text.substr(i, 1);
        }
        // The test on the size matters because `substr` throws when the start lies beyond the
        // string, and windows past the end are asked for on purpose.
        std::string window = size_t(s - 1) < all.size() ? all.substr(size_t(s - 1)) : "";
        // A negative width means everything up to the end of the text, without padding.
        if (w < 0) return window;
        // Does both jobs of a fixed width: it cuts a longer text and fills a shorter one with
        // blanks.
        window.resize(size_t(w), ' ');
        return window;
    }
};

class TabColumnsTest : public LineTest {
  protected:
    // The largest tab column is not a member of the fixture, so a value such as 40 or 1 << 20
    // would carry over into the next test if it were not set back.
    void TearDown() override {
        FreeTabStops(&stops_);
        SetMaxTabColumn(256);
        LineTest::TearDown();
    }
    // Returns a pointer to the fixture's single list. A later call replaces the stops behind
    // pointers handed out earlier, so one test cannot hold two lists at once.
    const TabStops* Stops(const std::string& settings) {
        FreeTabStops(&stops_);
        EXPECT_EQ(ParseTabSettings(&stops_, settings), 0);
        return &stops_;
    }
    TabStops stops_{};
};

TEST_F(TabColumnsTest, ConversionsAcrossATab) {
    const TabStops* t = Stops("+8");
    const std::string line = "a\tb";
    struct Case {
        char mode;
        int32_t column;
        int32_t want;
    };
    // With stops at 1, 9, 17 the letter a is in column 1, the tab covers 2 to 8 and b is in 9.
    // Zero and negative columns come back unchanged for 'I' and 'P', and 'N' equals 'L' here
    // because the text has no line end.
    const Case cases[] = {
        {'I', 1, 1}, {'I', 2, 2},  {'I', 3, 9}, {'I', 5, 11},  {'P', 1, 1}, {'P', 2, 2},
        {'P', 5, 2}, {'T', 5, -2}, {'T', 2, 2}, {'P', 8, 2},   {'P', 9, 3}, {'P', 12, 6},
        {'L', 0, 9}, {'N', 0, 9},  {'I', 0, 0}, {'P', -4, -4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Col(line, c.column, c.mode, t), c.want) << c.mode << " " << c.column;
    }
    // A buffer that expands no tabs: every tab one column.
    EXPECT_EQ(Col(line, 0, 'L', nullptr), 3);
    EXPECT_EQ(Col(line, 3, 'I', nullptr), 3);
}

TEST_F(TabColumnsTest, TabsAtOrPastTheLargestColumnAreOneColumnWide) {
    const TabStops* t = Stops("+8");
    const std::string line = std::string(300, 'x') + "\ty";
    // The tab stands in column 301, past the limit of 256, so it counts as one column: 300 + 1 +
    // 1.
    EXPECT_EQ(Col(line, 0, 'L', t), 302);
    const std::string early = "\t" + std::string(300, 'x') + "\ty";
    // The limit applies to each tab by its own column: the first tab still fills 1 to 8, while the
    // one at 309 is a single column.
    EXPECT_EQ(Col(early, 0, 'L', t), 8 + 300 + 2);
    SetMaxTabColumn(400);
    EXPECT_EQ(Col(line, 0, 'L', t), 305);  // the tab at 301 reaches the stop at 305
}

TEST_F(TabColumnsTest, ExpansionWindowsMarksAndKeptTabs) {
    const TabStops* t = Stops("+8");
    const std::string line = "a\tb";
    EXPECT_EQ(Expanded(line, 1, -1, 'I', t), "a       b");
    EXPECT_EQ(Expanded(line, 3, 4, 'I', t), "    ");
    // Column 8 is the tab's last, column 9 is b, and the remaining three lie past the text and are
    // filled with blanks.
    EXPECT_EQ(Expanded(line, 8, 5, 'I', t), " b   ");
    EXPECT_EQ(Expanded(line, 20, 3, 'I', t), "   ");
    EXPECT_EQ(Expanded(line, 1, 0, 'I', t), "");
    // Mode 'S' keeps the tab byte when the window holds the whole tab.
    EXPECT_EQ(Expanded(line, 1, -1, 'S', t), "a\tb");
    EXPECT_EQ(Expanded(line, 3, -1, 'S', t), "      b");  // the tab only partly inside
    const TabMarks marks{'>', '-'};
    // The first mark goes on the tab's first column and the second on the rest. The padding after
    // b stays blank.
    EXPECT_EQ(Expanded(line, 1, 10, 'I', t, &marks), "a>------b ");
    // This window starts inside the tab, so the first mark is not shown.
    EXPECT_EQ(Expanded(line, 4, 3, 'I', t, &marks), "---");
    // A final 0: the tab at column 20 covers 20 to 23.
    t = Stops("8 16 0");
    EXPECT_EQ(Expanded(std::string(19, 'x') + "\ty", 18, 8, 'I', t), "xx    y ");
    // Zero-terminated text.
    const char* z = "\tq";
    // A length of -1 makes the zero byte end the text. The tab runs from column 1 to the stop at
    // 8, which is 7 columns, and q makes 8.
    EXPECT_EQ(
        ExpandTabsInText(nullptr, reinterpret_cast<const uint8_t*>(z), -1, 1, -1, 'I', t, nullptr),
        8);
}

// Random lines of letters and tabs under random stop lists, against the column model.
TEST_F(TabColumnsTest, RandomLinesAgreeWithTheColumnModel) {
    std::mt19937 rng(7);
    const char* settings[] = {"+8", "+4", "3 7 20", "2 5 +3", "8 16 0", "", "10 30 +5", "6"};
    for (int round = 0; round < 400; ++round) {
        const TabStops* t = Stops(settings[round % 8]);
        std::string line;
        // Zero is a possible length, so empty lines are covered too.
        const size_t n = rng() % 24;
        for (size_t i = 0; i < n; ++i) line += rng() % 4 == 0 ? '\t' : char('a' + rng() % 26);
        const ColumnModel model(line, *t);
        const std::string name =
            "settings " + std::string(settings[round % 8]) + " line \"" + line + "\"";
        ASSERT_EQ(Col(line, 0, 'L', t), model.end - 1) << name;
        // Goes a few columns past the end, so the mapping beyond the text is compared as well.
        for (int32_t x = 1; x <= model.end + 3; ++x) {
            ASSERT_EQ(Col(line, x, 'P', t), model.Physical(x, false)) << name << " P " << x;
            ASSERT_EQ(Col(line, x, 'T', t), model.Physical(x, true)) << name << " T " << x;
            // 'I' takes byte positions, not columns, so its range follows the line's size rather
            // than its expanded width.
            if (x <= int32_t(line.size()) + 3) {
                ASSERT_EQ(Col(line, x, 'I', t), model.Imaginary(x)) << name << " I " << x;
            }
        }
        const int32_t s = 1 + int32_t(rng() % uint32_t(model.end + 2));
        // Gives -1 to 10: the open-ended window, the empty one and short ones.
        const int32_t w = int32_t(rng() % 12) - 1;
        ASSERT_EQ(Expanded(line, s, w, 'I', t), model.Expand(line, s, w))
            << name << " from " << s << " width " << w;
    }
}

// Buffer lines give what their text gives, on every line-end kind; 'N' counts the line end,
// and a line read with its colors repeats a tab's attribute over its columns.
TEST_F(TabColumnsTest, BufferLinesConvertAsTheirText) {
    const TabStops* t = Stops("+4");
    for (const char* eol : {"\n", "\r\n", "\r"}) {
        const std::string e = eol;
        ASSERT_EQ(Load("x\ty" + e + "\t\tab" + e + e + "plain" + e), 0);
        const std::vector<std::string> text = {"x\ty", "\t\tab", "", "plain"};
        for (int32_t n = 1; n <= 4; ++n) {
            const std::string& s = text[size_t(n - 1)];
            const LinePosition p = Line(n);
            for (char mode : {'I', 'P', 'T', 'L'}) {
                // Starts below 1 and ends beyond the shorter lines, so out-of-range columns must
                // also match the text functions.
                for (int32_t x = -1; x <= 12; ++x) {
                    ASSERT_EQ(TranslateColumn(cache_, store_, t, p, x, mode), Col(s, x, mode, t))
                        << "eol " << e.size() << " line " << n << " " << mode << x;
                }
            }
            EXPECT_EQ(TranslateColumn(cache_, store_, t, p, 0, 'N'),
                      Col(s, 0, 'L', t) + int32_t(e.size()));
            std::string out(64, '?');
            const int64_t got =
                GetLineColumns(cache_, store_, t, p, reinterpret_cast<uint8_t*>(out.data()), 2, 6,
                               'I', false, nullptr, nullptr);
            EXPECT_EQ(out.substr(0, size_t(got)), Expanded(s, 2, 6, 'I', t));
        }
    }
    EditBuffer b{cache_, store_, nullptr, nullptr};
    const uint8_t colors[] = {5, 6, 7};
    ASSERT_EQ(SetCharAttributes(b, Line(1), colors, 3, 0, nullptr), 0);
    std::string out(8, '?');
    std::vector<uint8_t> attributes(8, 0xEE);
    // The bytes' own attributes 5, 6 and 7 win over the 1s. The fourth entry, 9, belongs to the
    // position after the text and colors the padding columns.
    const uint8_t source[] = {1, 1, 1, 9};
    LineColumnExtras extras{attributes.data(), source, true};
    ASSERT_EQ(GetLineColumns(cache_, store_, t, Line(1), reinterpret_cast<uint8_t*>(out.data()), 1,
                             7, 'I', false, nullptr, &extras),
              7);
    EXPECT_EQ(out.substr(0, 7), "x   y  ");
    EXPECT_EQ(attributes, (std::vector<uint8_t>{5, 6, 6, 6, 7, 9, 9, 0xEE}));
}

// A window of a line that runs through many blocks of a small cache, anywhere along it (at
// its start, across block ends, past its end), is that window of the whole line's expansion,
// and each column carries the attribute of the byte it shows: what the text model gives.
TEST_F(TabColumnsTest, AWindowOfALineThroughManyBlocksIsThatWindowOfTheWholeLine) {
    // Even if each random byte were a tab of 4 columns, the line would stay below this limit. The
    // model knows no limit, so it is only comparable while none takes effect.
    SetMaxTabColumn(1 << 20);
    const TabStops* t = Stops("+4");
    std::mt19937 rng(5);
    // The line starts with a stretch without tabs, where the window's last column is its byte's.
    std::string line(200, 'x');
    for (int i = 0; i < 5 * 8192; ++i) line += rng() % 9 == 0 ? '\t' : char('a' + rng() % 26);
    ASSERT_EQ(Load(line + "\nnext\n"), 0);
    EditBuffer b{cache_, store_, nullptr, nullptr};
    // Kept in step with the buffer: later spans overwrite earlier ones in both, and 0 stands for a
    // byte that was given no attribute.
    std::vector<uint8_t> own(line.size(), 0);  // each byte's attribute
    for (int k = 0; k < 24; ++k) {
        const int64_t column = int64_t(rng() % line.size());
        const int64_t count = std::min<int64_t>(1 + rng() % 3000, int64_t(line.size()) - column);
        std::vector<uint8_t> values(static_cast<size_t>(count));
        for (auto& v : values) v = uint8_t(1 + rng() % 200);
        ASSERT_EQ(SetCharAttributes(b, Line(1), values.data(), count, column, nullptr), 0);
        std::copy(values.begin(), values.end(), own.begin() + column);
    }
    const ColumnModel model(line, *t);
    auto attribute_of_column = [&](int64_t c) -> uint8_t {
        if (c >= model.end) return 0;
        // Finds the first byte that starts after column c, and the byte before it is the one shown
        // there. With starts 1, 2 and 9, column 5 finds 9 and steps back to the tab.
        const auto after = std::upper_bound(model.start.begin(), model.start.end(), int32_t(c));
        return own[size_t(after - model.start.begin() - 1)];
    };
    for (int round = 0; round < 300; ++round) {
        const int32_t s = round % 10 == 0 ? 1 : 1 + int32_t(rng() % uint32_t(model.end + 40));
        const int32_t w = int32_t(rng() % 300);
        std::string out(size_t(w), '?');
        // The extra element is a guard that must still hold 0xEE after the call.
        std::vector<uint8_t> attributes(size_t(w) + 1, 0xEE);
        LineColumnExtras extras{attributes.data(), nullptr, true};
        ASSERT_EQ(GetLineColumns(cache_, store_, t, Line(1), reinterpret_cast<uint8_t*>(out.data()),
                                 s, w, 'I', false, nullptr, &extras),
                  w)
            << "from " << s;
        ASSERT_EQ(out, model.Expand(line, s, w)) << "from " << s << " width " << w;
        for (int32_t i = 0; i < w; ++i) {
            ASSERT_EQ(attributes[size_t(i)], attribute_of_column(s + i))
                << "column " << s + i << " of the window from " << s;
        }
        EXPECT_EQ(attributes[size_t(w)], 0xEE) << "written past the window";
    }
}

// Past the bytes where tabs are looked for, a window reads only its own bytes; it is still the
// window of the whole line's expansion (the text's own, which knows that limit), with each
// column's attribute, wherever along a line through many blocks it lies, with or without tab
// stops, line ends and color source.
TEST_F(TabColumnsTest, AWindowPastTheTabColumnsIsThatWindowOfTheLine) {
    // Tabs beyond this column are one column wide, which `ColumnModel` does not know, so the
    // expected text comes from the string expansion instead.
    SetMaxTabColumn(40);
    std::mt19937 rng(9);
    std::string line;
    for (int i = 0; i < 6 * 8192; ++i) line += rng() % 7 == 0 ? '\t' : char('a' + rng() % 26);
    ASSERT_EQ(Load(line + "\nnext\n"), 0);
    EditBuffer b{cache_, store_, nullptr, nullptr};
    // The additional element stands for the line end, which receives no attribute and so stays 0.
    std::vector<uint8_t> own(line.size() + 1, 0);  // each byte's attribute
    for (int k = 0; k < 16; ++k) {
        const int64_t column = int64_t(rng() % line.size());
        const int64_t count = std::min<int64_t>(1 + rng() % 3000, int64_t(line.size()) - column);
        std::vector<uint8_t> values(static_cast<size_t>(count));
        // About a third of the values are 0, which lets the color source show through in the
        // middle of a span.
        for (auto& v : values) v = uint8_t(rng() % 3 == 0 ? 0 : 1 + rng() % 200);
        ASSERT_EQ(SetCharAttributes(b, Line(1), values.data(), count, column, nullptr), 0);
        std::copy(values.begin(), values.end(), own.begin() + column);
    }
    // Two more than the line's bytes: one for the line end and one for the position after it,
    // which is read when the line end is included.
    std::vector<uint8_t> colors(line.size() + 2);
    for (auto& c : colors) c = uint8_t(rng());
    const std::string with_end = line + "\n";
    for (const TabStops* t : {Stops("+4"), static_cast<const TabStops*>(nullptr)}) {
        for (int round = 0; round < 200; ++round) {
            const bool line_end = round % 4 == 0;
            const std::string& text = line_end ? with_end : line;
            const int64_t length = int64_t(text.size());
            const int32_t s = 1 + int32_t(rng() % uint32_t(length + 60));
            const int32_t w = round % 9 == 0 ? -1 : int32_t(rng() % 300);
            const std::string want = Expanded(text, s, w, 'E', t);
            std::string out(want.size() + 1, '?');
            std::vector<uint8_t> attributes(want.size() + 1, 0xEE);
            LineColumnExtras extras{attributes.data(), round % 2 ? colors.data() : nullptr,
                                    round % 3 != 0};
            ASSERT_EQ(
                GetLineColumns(cache_, store_, t, Line(1), reinterpret_cast<uint8_t*>(out.data()),
                               s, w, 'E', line_end, nullptr, &extras),
                int64_t(want.size()))
                << "from " << s << " width " << w;
            ASSERT_EQ(out.substr(0, want.size()), want) << "from " << s << " width " << w;
            for (size_t i = 0; i < want.size(); ++i) {
                // The byte the column shows, or the color after the line.
                const int32_t x = TranslateTextColumn(Bytes(text), length, s + int32_t(i), 'P', t);
                const int64_t at = std::abs(x) - 1;
                // Every column past the text shares the single color that follows the last byte.
                const uint8_t color =
                    extras.color_source != nullptr ? colors[size_t(std::min(at, length))] : 0;
                uint8_t expected = color;
                if (at < length && extras.use_attributes) {
                    // A nonzero attribute beats the color source. A zero one gives way to it, and
                    // is reported as 0 only when there is no source.
                    expected = own[size_t(at)] != 0 || extras.color_source == nullptr
                                   ? own[size_t(at)]
                                   : color;
                }
                ASSERT_EQ(attributes[i], expected)
                    << "column " << s + int32_t(i) << " of the window from " << s;
            }
            EXPECT_EQ(attributes[want.size()], 0xEE) << "written past the window";
        }
    }
}

}  // namespace

}  // namespace engine
