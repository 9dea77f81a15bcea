#include "common/error_codes.h"
#include "engine/storage/lazy_load.h"

#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <random>

#include "engine/storage/testing/block_cache_testing.h"
#include "storage_fixture.h"

namespace engine {

namespace {

constexpr int32_t S = 8192;

class LoadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        InitSmallCache(cache_, 3);
        cache_.spill().SetDirectory(dir_.path());
        cache_.callbacks().report_error = [this](int code) { errors_.push_back(code); };
    }
    void TearDown() override { FreeBufferText(cache_, store_); }

    // Loads `bytes` as a file; the load's result.
    int Load(const std::string& bytes, LoadOptions options = {}) {
        WriteFile(dir_.File("file"), bytes);
        store_.source_handle = OpenForReading(dir_.File("file"));
        return LoadBufferFile(cache_, &position_, store_, options);
    }
    int32_t ChainLength() {
        int32_t n = 0;
        for (int32_t b = store_.first_block; b >= 0; b = cache_.Entry(b).next) ++n;
        return n;
    }

    TempDir dir_;
    BlockCache cache_;
    TextStore store_;
    LinePosition position_;
    std::vector<int> errors_;
};

TEST_F(LoadTest, LineEndsAreDetectedFromTheFirstLineEnd) {
    struct Case {
        std::string text;
        uint8_t first, last;
        std::vector<std::string> lines;  // line 0 first
    };
    const Case cases[] = {
        {"ab\r\ncd\r\n", 13, 10, {"\n", "ab\r\n", "cd\r\n"}},
        {"ab\ncd", 10, 10, {"\n", "ab\n", "cd"}},
        {"ab\rcd\r", 13, 13, {"\r", "ab\r", "cd\r"}},
        {"ab\r", 13, 13, {"\r", "ab\r"}},
        {"abcd", 10, 10, {"\n", "abcd"}},  // no line end found: LF
        {"a\nb\r\n", 10, 10, {"\n", "a\n", "b\r\n"}},
    };
    for (const Case& c : cases) {
        FreeBufferText(cache_, store_);
        ASSERT_EQ(Load(c.text), 0);
        EXPECT_EQ(store_.first_line_end, c.first) << c.text;
        EXPECT_EQ(store_.last_line_end, c.last) << c.text;
        EXPECT_EQ(AllLines(cache_, store_), c.lines) << c.text;
        EXPECT_EQ(position_.line_number, 1);
        ExpectConsistent(cache_);
    }
}

TEST_F(LoadTest, GivenLineEndsAreKept) {
    store_.first_line_end = store_.last_line_end = 13;
    LoadOptions options;
    options.line_ends_given = true;
    ASSERT_EQ(Load("a\nb\rc", options), 0);
    EXPECT_EQ(AllLines(cache_, store_), (std::vector<std::string>{"\r", "a\nb\r", "c"}));
}

TEST_F(LoadTest, FixedRecordsAreCutEveryRecordLength) {
    store_.record_length = 10;
    ASSERT_EQ(Load(std::string(25, 'r')), 0);
    std::vector<std::string> lines = AllLines(cache_, store_);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].size(), 1u);
    EXPECT_EQ(lines[1], std::string(10, 'r'));
    EXPECT_EQ(lines[2], std::string(10, 'r'));
    EXPECT_EQ(lines[3], std::string(5, 'r'));
}

TEST_F(LoadTest, RecordsThatCrossChunksReadBackWhole) {
    store_.record_length = 1000;
    std::string text;
    for (int i = 0; i < 60; ++i) text += std::string(1000, char('A' + i % 26));
    ASSERT_EQ(Load(text), 0);
    std::vector<std::string> lines = AllLines(cache_, store_);
    ASSERT_EQ(lines.size(), 61u);
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(lines[size_t(i) + 1], text.substr(size_t(i) * 1000, 1000));
    ExpectConsistent(cache_);
}

TEST_F(LoadTest, ChunksCoverTheFileWithLineZeroInFront) {
    struct Case {
        int64_t size;
        int32_t chunks;
        uint32_t last_bytes;
    };
    const Case cases[] = {
        {0, 1, 1}, {S - 1, 1, S}, {S, 2, 1}, {2 * S - 1, 2, S}, {3 * S + 2, 4, 3}};
    for (const Case& c : cases) {
        FreeBufferText(cache_, store_);
        ASSERT_EQ(Load(std::string(size_t(c.size), 'x')), 0);
        EXPECT_EQ(ChainLength(), c.chunks) << c.size;
        int32_t last;
        EXPECT_EQ(BufferSizeAndLastBlock(cache_, store_, &last), c.size);
        EXPECT_EQ(store_.size, c.size);
        if (!cache_.Entry(last).resident()) {
            EXPECT_EQ(cache_.Entry(last).byte_count, c.last_bytes);
        }
    }
}

TEST_F(LoadTest, EmptyFileAndNoFile) {
    ASSERT_EQ(Load(""), 0);
    EXPECT_EQ(AllLines(cache_, store_), std::vector<std::string>{"\n"});
    EXPECT_EQ(position_.line_number, 0);
    EXPECT_EQ(store_.size, 0);
    FreeBufferText(cache_, store_);

    // Without a file the buffer's one line ends with the line end the caller gave.
    store_.source_handle = kNoSourceHandle;
    store_.first_line_end = 13;
    store_.last_line_end = 10;
    ASSERT_EQ(LoadBufferFile(cache_, &position_, store_, {}), 0);
    EXPECT_EQ(AllLines(cache_, store_), (std::vector<std::string>{"\n", "\r\n"}));
    EXPECT_EQ(position_.line_number, 1);
    EXPECT_EQ(store_.size, 2);
}

TEST_F(LoadTest, OpeningAHugeFileReadsOneChunkAndItsLastBytes) {
    std::string head;
    for (int i = 0; head.size() < 3 * S; ++i) {
        head += "line " + std::to_string(i) + std::string(60, '.') + "\n";
    }
    WriteFile(dir_.File("big"), head);
    ASSERT_EQ(truncate(dir_.File("big").c_str(), 200 << 20), 0);  // sparse to 200 MB
    store_.source_handle = OpenForReading(dir_.File("big"));
    ASSERT_EQ(LoadBufferFile(cache_, &position_, store_, {}), 0);

    EXPECT_LE(cache_.stats().source_bytes, S + 3);
    EXPECT_EQ(cache_.stats().source_reads, 1);  // the chunk; the last bytes are not a chunk
    EXPECT_EQ(ResidentCount(cache_), 1);
    EXPECT_EQ(store_.size, 200 << 20);
    EXPECT_EQ(LineText(cache_, position_, store_), "line 0" + std::string(60, '.') + "\n");
    EXPECT_EQ(cache_.highest_index() + 1, ((200 << 20) + S) / S);
}

TEST_F(LoadTest, FinalCtrlZIsDroppedUnlessKept) {
    ASSERT_EQ(Load("ab\ncd\x1a"), 0);
    EXPECT_EQ(store_.size, 5);
    EXPECT_EQ(AllLines(cache_, store_), (std::vector<std::string>{"\n", "ab\n", "cd"}));
    FreeBufferText(cache_, store_);

    store_.keep_final_ctrl_z = 1;
    ASSERT_EQ(Load("ab\ncd\x1a"), 0);
    EXPECT_EQ(AllLines(cache_, store_), (std::vector<std::string>{"\n", "ab\n", "cd\x1a"}));
}

TEST_F(LoadTest, StoppingAtCtrlZDropsEverythingFromIt) {
    LoadOptions options;
    options.stop_at_ctrl_z = true;
    std::string text = "one\ntw\x1ao\n" + std::string(3 * S, 'y');
    ASSERT_EQ(Load(text, options), 0);
    EXPECT_EQ(AllLines(cache_, store_), (std::vector<std::string>{"\n", "one\n", "tw"}));
    EXPECT_EQ(store_.size, 6);
    EXPECT_EQ(ChainLength(), 1);
    EXPECT_EQ(store_.source_handle, kNoSourceHandle);
    ExpectConsistent(cache_);
    FreeBufferText(cache_, store_);

    ASSERT_EQ(Load("a\x1a\nb\n"), 0);  // without the option a Ctrl-Z is text
    EXPECT_EQ(AllLines(cache_, store_), (std::vector<std::string>{"\n", "a\x1a\n", "b\n"}));
}

TEST_F(LoadTest, ManyShortLinesOverflowIntoNewBlocks) {
    std::string text(S - 1, '\n');
    ASSERT_EQ(Load(text), 0);
    EXPECT_EQ(AllLines(cache_, store_), std::vector<std::string>(S, "\n"));
    EXPECT_GT(ChainLength(), 1);
    ExpectConsistent(cache_);
    // The blocks cut from the chunk are pieces of the source: evicting them writes nothing.
    EXPECT_EQ(cache_.stats().spill_writes, 0);
    LinePosition bottom;
    ASSERT_EQ(GotoBottom(cache_, &bottom, store_), 0);
    EXPECT_EQ(bottom.line_number, S - 1);
}

// Counting the lines of chunks too full of short lines for one block (going to the last line)
// cuts them into the unread pieces that splitting them would make: the chain reads back the
// same lines and has the same blocks as when every chunk is split, and counting took no block.
TEST_F(LoadTest, CountingShortLinesCutsChunksAsSplittingWould) {
    std::mt19937 rng(5);
    auto layout = [this] {
        std::vector<std::pair<uint32_t, uint32_t>> blocks;  // bytes, line count
        for (int32_t b = store_.first_block; b >= 0; b = cache_.Entry(b).next) {
            blocks.emplace_back(cache_.Entry(b).byte_count, cache_.Entry(b).line_count());
        }
        return blocks;
    };
    for (int round = 0; round < 9; ++round) {
        const char* eol = round % 3 == 0 ? "\r\n" : round % 3 == 1 ? "\n" : "\r";
        std::string text;
        while (text.size() < size_t(4 * S) + rng() % (2 * S)) {
            const uint32_t kind = rng() % 1000;
            const size_t length = kind == 0 ? rng() % (2 * S) : kind < 200 ? 0 : rng() % 14;
            text += std::string(length, char('a' + rng() % 26)) + eol;
        }
        if (round % 2) text += "tail";
        std::vector<std::string> want = ExpectedLines(text, eol[strlen(eol) - 1]);
        want.insert(want.begin(), std::string(1, eol[strlen(eol) - 1]));

        // Every chunk split by reading its lines.
        FreeBufferText(cache_, store_);
        ASSERT_EQ(Load(text), 0);
        ASSERT_EQ(AllLines(cache_, store_), want) << "round " << round;
        const auto split = layout();

        // The lines counted first, then read.
        FreeBufferText(cache_, store_);
        ASSERT_EQ(Load(text), 0);
        const int64_t reads_before = cache_.stats().source_reads;
        LinePosition bottom;
        ASSERT_EQ(GotoBottom(cache_, &bottom, store_), 0);
        EXPECT_EQ(bottom.line_number, int32_t(want.size()) - 1) << "round " << round;
        EXPECT_EQ(LineText(cache_, bottom, store_), want.back());
        // One bulk read counted every chunk; the last line's block is the only one read.
        EXPECT_LE(cache_.stats().source_reads - reads_before, 4) << "round " << round;
        EXPECT_EQ(layout().size(), split.size()) << "round " << round;

        ASSERT_EQ(AllLines(cache_, store_), want) << "round " << round;
        EXPECT_EQ(layout(), split) << "round " << round;
        EXPECT_EQ(cache_.stats().spill_writes, 0);
        ExpectConsistent(cache_);
    }
}

TEST_F(LoadTest, ALineLongerThanAChunkRunsAcrossBlocks) {
    std::string longest(3 * S + 100, 'L');
    std::string text = "first\n" + longest + "\nlast\n";
    ASSERT_EQ(Load(text), 0);
    EXPECT_EQ(AllLines(cache_, store_),
              (std::vector<std::string>{"\n", "first\n", longest + "\n", "last\n"}));
    LinePosition bottom;
    ASSERT_EQ(GotoBottom(cache_, &bottom, store_), 0);
    EXPECT_EQ(bottom.line_number, 3);
    EXPECT_EQ(LineText(cache_, bottom, store_), "last\n");

    // A file that ends inside the long line: the last line starts blocks before the last one.
    FreeBufferText(cache_, store_);
    ASSERT_EQ(Load("a\n" + longest), 0);
    ASSERT_EQ(GotoBottom(cache_, &bottom, store_), 0);
    EXPECT_EQ(bottom.line_number, 2);
    EXPECT_EQ(bottom.block, store_.first_block);
    EXPECT_EQ(LineText(cache_, bottom, store_), longest);
}

TEST_F(LoadTest, AFileChangedOnDiskGivesAnErrorNotItsBytes) {
    std::string text(5 * S, 'a');
    ASSERT_EQ(Load(text), 0);
    int32_t last;
    BufferSizeAndLastBlock(cache_, store_, &last);

    // Same size, new modification time: the unread chunks can no longer be trusted.
    WriteFile(dir_.File("file"), std::string(5 * S, 'b'));
    struct timespec times[2] = {{0, UTIME_OMIT}, {1000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, dir_.File("file").c_str(), times, 0), 0);
    BlockNode* node;
    EXPECT_EQ(cache_.FetchBlock(last, store_, &node), -33);
    // Reported as what it is: unread text of a file another program changed.
    EXPECT_EQ(errors_, std::vector<int>{kErrUnreadTextChanged});
    EXPECT_FALSE(cache_.Entry(last).resident());
    EXPECT_TRUE(IsSourceCopy(cache_.Entry(last).copy));  // still unread, nothing taken in
    ExpectConsistent(cache_);
    LinePosition bottom;
    EXPECT_EQ(GotoBottom(cache_, &bottom, store_), -33);
}

TEST_F(LoadTest, AnEvictedChunkIsCheckedBeforeItIsReadAgain) {
    std::string text;
    for (int i = 0; text.size() < 6 * S; ++i) text += std::to_string(i) + "\n";
    ASSERT_EQ(Load(text), 0);
    LinePosition bottom;
    ASSERT_EQ(GotoBottom(cache_, &bottom, store_), 0);
    // Blocks far apart in the chain (no walk) push chunk 0 out of the three-node cache, clean.
    for (int32_t b = cache_.Entry(store_.first_block).next; b >= 0 && cache_.Entry(b).next >= 0;
         b = cache_.Entry(cache_.Entry(b).next).next) {
        BlockNode* node;
        ASSERT_EQ(GetBlock(cache_, cache_.Entry(b).next, store_, &node), 0);
    }
    ASSERT_FALSE(cache_.Entry(store_.first_block).resident());

    WriteFile(dir_.File("file"), text + "more\n");  // the file grows
    BlockNode* node;
    EXPECT_EQ(cache_.FetchBlock(store_.first_block, store_, &node), -33);
    EXPECT_EQ(AllLines(cache_, store_), std::vector<std::string>{"<unreadable>"});
}

TEST_F(LoadTest, ReadingEverythingReleasesTheSource) {
    std::string text;
    for (int i = 0; text.size() < 6 * S; ++i) text += "row " + std::to_string(i) + "\r\n";
    ASSERT_EQ(Load(text), 0);
    ASSERT_EQ(ReadAllSourceBlocks(cache_, store_), 0);
    EXPECT_EQ(store_.source_handle, kNoSourceHandle);
    WriteFile(dir_.File("file"), "overwritten");
    std::vector<std::string> want = ExpectedLines(text, '\n');
    want.insert(want.begin(), "\n");
    EXPECT_EQ(AllLines(cache_, store_), want);
    ExpectConsistent(cache_);
}

TEST_F(LoadTest, ReadAllCanKeepTheSourceAsALock) {
    store_.lock_word = 1;
    LoadOptions options;
    options.read_all = true;
    options.split_at_once = 1;
    ASSERT_EQ(Load(std::string(3 * S, 'k'), options), 0);
    EXPECT_EQ(store_.source_handle, kNoSourceHandle);
    EXPECT_TRUE(store_.lock_word & kLockKeepOpen);
    EXPECT_EQ(cache_.stats().source_reads, 4);
}

TEST_F(LoadTest, DescriptorZeroIsAValidSource) {
    WriteFile(dir_.File("file"), "zero\nsource\n");
    int saved = dup(0);
    int fd = OpenForReading(dir_.File("file"));
    ASSERT_EQ(dup2(fd, 0), 0);
    close(fd);
    store_.source_handle = 0;
    EXPECT_EQ(LoadBufferFile(cache_, &position_, store_, {}), 0);
    EXPECT_EQ(AllLines(cache_, store_), (std::vector<std::string>{"\n", "zero\n", "source\n"}));
    FreeBufferText(cache_, store_);  // closes descriptor 0
    dup2(saved, 0);
    close(saved);
}

// Random files read back line by line through a three-node cache equal the file.
TEST_F(LoadTest, RandomFilesReadBackExactly) {
    std::mt19937 rng(11);
    for (int round = 0; round < 12; ++round) {
        const char* eol = round % 3 == 0 ? "\r\n" : round % 3 == 1 ? "\n" : "\r";
        std::string text;
        int lines = 1 + int(rng() % 3000);
        for (int i = 0; i < lines; ++i) {
            uint32_t kind = rng() % 20;
            size_t length = kind == 0 ? rng() % (3 * S) : kind < 5 ? 0 : rng() % 90;
            text += std::string(length, char('a' + rng() % 26));
            if (i + 1 < lines || rng() % 2) text += eol;
        }
        FreeBufferText(cache_, store_);
        ASSERT_EQ(Load(text), 0);
        std::vector<std::string> want = ExpectedLines(text, eol[strlen(eol) - 1]);
        want.insert(want.begin(), std::string(1, eol[strlen(eol) - 1]));
        // The last line first, while most chunks are unread (their lines counted in bulk),
        // then every line, then the last line again from the counts the split left.
        for (int pass = 0; pass < 2; ++pass) {
            LinePosition bottom;
            ASSERT_EQ(GotoBottom(cache_, &bottom, store_), 0);
            EXPECT_EQ(bottom.line_number, int32_t(want.size()) - 1) << "round " << round;
            EXPECT_EQ(LineText(cache_, bottom, store_), want.back());
            if (pass == 0) {
                ASSERT_EQ(AllLines(cache_, store_), want) << "round " << round;
            }
            ExpectConsistent(cache_);
        }
    }
}

}  // namespace

namespace {

// Opening and closing a big file again and again reuses the same stretch of the block table.
TEST_F(LoadTest, ReloadingAHugeFileReusesTheTable) {
    WriteFile(dir_.File("big"), "x\n");
    ASSERT_EQ(truncate(dir_.File("big").c_str(), 100 << 20), 0);
    int32_t high = -1;
    for (int round = 0; round < 3; ++round) {
        store_.source_handle = OpenForReading(dir_.File("big"));
        ASSERT_EQ(LoadBufferFile(cache_, &position_, store_, {}), 0);
        if (round == 0) high = cache_.highest_index();
        EXPECT_EQ(cache_.highest_index(), high);
        if (round == 1) {  // reading everything makes every entry
            LinePosition bottom;
            ASSERT_EQ(GotoBottom(cache_, &bottom, store_), 0);
        }
        FreeBufferText(cache_, store_);
        EXPECT_EQ(cache_.highest_index(), -1);
    }
    // A small buffer loaded before a big one keeps its place; the big one's stretch is reused.
    TextStore small;
    WriteFile(dir_.File("small"), "small\n");
    small.source_handle = OpenForReading(dir_.File("small"));
    ASSERT_EQ(LoadBufferFile(cache_, &position_, small, {}), 0);
    for (int round = 0; round < 2; ++round) {
        store_.source_handle = OpenForReading(dir_.File("big"));
        ASSERT_EQ(LoadBufferFile(cache_, &position_, store_, {}), 0);
        EXPECT_EQ(cache_.highest_index(), high + 1);
        FreeBufferText(cache_, store_);
    }
    TextStore third;
    third.source_handle = OpenForReading(dir_.File("small"));
    ASSERT_EQ(LoadBufferFile(cache_, &position_, third, {}), 0);
    EXPECT_EQ(AllLines(cache_, small), (std::vector<std::string>{"\n", "small\n"}));
    EXPECT_EQ(AllLines(cache_, third), (std::vector<std::string>{"\n", "small\n"}));
    ExpectConsistent(cache_);
    FreeBufferText(cache_, small);
    FreeBufferText(cache_, third);
}

}  // namespace

namespace {

// Tabs expanded to `width`, columns counted from each line's start.
std::string ExpandTabs(const std::string& text, uint32_t width, char eol) {
    std::string out;
    uint32_t column = 0;
    for (char c : text) {
        if (c == '\t') {
            for (uint32_t n = width - column % width; n > 0; --n, ++column) out += ' ';
            continue;
        }
        out += c;
        column = c == eol ? 0 : column + 1;
    }
    return out;
}

TEST_F(LoadTest, TabsAreExpandedWhileLoading) {
    store_.load_tab_width = 8;
    ASSERT_EQ(Load("a\tb\n\tx\n12345678\t9"), 0);
    EXPECT_EQ(AllLines(cache_, store_),
              (std::vector<std::string>{"\n", "a       b\n", "        x\n", "12345678        9"}));
    EXPECT_EQ(store_.size, 10 + 10 + 17);
    EXPECT_EQ(store_.source_handle, kNoSourceHandle);  // everything has been read
    ExpectConsistent(cache_);
    FreeBufferText(cache_, store_);

    store_.binary_load = 1;  // a binary load keeps its tabs
    ASSERT_EQ(Load("a\tb\n"), 0);
    EXPECT_EQ(AllLines(cache_, store_), (std::vector<std::string>{"\n", "a\tb\n"}));
}

TEST_F(LoadTest, TabExpandedLinesRunAcrossBlocksAndStopAtCtrlZ) {
    store_.load_tab_width = 4;
    std::string text = "x\r\n" + std::string(5000, '\t') + "y\r\nlast\x1a tail";
    LoadOptions options;
    options.stop_at_ctrl_z = true;
    ASSERT_EQ(Load(text, options), 0);
    EXPECT_EQ(
        AllLines(cache_, store_),
        (std::vector<std::string>{"\n", "x\r\n", std::string(20000, ' ') + "y\r\n", "last\x1a"}));
    LinePosition bottom;
    ASSERT_EQ(GotoBottom(cache_, &bottom, store_), 0);
    EXPECT_EQ(bottom.line_number, 3);
    ExpectConsistent(cache_);
}

TEST_F(LoadTest, RandomTabExpandedFilesMatchAPlainExpansion) {
    std::mt19937 rng(5);
    for (int round = 0; round < 6; ++round) {
        std::string text;
        for (int i = 0, n = 1 + int(rng() % 2000); i < n; ++i) {
            uint32_t kind = rng() % 8;
            text += kind == 0 ? '\t' : kind == 1 ? '\n' : char('a' + rng() % 26);
            if (rng() % 500 == 0) text += std::string(rng() % 3000, '\t');
        }
        store_.load_tab_width = 1 + rng() % 9;
        std::string expanded = ExpandTabs(text, store_.load_tab_width, '\n');
        ASSERT_EQ(Load(text), 0);
        std::vector<std::string> want = ExpectedLines(expanded, '\n');
        want.insert(want.begin(), "\n");
        ASSERT_EQ(AllLines(cache_, store_), want) << "round " << round;
        EXPECT_EQ(store_.size, int64_t(expanded.size()));
        ExpectConsistent(cache_);
        FreeBufferText(cache_, store_);
    }
}

}  // namespace

namespace {

// Several files open at once, loaded lazily into one cache: blocks read at random, buffers
// freed and loaded again so that new chunk runs reuse the table stretches of freed ones. The
// table entries made on first use must read exactly as the file (chain links, byte counts, the
// text itself), and freeing must leave nothing a later run could make again.
TEST(ChunkRunTest, LazyEntriesOfManyBuffersReadAsTheirFiles) {
    TempDir dir;
    BlockCache cache;
    InitSmallCache(cache, 4);
    cache.spill().SetDirectory(dir.path());
    std::mt19937 rng(3);
    struct Open {
        TextStore store;
        std::string buffer;  // line 0's byte, then the file
    };
    std::vector<std::unique_ptr<Open>> open;
    auto load = [&](int n) {
        auto o = std::make_unique<Open>();
        std::string text;
        const size_t size = 1 + rng() % (S * (1 + rng() % 40));
        while (text.size() < size) text.push_back(rng() % 30 == 0 ? '\n' : char('a' + rng() % 26));
        text.back() = '\n';
        const std::string path = dir.File("f" + std::to_string(n));
        WriteFile(path, text);
        o->store.source_handle = OpenForReading(path);
        LinePosition position;
        ASSERT_EQ(LoadBufferFile(cache, &position, o->store, {}), 0);
        o->buffer = "\n" + text;
        open.push_back(std::move(o));
    };
    auto block_text = [&](Open& o, int32_t block) {
        BlockNode* node;
        if (GetBlock(cache, block, o.store, &node) != 0) return std::string("<unreadable>");
        return std::string(reinterpret_cast<const char*>(cache.View(node).text()),
                           cache.Entry(block).byte_count);
    };
    for (int step = 0; step < 300; ++step) {
        const int op = int(rng() % 8);
        if (open.empty() || op == 0) {
            load(step);
        } else if (op == 1) {
            const size_t pick = rng() % open.size();
            FreeBufferText(cache, open[pick]->store);
            open.erase(open.begin() + ptrdiff_t(pick));
        } else if (op < 4) {
            // Chunk j of a load is entry first + j and starts at byte j * S of the buffer (the
            // run's layout): read straight from the middle, without the entries before it.
            Open& o = *open[rng() % open.size()];
            const int64_t chunks = (int64_t(o.buffer.size()) + S - 1) / S;
            const int64_t j = int64_t(rng() % uint64_t(chunks));
            std::string text = block_text(o, o.store.first_block + int32_t(j));
            ASSERT_EQ(text, o.buffer.substr(size_t(j * S), text.size())) << "step " << step;
        } else {
            // A block some way into one buffer, found by following the links from its first
            // block (only the entries passed are made): its text is the model's bytes at the
            // offset the byte counts before it give.
            Open& o = *open[rng() % open.size()];
            const int32_t steps = int32_t(rng() % (o.buffer.size() / S + 1));
            int32_t block = o.store.first_block;
            for (int32_t i = 0; i < steps && cache.Entry(block).next >= 0; ++i) {
                block = cache.Entry(block).next;
            }
            std::string text = block_text(o, block);
            int64_t offset = 0;  // counted after the read: a split may have cut the block
            for (int32_t b = o.store.first_block; b != block; b = cache.Entry(b).next) {
                offset += cache.Entry(b).byte_count;
            }
            ASSERT_EQ(text, o.buffer.substr(size_t(offset), text.size())) << "step " << step;
        }
        ExpectConsistent(cache);
    }
    for (auto& o : open) {
        std::string all;
        for (int32_t b = o->store.first_block; b >= 0; b = cache.Entry(b).next) {
            all += block_text(*o, b);
        }
        EXPECT_EQ(all, o->buffer);
        FreeBufferText(cache, o->store);
    }
    ExpectConsistent(cache);
}

}  // namespace

}  // namespace engine
