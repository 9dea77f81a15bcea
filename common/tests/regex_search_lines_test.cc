// RegexSearch over a source shaped like an edit buffer: each line (with its "\n") is its own
// segment, so searches cross segments, line ends come from the source, and "." in single-line
// mode stops at them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/regex_compile.h"
#include "common/regex_match.h"
#include "regex_random_patterns.h"

namespace {

class LineSource {
  public:
    // `block_lines` > 0: the lines are held that many to a block of memory, which a forward
    // source shows beyond the segment (GetPointers), as the editor's buffers do.
    LineSource(std::vector<std::string> lines, bool backward, size_t block_lines = 0)
        : lines_(std::move(lines)), backward_(backward), block_lines_(block_lines) {
        for (const std::string& l : lines_) {
            starts_.push_back(total_);
            total_ += int32_t(l.size());
        }
        const size_t per_block = block_lines_ > 0 ? block_lines_ : 1;
        for (size_t first = 0; first < lines_.size(); first += per_block) {
            std::string& block = blocks_.emplace_back();
            for (size_t l = first; l < std::min(first + per_block, lines_.size()); ++l) {
                block += lines_[l];
            }
        }
        for (size_t l = 0; l < lines_.size(); ++l) {
            const std::string& block = blocks_[l / per_block];
            bases_.push_back(reinterpret_cast<const uint8_t*>(block.data()) +
                             (starts_[l] - starts_[l - l % per_block]));
        }
    }

    RegexTextCallbacks Callbacks() {
        RegexTextCallbacks cb;
        cb.context = this;
        cb.SetPosition = [](void* c, const uint8_t* p) { Me(c).Set(Me(c).Abs(p)); };
        cb.GotoPosition = [](void* c, const uint8_t* p) { return Me(c).Goto(Me(c).Abs(p)); };
        cb.Skip = [](void* c, int32_t n) {
            LineSource& s = Me(c);
            if (s.abs_ + n > s.total_) return -1;
            s.Set(s.abs_ + n);
            return s.abs_ == s.total_ ? kRegexAtTextEnd : 0;
        };
        cb.PeekAt = [](void* c, int32_t n) { return Me(c).Byte(Me(c).abs_ + n); };
        cb.GetSegment = [](void* c, const uint8_t** cur, const uint8_t** start, const uint8_t** end,
                           int32_t* line) {
            LineSource& s = Me(c);
            const uint8_t* base = s.Base(s.line_);
            *cur = base + (s.abs_ - s.starts_[size_t(s.line_)]);
            *start = base;
            *end = base + s.lines_[size_t(s.line_)].size();
            *line = s.line_;
        };
        cb.NextChar = [](void* c) {
            LineSource& s = Me(c);
            const int b = s.Byte(s.abs_);
            if (b >= 0) s.Set(s.abs_ + 1);
            return b;
        };
        cb.MoveBack = [](void* c, int32_t n) {
            LineSource& s = Me(c);
            if (s.abs_ + n < 0) {
                s.Set(0);
                return -1;
            }
            s.Set(s.abs_ + n);
            return 0;
        };
        cb.MoveRelative = [](void* c, int32_t n) { return Me(c).Goto(Me(c).abs_ + n); };
        cb.IsLineEnd = [](void* c, int32_t n, int32_t) {
            LineSource& s = Me(c);
            const int32_t q = s.abs_ + n;
            if (q == s.total_) return 1;
            return s.Byte(q) == '\n' ? kRegexOneByteBreak : 0;
        };
        cb.IsLineStart = [](void* c, int32_t n) {
            LineSource& s = Me(c);
            const int32_t q = s.abs_ + n;
            return (q == 0 || s.Byte(q - 1) == '\n') ? 1 : 0;
        };
        if (!backward_ && block_lines_ > 0) {
            cb.GetPointers = [](void* c, const uint8_t** cur, const uint8_t** line_limit,
                                const uint8_t** memory_limit) {
                LineSource& s = Me(c);
                const size_t line = size_t(s.line_);
                const size_t last = std::min(line - line % s.block_lines_ + s.block_lines_,
                                             s.lines_.size()) -
                                    1;
                *cur = s.Base(s.line_) + (s.abs_ - s.starts_[line]);
                *line_limit = s.Base(s.line_) + s.lines_[line].size();
                *memory_limit = s.Base(int32_t(last)) + s.lines_[last].size();
                return 0;
            };
        }
        if (!backward_) {
            cb.SeekLineStart = [](void* c, int32_t first) {
                LineSource& s = Me(c);
                if (first && (s.abs_ == 0 || s.Byte(s.abs_ - 1) == '\n')) return 0;
                if (s.line_ + 1 >= int32_t(s.lines_.size())) return 1;
                s.Set(s.starts_[size_t(s.line_) + 1]);
                return 0;
            };
            cb.SeekLineEnd = [](void* c, int32_t first) {
                LineSource& s = Me(c);
                int32_t line = s.line_;
                if (!first) {
                    if (line + 1 >= int32_t(s.lines_.size())) return 1;
                    ++line;
                }
                const std::string& l = s.lines_[size_t(line)];
                s.Set(s.starts_[size_t(line)] + int32_t(l.size()) - (l.back() == '\n' ? 1 : 0));
                return 0;
            };
        }
        cb.CharAllowed = [](void* c, int32_t n, int32_t mode) {
            const int b = Me(c).Byte(Me(c).abs_ + n);
            return (b >= 0 && (mode == 1 || b != '\n')) ? 1 : 0;
        };
        cb.SavePosition = [](void* c, void* buffer) {
            if (buffer) *static_cast<int32_t*>(buffer) = Me(c).abs_;
            return int(sizeof(int32_t));
        };
        cb.RestorePosition = [](void* c, const void* buffer) {
            Me(c).Set(*static_cast<const int32_t*>(buffer));
        };
        cb.AtTextStart = [](void* c) { return Me(c).abs_ == 0 ? 1 : 0; };
        cb.GetPositionInfo = [](void* c, int32_t* a, int32_t* b, int32_t* d) {
            *a = Me(c).line_;
            *b = Me(c).abs_;
            *d = 0;
        };
        return cb;
    }

    void Set(int32_t abs) {
        abs_ = abs;
        line_ = 0;
        // The segment holding abs; the end of the text belongs to the last line.
        while (line_ + 1 < int32_t(lines_.size()) && abs >= starts_[size_t(line_) + 1]) ++line_;
    }
    int32_t position() const { return abs_; }

  private:
    static LineSource& Me(void* c) { return *static_cast<LineSource*>(c); }
    const uint8_t* Base(int32_t line) const { return bases_[size_t(line)]; }
    // The offset of a pointer into any line's text (one past a line's end included).
    int32_t Abs(const uint8_t* p) const {
        // One before a line's first byte is the last byte of the line above.
        if (p == Base(line_) - 1) return starts_[size_t(line_)] - 1;
        for (size_t l = 0; l < lines_.size(); ++l) {
            const uint8_t* base = Base(int32_t(l));
            if (p >= base && p <= base + lines_[l].size()) return starts_[l] + int32_t(p - base);
        }
        ADD_FAILURE() << "a pointer outside the text";
        return 0;
    }
    int Byte(int32_t q) const {
        if (q < 0 || q >= total_) return -1;
        int32_t line = 0;
        while (line + 1 < int32_t(lines_.size()) && q >= starts_[size_t(line) + 1]) ++line;
        return static_cast<unsigned char>(lines_[size_t(line)][size_t(q - starts_[size_t(line)])]);
    }
    int Goto(int32_t q) {
        if (backward_) {
            if (q >= total_) q = total_ - 1;
            if (q < 0) return -1;
            Set(q);
            return 0;
        }
        if (q > total_) return -1;
        Set(q);
        return q == total_ ? kRegexAtTextEnd : 0;
    }

    std::vector<std::string> lines_;
    std::vector<std::string> blocks_;
    std::vector<const uint8_t*> bases_;  // where each line's text is held
    std::vector<int32_t> starts_;
    int32_t total_ = 0;
    int32_t abs_ = 0;
    int32_t line_ = 0;
    bool backward_;
    size_t block_lines_;
};

const std::vector<std::string> kLines = {"one two\n", "three\n", "four five\n"};

struct LineCase {
    std::string pattern;
    int direction;
    int32_t from;  // byte offset of the first position tried
    int rc;
    int32_t at;  // match start, byte offset
    int32_t length;
};

TEST(RegexSearch, OverLineSegments) {
    const LineCase cases[] = {
        {"o.*e", 1, 0, 0, 0, 3},                             // "." stops at the line end
        {"e\\nf", 1, 0, 0, 12, 3},                           // a line break between two segments
        {"\\om.+", 1, 0, 0, 0, 24},                          // multi-line: to the end of the text
        {"^f", 1, 0, 0, 14, 1},                              // by line starts
        {"^f", 1, 14, 0, 14, 1},      {"$", 1, 0, 0, 7, 0},  // by line ends
        {"$", 1, 8, 0, 13, 0},        {"o$", 1, 0, 0, 6, 1},    {"[a-z]+\\n[a-z]+", 1, 3, 0, 4, 9},
        {"x", 1, 0, 1, 0, 0},         {"t..", -1, 23, 0, 8, 3},  // backward across segments
        {"[a-z]+", -1, 22, 0, 19, 4},                            // widened to the whole word
        {"o", -1, 3, 0, 0, 1},        {"x", -1, 23, 1, 0, 0},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE("\"" + c.pattern + "\" " + (c.direction < 0 ? "backward" : "forward") +
                     " from " + std::to_string(c.from));
        for (bool optimized : {true, false}) {
            RegexState state;
            RegexCompileOptions options;
            options.syntax = 'U';
            options.direction = c.direction;
            ASSERT_EQ(CompileRegex(&state, c.pattern.data(), int32_t(c.pattern.size()), options),
                      0);
            if (!optimized) state.first_set_valid = 0;
            LineSource source(kLines, c.direction < 0);
            source.Set(c.from);
            RegexMatcher matcher;
            EXPECT_EQ(RegexSearch(&matcher, &state, source.Callbacks()), c.rc);
            if (c.rc == 0) {
                EXPECT_EQ(source.position(), c.at);
                EXPECT_EQ(state.match_length, c.length);
            }
            FreeRegexStack(&matcher);
            FreeRegexState(&state);
        }
    }
}

int AlwaysPressed(void*) {
    return 1;
}
int Refuse(void*) {
    return 1;
}

TEST(RegexSearch, BreakKeyAndMemoryHookGiveTheirCodes) {
    std::vector<std::string> lines(200, std::string(100, 'a') + "\n");
    lines.back() = std::string(100, 'a') + "c\n";  // the "c" every match needs: worth trying
    RegexState state;
    RegexCompileOptions options;
    options.syntax = 'U';
    ASSERT_EQ(CompileRegex(&state, "(?:a|b)*c", 9, options), 0);
    {
        RegexMatcher matcher;
        matcher.hooks.IsBreakPressed = AlwaysPressed;
        LineSource source(lines, false);
        EXPECT_EQ(RegexSearch(&matcher, &state, source.Callbacks()), -2504);
        FreeRegexStack(&matcher);
    }
    {
        RegexMatcher matcher;
        matcher.hooks.MemoryHook = Refuse;
        // Line breaks are part of the repetition, so one attempt spans every line.
        ASSERT_EQ(CompileRegex(&state, "(?:a|\\n)*c", 10, options), 0);
        LineSource source(lines, false);
        EXPECT_EQ(RegexSearch(&matcher, &state, source.Callbacks()), -8);
        FreeRegexStack(&matcher);
    }
    FreeRegexState(&state);
}

}  // namespace

namespace {

struct LineOutcome {
    int rc = 0;
    int32_t at = 0, length = 0, cursor = 0;
    uint32_t groups_set = 0;
    std::string groups;
    int32_t end[3] = {};
    bool operator==(const LineOutcome&) const = default;
};

int StopAfter300Polls(void* context) {
    return ++*static_cast<int*>(context) > 300;
}

LineOutcome SearchPieces(RegexState* state, bool with_check, const std::vector<std::string>& pieces,
                         int32_t from, bool* over_budget, size_t block_lines = 0) {
    const RegexRequirement kept = state->required;
    if (!with_check) state->required.length = 0;
    LineSource source(pieces, state->direction < 0, block_lines);
    source.Set(from);
    RegexMatcher matcher;
    int polls = 0;
    matcher.hooks.context = &polls;
    matcher.hooks.IsBreakPressed = StopAfter300Polls;
    LineOutcome o;
    o.rc = RegexSearch(&matcher, state, source.Callbacks());
    if (polls > 300) *over_budget = true;
    if (o.rc == 0) {
        o.at = source.position();
        o.length = state->match_length;
        o.cursor = state->cursor_mark;
        o.groups_set = state->groups_set;
        for (int g = 0; g < kRegexGroupCount; ++g) {
            if (state->groups_set & (1u << g)) {
                o.groups += std::to_string(state->groups[g].start) + "-" +
                            std::to_string(state->groups[g].end) + " ";
            }
        }
        std::copy(state->end_position, state->end_position + 3, o.end);
    }
    FreeRegexStack(&matcher);
    state->required = kept;
    return o;
}

// The required-string check against the same search without it, over a source whose segments
// are lines or pieces of lines, so attempts run past segment ends and the check must allow
// for it.
TEST(RegexSearch, TheRequiredStringCheckChangesNoResultAcrossSegments) {
    RandomRegexPatterns gen(1214);
    int compared = 0;
    for (int round = 0; round < 1200; ++round) {
        const std::string pattern = gen.Pattern();
        RegexState state;
        RegexCompileOptions options;
        options.syntax = 'U';
        options.direction = gen.Pick(3) == 0 ? -1 : 1;
        if (CompileRegex(&state, pattern.data(), int32_t(pattern.size()), options) != 0 ||
            state.required.length == 0) {
            FreeRegexState(&state);
            continue;
        }
        std::string text = gen.Text(30);
        if (text.empty()) text = "a";
        // Segments end after each line break and, now and then, inside a line.
        std::vector<std::string> pieces(1);
        for (char c : text) {
            pieces.back() += c;
            if (c == '\n' || gen.Pick(8) == 0) pieces.emplace_back();
        }
        if (pieces.back().empty()) pieces.pop_back();
        for (int32_t from = 0; from < int32_t(text.size()); from += 1 + gen.Pick(4)) {
            bool over_budget = false;
            const LineOutcome with = SearchPieces(&state, true, pieces, from, &over_budget);
            const LineOutcome without = SearchPieces(&state, false, pieces, from, &over_budget);
            if (over_budget) continue;
            ++compared;
            ASSERT_EQ(with, without) << "\"" << pattern << "\" "
                                     << (options.direction < 0 ? "backward" : "forward") << " in \""
                                     << text << "\" from " << from << ": rc " << with.rc << " at "
                                     << with.at << "+" << with.length << " with the check, rc "
                                     << without.rc << " at " << without.at << "+" << without.length
                                     << " without";
        }
        FreeRegexState(&state);
    }
    EXPECT_GT(compared, 2000);
}

// A forward search that looks for candidates through the blocks of memory beyond the segment
// against the same search a segment at a time: the same outcome, over lines that end anywhere
// and blocks of one line to the whole text.
TEST(RegexSearch, CandidatesFoundAcrossBlocksMatchTheSearchBySegments) {
    RandomRegexPatterns gen(1215);
    int compared = 0;
    for (int round = 0; round < 500; ++round) {
        const std::string pattern = gen.Pattern();
        RegexState state;
        RegexCompileOptions options;
        options.syntax = 'U';
        if (CompileRegex(&state, pattern.data(), int32_t(pattern.size()), options) != 0) {
            FreeRegexState(&state);
            continue;
        }
        std::string text = gen.Text(60);
        if (text.empty()) text = "a";
        std::vector<std::string> pieces(1);
        for (char c : text) {
            pieces.back() += c;
            if (c == '\n' || gen.Pick(8) == 0) pieces.emplace_back();
        }
        if (pieces.back().empty()) pieces.pop_back();
        const size_t block_lines = gen.Pick(4) == 0 ? pieces.size() : 1 + size_t(gen.Pick(4));
        for (int32_t from = 0; from < int32_t(text.size()); from += 1 + gen.Pick(6)) {
            bool over_budget = false;
            const LineOutcome blocks =
                SearchPieces(&state, true, pieces, from, &over_budget, block_lines);
            const LineOutcome segments = SearchPieces(&state, true, pieces, from, &over_budget);
            if (over_budget) continue;
            ++compared;
            ASSERT_EQ(blocks, segments)
                << "\"" << pattern << "\" in \"" << text << "\" from " << from << ", "
                << block_lines << " lines a block: rc " << blocks.rc << " at " << blocks.at << "+"
                << blocks.length << " by blocks, rc " << segments.rc << " at " << segments.at
                << "+" << segments.length << " by segments";
        }
        FreeRegexState(&state);
    }
    EXPECT_GT(compared, 2000);
}

}  // namespace
