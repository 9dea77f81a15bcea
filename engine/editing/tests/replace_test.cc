#include "engine/editing/search/replace.h"

#include "common/error_codes.h"
#include "engine/editing/cursor/view_points.h"
#include "engine/editing/keys/command_step.h"
#include "engine/editing/keys/key_dispatch.h"
#include "engine/editing/messages/message_line.h"
#include "engine/editing/messages/undo_loss_notice.h"
#include "engine/editing/search/search_state.h"
#include "engine/editing/selections/selections.h"
#include "engine/editing/testing/buffer_search_command_testing.h"
#include "engine/storage/block_cache.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/read_cursor.h"
#include "engine/storage/tests/new_blocks_run_out.h"
#include "engine/storage/undo_log.h"
#include "engine/storage/undo_replay.h"
#include "engine/storage/undo_step.h"
#include "text_view_fixture.h"

namespace engine {

namespace {

class Replace : public TextViewTest {
  protected:
    void SetUp() override {
        TextViewTest::SetUp();
        TheSearchState() = SearchState{};
    }
    void TearDown() override {
        ReleaseSearchMemory();
        TheSearchState() = SearchState{};
        TextViewTest::TearDown();
    }
    // The buffer's text, lines joined with their line ends.
    std::string Text() {
        std::string text;
        LinePosition p;
        InitPositionAtBufferStart(&p, store_);
        for (int32_t n = 1; GotoLine(TextCache(), n, &p, store_) == 0; ++n) {
            std::string line(size_t(QueryLineLength(TextCache(), true, p, store_)), '\0');
            const int64_t length = GetLineCopy(TextCache(), reinterpret_cast<uint8_t*>(line.data()),
                                               int64_t(line.size()), true, p, store_);
            text.append(line, 0, size_t(length));
        }
        return text;
    }
    std::string ReplaceAll(const std::string& text, const char* pattern, const char* options,
                           const char* replacement, int32_t* count, int* rc) {
        Load(text);
        *rc = SearchAndReplace(window_, pattern, options, replacement, count);
        return Text();
    }
};

TEST_F(Replace, ReplaceAllCases) {
    struct Case {
        const char* text;
        const char* pattern;
        const char* options;
        const char* replacement;
        const char* want;
        int32_t count;
    };
    const Case cases[] = {
        {"a cat, a cat\ncat\n", "cat", "", "dog", "a dog, a dog\ndog\n", 3},
        {"aaaa\n", "aa", "", "a", "aa\n", 2},  // never matches its own output
        {"ab\n", "a", "", "aa", "aab\n", 1},
        {"ab\n", "x*", "U", "-", "-a-b-\n", 3},  // empty matches end
        {"ab\n", "x*", "U", "", "ab\n", 3},
        {"one two\n", "{[a-z]#} {[a-z]#}", "R", "#1 #0", "two one\n", 1},
        {"one two\n", "([a-z]+) ([a-z]+)", "U", "\\2\\n\\1", "two\none\n", 1},  // splits lines
        {"ab\ncd\nef\n", "b\\nc", "U", "X", "aXd\nef\n", 1},                    // joins lines
        {"ab\ncd\nef\n", "b\ncd\ne", "", "", "af\n", 1},
        {"Hello HELLO hELLO 123hello\n", "hello", "V", "world", "World WORLD world 123world\n", 4},
        {"x y x\n", "x", "-", "zz", "zz y x\n", 1},  // backward from the cursor
        {"abc\n", "q", "", "z", "abc\n", 0},
        // Empty matches at every line's start or end, the empty line and the last line
        // without a line end included.
        {"abc\ndef\n\nxyz", "^", "U", ">", ">abc\n>def\n>\n>xyz", 4},
        {"abc\ndef\n\nxyz", "$", "U", "<", "abc<\ndef<\n<\nxyz<", 4},
        {"abc\ndef\n\nxyz\n", "$", "U", "<", "abc<\ndef<\n<\nxyz<\n", 4},
        {"ab\n\nc", "x*", "U", "-", "-a-b-\n-\n-c-", 6},
        {"ab\r\n\r\nc", "$", "U", "<", "ab<\r\n<\r\nc<", 3},
        {"a\n\nb", "\\n", "U", " ", "a  b", 2},  // the joined line's own end is next
    };
    for (const Case& c : cases) {
        int32_t count = -1;
        int rc = 0;
        EXPECT_EQ(ReplaceAll(c.text, c.pattern, c.options, c.replacement, &count, &rc), c.want)
            << c.pattern << " " << c.options;
        EXPECT_EQ(count, c.count) << c.pattern;
        EXPECT_EQ(rc, c.count > 0 ? 0 : kErrStringNotFound) << c.pattern;
    }
}

TEST_F(Replace, BackwardReplaceAllStartsAtTheCursor) {
    Load("x x x\n");
    GoLine(1, 0, 3);
    int32_t count = 0;
    ASSERT_EQ(SearchAndReplace(window_, "x", "-", "yy", &count), 0);
    EXPECT_EQ(Text(), "yy yy x\n");
    EXPECT_EQ(count, 2);
}

// A replacement that cannot be built fails at the first match: nothing is replaced, and the
// count says so.
TEST_F(Replace, AReplaceAllThatFailsAtTheFirstMatchCountsNone) {
    for (const char* options : {"R", "U", "B"}) {
        int32_t count = -1;
        int rc = 0;
        EXPECT_EQ(ReplaceAll("x x x\n", "x", options, "y\\", &count, &rc), "x x x\n") << options;
        EXPECT_LT(rc, 0) << options;
        EXPECT_NE(rc, kErrStringNotFound) << options;
        EXPECT_EQ(count, 0) << options;
    }
}

// `text` with its first `n` occurrences of `pattern` (searched forward) replaced.
std::string ReplacedFirst(std::string text, const std::string& pattern,
                          const std::string& replacement, int32_t n) {
    size_t at = 0;
    for (int32_t i = 0; i < n; ++i) {
        at = text.find(pattern, at);
        if (at == std::string::npos) break;
        text.replace(at, pattern.size(), replacement);
        at += replacement.size();
    }
    return text;
}

// Storage that fails part-way through a replace-all: the count and the text show exactly the
// replacements made (none when the first fails), every one of them whole, and the failure is
// reported, and undo takes back exactly what was made. A replacement longer than a block needs
// new blocks every time; a shorter one only when its block fills.
TEST_F(Replace, AReplaceAllThatStorageStopsPartWayCountsTheReplacementsMade) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + " has key in it\n";
    const int32_t area = TextCache().sizes().area_size;
    for (const std::string& replacement :
         {std::string(size_t(area) + 100, 'R'), std::string(size_t(area) / 5, 'r')}) {
        for (int allowed = 0; allowed < 12; ++allowed) {
            SCOPED_TRACE(std::to_string(replacement.size()) + " bytes, " + std::to_string(allowed) +
                         " new blocks allowed");
            Load(text);
            BufferEdit edit(buffer_);
            BufferReplay replay(edit.edit(), buffer_->undo);
            StubUndoView undo_view;
            SetUndoSteps(replay, undo_view, 100);
            // The undo log gets its block first: what runs out here is room for the text.
            ASSERT_EQ(InsertLineChars(edit.edit(), Line(1), 0, 'u', 1), 0);
            ASSERT_EQ(hDeleteLineText(edit.edit(), Line(1), 0, 1), 0);
            CloseUndoStep(replay, undo_view);
            int32_t count = -1;
            int rc = 0;
            {
                NewBlocksRunOut faults(TextCache(), allowed);
                rc = SearchAndReplace(window_, "key", "", replacement, &count);
            }
            CloseUndoStep(replay, undo_view);
            if (allowed == 0 && replacement.size() > size_t(area)) EXPECT_EQ(count, 0);
            if (rc == 0) {
                EXPECT_EQ(count, 40);
            } else {
                EXPECT_EQ(rc, kErrNotEnoughMemory);
                EXPECT_LT(count, 40);
            }
            EXPECT_TRUE(Text() == ReplacedFirst(text, "key", replacement, count))
                << "count " << count;  // (too long to print)
            // Undo takes back exactly what was made.
            for (int step = 0; step < 100 && UndoRedo('U', replay, undo_view) >= 0; ++step) {
            }
            EXPECT_TRUE(Text() == text);
        }
    }
}

// The undo log running out of room part-way through a replace-all loses undo, never a
// replacement: every match is replaced and counted, the command's own message keeps its count
// and is followed by the notice, told once; then nothing can be undone (not half the command,
// nor the steps before it, whose log no longer matches the text). With room, undo takes it all
// back.
TEST_F(Replace, AReplaceAllWhoseUndoRecordsFailReplacesCountsAndTellsTheLossOnce) {
    const std::string key(100, 'k');  // every replacement records 100 deleted bytes
    const int32_t lines = 2 * UndoRecordRoom(TextCache()) / 100 + 10;
    std::string text;
    for (int32_t i = 0; i < lines; ++i) text += "line " + std::to_string(i) + " " + key + "\n";
    const std::string replaced = ReplacedFirst(text, key, "K", lines);
    int32_t count = -1;
    int rc = 1;
    macros_.procedures[1] = {"replace-all", 0};
    macros_.on_call = [&](int32_t) {
        rc = SearchAndReplace(window_, key, "", "K", &count);
        NXMESSAGE(("Replaced " + std::to_string(count) + " occurrences").c_str());
        return 0;
    };
    struct Case {
        int new_undo_blocks;  // before the log runs out of room
        bool lost;
    };
    for (const Case& c : {Case{0, true}, Case{1, true}, Case{1000, false}}) {
        SCOPED_TRACE(c.new_undo_blocks);
        Load(text);
        {
            BufferEdit edit(buffer_);
            BufferUndoReplay replay(buffer_, edit);
            WindowUndoView view(window_);
            SetUndoSteps(replay, view, 100);
        }
        KeyEvent typed;
        typed.code = 'u';
        ExecuteKeyCommand(window_, typed, 0, true);  // a step of its own, with the log's block
        ui_.log.clear();
        {
            NewBlocksRunOut faults(TextCache(), c.new_undo_blocks);
            KeyEvent command;
            command.code = 0x10010;
            ExecuteKeyCommand(window_, command, 1, true);
        }
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(count, lines);
        EXPECT_TRUE(Text() == "u" + replaced);  // (too long to print)
        const std::string said = "Replaced " + std::to_string(lines) + " occurrences";
        EXPECT_EQ(MessageLine().current.view(), c.lost ? said + " - " + kUndoLostNotice : said);
        int notices = 0;
        for (const std::string& line : ui_.log) {
            notices += line.find(kUndoLostNotice) != std::string::npos;
        }
        EXPECT_EQ(notices, c.lost ? 1 : 0);
        EXPECT_FALSE(ReportLostUndo());
        int steps = 0;
        while (steps < 10 && UndoCommand('U') >= 0) ++steps;
        EXPECT_EQ(steps, c.lost ? 0 : 2);
        EXPECT_TRUE(Text() == (c.lost ? "u" + replaced : text));
    }
}

TEST_F(Replace, ReplaceOneThenFindNext) {
    Load("a1 a2 a3\n");
    ASSERT_EQ(NewBufferSearch(window_, "a", ""), 0);
    ASSERT_EQ(ReplaceMatch(window_, "bb", true), 0);
    EXPECT_EQ(Text(), "bb1 a2 a3\n");
    EXPECT_EQ(TheSearchState().match_offset, 4);
    ASSERT_EQ(ReplaceMatch(window_, "cc", false), 0);
    EXPECT_EQ(Text(), "bb1 cc2 a3\n");
    EXPECT_EQ(view_->column, 4);  // at the replacement's start
}

TEST_F(Replace, ReplacingIsOneUndoableEditPerMatchAndKeepsTheCursorLine) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "key " + std::to_string(i) + "\n";
    Load(text);
    int32_t count = 0;
    ASSERT_EQ(SearchAndReplace(window_, "key", "", "k", &count), 0);
    EXPECT_EQ(count, 300);
    std::string want;
    for (int i = 0; i < 300; ++i) want += "k " + std::to_string(i) + "\n";
    EXPECT_EQ(Text(), want);
    EXPECT_EQ(ViewLine(), 300);
}

TEST_F(Replace, OptionPMovesPositionsBehindTheReplacementOnItsLine) {
    ASSERT_EQ(InitSelections(), 0);
    for (const char* options : {"", "P"}) {
        Load("aa bb cc\n");
        GoLine(1, 0, 6);  // a character selection of "cc"
        ASSERT_EQ(NXSELECTCHAR(0, 0), 0);
        GoLine(1, 0, 8);
        ASSERT_EQ(NXSELECTCHAR(0, 0), 0);
        GoLine(1);
        buffer_->refresh_flags = 0;
        ASSERT_EQ(NewBufferSearch(window_, "bb", options), 0);
        ASSERT_EQ(ReplaceMatch(window_, "XXXX", false), 0);
        EXPECT_EQ(Text(), "aa XXXX cc\n");
        const PositionRecord* begin = SelectionBegin(ActiveSelection());
        const int32_t shift = options[0] == 'P' ? 2 : 0;
        EXPECT_EQ(begin->column, 6 + shift) << options;
        EXPECT_EQ(begin->buffer_next->column, 8 + shift) << options;
        // The display is asked to draw the buffer's views and lines again.
        EXPECT_EQ(buffer_->refresh_flags & 0x1003u, 0x1003u);
        NXDESELECT(0, ActiveSelection());
    }
    EndSelections();
}

}  // namespace

}  // namespace engine
