#include "engine/storage/block_cache.h"

#include <sys/stat.h>

#include <map>
#include <random>

#include "engine/storage/testing/block_cache_testing.h"
#include "engine/storage/testing/spill_file_testing.h"
#include "platform/os/os_fault.h"
#include "platform/os/testing/os_fault_testing.h"
#include "storage_fixture.h"

namespace engine {

namespace {

// A block made by the cache itself (not from a file), holding `text`.
int32_t NewBlockWith(BlockCache& cache, const std::string& text) {
    int32_t index = cache.NewEmptyBlock(-1, -1, -1);
    if (index < 0) return index;
    BlockEntry& e = cache.Entry(index);
    std::memcpy(cache.View(e.node).text(), text.data(), text.size());
    e.byte_count = uint32_t(text.size());
    return index;
}

std::string BlockText(BlockCache& cache, int32_t index, TextStore& store) {
    BlockNode* node;
    if (cache.FetchBlock(index, store, &node) != 0) return "<unreadable>";
    const uint8_t* text = cache.View(node).text();
    return std::string(reinterpret_cast<const char*>(text), cache.Entry(index).byte_count);
}

std::string Pattern(int seed, size_t size) {
    std::string s(size, ' ');
    std::mt19937 rng{uint32_t(seed)};
    for (char& c : s) c = char('a' + rng() % 26);
    return s;
}

// Makes a block holding `text` while writes may fail for want of room: a refusal must say
// "Insufficient disk space" (-36) and is counted in `failures`; a block made joins `model`.
// Whether the block was made.
bool NewBlockUnlessDiskFull(BlockCache& cache, const std::string& text,
                            std::map<int32_t, std::string>& model, int& failures) {
    const int32_t index = NewBlockWith(cache, text);
    ExpectConsistent(cache);
    if (index < 0) {
        ++failures;
        EXPECT_EQ(index, -36);
        return false;
    }
    model[index] = text;
    return true;
}

class CacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        InitSmallCache(cache_, 3);
        cache_.spill().SetDirectory(dir_.path());
    }
    void TearDown() override { OsClearWriteFaults(); }

    TempDir dir_;
    BlockCache cache_;
    TextStore store_;
};

TEST_F(CacheTest, CleanEvictionsWriteNothingAndDirtyOnesSpillReusingFreedSlots) {
    // Eight chunks of a file, read through three nodes: every eviction is of a clean chunk.
    std::string text = Pattern(1, 8 * 8192 - 1);
    WriteFile(dir_.File("source"), text);
    store_.source_handle = OpenForReading(dir_.File("source"));
    LinePosition position;
    ASSERT_EQ(LoadBufferFile(cache_, &position, store_, {}), 0);
    ExpectConsistent(cache_);
    for (int32_t block = store_.first_block; block >= 0; block = cache_.Entry(block).next) {
        BlockNode* node;
        ASSERT_EQ(cache_.FetchBlock(block, store_, &node), 0);
        ExpectConsistent(cache_);
    }
    EXPECT_EQ(NodeCount(cache_), 3);
    EXPECT_EQ(cache_.stats().spill_writes, 0);
    EXPECT_FALSE(cache_.spill().created());
    EXPECT_TRUE(IsSourceCopy(cache_.Entry(store_.first_block).copy));  // unread again

    // A changed block must be written when it leaves.
    BlockNode* node;
    ASSERT_EQ(cache_.FetchBlock(store_.first_block, store_, &node), 0);
    node->dirty = 1;
    int32_t a = NewBlockWith(cache_, "A");
    int32_t b = NewBlockWith(cache_, "B");
    int32_t c = NewBlockWith(cache_, "C");  // evicts the dirty first block
    ASSERT_GE(c, 0);
    EXPECT_TRUE(cache_.spill().created());
    EXPECT_EQ(cache_.stats().spill_writes, 1);
    EXPECT_EQ(cache_.Entry(store_.first_block).copy, 0);
    EXPECT_EQ(SpillFileName(cache_.spill()), dir_.File("$nrv.0"));
    ExpectConsistent(cache_);

    int32_t d = NewBlockWith(cache_, "D");  // evicts A, never stored: slot 2
    int64_t end = cache_.spill().end();
    cache_.FreeBlockEntry(a);  // its slot is free now
    ExpectConsistent(cache_);
    int32_t e = NewBlockWith(cache_, "E");  // evicts B into A's old slot
    EXPECT_EQ(cache_.spill().end(), end);
    ExpectConsistent(cache_);

    for (auto [index, want] : {std::pair{b, "B"}, {c, "C"}, {d, "D"}, {e, "E"}}) {
        EXPECT_EQ(BlockText(cache_, index, store_), want);
    }
    EXPECT_EQ(BlockText(cache_, store_.first_block, store_), "\n" + text.substr(0, 8191));
    ExpectConsistent(cache_);
    FreeBufferText(cache_, store_);
}

TEST_F(CacheTest, SpillFileIsPrivateNumberedAndDeleted) {
    WriteFile(dir_.File("$nrv.0"), "taken");
    for (int i = 0; i < 4; ++i) ASSERT_GE(NewBlockWith(cache_, Pattern(i, 100)), 0);
    ASSERT_TRUE(cache_.spill().created());
    std::string name = SpillFileName(cache_.spill());
    EXPECT_EQ(name, dir_.File("$nrv.1"));
    struct stat st;
    ASSERT_EQ(lstat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    cache_.spill().Delete();
    EXPECT_NE(lstat(name.c_str(), &st), 0);
}

TEST_F(CacheTest, UnusableSpillDirectoryFallsBackToThePerUserDirectory) {
    cache_.spill().SetDirectory(dir_.File("missing"));
    for (int i = 0; i < 4; ++i) ASSERT_GE(NewBlockWith(cache_, Pattern(i, 100)), 0);
    ASSERT_TRUE(cache_.spill().created());
    EXPECT_NE(SpillFileName(cache_.spill()).find("/norvex-" + std::to_string(getuid()) + "/$nrv."),
              std::string::npos);
    std::string name = SpillFileName(cache_.spill());
    cache_.Shutdown();  // deletes it
    struct stat st;
    EXPECT_NE(lstat(name.c_str(), &st), 0);
}

// The same scenario with the 1st, 2nd, 3rd ... spill write failing: the failing step reports an
// error, nothing is lost, and the cache stays whole.
TEST_F(CacheTest, EachFailedSpillWriteLeavesEveryBlockIntact) {
    int failing = 1;
    for (;; ++failing) {
        BlockCache cache;
        InitSmallCache(cache, 3);
        cache.spill().SetDirectory(dir_.path());
        std::vector<int> errors;
        cache.callbacks().report_error = [&errors](int code) { errors.push_back(code); };
        OsWriteFaultPlan plan;
        plan.fail_call = failing;
        plan.fail_errno = 28;  // ENOSPC
        OsSetWriteFaults(plan);

        std::map<int32_t, std::string> model;
        int failures = 0;
        for (int i = 0; i < 8; ++i) {
            if (!NewBlockUnlessDiskFull(cache, Pattern(100 + i, 50 + i * 900), model, failures))
                continue;
            // Change an older block now and then, so that it is dirty again when it leaves.
            if (i % 3 == 2) {
                int32_t old = model.begin()->first;
                BlockNode* node;
                if (cache.FetchBlock(old, store_, &node) == 0) {
                    cache.View(node).text()[0] = 'Z';
                    node->dirty = 1;
                    model[old][0] = 'Z';
                } else {
                    ++failures;
                }
                ExpectConsistent(cache);
            }
        }
        OsClearWriteFaults();
        for (auto& [index, text] : model) {
            EXPECT_EQ(BlockText(cache, index, store_), text) << "fail call " << failing;
            ExpectConsistent(cache);
        }
        if (failures == 0) break;  // the plan reached past the last write
        EXPECT_EQ(failures, 1) << "fail call " << failing;
        EXPECT_FALSE(errors.empty());
        ASSERT_LT(failing, 50);
    }
    EXPECT_GE(failing, 4);  // the scenario writes at least three times
}

// Random operations against a map of what each block holds.
TEST_F(CacheTest, RandomOperationsAgreeWithAModel) {
    std::mt19937 rng(7);
    std::map<int32_t, std::string> model;
    for (int step = 0; step < 1500; ++step) {
        int op = int(rng() % 10);
        if (op < 4 || model.empty()) {
            std::string text = Pattern(step, 1 + rng() % 8192);
            int32_t index = NewBlockWith(cache_, text);
            ASSERT_GE(index, 0);
            model[index] = text;
        } else {
            auto it = model.begin();
            std::advance(it, rng() % model.size());
            if (op < 7) {
                ASSERT_EQ(BlockText(cache_, it->first, store_), it->second);
            } else if (op < 9) {
                BlockNode* node;
                ASSERT_EQ(cache_.FetchBlock(it->first, store_, &node), 0);
                char c = char('A' + rng() % 26);
                cache_.View(node).text()[0] = uint8_t(c);
                node->dirty = 1;
                it->second[0] = c;
            } else {
                cache_.FreeBlockEntry(it->first);
                model.erase(it);
            }
        }
        ExpectConsistent(cache_);
        ASSERT_LE(NodeCount(cache_), 3);
    }
    for (auto& [index, text] : model) EXPECT_EQ(BlockText(cache_, index, store_), text);
    // Slots were reused: the file never held more than the blocks alive at its peak.
    EXPECT_LE(cache_.spill().end() / cache_.sizes().image_size, int64_t(model.size()) + 1500);
}

// In a cache large enough for evictions to write runs of blocks at once, random operations
// agree with a map of what each block holds, and runs were written.
TEST_F(CacheTest, EvictionsWritingRunsAgreeWithAModel) {
    BlockCache cache;
    InitSmallCache(cache, kSpillRunMinNodes);
    cache.spill().SetDirectory(dir_.path());
    std::mt19937 rng(11);
    std::map<int32_t, std::string> model;
    for (int step = 0; step < 2500; ++step) {
        const int op = int(rng() % 10);
        if (op < 5 || model.empty()) {
            std::string text = Pattern(step, 1 + rng() % 8192);
            const int32_t index = NewBlockWith(cache, text);
            ASSERT_GE(index, 0);
            model[index] = text;
        } else {
            auto it = model.begin();
            std::advance(it, rng() % model.size());
            if (op < 7) {
                ASSERT_EQ(BlockText(cache, it->first, store_), it->second) << step;
            } else if (op < 9) {
                BlockNode* node;
                ASSERT_EQ(cache.FetchBlock(it->first, store_, &node), 0);
                const char c = char('A' + rng() % 26);
                cache.View(node).text()[0] = uint8_t(c);
                node->dirty = 1;
                it->second[0] = c;
            } else {
                cache.FreeBlockEntry(it->first);
                model.erase(it);
            }
        }
        if (step % 200 == 0) ExpectConsistent(cache);
        ASSERT_LE(NodeCount(cache), kSpillRunMinNodes + 1);
    }
    ExpectConsistent(cache);
    for (auto& [index, text] : model) EXPECT_EQ(BlockText(cache, index, store_), text);
    const CacheStats& stats = cache.stats();
    EXPECT_GT(stats.spill_reads, 0);
    EXPECT_LT(stats.spill_write_calls, stats.spill_writes);  // some calls wrote several
}

// A run write that fails, whole or part way (the disk filling up), leaves every block as it
// was: the victim is then written alone, and only a failure of that write is shown.
TEST_F(CacheTest, AFailedRunWriteLeavesEveryBlockIntact) {
    const int64_t image = ChooseBlockSizes(0).image_size;
    struct Case {
        int64_t fail_call;
        int64_t byte_budget;
        bool evictions_fail;
    };
    const Case cases[] = {
        {1, -1, false},         // the run fails; the victim alone goes through
        {-1, 3 * image, true},  // three images fit, then the disk is full
        {-1, 0, true},          // nothing fits
    };
    for (const Case& c : cases) {
        BlockCache cache;
        // A node's worth more than the blocks made below, for the block table's entries.
        InitSmallCache(cache, kSpillRunMinNodes + 1);
        cache.spill().SetDirectory(dir_.path());
        std::vector<int> errors;
        cache.callbacks().report_error = [&errors](int code) { errors.push_back(code); };
        std::map<int32_t, std::string> model;
        int step = 0;
        for (; step < kSpillRunMinNodes; ++step) {  // fills the cache: nothing written yet
            std::string text = Pattern(step, 100 + step * 31 % 8000);
            const int32_t index = NewBlockWith(cache, text);
            ASSERT_GE(index, 0);
            model[index] = text;
        }
        ASSERT_EQ(cache.stats().spill_writes, 0);
        OsWriteFaultPlan plan;
        plan.fail_call = c.fail_call;
        plan.fail_errno = 28;  // ENOSPC
        plan.byte_budget = c.byte_budget;
        OsSetWriteFaults(plan);
        int failures = 0;
        for (int more = 0; more < 4; ++more, ++step) {
            NewBlockUnlessDiskFull(cache, Pattern(step, 500), model, failures);
        }
        OsClearWriteFaults();
        EXPECT_EQ(failures > 0, c.evictions_fail) << c.fail_call << " " << c.byte_budget;
        EXPECT_EQ(int(errors.size()), failures);
        for (auto& [index, text] : model) {
            EXPECT_EQ(BlockText(cache, index, store_), text) << c.fail_call << " " << c.byte_budget;
        }
        ExpectConsistent(cache);
    }
}

TEST_F(CacheTest, AllocOrEvictGivesMemoryBack) {
    void* p = cache_.AllocOrEvict(1000);
    ASSERT_NE(p, nullptr);
    std::free(p);
    p = cache_.ReallocOrEvict(nullptr, 10);
    ASSERT_NE(p, nullptr);
    std::free(p);
}

// The bytes the cache holds for text: its nodes and its block table's entries up to the highest
// index.
int64_t TextBytesHeld(const BlockCache& cache) {
    return int64_t(NodeCount(cache)) * cache.sizes().node_size +
           (int64_t(cache.highest_index()) + 1) * int64_t(sizeof(BlockEntry));
}

// The block table takes its bytes from the cache's limit: reading every block of a file keeps
// nodes and table within the limit, as many nodes staying as the table leaves room for; a
// second file whose entries outgrow what the nodes left gives nodes back, and the text of both
// reads back whole.
TEST(CacheMemoryTest, TheBlockTableCountsAgainstTheLimit) {
    TempDir dir;
    BlockCache cache;
    const BlockSizes sizes = BlockSizesFor(256, 16);
    const int64_t limit = 40 * int64_t(sizes.node_size);
    ASSERT_EQ(cache.Init(sizes, limit), 0);
    cache.callbacks().report_error = [](int) {};
    cache.spill().SetDirectory(dir.path());
    struct Case {
        const char* name;
        int chunks;
    };
    const Case cases[] = {{"small", 60}, {"large", 200}};
    TextStore stores[2];
    std::string texts[2];  // what the blocks of each file held when first read
    for (size_t f = 0; f < 2; ++f) {
        const std::string text =
            Pattern(int(f) + 7, size_t(cases[f].chunks) * size_t(sizes.data_size));
        WriteFile(dir.File(cases[f].name), text);
        TextStore& store = stores[f];
        store.source_handle = OpenForReading(dir.File(cases[f].name));
        LinePosition position;
        ASSERT_EQ(LoadBufferFile(cache, &position, store, {}), 0);
        for (int32_t block = store.first_block; block >= 0; block = cache.Entry(block).next) {
            texts[f] += BlockText(cache, block, store);
            ASSERT_LE(TextBytesHeld(cache), limit) << cases[f].name << " " << texts[f].size();
        }
        // The first block holds the byte before line 1 as well.
        EXPECT_TRUE(texts[f].ends_with(text)) << cases[f].name;
        ExpectConsistent(cache);
        EXPECT_EQ(NodeCount(cache), cache.NodeBudget()) << cases[f].name;
        EXPECT_GT(TextBytesHeld(cache) + sizes.node_size, limit)
            << cases[f].name << ": a node more would not have fitted";
    }
    for (size_t f = 0; f < 2; ++f) {
        std::string read;
        for (int32_t block = stores[f].first_block; block >= 0; block = cache.Entry(block).next)
            read += BlockText(cache, block, stores[f]);
        EXPECT_TRUE(read == texts[f]) << cases[f].name << " reads back otherwise";
    }
}

}  // namespace

namespace {

// Slots past 2 GiB are written and read back; passing the warning size is reported once.
TEST_F(CacheTest, SpillOffsetsPastTwoGigabytesWork) {
    std::vector<int> errors;
    cache_.callbacks().report_error = [&errors](int code) { errors.push_back(code); };
    ASSERT_EQ(cache_.spill().Create(), 0);
    const int64_t image = cache_.sizes().image_size;
    const int64_t far = ((int64_t(3) << 30) / image) * image;
    SkipSpillFileTo(cache_.spill(), far);
    std::map<int32_t, std::string> model;
    for (int i = 0; i < 8; ++i) {
        std::string text = Pattern(200 + i, 3000);
        int32_t index = NewBlockWith(cache_, text);
        ASSERT_GE(index, 0);
        model[index] = text;
    }
    EXPECT_GE(cache_.spill().end(), far + 5 * image);
    EXPECT_EQ(errors, std::vector<int>{-2001});  // "Spill file too large", once
    for (auto& [index, text] : model) EXPECT_EQ(BlockText(cache_, index, store_), text);
    ExpectConsistent(cache_);
}

// A slot that cannot be read back: the user is asked; declining fails the load with -33 and
// leaves the block where it was.
TEST_F(CacheTest, AnUnreadableSlotAsksAndFailsCleanly) {
    std::vector<int> asked, errors;
    cache_.callbacks().ask_retry = [&asked](int code) {
        asked.push_back(code);
        return false;
    };
    cache_.callbacks().report_error = [&errors](int code) { errors.push_back(code); };
    int32_t first = NewBlockWith(cache_, "first");
    int32_t last = -1;
    for (int i = 0; i < 3; ++i) ASSERT_GE(last = NewBlockWith(cache_, Pattern(i, 10)), 0);
    ASSERT_TRUE(IsSpillCopy(cache_.Entry(first).copy));
    cache_.FreeBlockEntry(last);  // a spare node, so that loading writes nothing
    ASSERT_EQ(truncate(SpillFileName(cache_.spill()).c_str(), 0), 0);  // the slot is gone

    BlockNode* node;
    EXPECT_EQ(cache_.FetchBlock(first, store_, &node), -33);
    EXPECT_EQ(asked, std::vector<int>{-2031});  // "Spill file I/O error"
    EXPECT_EQ(errors, std::vector<int>{-33});
    EXPECT_TRUE(IsSpillCopy(cache_.Entry(first).copy));
    EXPECT_LE(NodeCount(cache_), 3);
    ExpectConsistent(cache_);
}

// A spill write that fails while a fetch makes room is shown once: by the write, not again by
// the fetch that passes its error on.
TEST_F(CacheTest, AFailedSpillWriteDuringAFetchIsReportedOnce) {
    std::vector<int> errors;
    cache_.callbacks().report_error = [&errors](int code) { errors.push_back(code); };
    int32_t a = NewBlockWith(cache_, "a");
    for (const char* text : {"b", "c", "d"}) ASSERT_GE(NewBlockWith(cache_, text), 0);
    ASSERT_TRUE(IsSpillCopy(cache_.Entry(a).copy));
    OsWriteFaultPlan plan;
    plan.fail_call = 1;
    plan.fail_errno = 28;  // ENOSPC
    OsSetWriteFaults(plan);
    BlockNode* node;
    EXPECT_EQ(cache_.FetchBlock(a, store_, &node), -36);
    EXPECT_EQ(errors, std::vector<int>{-36});
    OsClearWriteFaults();
    EXPECT_EQ(BlockText(cache_, a, store_), "a");
    ExpectConsistent(cache_);
}

// With neither the spill directory nor the per-user one usable, creating the spill file asks
// the recovery, which may name another directory to try, or give up having shown why.
TEST_F(CacheTest, SpillFileCreationGoesThroughTheRecovery) {
    const std::string tmp = dir_.File("tmp");
    ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
    const std::string shared = tmp + "/norvex-" + std::to_string(getuid());
    ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);  // not private: refused
    const char* old_tmpdir = std::getenv("TMPDIR");
    const std::string saved = old_tmpdir ? old_tmpdir : "";
    setenv("TMPDIR", tmp.c_str(), 1);
    WriteFile(dir_.File("plain"), "a file, no directory");

    for (bool recover : {false, true}) {
        BlockCache cache;
        InitSmallCache(cache, 3);
        cache.spill().SetDirectory(dir_.File("plain"));
        std::vector<int> errors, asked;
        cache.callbacks().report_error = [&errors](int code) { errors.push_back(code); };
        cache.callbacks().recover_spill_create = [&](int code, std::string* directory) {
            asked.push_back(code);
            if (!recover) return code;
            *directory = dir_.path();
            return 0;
        };
        int32_t first = NewBlockWith(cache, "first");
        for (int i = 0; i < 2; ++i) ASSERT_GE(NewBlockWith(cache, Pattern(i, 10)), 0);
        const int32_t fourth = NewBlockWith(cache, "fourth");
        EXPECT_EQ(asked, std::vector<int>{-5});
        if (recover) {
            EXPECT_GE(fourth, 0);
            EXPECT_EQ(SpillFileName(cache.spill()), dir_.File("$nrv.0"));
            EXPECT_TRUE(errors.empty());
        } else {
            EXPECT_EQ(fourth, -5);
            EXPECT_TRUE(errors.empty()) << "the recovery showed it";
        }
        EXPECT_EQ(BlockText(cache, first, store_), "first");
        ExpectConsistent(cache);
    }
    if (old_tmpdir) {
        setenv("TMPDIR", saved.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
}

}  // namespace

}  // namespace engine
