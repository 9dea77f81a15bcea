// Random selection and line commands of the editing layer on a buffer that spills through a
// tiny block cache, against a vector of lines: line, character and block selections deleted,
// copied and moved, block columns filled and shifted, lines joined and split at the cursor, replace-all (lines split and joined
// by it), sorting a range, and undo and redo of the newest steps. Blocks split, merge, spill
// and are read back all the time, while single-position marks stand on random lines.
//
// After every command each position of the buffer's ring (the view, the marks, the ends of the
// selection) must name a line start of a block in the buffer's chain with the offsets of that
// block, and read the model's text of the line it is on; a mark on a line the command did not
// touch must still be on that line. The whole text is compared every few commands and at the
// end. A position the line engine's hooks did not move (a copy kept across an edit of another
// line) would name a freed block or another line here.
#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "engine/editing/cursor/line_primitives.h"
#include "engine/editing/keys/command_step.h"
#include "engine/editing/search/replace.h"
#include "engine/editing/selections/selection_copy.h"
#include "engine/editing/selections/selection_operations.h"
#include "engine/editing/selections/selection_text.h"
#include "engine/editing/selections/selection_walk.h"
#include "engine/editing/selections/sort_selection.h"
#include "engine/editing/windows/buffer_attach.h"
#include "engine/storage/block_cache.h"
#include "engine/storage/block_image.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/text_storage.h"
#include "engine/storage/undo_step.h"
#include "selection_fixture.h"

namespace engine {

namespace {

// Six 8 KB blocks resident for a text of twenty or more.
constexpr int32_t kCacheKilobytes = 48;
constexpr int kMarks = 6;

std::string Letters(std::mt19937& rng, size_t length) {
    std::string s;
    for (size_t i = 0; i < length; ++i) s += char('a' + rng() % 26);
    return s;
}

// The buffer's lines 1 .. n as they should be, without line ends (every line has one).
struct Model {
    std::vector<std::string> lines;

    int32_t count() const { return int32_t(lines.size()); }
    std::string Flat() const {
        size_t size = 0;
        for (const std::string& l : lines) size += l.size() + 1;
        std::string all;
        all.reserve(size);
        for (const std::string& l : lines) {
            all += l;
            all += '\n';
        }
        return all;
    }
    void SetFlat(const std::string& all) {
        lines.clear();
        size_t at = 0;
        while (at < all.size()) {
            const size_t end = all.find('\n', at);
            lines.push_back(all.substr(at, end - at));
            at = end + 1;
        }
    }
    // The flat offset of a column of a line (1-based line numbers).
    size_t Offset(int32_t line, int32_t column) const {
        size_t at = 0;
        for (int32_t i = 1; i < line; ++i) at += lines[size_t(i - 1)].size() + 1;
        return at + size_t(column);
    }
    const std::string& Line(int32_t n) const { return lines[size_t(n - 1)]; }
    int32_t Length(int32_t n) const { return int32_t(Line(n).size()); }
};

// What a command did to the lines: those before `first` stay, those after `last` (old
// numbers) move by `shift`; lines in between may have gone anywhere. `first` > `last` for a
// pure insertion in front of `first`.
struct Touched {
    int32_t first = 1;
    int32_t last = INT32_MAX;
    int32_t shift = 0;
};

class EditingDifferential : public SelectionTest {
  protected:
    void SetUp() override {
        SelectionTest::SetUp();
        for (int32_t& m : marks_) {
            m = AllocSelection(true);
            // Handle 0 would be read as the active selection by the selection calls.
            ASSERT_GT(m, 0) << "a mark got no position record, or handle 0";
        }
    }
    void TearDown() override {
        for (int32_t m : marks_)
            if (m > 0) ReleaseSelection(m);
        SelectionTest::TearDown();
    }

    void Start(std::mt19937& rng, int32_t lines) {
        std::string text;
        for (int32_t i = 0; i < lines; ++i) {
            // Now and then a line longer than a block.
            const size_t length = rng() % 400 == 0 ? 9000 + rng() % 9000 : rng() % 70;
            text += Letters(rng, length) + "\n";
        }
        Load(text);
        ASSERT_GT(SetCacheSize(kCacheKilobytes), 0);
        buffer_->indent_with_tabs = 0;
        model_.SetFlat(text);
        // As a real load leaves it: the buffer's home position on its first line.
        SetLine(HomePosition(buffer_), Line(1));
        BufferEdit edit(buffer_);
        BufferUndoReplay replay(buffer_, edit);
        WindowUndoView undo_view(window_);
        SetUndoSteps(replay, undo_view, 1000);
        for (int m = 0; m < kMarks; ++m) PlaceMark(rng, m);
    }

    int32_t RandomLine(std::mt19937& rng) { return 1 + int32_t(rng() % uint32_t(model_.count())); }
    int32_t RandomColumn(std::mt19937& rng, int32_t line) {
        return int32_t(rng() % uint32_t(model_.Length(line) + 1));
    }
    // A line range of at most `span` lines.
    void RandomRange(std::mt19937& rng, int32_t span, int32_t* first, int32_t* last) {
        *first = RandomLine(rng);
        *last = std::min(model_.count(), *first + int32_t(rng() % uint32_t(span)));
    }

    void PlaceMark(std::mt19937& rng, int m) {
        const int32_t line = RandomLine(rng);
        GoLine(line, 0, RandomColumn(rng, line));
        ASSERT_EQ(SelectAtCursor(marks_[m], kSelectionChar, 0), 0);
        mark_lines_[m] = line;
    }

    // Where each block of the chain stands: its buffer offset, the line number of its first
    // line start, whether its entry 0 continues the block before, and its entries' offsets.
    struct ChainBlock {
        int64_t base = -1;
        int32_t first_line = 0;
        bool tail_first = false;
        std::vector<int32_t> offsets;  // of each entry, and the text's end
    };

    void ReadChain(std::map<int32_t, ChainBlock>* chain, const std::string& step) {
        BlockCache& cache = TextCache();
        chain->clear();
        int64_t base = -1;
        int32_t line = 0;
        bool continues = false;
        for (int32_t b = store_.first_block; b >= 0; b = cache.Entry(b).next) {
            BlockNode* node = nullptr;
            ASSERT_GE(GetBlock(cache, b, store_, &node), 0) << step << ": block " << b;
            const BlockImage image = cache.View(node);
            ChainBlock& c = (*chain)[b];
            c.base = base;
            c.first_line = line;
            c.tail_first = continues;
            int32_t offset = 0;
            for (int32_t k = 0; k < image.entry_count(); ++k) {
                c.offsets.push_back(offset);
                offset += int32_t(image.entry_length(k));
            }
            c.offsets.push_back(offset);
            line += image.entry_count() - (continues ? 1 : 0);
            continues = image.continues();
            base += cache.Entry(b).byte_count;
        }
    }

    // The line a position names, checked against the block chain: 0 when it names no line
    // start of a block in the chain with that block's offsets.
    int32_t CheckedLine(const std::map<int32_t, ChainBlock>& chain, const PositionRecord* p,
                        const char* what, const std::string& step) {
        const auto found = chain.find(p->block);
        if (found == chain.end()) {
            ADD_FAILURE() << step << ": " << what << " names block " << p->block
                          << ", which is not in the buffer's chain";
            return 0;
        }
        const ChainBlock& c = found->second;
        const int32_t k = -p->line_index;
        const int32_t entries = int32_t(c.offsets.size()) - 1;
        if (k < 0 || k >= entries || (k == 0 && c.tail_first) ||
            c.offsets[size_t(k)] != p->line_offset || c.base != p->block_base) {
            ADD_FAILURE() << step << ": " << what << " names entry " << k << " of block "
                          << p->block << " (" << entries << " entries) at offset "
                          << p->line_offset << " base " << p->block_base << " (block base "
                          << c.base << ") type " << int(p->selection_type) << " kind "
                          << int(p->mark_kind) << (p == view_ ? " view" : "");
            return 0;
        }
        const int32_t n = c.first_line + k - (c.tail_first ? 1 : 0);
        if (p->line_number >= 0 && p->line_number != n) {
            ADD_FAILURE() << step << ": " << what << " says line " << p->line_number
                          << " but stands on " << n;
        }
        return n;
    }

    std::string LineText(const PositionRecord* p) {
        const uint8_t* text = nullptr;
        const int64_t n = GetLineText(TextCache(), &text, false, LineOf(*p), store_);
        return n < 0 ? "<unreadable>" : std::string(reinterpret_cast<const char*>(text), size_t(n));
    }

    // Every position of the ring reads the model's line it stands on; marks on lines the
    // command left alone are where they were.
    void CheckPositions(const Touched& t, const std::string& step) {
        std::map<int32_t, ChainBlock> chain;
        ReadChain(&chain, step);
        if (HasFatalFailure()) return;
        PositionRecord* head = buffer_->position_ring;
        ASSERT_NE(head, nullptr);
        PositionRecord* p = head;
        do {
            const int32_t n = CheckedLine(chain, p, "a position", step);
            if (HasFailure()) return;
            if (n > 0) {
                ASSERT_LE(n, model_.count()) << step;
                if (LineText(p) != model_.Line(n)) {
                    FAIL() << step << ": a position on line " << n << " reads \""
                           << LineText(p).substr(0, 40) << "\", the model \""
                           << model_.Line(n).substr(0, 40) << "\"";
                }
            }
            p = p->buffer_next;
        } while (p != head);
        for (int m = 0; m < kMarks; ++m) {
            PositionRecord* mark = SelectionBegin(marks_[m]);
            ASSERT_NE(mark->selection_type, 0) << step << " mark " << m;
            const int32_t n = CheckedLine(chain, mark, "a mark", step);
            const int32_t was = mark_lines_[m];
            int32_t want = n;
            if (was < t.first) want = was;
            if (was > t.last) want = was + t.shift;
            EXPECT_EQ(n, want) << step << ": mark " << m << " was on line " << was;
            mark_lines_[m] = n;
        }
    }

    void CheckWhole(const std::string& step) {
        const std::string got = Text();
        const std::string want = model_.Flat();
        if (got == want) return;
        size_t at = 0;
        while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
        FAIL() << step << ": text differs from offset " << at << ": \"" << got.substr(at, 40)
               << "\", expected \"" << want.substr(at, 40) << "\"";
    }

    std::string Selected() {
        std::string text;
        int32_t lines = 0;
        EXPECT_EQ(SelectionText(Active(), "\n", -1, &text, &lines), 0);
        return text;
    }

    // ---- The commands. Each does one on the buffer and the model, and says what it touched;
    // false when the command does not apply to the model as it is.

    bool DeleteLines(std::mt19937& rng, Touched* t) {
        if (model_.count() < 1000) return false;
        int32_t a, z;
        RandomRange(rng, rng() % 4 == 0 ? 1000 : 60, &a, &z);
        if (z - a + 1 >= model_.count()) return false;
        Select(kSelectionLine, a, 0, z, 0);
        EXPECT_EQ(DeleteSelectedText(Active(), 0), 0);
        model_.lines.erase(model_.lines.begin() + (a - 1), model_.lines.begin() + z);
        *t = {a, z, -(z - a + 1)};
        return true;
    }

    // A character range from (a, ca) to (z, cz), the end column not included.
    void RandomCharacters(std::mt19937& rng, int32_t* a, int32_t* ca, int32_t* z, int32_t* cz) {
        RandomRange(rng, 40, a, z);
        *ca = RandomColumn(rng, *a);
        *cz = RandomColumn(rng, *z);
        if (*a == *z && *cz < *ca) std::swap(*ca, *cz);
    }

    bool DeleteCharacters(std::mt19937& rng, Touched* t) {
        int32_t a, ca, z, cz;
        RandomCharacters(rng, &a, &ca, &z, &cz);
        if (a == z && ca == cz) return false;
        Select(kSelectionChar, a, ca, z, cz);
        EXPECT_EQ(DeleteSelectedText(Active(), 0), 0);
        std::string flat = model_.Flat();
        const size_t from = model_.Offset(a, ca);
        flat.erase(from, model_.Offset(z, cz) - from);
        model_.SetFlat(flat);
        *t = {a, z, -(z - a)};
        return true;
    }

    // Deletes a block's columns, fills them with a character (short lines padded first), or
    // shifts the lines that reach its left column by one column.
    bool ChangeBlockColumns(std::mt19937& rng, Touched* t) {
        int32_t a, z;
        RandomRange(rng, 200, &a, &z);
        const int32_t c1 = int32_t(rng() % 60), c2 = c1 + int32_t(rng() % 20);
        const size_t width = size_t(c2 - c1 + 1);
        Select(kSelectionBlock, a, c1, z, c2);
        const uint32_t what = rng() % 4;
        const int rc = what == 0   ? FillSelectionColumns(Active(), '#')
                       : what == 1 ? ShiftSelectedLinesLeft(Active())
                       : what == 2 ? ShiftSelectedLinesRight(Active())
                                   : DeleteSelectedText(Active(), 0);
        EXPECT_EQ(rc, 0);
        for (int32_t i = a; i <= z; ++i) {
            std::string& l = model_.lines[size_t(i - 1)];
            if (what == 0) {
                if (int32_t(l.size()) < c1) l.resize(size_t(c1), ' ');
                l.replace(size_t(c1), width, width, '#');
            } else if (int32_t(l.size()) > c1) {
                if (what == 1) l.erase(size_t(c1), 1);
                if (what == 2) l.insert(size_t(c1), 1, ' ');
                if (what == 3) l.erase(size_t(c1), width);
            }
        }
        *t = {a, z, 0};
        return true;
    }

    // Copies (or moves) a line selection after a cursor line outside it.
    bool CopyLines(std::mt19937& rng, bool move, Touched* t) {
        int32_t a, z;
        RandomRange(rng, rng() % 4 == 0 ? 800 : 50, &a, &z);
        const int32_t cursor = RandomLine(rng);
        if (cursor >= a - 1 && cursor <= z) return false;
        Select(kSelectionLine, a, 0, z, 0);
        GoLine(cursor, 0, 0);
        const std::vector<std::string> copied(model_.lines.begin() + (a - 1),
                                              model_.lines.begin() + z);
        const int rc = move ? MoveSelectionToCursor(Active()) : CopyToCursorOp(Active(), false, 0);
        EXPECT_EQ(rc, 0);
        model_.lines.insert(model_.lines.begin() + cursor, copied.begin(), copied.end());
        const int32_t n = z - a + 1;
        if (move) {
            const int32_t from = cursor < a ? a + n : a;
            model_.lines.erase(model_.lines.begin() + (from - 1),
                               model_.lines.begin() + (from - 1 + n));
            *t = {std::min(a, cursor + 1), std::max(z, cursor), 0};
            return true;
        }
        std::string want;
        for (const std::string& l : copied) want += l + "\n";
        EXPECT_EQ(Selected(), want) << "the selection marks the copies";
        *t = {cursor + 1, cursor, n};
        return true;
    }

    // Copies (or moves) a character selection to a cursor before or after it.
    bool CopyCharacters(std::mt19937& rng, bool move, Touched* t) {
        int32_t a, ca, z, cz;
        RandomCharacters(rng, &a, &ca, &z, &cz);
        if (a == z && ca == cz) return false;
        const int32_t cursor = RandomLine(rng);
        const int32_t column = RandomColumn(rng, cursor);
        const size_t from = model_.Offset(a, ca), to = model_.Offset(z, cz);
        const size_t at = model_.Offset(cursor, column);
        if (at >= from && at <= to) return false;
        Select(kSelectionChar, a, ca, z, cz);
        GoLine(cursor, 0, column);
        std::string flat = model_.Flat();
        const std::string text = flat.substr(from, to - from);
        const int rc = move ? MoveSelectionToCursor(Active()) : CopyToCursorOp(Active(), false, 0);
        EXPECT_EQ(rc, 0);
        flat.insert(at, text);
        const int32_t breaks = int32_t(std::count(text.begin(), text.end(), '\n'));
        if (move) {
            flat.erase(at < from ? from + text.size() : from, text.size());
            *t = {std::min(a, cursor), std::max(z, cursor), 0};
        } else {
            EXPECT_EQ(Selected(), text) << "the selection marks the copy";
            *t = {cursor, cursor, breaks};
        }
        model_.SetFlat(flat);
        return true;
    }

    // Copies (or moves) a block to a cursor on lines outside it.
    bool CopyBlock(std::mt19937& rng, bool move, Touched* t) {
        int32_t a, z;
        RandomRange(rng, 100, &a, &z);
        const int32_t c1 = int32_t(rng() % 50), c2 = c1 + int32_t(rng() % 15);
        const int32_t height = z - a + 1;
        const int32_t cursor = RandomLine(rng);
        const int32_t column = RandomColumn(rng, cursor);
        if (cursor + height - 1 >= a && cursor <= z) return false;
        Select(kSelectionBlock, a, c1, z, c2);
        GoLine(cursor, 0, column);
        const size_t width = size_t(c2 - c1 + 1);
        std::vector<std::string> rows;
        for (int32_t i = a; i <= z; ++i) {
            const std::string& l = model_.Line(i);
            std::string row = int32_t(l.size()) > c1 ? l.substr(size_t(c1), width) : "";
            row.resize(width, ' ');
            rows.push_back(row);
        }
        const int rc = move ? MoveSelectionToCursor(Active()) : CopyToCursorOp(Active(), false, 0);
        EXPECT_EQ(rc, 0);
        const int32_t count_before = model_.count();
        for (int32_t i = 0; i < height; ++i) {
            if (cursor + i > model_.count()) model_.lines.emplace_back();
            std::string& l = model_.lines[size_t(cursor + i - 1)];
            if (int32_t(l.size()) < column) l.resize(size_t(column), ' ');
            l.insert(size_t(column), rows[size_t(i)]);
        }
        if (move) {
            for (int32_t i = a; i <= z; ++i) {
                std::string& l = model_.lines[size_t(i - 1)];
                if (int32_t(l.size()) > c1) l.erase(size_t(c1), width);
            }
        }
        *t = {std::min(a, cursor), std::max(z, cursor + height - 1),
              model_.count() - count_before};
        return true;
    }

    bool JoinOrSplit(std::mt19937& rng, Touched* t) {
        const int32_t line = RandomLine(rng);
        if (rng() % 2 == 0) {
            if (line == model_.count()) return false;
            GoLine(line, 0, 0);
            EXPECT_EQ(JoinCursorLine(), 0);
            model_.lines[size_t(line - 1)] += model_.Line(line + 1);
            model_.lines.erase(model_.lines.begin() + line);
            *t = {line, line + 1, -1};
            return true;
        }
        const int32_t column = RandomColumn(rng, line);
        GoLine(line, 0, column);
        EXPECT_EQ(SplitViewLine(window_, 0), 0);
        const std::string rest = model_.Line(line).substr(size_t(column));
        model_.lines[size_t(line - 1)].resize(size_t(column));
        model_.lines.insert(model_.lines.begin() + line, rest);
        *t = {line, line, 1};
        return true;
    }

    // Replaces every match of two letters (sometimes around a line end) by digits, sometimes
    // with a line end among them.
    bool ReplaceAll(std::mt19937& rng, Touched* t) {
        const std::string first = Letters(rng, 1), second = Letters(rng, 1);
        const bool across = rng() % 3 == 0;
        const std::string pattern = first + (across ? "\\n" : "") + second;
        const std::string match = first + (across ? "\n" : "") + second;
        static const char* const kReplacements[][2] = {
            {"7", "7"}, {"", ""}, {"7\\n8", "7\n8"}, {"\\n", "\n"}, {"789", "789"}};
        const auto& r = kReplacements[rng() % 5];
        GoLine(1, 0, 0);
        int32_t count = 0;
        const int rc = SearchAndReplace(window_, pattern, "U", r[0], &count);
        std::string flat = model_.Flat();
        int32_t want = 0;
        for (size_t at = flat.find(match); at != std::string::npos;
             at = flat.find(match, at + std::strlen(r[1]))) {
            flat.replace(at, match.size(), r[1]);
            ++want;
        }
        EXPECT_EQ(rc, want > 0 ? 0 : kErrStringNotFound) << pattern;
        EXPECT_EQ(count, want) << pattern;
        model_.SetFlat(flat);
        *t = {1, INT32_MAX, 0};
        return true;
    }

    // Sorted copies of a line range go after it; the range stays selected.
    bool Sort(std::mt19937& rng, Touched* t) {
        int32_t a, z;
        RandomRange(rng, rng() % 4 == 0 ? 1000 : 200, &a, &z);
        Select(kSelectionLine, a, 0, z, 0);
        std::vector<std::string> sorted(model_.lines.begin() + (a - 1), model_.lines.begin() + z);
        std::stable_sort(sorted.begin(), sorted.end());
        EXPECT_EQ(SortSelectedLines(Active(), 0, SortNumberRules{}), 0);
        model_.lines.insert(model_.lines.begin() + z, sorted.begin(), sorted.end());
        EXPECT_EQ(LineNumberOf(buffer_, LineOf(*Active())), a);
        EXPECT_EQ(LineNumberOf(buffer_, LineOf(*SelectionEndRecord(Active()))), z);
        *t = {z + 1, z, z - a + 1};
        return true;
    }

    // Undoes the newest steps (one to three), and sometimes redoes them. As in the line
    // engine's log, an undo appends its own inverse step, so the model's history grows by the
    // steps undone (and by those redone).
    void UndoSome(std::mt19937& rng, const std::string& step) {
        const size_t count = std::min<size_t>(history_.size(), 1 + rng() % 3);
        std::vector<const std::pair<std::string, std::string>*> undone;
        for (size_t k = 0; k < count; ++k) {
            const auto& s = history_[history_.size() - 1 - k];
            ASSERT_GE(UndoCommand('U'), 0) << step << " undo " << k;
            model_.SetFlat(s.first);
            CheckPositions({1, INT32_MAX, 0}, step + " after an undo");
            if (HasFailure()) return;
            undone.push_back(&s);
        }
        // The log's new steps: the inverses of those undone, newest last.
        std::vector<std::pair<std::string, std::string>> added;
        for (const auto* s : undone) added.push_back({s->second, s->first});
        if (rng() % 2 != 0) {
            for (size_t k = undone.size(); k-- > 0;) {
                ASSERT_GE(UndoCommand('R'), 0) << step << " redo " << k;
                model_.SetFlat(undone[k]->second);
                CheckPositions({1, INT32_MAX, 0}, step + " after a redo");
                if (HasFailure()) return;
                added.push_back(*undone[k]);
            }
        }
        for (auto& s : added) Remember(std::move(s));
    }

    void Run(uint32_t seed, int32_t lines, int commands) {
        std::mt19937 rng(seed);
        Start(rng, lines);
        if (HasFatalFailure()) return;
        // The cache's counters run on across the tests of one process: this run's own traffic
        // is what it adds.
        const CacheStats before = TextCache().stats();
        for (int c = 0; c < commands; ++c) {
            const std::string step = "seed " + std::to_string(seed) + " command " +
                                     std::to_string(c);
            std::string before = model_.Flat();
            Touched t;
            bool done = false;
            const uint32_t kind = rng() % 14;
            switch (kind) {
                case 0: done = DeleteLines(rng, &t); break;
                case 1: done = DeleteCharacters(rng, &t); break;
                case 2: done = ChangeBlockColumns(rng, &t); break;
                case 3: done = CopyLines(rng, false, &t); break;
                case 4: done = CopyLines(rng, true, &t); break;
                case 5: done = CopyCharacters(rng, false, &t); break;
                case 6: done = CopyCharacters(rng, true, &t); break;
                case 7: done = CopyBlock(rng, false, &t); break;
                case 8: done = CopyBlock(rng, true, &t); break;
                case 9: done = JoinOrSplit(rng, &t); break;
                case 10: done = ReplaceAll(rng, &t); break;
                case 11: done = Sort(rng, &t); break;
                case 12: done = ChangeBlockColumns(rng, &t); break;
                default: done = JoinOrSplit(rng, &t); break;
            }
            if (HasFailure()) {
                ADD_FAILURE() << step << " (command kind " << kind << ")";
                return;
            }
            if (!done) continue;
            Deselect(Active());
            FinishCommandStep(window_);
            CheckPositions(t, step + " kind " + std::to_string(kind));
            if (HasFailure()) return;
            std::string after = model_.Flat();
            if (after != before) Remember({std::move(before), std::move(after)});
            if (rng() % 6 == 0) {
                UndoSome(rng, step);
                if (HasFailure()) return;
            }
            if (rng() % 3 == 0) PlaceMark(rng, int(rng() % kMarks));
            if (c % 25 == 24) {
                CheckWhole(step);
                if (HasFailure()) return;
                std::string why;
                ASSERT_TRUE(TextCache().CheckInvariants(&why)) << step << ": " << why;
            }
        }
        CheckWhole("at the end");
        // Blocks were written to the spill file and read back from it in this run.
        EXPECT_GT(TextCache().stats().spill_writes, before.spill_writes);
        EXPECT_GT(TextCache().stats().spill_reads, before.spill_reads);
    }

    // Only the newest steps are ever undone.
    void Remember(std::pair<std::string, std::string> s) {
        history_.push_back(std::move(s));
        if (history_.size() > 8) history_.pop_front();
    }

    Model model_;
    int32_t marks_[kMarks] = {};
    int32_t mark_lines_[kMarks] = {};
    // The newest steps: the text before and after each.
    std::deque<std::pair<std::string, std::string>> history_;
};

class EditingDifferentialRun : public EditingDifferential,
                               public ::testing::WithParamInterface<uint32_t> {};

TEST_P(EditingDifferentialRun, SelectionCommandsKeepTextAndPositionsWithTheModel) {
    Run(GetParam(), 3000, 200);
}

INSTANTIATE_TEST_SUITE_P(Seeds, EditingDifferentialRun, ::testing::Values(1u, 2u, 3u));

}  // namespace

}  // namespace engine
