#include "engine/storage/line_edit.h"

#include <algorithm>
#include <functional>
#include <random>

#include "line_test_fixture.h"
#include "new_blocks_run_out.h"

namespace engine {

namespace {

constexpr int32_t S = 8192;
// Check masks a line's flags with this, so other flag bits the engine may set don't count as
// differences.
constexpr uint32_t kChanged = kLineModified | kLineInserted;

// A vector-of-strings model of the buffer: lines with their line ends and the modified and
// inserted flags the engine should give them.
struct EditModel {
    std::string eol;
    std::vector<std::string> lines;
    std::vector<uint32_t> flags;

    // Looks at the final character alone, so in a CR LF buffer a line ending in a lone LF counts
    // as ended, while one ending in a lone CR does not.
    bool HasEol(size_t i) const { return lines[i].size() >= 1 && lines[i].back() == eol.back(); }
    // The line without its line-end characters.
    std::string Bare(size_t i) const {
        std::string s = lines[i];
        // As the engine strips them: a final last character, then a final first character.
        if (!s.empty() && s.back() == eol.back()) s.pop_back();
        // Done whether or not an LF was removed before: in a CR LF buffer both "ab\r\n" and "ab\r"
        // give "ab".
        if (eol.size() == 2 && !s.empty() && s.back() == eol[0]) s.pop_back();
        return s;
    }
    int64_t Size() const {
        int64_t n = -1;
        for (const std::string& l : lines) n += int64_t(l.size());
        return n;
    }
};

class EditTest : public LineTest {
  protected:
    // The last member is the undo recorder; with null the edits here run without one.
    EditBuffer Buffer() { return EditBuffer{cache_, store_, nullptr, nullptr}; }

    // Every line, its flags and the block invariants against the model.
    void Check(const EditModel& m, const std::string& step) {
        SCOPED_TRACE(step);
        LinePosition p;
        InitPositionAtBufferStart(&p, store_);
        size_t i = 0;
        do {
            // Stops the walk before it indexes past the model when the engine has too many lines;
            // the check after the loop catches too few.
            ASSERT_LT(i, m.lines.size());
            const std::string got = Text(p, true);
            // Compared by hand so that the message shows 40 characters of each side; these lines
            // can be tens of thousands of bytes long.
            if (got != m.lines[i]) {
                FAIL() << "line " << i << ": " << got.size() << " bytes \"" << got.substr(0, 40)
                       << "\", expected " << m.lines[i].size() << " \"" << m.lines[i].substr(0, 40)
                       << "\"";
            }
            ASSERT_EQ(p.line_number, int32_t(i));
            if (i > 0) {
                ASSERT_EQ(QueryLineFlags(cache_, p, store_) & kChanged, m.flags[i]) << "line " << i;
            }
            ++i;
        } while (NextLine(cache_, &p, store_) == 0);
        ASSERT_EQ(i, m.lines.size());
        ASSERT_EQ(store_.size, m.Size());
        int64_t bytes = 0;
        int32_t lines = 0;
        for (int32_t blk = store_.first_block; blk >= 0; blk = cache_.Entry(blk).next) {
            BlockNode* node;
            ASSERT_EQ(GetBlock(cache_, blk, store_, &node), 0);
            BlockImage image = cache_.View(node);
            const BlockEntry& e = cache_.Entry(blk);
            ASSERT_GT(image.entry_count(), 0) << "empty block " << blk;
            // A line that runs on into the next block is counted in the block where it ends. One
            // spread over three blocks has an entry in each, but adds 0, 0 and 1 to the line
            // counts.
            ASSERT_EQ(int32_t(e.line_count()), image.entry_count() - (image.continues() ? 1 : 0));
            // Line entries and text share the block's area, and attributes make each text byte
            // take more of it: with a shift of 1, 100 bytes occupy 200.
            ASSERT_LE(int64_t(image.entry_count()) * kLineEntrySize +
                          (int64_t(e.byte_count) << image.attribute_shift()),
                      cache_.sizes().area_size);
            uint32_t sum = 0;
            // The block table keeps its own byte count, which must match the entry lengths after
            // each edit, since offsets are worked out from it.
            for (int32_t k = 0; k < image.entry_count(); ++k) sum += image.entry_length(k);
            ASSERT_EQ(sum, e.byte_count);
            // The last block has no successor, so a line continuing out of it would have lost its
            // tail.
            if (e.next < 0) {
                ASSERT_FALSE(image.continues());
            }
            bytes += e.byte_count;
            lines += int32_t(e.line_count());
        }
        ASSERT_EQ(bytes - 1, store_.size);
        ASSERT_EQ(lines - 1, int32_t(m.lines.size()) - 1);
        ExpectConsistent(cache_);
    }

    EditModel Start(const std::string& text) {
        // EXPECT rather than ASSERT, because an ASSERT macro returns without a value and can't be
        // used in a function that returns one.
        EXPECT_EQ(Load(text), 0);
        LineModel lm(text);
        EditModel m;
        // Equal first and last characters mean line ends of one character, so eol must not hold it
        // twice: Bare and the join case tell the two kinds apart by eol.size().
        m.eol = lm.first_eol == lm.last_eol ? std::string(1, char(lm.last_eol))
                                            : std::string{char(lm.first_eol), char(lm.last_eol)};
        m.lines = lm.lines;
        m.flags.assign(m.lines.size(), 0);
        return m;
    }
};

std::string RandomText(std::mt19937& rng, size_t length) {
    std::string s;
    for (size_t i = 0; i < length; ++i) s += char('a' + rng() % 26);
    return s;
}

TEST_F(EditTest, RandomEditsAgreeWithAVectorOfStrings) {
    std::mt19937 rng(7);
    for (const std::string eol : {"\n", "\r\n"}) {
        std::string text;
        for (int i = 0; i < 300; ++i) text += RandomText(rng, rng() % 60) + eol;
        EditModel m = Start(text);
        EditBuffer b = Buffer();
        for (int step = 0; step < 700; ++step) {
            const size_t n = m.lines.size();
            const int32_t i = int32_t(1 + rng() % std::max<size_t>(n - 1, 1));
            const int op = int(rng() % 8);
            std::string name = "step " + std::to_string(step) + " op " + std::to_string(op) +
                               " line " + std::to_string(i);
            if (n == 1 && op != 0) continue;
            LinePosition p = Line(op == 0 ? int32_t(rng() % n) : i);
            const size_t li = size_t(p.line_number);
            switch (op) {
                case 0: {  // insert a line, sometimes a long one
                    // One in ten lines has 4096 to 28671 characters, the others at most 79.
                    size_t length = rng() % 10 == 0 ? S / 2 + rng() % (3 * S) : rng() % 80;
                    std::string t = RandomText(rng, length);
                    ASSERT_EQ(hinsertline(b, &p, reinterpret_cast<const uint8_t*>(t.data()),
                                          int64_t(t.size())),
                              0)
                        << name;
                    // A line can't follow one without a line end, so the engine first ends the
                    // line before and marks it modified.
                    if (!m.HasEol(li)) {
                        m.lines[li] += m.eol;
                        m.flags[li] |= kLineModified;
                    }
                    m.lines.insert(m.lines.begin() + li + 1, t + m.eol);
                    m.flags.insert(m.flags.begin() + li + 1, kLineInserted);
                    ASSERT_EQ(p.line_number, int32_t(li + 1)) << name;
                    break;
                }
                case 1: {  // insert characters
                    // The column may lie between CR and LF or behind the line end. Text put there
                    // leaves a line in the middle of the buffer without a proper line end, which
                    // the later operations must cope with.
                    int64_t col = int64_t(rng() % (m.lines[li].size() + 1));
                    size_t length = rng() % 20 == 0 ? S + rng() % S : 1 + rng() % 10;
                    std::string t = RandomText(rng, length);
                    ASSERT_EQ(hInsertLineText(b, p, col, reinterpret_cast<const uint8_t*>(t.data()),
                                              int64_t(t.size()), nullptr),
                              0)
                        << name;
                    m.lines[li].insert(size_t(col), t);
                    m.flags[li] |= kLineModified;
                    break;
                }
                case 2: {  // delete characters inside the line's text
                    std::string bare = m.Bare(li);
                    if (bare.empty()) break;
                    int64_t col = int64_t(rng() % bare.size());
                    int64_t count = 1 + int64_t(rng() % (bare.size() - size_t(col)));
                    // One in four deletions runs to the end of the line's text, leaving just the
                    // line end behind it.
                    if (rng() % 4 == 0) count = int64_t(bare.size()) - col;
                    ASSERT_EQ(hDeleteLineText(b, p, col, count), 0) << name;
                    m.lines[li].erase(size_t(col), size_t(count));
                    m.flags[li] |= kLineModified;
                    break;
                }
                case 3: {  // replace
                    std::string t = RandomText(rng, rng() % 10 == 0 ? S + rng() % S : rng() % 50);
                    ASSERT_EQ(hreplaceline(b, p, reinterpret_cast<const uint8_t*>(t.data()),
                                           int64_t(t.size())),
                              0)
                        << name;
                    // The old line end is kept if the line has one. Without a final LF the whole
                    // line is replaced, a lone CR included.
                    m.lines[li] = t + (m.HasEol(li) ? m.lines[li].substr(m.Bare(li).size()) : "");
                    m.flags[li] |= kLineModified;
                    break;
                }
                case 4: {  // delete a line
                    int rc = hdeleteline(b, &p);
                    bool was_last = li + 1 == m.lines.size();
                    // The last line is deleted too; the error code tells that no line follows and
                    // that p has gone back to the line before. Otherwise p keeps its number, which
                    // now names the line that moved up.
                    ASSERT_EQ(rc, was_last ? kErrBottomOfFile : 0) << name;
                    m.lines.erase(m.lines.begin() + li);
                    m.flags.erase(m.flags.begin() + li);
                    ASSERT_EQ(p.line_number, int32_t(was_last ? li - 1 : li)) << name;
                    break;
                }
                case 5: {  // join with the next line
                    int rc = hJoinLine(b, p, false);
                    // Here the same code means that nothing was done: the last line has no line to
                    // join with, so the model stays as it is.
                    if (li + 1 == m.lines.size()) {
                        ASSERT_EQ(rc, kErrBottomOfFile) << name;
                        break;
                    }
                    ASSERT_EQ(rc, 0) << name;
                    // Only a line end the line really has is removed.
                    std::string first = m.lines[li];
                    // Differs from Bare for a line ending in a lone CR: that CR is not a whole
                    // line end and stays as text in the joined line.
                    if (m.HasEol(li)) {
                        first.pop_back();
                        if (m.eol.size() == 2 && !first.empty() && first.back() == m.eol[0]) {
                            first.pop_back();
                        }
                    }
                    m.lines[li] = first + m.lines[li + 1];
                    m.flags[li] |= kLineModified;
                    m.lines.erase(m.lines.begin() + li + 1);
                    m.flags.erase(m.flags.begin() + li + 1);
                    break;
                }
                case 6: {  // split, adding a line end
                    std::string bare = m.Bare(li);
                    int64_t col = int64_t(rng() % (bare.size() + 1));
                    ASSERT_EQ(hSplitLine(b, p, col, 0), 0) << name;
                    // Taken from the full line, so the second part keeps the old line end, while
                    // the first part gets a new one. At a column equal to the length of bare, the
                    // second part is an empty line.
                    std::string rest = m.lines[li].substr(size_t(col));
                    m.lines[li] = bare.substr(0, size_t(col)) + m.eol;
                    m.flags[li] |= kLineModified;
                    m.lines.insert(m.lines.begin() + li + 1, rest);
                    m.flags.insert(m.flags.begin() + li + 1, kLineInserted);
                    break;
                }
                case 7: {  // cut only
                    // This mode adds no bytes, so the cut may fall anywhere, even inside a CR LF
                    // pair, and can leave either part empty or without a line end.
                    int64_t col = int64_t(rng() % (m.lines[li].size() + 1));
                    ASSERT_EQ(hSplitLine(b, p, col, 1), 0) << name;
                    std::string rest = m.lines[li].substr(size_t(col));
                    m.lines[li].resize(size_t(col));
                    m.flags[li] |= kLineModified;
                    m.lines.insert(m.lines.begin() + li + 1, rest);
                    m.flags.insert(m.flags.begin() + li + 1, kLineInserted);
                    break;
                }
            }
            Check(m, name);
            // A failed ASSERT in Check returns from Check alone; without this test the loop would
            // go on with a model that no longer matches.
            if (HasFatalFailure()) return;
        }
    }
}

}  // namespace

namespace {

// Follows the links in the block table alone, without reading the blocks' contents.
int32_t ChainBlocks(BlockCache& cache, const TextStore& store) {
    int32_t n = 0;
    for (int32_t b = store.first_block; b >= 0; b = cache.Entry(b).next) ++n;
    return n;
}

TEST_F(EditTest, ASixtyThousandByteInsertRunsAcrossBlocksAndReadsBackWhole) {
    EditModel m = Start("head\nabcdef\ntail\n");
    EditBuffer b = Buffer();
    std::string big;
    for (int i = 0; i < 60000; ++i) big += char('A' + i % 26);
    LinePosition p = Line(2);
    ASSERT_EQ(hInsertLineText(b, p, 3, reinterpret_cast<const uint8_t*>(big.data()),
                              int64_t(big.size()), nullptr),
              0);
    m.lines[2].insert(3, big);
    m.flags[2] |= kLineModified;
    Check(m, "insert into a line");
    // The division rounds down, so the text must be spread over at least one block more than the
    // number of areas it would fill completely.
    EXPECT_GT(ChainBlocks(cache_, store_), 60000 / cache_.sizes().area_size);

    LinePosition q = Line(3);
    ASSERT_EQ(hinsertline(b, &q, reinterpret_cast<const uint8_t*>(big.data()), int64_t(big.size())),
              0);
    m.lines.insert(m.lines.begin() + 4, big + "\n");
    m.flags.insert(m.flags.begin() + 4, kLineInserted);
    Check(m, "insert a line");
    // And away again: the blocks merge back.
    LinePosition r = Line(4);
    ASSERT_EQ(hdeleteline(b, &r), kErrBottomOfFile);  // it was the last line
    ASSERT_EQ(hDeleteLineText(b, Line(2), 3, int64_t(big.size())), 0);
    m.lines.erase(m.lines.begin() + 4);
    m.flags.erase(m.flags.begin() + 4);
    m.lines[2].erase(3, big.size());
    Check(m, "delete both");
    // The short lines that remain must have come together in one block; leftover blocks with
    // little text would show here.
    EXPECT_EQ(ChainBlocks(cache_, store_), 1);
}

// An insert that needs new blocks and cannot have them all fails before it changes anything:
// the line keeps its text and its tail, no block is left empty or continuing into nothing, and
// the edit can be made once blocks can be had again.
TEST_F(EditTest, AnInsertThatCannotHaveItsNewBlocksChangesNothing) {
    // The generator is a temporary reached through a pointer, which lets it bind to the non-const
    // reference; it lives until the end of this full expression.
    const std::string big = RandomText(*std::make_unique<std::mt19937>(7), 30000);
    for (const bool new_line : {false, true}) {
        for (int allowed = 0; allowed < 6; ++allowed) {
            SCOPED_TRACE(std::string(new_line ? "a new line" : "into a line") + ", " +
                         std::to_string(allowed) + " new blocks allowed");
            EditModel m = Start("head\nabcdef\ntail\n");
            EditBuffer b = Buffer();
            const auto insert = [&] {
                // Looked up afresh for each attempt, so the retry doesn't depend on a position
                // used by the refused one.
                LinePosition p = Line(2);
                const auto* bytes = reinterpret_cast<const uint8_t*>(big.data());
                return new_line ? hinsertline(b, &p, bytes, int64_t(big.size()))
                                : hInsertLineText(b, p, 3, bytes, int64_t(big.size()), nullptr);
            };
            int rc;
            {
                // The limit applies within this scope; it must be gone before the retry below,
                // which is expected to succeed.
                NewBlocksRunOut faults(cache_, allowed);
                rc = insert();
            }
            if (rc != 0) {
                EXPECT_EQ(rc, kErrNotEnoughMemory);
                // The model has not been touched yet, so this compares the buffer with the text as
                // loaded. When enough blocks were allowed, the first attempt succeeds and this
                // branch is skipped.
                Check(m, "refused");
                rc = insert();
                ASSERT_EQ(rc, 0);
            }
            // The model gets the text once, whichever of the two attempts made the insert.
            if (new_line) {
                m.lines.insert(m.lines.begin() + 3, big + "\n");
                m.flags.insert(m.flags.begin() + 3, kLineInserted);
            } else {
                m.lines[2].insert(3, big);
                m.flags[2] |= kLineModified;
            }
            Check(m, "made");
        }
    }
}

TEST_F(EditTest, InsertingIntoAFullBlockSplitsIt) {
    std::string text;
    while (text.size() < size_t(S - 200)) text += "0123456789012345678901234567890123456789\n";
    EditModel m = Start(text);
    EditBuffer b = Buffer();
    // 195 lines of 41 bytes, 7995 in all, still fit one block. This is the starting point that
    // makes the split below mean something.
    EXPECT_EQ(ChainBlocks(cache_, store_), 1);
    std::string line(3000, 'n');
    for (int i = 0; i < 3; ++i) {
        LinePosition p = Line(5);
        ASSERT_EQ(
            hinsertline(b, &p, reinterpret_cast<const uint8_t*>(line.data()), int64_t(line.size())),
            0);
        m.lines.insert(m.lines.begin() + 6, line + "\n");
        m.flags.insert(m.flags.begin() + 6, kLineInserted);
    }
    Check(m, "three long lines");
    EXPECT_GT(ChainBlocks(cache_, store_), 1);
}

// What an edit holds back belongs to that edit: a batch open on one buffer's edit keeps its
// blocks apart, while another buffer edited at the same time merges its blocks as always.
TEST_F(EditTest, ABatchHoldsBackMergesOnlyInTheEditThatOpenedIt) {
    std::string text;
    while (text.size() < size_t(S - 200)) text += "0123456789012345678901234567890123456789\n";
    ASSERT_EQ(Load(text), 0);
    TextStore other;
    WriteFile(dir_.File("other"), text);
    other.source_handle = OpenForReading(dir_.File("other"));
    LinePosition other_start;
    ASSERT_EQ(LoadBufferFile(cache_, &other_start, other, {}), 0);
    // Long lines split the buffer's block; deleting them again leaves blocks that fit into one.
    const std::string line(3000, 'n');
    auto split_and_shrink = [&](EditBuffer& b) {
        for (int i = 0; i < 3; ++i) {
            LinePosition p;
            InitPositionAtBufferStart(&p, b.store);
            ASSERT_EQ(GotoLine(cache_, 5, &p, b.store), 0);
            ASSERT_EQ(hinsertline(b, &p, reinterpret_cast<const uint8_t*>(line.data()),
                                  int64_t(line.size())),
                      0);
        }
        for (int i = 0; i < 3; ++i) {
            LinePosition p;
            InitPositionAtBufferStart(&p, b.store);
            ASSERT_EQ(GotoLine(cache_, 6, &p, b.store), 0);
            ASSERT_EQ(hdeleteline(b, &p), 0);
        }
    };
    EditBuffer batched = Buffer();
    EditBuffer free_edit{cache_, other, nullptr, nullptr};
    {
        // The batch lasts until the end of this scope, so both buffers are edited while it is open
        // on one of them.
        EditBatch batch(batched);
        split_and_shrink(batched);
        split_and_shrink(free_edit);
        // The text is short enough for one block again, so more than one shows that the merge was
        // held back. The other buffer had the same edits and is down to one.
        EXPECT_GT(ChainBlocks(cache_, store_), 1);
        EXPECT_EQ(ChainBlocks(cache_, other), 1);
    }
    // With the batch closed the held-back buffer merges on its next edit.
    split_and_shrink(batched);
    EXPECT_EQ(ChainBlocks(cache_, store_), 1);
    // The store is local to this test while the cache belongs to the fixture, so its text is
    // released from the cache before the store goes.
    FreeBufferText(cache_, other);
}

TEST_F(EditTest, LineEndsAreAddedWhereMissingAndTheLastLineDeletesToTheLineBefore) {
    EditModel m = Start("one\ntwo");
    EditBuffer b = Buffer();
    LinePosition p = Line(2);
    // "two" has no line end, so this one insert changes two lines: it ends "two" and adds "x"
    // behind it.
    ASSERT_EQ(hinsertline(b, &p, reinterpret_cast<const uint8_t*>("x"), 1), 0);
    EXPECT_EQ(Text(Line(2), true), "two\n");
    EXPECT_EQ(Text(Line(3), true), "x\n");
    p = Line(3);
    EXPECT_EQ(hdeleteline(b, &p), kErrBottomOfFile);
    EXPECT_EQ(p.line_number, 2);
    EXPECT_EQ(Text(p, false), "two");
    EXPECT_EQ(hJoinLine(b, p, false), kErrBottomOfFile);
    // Line 0 stays as it is.
    LinePosition top = Line(0);
    EXPECT_EQ(hdeleteline(b, &top), kErrTopOfFile);
    EXPECT_EQ(hJoinLine(b, Line(0), false), kErrTopOfFile);
    EXPECT_EQ(hSplitLine(b, Line(0), 0, 0), kErrTopOfFile);
    EXPECT_EQ(hInsertLineText(b, Line(0), 0, reinterpret_cast<const uint8_t*>("z"), 1, nullptr),
              kErrTopOfFile);
    EXPECT_EQ(Text(Line(0), true), "\n");
    EXPECT_EQ(Text(Line(1), true), "one\n");
}

TEST_F(EditTest, CopiedLinesConvertCrLfToLf) {
    // The source buffer: CR LF line ends; the destination: LF.
    TextStore source;
    WriteFile(dir_.File("source"), "alpha\r\nbeta\r\n");
    source.source_handle = OpenForReading(dir_.File("source"));
    LinePosition sp;
    ASSERT_EQ(LoadBufferFile(cache_, &sp, source, {}), 0);
    ASSERT_EQ(Load("x\ny\n"), 0);
    EditBuffer b = Buffer();
    LinePosition d = Line(1);
    ASSERT_EQ(hCopyLine(b, &d, source, sp, true), 0);
    ASSERT_EQ(NextLine(cache_, &sp, source), 0);
    ASSERT_EQ(hCopyLine(b, &d, source, sp, true), 0);
    EXPECT_EQ(Text(Line(2), true), "alpha\n");
    EXPECT_EQ(Text(Line(3), true), "beta\n");
    // A copy counts as an inserted line; it is not marked modified as well, even though its line
    // end was converted.
    EXPECT_EQ(QueryLineFlags(cache_, Line(2), store_) & kChanged, kLineInserted);
    // Without conversion the bytes come as they are.
    ASSERT_EQ(hCopyLine(b, &d, source, sp, false), 0);
    EXPECT_EQ(Text(Line(4), true), "beta\r\n");
    // A run: both lines at once, after line 4, converted.
    LinePosition first;
    ASSERT_EQ(PositionAtFirstLine(cache_, &first, source), 0);
    LinePosition at = Line(4);
    int32_t copied = 0;
    ASSERT_EQ(CopyLineRun(b, &at, source, first, sp, &copied), 0);
    EXPECT_EQ(copied, 2);
    EXPECT_EQ(at.line_number, 6);
    EXPECT_EQ(Text(Line(5), true), "alpha\n");
    EXPECT_EQ(Text(Line(6), true), "beta\n");
    // Within one block the copy is right although the insert moves its source.
    LinePosition same = Line(1);
    LinePosition to = Line(1);
    ASSERT_EQ(hCopyLine(b, &to, store_, same, true), 0);
    EXPECT_EQ(Text(Line(2), true), "x\n");
    FreeBufferText(cache_, source);
}

// Long runs go block-wise: whole lines appended behind the destination line, blocks split
// and filled; the result must equal copying line by line, with every block invariant kept.
TEST_F(EditTest, LongLineRunsCopyBlockWiseBetweenAndWithinBuffers) {
    std::mt19937 rng(7);
    std::string source_text;
    std::vector<std::string> source_lines;
    for (int i = 0; i < 900; ++i) {
        std::string line = "src " + std::to_string(i) + std::string(rng() % 90, char('a' + i % 26));
        source_lines.push_back(line);
        source_text += line + "\r\n";
    }
    TextStore source;
    WriteFile(dir_.File("source"), source_text);
    source.source_handle = OpenForReading(dir_.File("source"));
    LinePosition sp;
    ASSERT_EQ(LoadBufferFile(cache_, &sp, source, {}), 0);
    std::string text;
    for (int i = 0; i < 300; ++i) text += "dst " + std::to_string(i) + "\n";
    EditModel m = Start(text);
    EditBuffer b = Buffer();
    // Lines 100 to 849 of the source after destination line 120, CR LF made LF.
    LinePosition first, last, at = Line(120);
    ASSERT_EQ(GotoLine(cache_, 100, &first, source), 0);
    ASSERT_EQ(GotoLine(cache_, 849, &last, source), 0);
    int32_t copied = 0;
    ASSERT_EQ(CopyLineRun(b, &at, source, first, last, &copied), 0);
    EXPECT_EQ(copied, 750);
    EXPECT_EQ(at.line_number, 870);
    EXPECT_EQ(Text(at, false), source_lines[848]);
    for (int i = 0; i < 750; ++i) {
        m.lines.insert(m.lines.begin() + 121 + i, source_lines[99 + i] + "\n");
        m.flags.insert(m.flags.begin() + 121 + i, kLineInserted);
    }
    Check(m, "between buffers");
    // Within one buffer, in front of the source: the source moves down as lines go in.
    at = Line(10);
    ASSERT_EQ(CopyLineRun(b, &at, store_, Line(200), Line(260), &copied), 0);
    EXPECT_EQ(copied, 61);
    // Copied out first because a vector can't insert a range of its own elements. The indices are
    // those from before the insert, just like the positions handed to CopyLineRun.
    std::vector<std::string> run(m.lines.begin() + 200, m.lines.begin() + 261);
    m.lines.insert(m.lines.begin() + 11, run.begin(), run.end());
    m.flags.insert(m.flags.begin() + 11, run.size(), kLineInserted);
    Check(m, "within one buffer");
    FreeBufferText(cache_, source);
}

// A list of lines in any order is copied block-wise like a run: from another buffer with other
// line ends (whose last line has none, and its copy gets one among the others), and within one
// buffer after the listed lines; the result must equal copying the lines one by one.
TEST_F(EditTest, LineListsCopyInTheirOrderBetweenAndWithinBuffers) {
    std::mt19937 rng(11);
    std::string source_text;
    std::vector<std::string> source_lines;
    for (int i = 0; i < 900; ++i) {
        source_lines.push_back("src " + std::to_string(i) +
                               std::string(rng() % 90, char('a' + i % 26)));
        // The last line gets no line end. After the shuffle its copy can land in the middle of the
        // destination, where it needs one.
        source_text += source_lines.back() + (i + 1 < 900 ? "\r\n" : "");
    }
    TextStore source;
    WriteFile(dir_.File("source"), source_text);
    source.source_handle = OpenForReading(dir_.File("source"));
    LinePosition sp;
    ASSERT_EQ(LoadBufferFile(cache_, &sp, source, {}), 0);
    std::vector<int32_t> order(900);
    for (int32_t i = 0; i < 900; ++i) order[size_t(i)] = i + 1;
    std::shuffle(order.begin(), order.end(), rng);
    std::vector<LinePosition> listed;
    for (const int32_t line : order) {
        LinePosition p = sp;
        ASSERT_EQ(GotoLine(cache_, line, &p, source), 0);
        listed.push_back(p);
    }
    std::string text;
    for (int i = 0; i < 300; ++i) text += "dst " + std::to_string(i) + "\n";
    EditModel m = Start(text);
    EditBuffer b = Buffer();
    LinePosition at = Line(120);
    int32_t copied = 0;
    ASSERT_EQ(CopyLineList(b, &at, source, listed, &copied), 0);
    EXPECT_EQ(copied, 900);
    // The position ends on the last copy: 120 + 900 = 1020.
    EXPECT_EQ(at.line_number, 1020);
    for (size_t i = 0; i < order.size(); ++i) {
        m.lines.insert(m.lines.begin() + 121 + ptrdiff_t(i),
                       source_lines[size_t(order[i] - 1)] + "\n");
        m.flags.insert(m.flags.begin() + 121 + ptrdiff_t(i), kLineInserted);
    }
    Check(m, "between buffers");
    // Within one buffer: every line, last first, after the last line (the model's entry k is
    // line k).
    listed.clear();
    // Counted before the copy: 300 lines of its own and 900 copied, so 1200. The lines appended
    // below lie behind this bound and are not copied again.
    const int32_t count = int32_t(m.lines.size()) - 1;
    for (int32_t line = count; line >= 1; --line) listed.push_back(Line(line));
    at = Line(count);
    ASSERT_EQ(CopyLineList(b, &at, store_, listed, &copied), 0);
    EXPECT_EQ(copied, count);
    for (int32_t line = count; line >= 1; --line) {
        // Appending leaves the entries up to count where they are by index, so line still names
        // the original line as the vector grows.
        m.lines.push_back(m.lines[size_t(line)]);
        m.flags.push_back(kLineInserted);
    }
    Check(m, "within one buffer");
    FreeBufferText(cache_, source);
}

TEST_F(EditTest, AttributesOnAFullBlockSplitItAndReadBack) {
    std::string text;
    while (text.size() < size_t(S - 60))
        text += "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLM\n";
    EditModel m = Start(text);
    EditBuffer b = Buffer();
    const int32_t n = int32_t(m.lines.size()) / 2;
    LinePosition p = Line(n);
    uint8_t zeros[10];
    // The array is not initialised, so the zeros must have been written by the call, which returns
    // 0 when there are no attributes to read.
    EXPECT_EQ(GetCharAttributes(cache_, store_, p, zeros, 10, 0), 0);
    EXPECT_EQ(std::string(10, '\0'), std::string(reinterpret_cast<char*>(zeros), 10));
    EXPECT_EQ(ChainBlocks(cache_, store_), 1);
    const uint8_t colors[5] = {1, 2, 3, 4, 5};
    ASSERT_EQ(SetCharAttributes(b, p, colors, 5, 3, nullptr), 0);
    // Attribute bytes need room beside the text, which this nearly full block doesn't have, so it
    // must be split before they can be stored.
    EXPECT_GT(ChainBlocks(cache_, store_), 1);
    uint8_t got[8];
    // The split may have put line n into another block, so its position is looked up again.
    p = Line(n);
    // Read from column 2, one before the five values set at column 3, so a shift by one in either
    // direction would show.
    EXPECT_EQ(GetCharAttributes(cache_, store_, p, got, 8, 2), 1);
    const uint8_t want[8] = {0, 1, 2, 3, 4, 5, 0, 0};
    EXPECT_EQ(0, std::memcmp(got, want, 8));
    // The model was not changed: setting attributes must leave the text and the modified and
    // inserted flags alone.
    Check(m, "attributes");
    // The attribute bytes move with their text.
    ASSERT_EQ(hInsertLineText(b, p, 0, reinterpret_cast<const uint8_t*>("xy"), 2, nullptr), 0);
    EXPECT_EQ(GetCharAttributes(cache_, store_, p, got, 8, 4), 1);
    EXPECT_EQ(0, std::memcmp(got, want, 8));
    ASSERT_EQ(hDeleteLineText(b, p, 0, 3), 0);
    EXPECT_EQ(GetCharAttributes(cache_, store_, p, got, 8, 1), 1);
    EXPECT_EQ(0, std::memcmp(got, want, 8));
}

TEST_F(EditTest, TrailingCtrlZIsAddedQueriedAndRemoved) {
    struct Case {
        std::string text, with;
    };
    for (const Case& c :
         {Case{"a\nb\n", "a\nb\n\x1a"}, Case{"a\nb", "a\nb\x1a"}, Case{"", "\x1a"}}) {
        ASSERT_EQ(Load(c.text), 0);
        EditBuffer b = Buffer();
        // The second argument selects the action: 0 adds the character, 1 removes it, and 2
        // answers whether it is there without changing the text.
        EXPECT_EQ(SetTrailingCtrlZ(b, 2, false), 0) << c.text;
        ASSERT_EQ(SetTrailingCtrlZ(b, 0, true), 0);
        EXPECT_EQ(SetTrailingCtrlZ(b, 2, false), 1) << c.text;
        std::string all;
        LinePosition p = Line(1);
        do all += Text(p, true);
        while (NextLine(cache_, &p, store_) == 0);
        EXPECT_EQ(all, c.with);
        ASSERT_EQ(SetTrailingCtrlZ(b, 1, false), 0);
        EXPECT_EQ(SetTrailingCtrlZ(b, 2, false), 0) << c.text;
        // The size must return to its old value as well, so adding the character may not leave a
        // line end behind in a text that had none.
        EXPECT_EQ(store_.size, int64_t(c.text.size()));
    }
}

// A recorder whose every record fails, as when no room is left for the undo log.
class FailingRecorder : public UndoRecorder {
  public:
    // Counts the calls of RecordLost, the one way the recorder learns that an edit went ahead
    // without its record.
    int lost = 0;
    // Must be true, or an edit could skip its records and the failures below would go untested.
    bool Recording() const override { return true; }
    int LineInserted(int64_t, int32_t) override { return kErrSpillFileIo; }
    int TextReplaced(const LinePosition&, int64_t, int64_t, int64_t, int64_t, uint32_t) override {
        return kErrSpillFileIo;
    }
    int LineReplaced(const LinePosition&) override { return kErrSpillFileIo; }
    int LineDeleted(const LinePosition&) override { return kErrSpillFileIo; }
    int AttributesSaved(const LinePosition&, int64_t, int64_t) override { return kErrSpillFileIo; }
    int FlagsSaved(const LinePosition&, uint32_t) override { return kErrSpillFileIo; }
    int OldNumberSaved(const LinePosition&, uint32_t) override { return kErrSpillFileIo; }
    int LinesJoined(const LinePosition&, int64_t) override { return kErrSpillFileIo; }
    int LineSplit(const LinePosition&, int64_t) override { return kErrSpillFileIo; }
    int LinesCopied(int64_t, int32_t, int64_t, int32_t) override { return kErrSpillFileIo; }
    void RecordLost() override { ++lost; }
};

// An edit whose undo record cannot be written is made, and made whole: it succeeds (its caller
// counts it as done) and tells the recorder the record was lost, so the log can be dropped and
// the user told.
TEST_F(EditTest, AnEditWhoseUndoRecordFailsIsMadeSucceedsAndLosesTheLog) {
    const auto bytes = [](const char* text) { return reinterpret_cast<const uint8_t*>(text); };
    struct Case {
        const char* name;
        std::function<int(EditBuffer&)> edit;
        const char* want;
    };
    // The lambdas run after the text has been loaded for their case, so the positions from Line
    // are looked up in that text and not when the table is built.
    const Case cases[] = {
        {"insert text",
         [&](EditBuffer& b) { return hInsertLineText(b, Line(1), 0, bytes(">"), 1, nullptr); },
         ">one\ntwo\nthree\n"},
        {"insert line",
         [&](EditBuffer& b) {
             LinePosition p = Line(1);
             return hinsertline(b, &p, bytes("new"), 3);
         },
         "one\nnew\ntwo\nthree\n"},
        {"delete text", [&](EditBuffer& b) { return hDeleteLineText(b, Line(2), 0, 2); },
         "one\no\nthree\n"},
        {"replace line", [&](EditBuffer& b) { return hreplaceline(b, Line(2), bytes("TWO"), 3); },
         "one\nTWO\nthree\n"},
        {"delete line",
         [&](EditBuffer& b) {
             LinePosition p = Line(2);
             return hdeleteline(b, &p);
         },
         "one\nthree\n"},
        {"join", [&](EditBuffer& b) { return hJoinLine(b, Line(1), false); }, "onetwo\nthree\n"},
        {"split", [&](EditBuffer& b) { return hSplitLine(b, Line(1), 1, 0); },
         "o\nne\ntwo\nthree\n"},
        {"copy run",
         [&](EditBuffer& b) {
             LinePosition p = Line(3);
             int32_t copied = 0;
             return CopyLineRun(b, &p, store_, Line(1), Line(2), &copied);
         },
         "one\ntwo\nthree\none\ntwo\n"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Load("one\ntwo\nthree\n"), 0);
        // A new recorder for each case, so that lost counts this edit alone.
        FailingRecorder undo;
        EditBuffer b{cache_, store_, nullptr, &undo};
        EXPECT_EQ(c.edit(b), 0) << c.name;
        std::string all;
        LinePosition p = Line(1);
        do all += Text(p, true);
        while (NextLine(cache_, &p, store_) == 0);
        EXPECT_EQ(all, c.want) << c.name;
        // At least once rather than exactly once, since an edit may try more than one record.
        EXPECT_GE(undo.lost, 1) << c.name;
    }
}

}  // namespace

namespace {

// Lines that fill their block to the last bytes, split and joined at every kind of column.
TEST_F(EditTest, SplittingAndJoiningLinesThatFillABlock) {
    // Taken from a short-lived cache of its own, which is gone again once the lambda returns.
    const int32_t area = [] {
        BlockCache probe;
        InitSmallCache(probe, 3);
        return probe.sizes().area_size;
    }();
    // The entries share the area with the text, so these lengths lie around the point where the
    // line, its line end and its entries just fit. The extra entry that a split needs can then tip
    // the block over.
    for (int32_t size : {area - 40, area - 26, area - 25, area - 24, area - 13, area - 12}) {
        for (int which : {0, 1, 2, 3}) {
            EditModel m = Start("x\n");
            EditBuffer b = Buffer();
            // The line alone in a new block: a full block then holds it.
            std::string big(size_t(size), 'q');
            LinePosition p = Line(1);
            ASSERT_EQ(hinsertline(b, &p, reinterpret_cast<const uint8_t*>(big.data()),
                                  int64_t(big.size())),
                      0);
            m.lines.push_back(big + "\n");
            m.flags.push_back(kLineInserted);
            // Before the first character, behind it, in the middle, and just before the LF. The
            // first leaves an empty line, the last a second line holding nothing but its line end.
            const int64_t cols[] = {0, 1, size / 2, size};
            const int64_t col = cols[which];
            const std::string name = "size " + std::to_string(size) + " col " + std::to_string(col);
            Check(m, name + " inserted");
            ASSERT_EQ(hSplitLine(b, Line(2), col, 1), 0) << name;
            std::string rest = m.lines[2].substr(size_t(col));
            m.lines[2].resize(size_t(col));
            m.flags[2] |= kLineModified;
            m.lines.push_back(rest);
            m.flags.push_back(kLineInserted);
            Check(m, name + " split");
            // With true no line end is removed, which makes the join the exact reverse of the cut
            // above: the two parts are simply put together again.
            ASSERT_EQ(hJoinLine(b, Line(2), true), 0) << name;
            m.lines[2] += m.lines[3];
            m.lines.pop_back();
            m.flags.pop_back();
            Check(m, name + " joined");
            if (HasFatalFailure()) return;
        }
    }
}

// Old line numbers follow the text: a split at column 0 (in either mode, in a block with room
// or in one full of text) moves the number to the new line, a split inside the line leaves it
// on the first part; joins keep the first line's number, deletes take the line's away.
TEST_F(EditTest, OldLineNumbersFollowSplitsJoinsAndDeletes) {
    const int32_t area = [] {
        BlockCache probe;
        InitSmallCache(probe, 3);
        return probe.sizes().area_size;
    }();
    auto olds = [&] {
        std::vector<int64_t> v;
        LinePosition p = Line(1);
        do v.push_back(QueryOldLineNumber(cache_, p, store_));
        while (NextLine(cache_, &p, store_) == 0);
        return v;
    };
    struct Case {
        int mode;
        int64_t column;
        bool full_block;
        std::vector<int64_t> want;  // old numbers of lines 1.. after the split of line 2
    };
    const Case cases[] = {
        {0, 0, false, {1, 0, 2, 3}}, {1, 0, false, {1, 0, 2, 3}}, {0, 1, false, {1, 2, 0, 3}},
        {1, 1, false, {1, 2, 0, 3}}, {0, 0, true, {1, 0, 2, 3}},  {1, 0, true, {1, 0, 2, 3}},
        {0, 5, true, {1, 2, 0, 3}},  {1, 5, true, {1, 2, 0, 3}},
    };
    for (const Case& c : cases) {
        const std::string name = "mode " + std::to_string(c.mode) + " column " +
                                 std::to_string(c.column) + (c.full_block ? " full" : "");
        // The long form leaves little of the block's area free, so the split can't count on room
        // for another entry there.
        const std::string second = c.full_block ? std::string(size_t(area - 40), 'q') : "bb";
        Start("aa\n" + second + "\ncc\n");
        EditBuffer b = Buffer();
        for (int32_t n = 1; n <= 3; ++n) SetOldLineNumber(b, Line(n), uint32_t(n));
        ASSERT_EQ(hSplitLine(b, Line(2), c.column, c.mode), 0) << name;
        EXPECT_EQ(olds(), c.want) << name;
    }
    Start("aa\nbb\ncc\ndd\n");
    EditBuffer b = Buffer();
    for (int32_t n = 1; n <= 4; ++n) SetOldLineNumber(b, Line(n), uint32_t(n));
    ASSERT_EQ(hJoinLine(b, Line(1), false), 0);
    EXPECT_EQ(olds(), (std::vector<int64_t>{1, 3, 4}));
    LinePosition p = Line(2);
    ASSERT_EQ(hdeleteline(b, &p), 0);
    EXPECT_EQ(olds(), (std::vector<int64_t>{1, 4}));
}

}  // namespace

namespace {

// Splitting a full block to make room for attributes moves lines to a new block; the caller's
// position must still name its line afterwards.
class AttributeSeeds : public EditTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(AttributeSeeds, RandomRangesKeepBlocksWholeAndReadBack) {
    std::mt19937 rng(GetParam());
    std::string text;
    for (int i = 0; i < 400; ++i) {
        text += std::string(rng() % 90, char('a' + i % 26));
        // Eight of the 400 lines get 2730 characters more, so that ranges of very different
        // lengths are set.
        if (i % 50 == 7) text += std::string(S / 3, 'L');
        text += "\n";
    }
    EditModel m = Start(text);
    EditBuffer b = Buffer();
    // The attribute expected for each byte of each line, its line end included, with 0 where
    // nothing has been set yet.
    std::vector<std::vector<uint8_t>> want(m.lines.size());
    for (size_t i = 0; i < m.lines.size(); ++i) want[i].assign(m.lines[i].size(), 0);
    for (int step = 0; step < 300; ++step) {
        const int32_t n = 1 + int32_t(rng() % (m.lines.size() - 1));
        const int64_t length = int64_t(m.lines[n].size());
        if (length == 0) continue;
        const int64_t column = int64_t(rng() % uint64_t(length));
        // Keeps the range inside the line: with a length of 10 and column 7, the count is 1 to 3.
        const int64_t count = 1 + int64_t(rng() % uint64_t(length - column));
        std::vector<uint8_t> colors(static_cast<size_t>(count));
        // Values run from 1 to 200, so a byte that was set can't be mistaken for one that was not.
        for (auto& c : colors) c = uint8_t(1 + rng() % 200);
        LinePosition p = Line(n);
        ASSERT_EQ(SetCharAttributes(b, p, colors.data(), count, column, nullptr), 0) << step;
        std::copy(colors.begin(), colors.end(), want[n].begin() + column);
        // The model stays as loaded throughout, so splits made for attributes must not change
        // text, flags or line order.
        Check(m, "random attributes");
        std::vector<uint8_t> got(static_cast<size_t>(length));
        p = Line(n);
        GetCharAttributes(cache_, store_, p, got.data(), length, 0);
        // The whole line is compared and not just the new range, so values from earlier steps must
        // have survived too, except where this step wrote over them.
        ASSERT_EQ(got, want[n]) << "step " << step << " line " << n;
    }
}

// Each value seeds the generator of a separate run with its own text and 300 steps, so a failure
// names the seed that repeats it.
INSTANTIATE_TEST_SUITE_P(EditTest, AttributeSeeds, ::testing::Values(7u, 11u, 23u, 99u));

}  // namespace

}  // namespace engine
