// Going to lines and to byte offsets through the line index against walking the chain from its
// first block and against a vector of lines, while random edits change line and byte counts and
// split, add and remove blocks, on a buffer of a few hundred blocks read lazily through a cache of
// 3 nodes.
#include <random>

#include "engine/storage/line_edit.h"
#include "engine/storage/testing/line_numbers_testing.h"
#include "line_test_fixture.h"

namespace engine {

namespace {

constexpr int32_t S = 8192;

std::string Letters(std::mt19937& rng, size_t length) {
    std::string s;
    for (size_t i = 0; i < length; ++i) s += char('a' + rng() % 26);
    return s;
}

// Lines ending in "\n" (line 0 is "\n"), mostly short, a few longer than a block.
struct Lines {
    std::vector<std::string> lines{"\n"};

    int32_t last() const { return int32_t(lines.size()) - 1; }
    int64_t OffsetOf(int32_t n) const {
        int64_t offset = -1;
        for (int32_t i = 0; i < n; ++i) offset += int64_t(lines[size_t(i)].size());
        return offset;
    }
    bool HasEol(size_t i) const { return !lines[i].empty() && lines[i].back() == '\n'; }
    std::string Bare(size_t i) const {
        return HasEol(i) ? lines[i].substr(0, lines[i].size() - 1) : lines[i];
    }
};

bool Same(const LinePosition& a, const LinePosition& b) {
    return a.block == b.block && a.line_offset == b.line_offset && a.line_index == b.line_index &&
           a.block_base == b.block_base && a.line_number == b.line_number;
}

std::string Describe(const LinePosition& p) {
    return "{block " + std::to_string(p.block) + " offset " + std::to_string(p.line_offset) +
           " index " + std::to_string(p.line_index) + " base " + std::to_string(p.block_base) +
           " line " + std::to_string(p.line_number) + "}";
}

class LineIndexTest : public LineTest {
  protected:
    EditBuffer Buffer() { return EditBuffer{cache_, store_, nullptr, nullptr}; }

    // GotoLine and GotoBottom against the walk and the lines; line numbers back.
    void Query(const Lines& m, std::mt19937& rng, const std::string& step) {
        SCOPED_TRACE(step);
        const int32_t pick = int32_t(rng() % 10);
        int32_t n = pick == 0   ? m.last() + 1 + int32_t(rng() % 3)  // past the end
                    : pick == 1 ? -int32_t(rng() % 2)
                                : int32_t(rng() % (m.last() + 1));
        LinePosition fast, slow;
        InitPositionAtBufferStart(&fast, store_);
        InitPositionAtBufferStart(&slow, store_);
        const int fast_rc = GotoLine(cache_, n, &fast, store_);
        const int slow_rc = GotoLineByWalk(cache_, n, &slow, store_);
        ASSERT_EQ(fast_rc, slow_rc) << "line " << n;
        ASSERT_TRUE(Same(fast, slow))
            << "line " << n << ": " << Describe(fast) << " against " << Describe(slow);
        const int32_t want = std::clamp(n, 0, m.last());
        ASSERT_EQ(fast.line_number, want);
        ASSERT_EQ(OffsetOf(fast), m.OffsetOf(want));
        ASSERT_EQ(Text(fast, true), m.lines[size_t(want)]);
        for (const bool with_ends : {true, false}) {
            const int64_t length = QueryLineLength(cache_, with_ends, fast, store_);
            ASSERT_EQ(length, QueryLineLengthByWalk(cache_, with_ends, fast, store_));
            ASSERT_EQ(length, int64_t(with_ends ? m.lines[size_t(want)].size()
                                                : m.Bare(size_t(want)).size()))
                << "line " << want;
        }
        // A copy of the line's first bytes reads only their blocks, and still knows the length.
        const std::string& whole = m.lines[size_t(want)];
        const int64_t capacity = int64_t(rng() % (whole.size() + 2));
        std::vector<uint8_t> copy(size_t(capacity) + 1);
        const int64_t copied = GetLineCopy(cache_, copy.data(), capacity, true, fast, store_);
        ASSERT_EQ(copied, std::min<int64_t>(capacity, int64_t(whole.size())));
        ASSERT_EQ(std::string(copy.begin(), copy.begin() + copied),
                  whole.substr(0, size_t(copied)));
        ASSERT_EQ(CurrentLineInfo().length, int64_t(whole.size()));
        const int64_t at = int64_t(rng() % (whole.size() + 2));
        ASSERT_EQ(GetLineCharAt(cache_, at, fast, store_),
                  at < int64_t(whole.size()) ? int(uint8_t(whole[size_t(at)])) : -1)
            << "byte " << at << " of line " << want;

        LinePosition q = fast;
        q.line_number = -1;
        const LineNumberMode mode = rng() % 2 ? LineNumberMode::kNoRead : LineNumberMode::kCountAll;
        ASSERT_EQ(ComputeLineNumber(cache_, &q, store_, mode, nullptr), 0);
        ASSERT_EQ(q.line_number, want);
        if (mode == LineNumberMode::kCountAll) {
            int32_t total = -1;
            ASSERT_EQ(CountLines(cache_, &q, store_, &total), 0);
            ASSERT_EQ(total, m.last());
        }

        JumpToOffset(m, rng, fast);
        if (HasFatalFailure()) return;

        if (rng() % 4 == 0) {
            ASSERT_EQ(GotoBottom(cache_, &fast, store_), 0);
            ASSERT_EQ(GotoBottomByWalk(cache_, &slow, store_), 0);
            ASSERT_TRUE(Same(fast, slow)) << Describe(fast) << " against " << Describe(slow);
            ASSERT_EQ(fast.line_number, m.last());
            ASSERT_EQ(OffsetOf(fast), m.OffsetOf(m.last()));
        }
    }

    // A byte of a random line found from `from` through the index against walking the chain
    // from its first block; then the line it lies in, from the top.
    void JumpToOffset(const Lines& m, std::mt19937& rng, const LinePosition& from) {
        if (m.last() == 0) return;
        const int32_t want = 1 + int32_t(rng() % m.last());
        const std::string& line = m.lines[size_t(want)];
        if (line.empty()) return;
        const int64_t offset = m.OffsetOf(want) + int64_t(rng() % line.size());
        SCOPED_TRACE("offset " + std::to_string(offset) + " in line " + std::to_string(want));
        LinePosition walked, jumped = from;
        InitPositionAtBufferStart(&walked, store_);
        ASSERT_EQ(FindBlockAtOffset(cache_, &walked, offset), 0);
        ASSERT_EQ(FindBlockAtOffsetThroughIndex(cache_, &jumped, store_, offset), 0);
        ASSERT_EQ(jumped.block, walked.block);
        ASSERT_EQ(jumped.block_base, walked.block_base);
        ASSERT_EQ(jumped.line_offset, walked.line_offset);
        LinePosition found;
        ASSERT_EQ(GotoOffsetFromTop(cache_, &found, store_, offset), 0);
        ASSERT_EQ(OffsetOf(found), m.OffsetOf(want));
        ASSERT_EQ(Text(found, true), line);
    }

    // One random edit at a random line, done on the buffer and the lines alike.
    void Edit(Lines& m, std::mt19937& rng, const std::string& step) {
        SCOPED_TRACE(step);
        EditBuffer b = Buffer();
        const int op = int(rng() % 7);
        if (m.last() == 0 && op != 0) return;
        LinePosition p =
            Line(op == 0 ? int32_t(rng() % (m.last() + 1)) : 1 + int32_t(rng() % m.last()));
        const size_t li = size_t(p.line_number);
        const bool long_one = rng() % 12 == 0;
        switch (op) {
            case 0: {  // a new line, sometimes longer than a block
                std::string t = Letters(rng, long_one ? S + rng() % (2 * S) : rng() % 80);
                ASSERT_EQ(hinsertline(b, &p, reinterpret_cast<const uint8_t*>(t.data()),
                                      int64_t(t.size())),
                          0);
                if (!m.HasEol(li)) m.lines[li] += "\n";
                m.lines.insert(m.lines.begin() + int64_t(li) + 1, t + "\n");
                break;
            }
            case 1: {  // characters, sometimes enough to split the block
                int64_t col = int64_t(rng() % (m.lines[li].size() + 1));
                std::string t = Letters(rng, long_one ? S + rng() % S : 1 + rng() % 10);
                ASSERT_EQ(hInsertLineText(b, p, col, reinterpret_cast<const uint8_t*>(t.data()),
                                          int64_t(t.size()), nullptr),
                          0);
                m.lines[li].insert(size_t(col), t);
                break;
            }
            case 2: {  // characters out of the line's text
                std::string bare = m.Bare(li);
                if (bare.empty()) break;
                int64_t col = int64_t(rng() % bare.size());
                int64_t count = 1 + int64_t(rng() % (bare.size() - size_t(col)));
                ASSERT_EQ(hDeleteLineText(b, p, col, count), 0);
                m.lines[li].erase(size_t(col), size_t(count));
                break;
            }
            case 3: {  // a whole line, or a run of them (blocks empty and go)
                const int count = long_one ? 50 + int(rng() % 400) : 1;
                for (int i = 0; i < count && li < m.lines.size(); ++i) {
                    const bool was_last = li + 1 == m.lines.size();
                    ASSERT_EQ(hdeleteline(b, &p), was_last ? kErrBottomOfFile : 0);
                    m.lines.erase(m.lines.begin() + int64_t(li));
                    if (was_last) break;
                }
                break;
            }
            case 4: {  // joined with the next line
                const int rc = hJoinLine(b, p, false);
                if (li + 1 == m.lines.size()) {
                    ASSERT_EQ(rc, kErrBottomOfFile);
                    break;
                }
                ASSERT_EQ(rc, 0);
                m.lines[li] = m.Bare(li) + m.lines[li + 1];
                m.lines.erase(m.lines.begin() + int64_t(li) + 1);
                break;
            }
            case 5:
            case 6: {  // split in two
                std::string bare = m.Bare(li);
                int64_t col = int64_t(rng() % (bare.size() + 1));
                ASSERT_EQ(hSplitLine(b, p, col, 0), 0);
                std::string rest = m.lines[li].substr(size_t(col));
                m.lines[li] = bare.substr(0, size_t(col)) + "\n";
                m.lines.insert(m.lines.begin() + int64_t(li) + 1, rest);
                break;
            }
        }
    }
};

TEST_F(LineIndexTest, JumpsAgreeWithTheWalkAndTheLinesThroughRandomEdits) {
    // Groups of 2 blocks are halved and emptied all the time; groups of the normal size span
    // the whole buffer.
    for (const int32_t group : {2, LineIndex::kGroup}) {
        SCOPED_TRACE("groups of " + std::to_string(group));
        std::mt19937 rng(20261214);
        Lines m;
        std::string text;
        while (text.size() < size_t(300) * S) {
            std::string line = Letters(rng, rng() % 200 == 0 ? S + rng() % (3 * S) : rng() % 90);
            text += line + "\n";
            m.lines.push_back(line + "\n");
        }
        ASSERT_EQ(Load(text), 0);
        store_.line_index = std::make_unique<LineIndex>(group);
        // A few jumps while most chunks are still unread: the index grows over what they count.
        for (int i = 0; i < 8; ++i) {
            Query(m, rng, "unread " + std::to_string(i));
            if (HasFatalFailure()) return;
        }
        for (int step = 0; step < 1500; ++step) {
            const std::string name = "step " + std::to_string(step);
            Edit(m, rng, name);
            if (HasFatalFailure()) return;
            if (step % 3 == 0) Query(m, rng, name);
            if (HasFatalFailure()) return;
        }
        ExpectConsistent(cache_);
    }
}

TEST_F(LineIndexTest, ALoadIntoTheSameBufferIsIndexedAfresh) {
    // The second load reuses the entries of the first chain; nothing of the first index stays.
    std::mt19937 rng(3);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Lines m;
        std::string text;
        const size_t size = size_t(20 + rng() % 40) * S;
        while (text.size() < size) {
            std::string line = Letters(rng, rng() % (20 + 40 * size_t(round)));
            text += line + "\n";
            m.lines.push_back(line + "\n");
        }
        FreeBufferText(cache_, store_);
        WriteFile(dir_.File("file"), text);
        store_.source_handle = OpenForReading(dir_.File("file"));
        ASSERT_EQ(LoadBufferFile(cache_, &position_, store_, {}), 0);
        for (int i = 0; i < 12; ++i) {
            Query(m, rng, "query " + std::to_string(i));
            if (HasFatalFailure()) return;
        }
        LinePosition bottom;
        ASSERT_EQ(GotoBottom(cache_, &bottom, store_), 0);
        ASSERT_EQ(bottom.line_number, m.last());
    }
}

}  // namespace

}  // namespace engine
