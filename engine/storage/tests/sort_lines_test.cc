// Sorting lines against a model: random ranges of random lines in blocks of a few hundred
// bytes, sorted with every kind of key (whole lines and display-column blocks, with and without
// tabs; exact, folded to upper or to lower case; numbers; paths; ascending and descending),
// through a cache that holds the whole text and through one of a dozen nodes that evicts while
// the keys are read. The model is a stable sort of each line's key as a string with the same
// comparison; descending is the ascending order backwards. The sorted lines must be exactly the
// model's lines, ties included, so the check is by position, not by text.
#include "engine/storage/sort_lines.h"

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "common/chars.h"
#include "common/error_codes.h"
#include "common/file_names.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/tab_columns.h"
#include "engine/storage/tab_stops.h"
#include "engine/storage/tests/integer_sort_keys.h"
#include "storage_fixture.h"

namespace engine {

namespace {

using integer_sort_keys::IntegerOf;
using integer_sort_keys::kIntegers;

struct Options {
    SortKeyKind kind = SortKeyKind::kText;
    SortTextCompare fold = SortTextCompare::kExact;
    bool descending = false;
    bool block = false;
    int32_t start_column = 0;
    int32_t width = 0;
    bool tab_stops = false;
};

// One line's key as the model sees it; `reaches` false for a block key the line ends before.
struct ModelKey {
    bool reaches = true;
    std::string bytes;
};

class SortLinesTest : public ::testing::Test {
  protected:
    void TearDown() override { Unload(); }

    void Load(const std::string& text, int nodes) {
        Unload();
        loaded_ = true;
        const BlockSizes sizes = BlockSizesFor(512, 256);
        ASSERT_EQ(cache_.Init(sizes, int64_t(nodes) * sizes.node_size), 0);
        cache_.callbacks().report_error = [](int) {};
        cache_.spill().SetDirectory(dir_.path());
        WriteFile(dir_.File("source"), text);
        store_.source_handle = OpenForReading(dir_.File("source"));
        LinePosition first;
        ASSERT_EQ(LoadBufferFile(cache_, &first, store_, {}), 0);
        texts_ = ExpectedLines(text, '\n');
    }

    // The buffer, its file, the tab stops and the cache given back.
    void Unload() {
        if (!loaded_) return;
        loaded_ = false;
        FreeBufferText(cache_, store_);
        if (store_.source_handle >= 0) close(store_.source_handle);
        store_ = TextStore{};
        FreeTabStops(&stops_);
        cache_.Shutdown();
    }

    LinePosition LineAt(int32_t n) {
        LinePosition p;
        InitPositionAtBufferStart(&p, store_);
        EXPECT_EQ(GotoLine(cache_, n, &p, store_), 0) << n;
        return p;
    }

    SortKey KeyFor(const Options& o) {
        SortKey key;
        key.kind = o.kind;
        key.text_compare = o.fold;
        key.direction = o.descending ? -1 : 1;
        key.block = o.block;
        key.start_column = o.start_column;
        key.width = o.width;
        key.stops = o.tab_stops ? &stops_ : nullptr;
        key.numbers = &kIntegers;
        return key;
    }

    // The key of a line (its text with its line end, if it has one) as the sort must see it.
    ModelKey KeyOf(const std::string& line, const Options& o) const {
        std::string body = line;
        if (!body.empty() && body.back() == '\n') body.pop_back();
        ModelKey k;
        if (o.block) {
            int64_t start = o.start_column;
            int64_t end = int64_t(o.start_column) + o.width;
            if (body.find('\t') != std::string::npos) {
                const auto* text = reinterpret_cast<const uint8_t*>(body.data());
                const TabStops* stops = o.tab_stops ? &stops_ : nullptr;
                start = TranslateTextColumn(text, int64_t(body.size()), int32_t(start + 1), 'P',
                                            stops) - 1;
                end = TranslateTextColumn(text, int64_t(body.size()), int32_t(end + 1), 'P',
                                          stops) - 1;
            }
            if (int64_t(body.size()) <= start) return {false, {}};
            k.bytes = body.substr(size_t(start), size_t(std::max<int64_t>(end - start, 0)));
        } else {
            k.bytes = o.kind == SortKeyKind::kNumber ? body : line;
            if (o.kind != SortKeyKind::kText && k.bytes.size() > size_t(kSortKeyReadMax)) {
                k.bytes.resize(size_t(kSortKeyReadMax));
            }
        }
        if (o.kind == SortKeyKind::kText && o.fold != SortTextCompare::kExact) {
            for (char& c : k.bytes) {
                c = char(o.fold == SortTextCompare::kFoldUpper ? UpperByte(uint8_t(c))
                                                               : LowerByte(uint8_t(c)));
            }
        }
        return k;
    }

    // The lines first..last (1-based, inclusive) in the order the model sorts them, as indexes
    // from 0 = line `first`.
    std::vector<int32_t> ModelOrder(int32_t first, int32_t last, const Options& o) const {
        std::vector<ModelKey> keys;
        for (int32_t n = first; n <= last; ++n) keys.push_back(KeyOf(texts_[size_t(n - 1)], o));
        std::vector<int32_t> order(keys.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = int32_t(i);
        auto less = [&](int32_t x, int32_t y) {
            const ModelKey& a = keys[size_t(x)];
            const ModelKey& b = keys[size_t(y)];
            if (a.reaches != b.reaches) return b.reaches;
            if (!a.reaches) return false;
            switch (o.kind) {
                case SortKeyKind::kNumber:
                    return IntegerOf(a.bytes) < IntegerOf(b.bytes);
                case SortKeyKind::kPath:
                    return ComparePaths(a.bytes, b.bytes) < 0;
                default:
                    return std::lexicographical_compare(
                        a.bytes.begin(), a.bytes.end(), b.bytes.begin(), b.bytes.end(),
                        [](char p, char q) { return uint8_t(p) < uint8_t(q); });
            }
        };
        std::stable_sort(order.begin(), order.end(), less);
        if (o.descending) std::reverse(order.begin(), order.end());
        return order;
    }

    // Sorts lines first..last and checks the result against the model, line by line.
    void SortAndCheck(int32_t first, int32_t last, const Options& o, const std::string& what) {
        std::vector<LinePosition> buffer_order;
        LinePosition p = LineAt(first);
        for (int32_t n = first; n <= last; ++n) {
            buffer_order.push_back(p);
            if (n < last) {
                ASSERT_EQ(NextLine(cache_, &p, store_), 0);
            }
        }
        std::vector<LinePosition> sorted;
        ASSERT_EQ(Sorted(buffer_order.front(), buffer_order.back(), KeyFor(o), &sorted), 0)
            << what;
        const std::vector<int32_t> model = ModelOrder(first, last, o);
        ASSERT_EQ(sorted.size(), model.size()) << what;
        for (size_t i = 0; i < model.size(); ++i) {
            const LinePosition& want = buffer_order[size_t(model[i])];
            const LinePosition& got = sorted[i];
            ASSERT_TRUE(got.block == want.block && got.line_offset == want.line_offset &&
                        got.line_index == want.line_index)
                << what << ": sorted line " << i << " is \"" << LineText(cache_, got, store_)
                << "\", the model's is line " << first + model[i] << " \""
                << texts_[size_t(first + model[i] - 1)] << "\"";
            ASSERT_EQ(LineText(cache_, got, store_), texts_[size_t(first + model[i] - 1)]);
        }
    }

    // The sorted lines' positions.
    int Sorted(const LinePosition& begin, const LinePosition& end, const SortKey& key,
               std::vector<LinePosition>* sorted) {
        SortedLines lines;
        const int rc = SortLines(cache_, store_, begin, end, key, &lines);
        sorted->assign(lines.begin(), lines.end());
        return rc;
    }

    TempDir dir_;
    BlockCache cache_;
    TextStore store_;
    TabStops stops_{};
    std::vector<std::string> texts_;  // the file's lines, line ends included
    bool loaded_ = false;
};

// Random text: lines sharing long stems, with tabs, blanks, case pairs, bytes above 0x7F and
// path separators; some longer than a block; the last line sometimes without a line end.
std::string RandomText(std::mt19937& rng, int lines) {
    static const char* const kStems[] = {"", "a", "ab", "abcdefgh", "abcdefghij",
                                         "ABCDEFGHIJKLMNOP", "_x", "\xE4pfel", "src/", "a\tb"};
    static const char kBytes[] = {'a', 'b', 'A', 'B', '_', ' ', '\t', '/', '.', '\xE4', '1'};
    std::string text;
    for (int i = 0; i < lines; ++i) {
        text += kStems[rng() % std::size(kStems)];
        const int extra = rng() % 20 == 0 ? 400 + int(rng() % 1200) : int(rng() % 14);
        for (int k = 0; k < extra; ++k) text += kBytes[rng() % std::size(kBytes)];
        text += '\n';
    }
    if (rng() % 2 == 0) text.pop_back();
    return text;
}

// Integers with blanks around them, many equal, each after `column` letters (then padded to
// six columns, with letters after).
std::string RandomNumbers(std::mt19937& rng, int lines, int column) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
        std::string number = std::string(rng() % 2, ' ') + std::to_string(int(rng() % 61) - 30);
        if (column > 0) {
            number.resize(6, ' ');
            number = std::string(size_t(column), char('a' + rng() % 3)) + number + "zz";
        }
        text += number + "\n";
    }
    return text;
}

TEST_F(SortLinesTest, MatchesAStableSortOfTheKeys) {
    std::mt19937 rng(4242);
    for (int round = 0; round < 96; ++round) {
        Options o;
        const int kind = round % 6;  // 0-2 text folds, 3 block text, 4 numbers, 5 paths
        o.fold = SortTextCompare(rng() % 3);
        o.descending = rng() % 2 == 0;
        if (kind < 3) o.fold = SortTextCompare(kind);
        if (kind == 4) o.kind = SortKeyKind::kNumber;
        if (kind == 5) o.kind = SortKeyKind::kPath;
        if (kind == 3 || (kind > 3 && rng() % 2 == 0)) {
            // Starting at column 0, keys of the stems' lengths end exactly where a longer
            // key goes on.
            o.block = true;
            o.start_column = rng() % 2 == 0 ? 0 : int32_t(rng() % 6);
            o.width = int32_t(rng() % 20);
            o.tab_stops = rng() % 2 == 0;
        }
        const int lines = 20 + int(rng() % 400);
        std::string text;
        if (o.kind != SortKeyKind::kNumber) {
            text = RandomText(rng, lines);
        } else if (o.block) {
            // Every line holds a number in the key's columns.
            o.start_column = 4;
            o.width = 6;
            text = RandomNumbers(rng, lines, 4);
        } else {
            text = RandomNumbers(rng, lines, 0);
        }
        // A cache that holds the whole text, or a dozen nodes evicting while keys are read.
        Load(text, round % 2 == 0 ? 12 : 4000);
        if (o.tab_stops) {
            ASSERT_EQ(ParseTabSettings(&stops_, "+4"), 0);
        }
        const int32_t count = int32_t(texts_.size());
        const int32_t first = 1 + int32_t(rng() % uint32_t(count));
        const int32_t last = first + int32_t(rng() % uint32_t(count - first + 1));
        SortAndCheck(first, last, o, "round " + std::to_string(round));
        ExpectConsistent(cache_);
    }
}

// A number key that does not read as a number fails the sort, wherever the line lies.
TEST_F(SortLinesTest, ANumberKeyThatIsNoNumberFailsTheSort) {
    std::mt19937 rng(7);
    std::string text = RandomNumbers(rng, 300, 0);
    text += "12x\n";
    text += RandomNumbers(rng, 300, 0);
    Load(text, 12);
    Options o;
    o.kind = SortKeyKind::kNumber;
    std::vector<LinePosition> sorted;
    EXPECT_EQ(Sorted(LineAt(1), LineAt(int32_t(texts_.size())), KeyFor(o), &sorted),
              kErrInvalidSortData);
    EXPECT_TRUE(sorted.empty());
}

}  // namespace

}  // namespace engine
