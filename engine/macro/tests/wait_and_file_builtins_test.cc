// Built-ins that wait for input, set storage sizes and places, and read the file behind a
// buffer or a raw file handle, on a buffer shown in a window.
#include <fcntl.h>
#include <unistd.h>

#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "engine/editing/keys/key_reading.h"
#include "engine/editing/messages/message_line.h"
#include "engine/editing/messages/storage_reporting.h"
#include "engine/editing/testing/null_input_source.h"
#include "engine/macro/builtins/files/buffer_file_builtins.h"
#include "engine/macro/builtins/files/file_builtins.h"
#include "engine/macro/builtins/files/file_listing.h"
#include "engine/macro/builtins/files/storage_setting_builtins.h"
#include "engine/macro/testing/eval_stack_testing.h"
#include "engine/macro/testing/storage_setting_builtins_testing.h"
#include "engine/macro/builtins/system/event_wait_builtins.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/macro_host.h"
#include "engine/macro/core/opcode_table.h"
#include "engine/macro/modules/event_table.h"
#include "engine/macro/testing/event_table_testing.h"
#include "engine/macro/testing/null_macro_host.h"
#include "view_values_fixture.h"

namespace engine {

namespace {

// Reading and waiting take from the same queue, front first. An empty queue answers kNoMoreInput
// at once, so a built-in that waits cannot block the test.
class QueuedInput : public NullInputSource {
  public:
    int32_t ReadInputEvent() override { return Next(); }
    int32_t WaitInputEvent() override { return Next(); }
    void ResetClickCount() override { ++click_resets; }
    std::deque<int32_t> keys;
    int click_resets = 0;

  private:
    int32_t Next() {
        if (keys.empty()) return kNoMoreInput;
        const int32_t k = keys.front();
        keys.pop_front();
        return k;
    }
};

// Runs built-ins through the opcode table, as a macro would, with an interpreter that shares the
// base fixture's value memory. Results are therefore popped, and halts and reports read, with the
// inherited helpers.
class WaitAndFileBuiltins : public ViewBuiltins {
  protected:
    void SetUp() override {
        ViewBuiltins::SetUp();
        in.break_checking = false;
        before_ = InstallInputSource(&input);
        ForgetSetCacheSize();  // an earlier test's setting is not this storage's
    }
    void TearDown() override {
        // The queue is a member of this fixture, so the former source has to be back before the
        // fixture is destroyed, or the installed pointer would dangle.
        InstallInputSource(before_);
        ViewBuiltins::TearDown();
    }
    // Runs the cell with the arguments pushed first; the operand bytes are the count (and for
    // a variable operand its two bytes).
    void Run(int32_t opcode, const std::vector<std::string>& args, uint16_t variable = 0) {
        for (const std::string& a : args) Push(a);
        // The variable number is stored low byte first: two arguments and variable 1 give the
        // bytes 2, 1, 0.
        const uint8_t code[3] = {uint8_t(args.size()), uint8_t(variable), uint8_t(variable >> 8)};
        // The bytes live only until Run returns, so ip must be set anew for each handler.
        in.frame->ip = code;
        kOpcodeTable[opcode].handler(in);
    }

    // Every line of the buffer, without line ends.
    std::vector<std::string> BufferLines() {
        std::vector<std::string> lines;
        // Each round starts again from the beginning of the buffer; the first line number that
        // GotoLine cannot reach ends the list.
        for (int32_t n = 1;; ++n) {
            LinePosition p;
            InitPositionAtBufferStart(&p, store_);
            if (GotoLine(TextCache(), n, &p, store_) != 0) break;
            const uint8_t* text = nullptr;
            const int64_t length = GetLineText(TextCache(), &text, false, p, store_);
            if (length < 0) break;
            lines.emplace_back(reinterpret_cast<const char*>(text), size_t(length));
        }
        return lines;
    }

    NullMacroHost host;
    Interpreter in{&host, &vm, nullptr};
    QueuedInput input;
    ScriptedUserInterface ui;
    // Declared after ui so that it is destroyed first, while the interface it refers to still
    // exists.
    ScopedUserInterface scoped_ui{&ui};

  private:
    InputSource* before_ = nullptr;
};

TEST_F(WaitAndFileBuiltins, WaitSettingsWordsReachTheirSettings) {
    // The rows depend on their order: "D" alone gives the 7 set just before it, and "S" alone
    // gives "3 -4". Small letters and surrounding spaces are accepted, and the last row leaves the
    // delay at 0.
    struct Case {
        const char* option;
        const char* result;
    } cases[] = {
        {"B", ""},           {"D 7", "7"},        {"D", "7"},  {"s 3 -4", "3 -4"},
        {"S", "3 -4"},       {" d0 ", "0"},
    };
    for (const Case& c : cases) {
        Run(193, {c.option});
        EXPECT_EQ(Pop(), c.result) << c.option;
    }
    EXPECT_EQ(input.click_resets, 1);
    EXPECT_EQ(MessageLine().delay, 0);
    Run(193, {"D 7"});
    Pop();
    EXPECT_EQ(MessageLine().delay, 70);  // tenths become the hundredths the line keeps
    EXPECT_TRUE(reports.empty());
}

TEST_F(WaitAndFileBuiltins, WaitGivesTheNextEventAsAKeyRecordAndRefreshesUnlessAsked) {
    // The 0 is passed over and the wait goes on, so one call uses up both entries and gives the
    // record of the second.
    input.keys = {0, 65747};  // a wait that broke off, then Shift+Left
    Run(193, {"K"});
    const std::string record = Pop();
    ASSERT_EQ(record.size(), size_t(kKeyRecordBytes));
    EXPECT_EQ(GetKeyRecordCode(reinterpret_cast<const uint8_t*>(record.data())), 65747);
    EXPECT_EQ(ui.log, std::vector<std::string>{"refresh-screen"});

    ui.log.clear();
    input.keys = {'a'};
    Run(193, {"R"});
    // Byte 4 of the record holds the character. "R" also leaves the screen alone, where "K"
    // refreshed it.
    EXPECT_EQ(Pop().substr(4, 1), "a");
    EXPECT_TRUE(ui.log.empty());

    // An unknown letter is reported, not halted on.
    Run(193, {"Q"});
    EXPECT_EQ(reports, std::vector<int32_t>{kErrInvalidArgument});
}

TEST_F(WaitAndFileBuiltins, DelayWaitsWithOrWithoutInput) {
    // The time is the last argument, and a "k" before it makes the host watch for input during the
    // delay. A delay of 0 never reaches the host, so only two entries are logged.
    Run(360, {"25"});
    Run(360, {"k", "5"});
    Run(360, {"0"});
    EXPECT_EQ(ui.log, (std::vector<std::string>{"delay 25", "delay 5 watch"}));
    EXPECT_EQ(StackDepth(&vm), 0);
}

TEST_F(WaitAndFileBuiltins, CacheSizesAreSetAndReported) {
    // The limit is kept in bytes and shown in units of 1024, so this reads as 4000.
    in.cache.limit = 4000 * 1024;
    // The block cache answers its effective size: whole nodes, never less than asked.
    const std::string kb64 = std::to_string(SetCacheSize(64));
    ASSERT_GE(std::stoi(kb64), 64);
    struct Case {
        std::string text;
        std::string result;
    } cases[] = {
        {"", "-1 4000"},       {"64", kb64 + " 4000"}, {"64 20", kb64 + " 1000"},
        {"40000 -7", "-1 -1"}, {"0 5000", "0 5000"},   {"0 0", "0 5000"},
    };
    for (const Case& c : cases) {
        Run(226, {c.text});
        EXPECT_EQ(Pop(), c.result) << c.text;
    }
    in.cache.limit = 0;  // paging off: the module limit is left alone
    Run(226, {"0 3000"});
    EXPECT_EQ(Pop(), "0 1000");
    Run(226, {"12 x"});
    Pop();
    EXPECT_EQ(reports, std::vector<int32_t>{kErrInvalidNumberArgument});
}

TEST_F(WaitAndFileBuiltins, SpillDirectoryGetsItsSlashAndALongOneIsRefused) {
    Run(223, {"/tmp/spill"});
    EXPECT_EQ(Pop(), "/tmp/spill/");
    Run(223, {});
    EXPECT_EQ(Pop(), "/tmp/spill/");
    // The leading slash makes this one character longer than the limit. It is reported, and the
    // directory set earlier stays in force.
    Run(223, {"/" + std::string(kSpillDirectoryLimit, 'a')});
    Pop();
    EXPECT_EQ(reports, std::vector<int32_t>{kErrInvalidArgument});
    EXPECT_EQ(SpillDirectory(), "/tmp/spill/");
}

TEST_F(WaitAndFileBuiltins, ReloadStateAndBufferFileDate) {
    Load("text\n");
    buffer_->reload_state = 1;
    Run(248, {});
    EXPECT_EQ(Pop(), "1");
    Run(248, {"3"});
    EXPECT_EQ(Pop(), "3");
    // -1 is not stored; the state stays 3 and is given back, as it is without an argument.
    Run(248, {"-1"});
    EXPECT_EQ(Pop(), "3");

    // The fields run from the smallest unit up: 9250 milliseconds, minute 5, hour 0, day 7, month
    // 3, year 2026. The text turns them round and splits 9250 into 09 seconds and 250
    // milliseconds.
    buffer_->file_date = FileDateTime{9250, 5, 0, 7, 3, 2026};
    Run(586, {std::to_string(buffer_->id), "ignored"});
    EXPECT_EQ(Pop(), "20260307000509250");
    Run(586, {"999999"});
    EXPECT_EQ(halts, std::vector<int32_t>{kErrInvalidArgument});

    halts.clear();
    // The reload state belongs to the buffer in the current window, so without a window the query
    // halts.
    SetCurrentWindow(nullptr);
    Run(248, {});
    EXPECT_EQ(halts, std::vector<int32_t>{kErrNotAllowedOnObject});
    SetCurrentWindow(window_);
}

TEST_F(WaitAndFileBuiltins, FileHandlesReadIntoTheVariableAndWriteWholeTexts) {
    TempDir dir;
    const std::string path = dir.File("raw");
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    // The write pushes a status, 0, not the 1503 bytes written.
    Run(495, {std::to_string(fd), std::string(1500, 'x') + "end"});
    EXPECT_EQ(Pop(), "0");
    // Writing left the file position at the end; without this the first read would find nothing.
    ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);

    // The variable operand 1 names the frame's first slot: the value pushed first.
    ASSERT_EQ(PushEmpty(&vm), 0);
    in.frame->argument_base = 0;
    // With base 0, variable 1 is slot 1, the empty cell just pushed. Run pushes its own arguments
    // above it, so the cell number stays good for both reads.
    const int32_t variable = vm.stack.slots[1];
    Run(494, {std::to_string(fd), "5000"}, 1);
    EXPECT_EQ(Pop(), "1024");  // at most 1024 bytes a call
    // Reading goes on at offset 1024, still inside the 1500 x's, and the new text replaces the
    // 1024 bytes held before.
    Run(494, {std::to_string(fd), "10"}, 1);
    EXPECT_EQ(Pop(), "10");
    LstrBuf<16> buffer;
    const lstr* text = nullptr;
    ValueToText(&vm, variable, &text, &buffer);
    EXPECT_EQ(std::string(text->view()), std::string(10, 'x'));
    close(fd);

    // The handle is closed by now. The count is 0, and the negative rc is what marks the failure.
    Run(494, {std::to_string(fd), "10"}, 1);
    EXPECT_EQ(Pop(), "0");
    EXPECT_LT(Rc(), 0);
}

TEST_F(WaitAndFileBuiltins, CurrentDirectoryTakesOneLetterOrNone) {
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    Run(194, {});
    EXPECT_EQ(Pop(), here);
    Run(194, {"C"});
    EXPECT_EQ(Pop(), here);
    // More than one letter is reported, and an empty text is still pushed as the result.
    Run(194, {"CD"});
    EXPECT_EQ(Pop(), "");
    EXPECT_EQ(reports, std::vector<int32_t>{kErrInvalidArgument});
}

TEST_F(WaitAndFileBuiltins, FileListingGoesIntoTheBufferAfterTheCursorLine) {
    Load("first\nlast\n");
    TempDir files;
    // The files are created with b.c before a.c, but the listing is expected in name order.
    for (const char* name : {"b.c", "a.c", "notes.txt"}) {
        std::ofstream(files.File(name)) << "12345";
    }
    struct Case {
        std::string argument;
        std::vector<std::string> lines;
    } cases[] = {
        {"-V " + files.File("*.c"), {" a.c", " b.c"}},
        {"-V +P " + files.File("*.c"), {" " + files.File("a.c"), " " + files.File("b.c")}},
    };
    for (const Case& c : cases) {
        // Loaded afresh for each row, so the lines inserted by the row before do not add up.
        Load("first\nlast\n");
        GoLine(1);
        Run(240, {c.argument});
        EXPECT_EQ(Rc(), 0) << c.argument;
        std::vector<std::string> expected = {"first"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        expected.push_back("last");
        EXPECT_EQ(BufferLines(), expected) << c.argument;
        EXPECT_EQ(ViewLine(), 1 + int32_t(c.lines.size()));
    }

    Load("first\nlast\n");
    GoLine(1);
    Run(240, {files.File("n*.txt")});  // V by default: size, date, time and attributes
    const std::vector<std::string> lines = BufferLines();
    ASSERT_EQ(lines.size(), 3u);
    // The 5 is the size in bytes of "12345", padded on the left to its column; the name closes the
    // line.
    EXPECT_NE(lines[1].find("        5 "), std::string::npos) << lines[1];
    EXPECT_EQ(lines[1].substr(lines[1].size() - 9), "notes.txt");

    Load("first\nlast\n");
    GoLine(1);
    // With no match, rc carries the error and neither the text nor the cursor row changes.
    Run(240, {files.File("*.none")});
    EXPECT_EQ(Rc(), kErrFileNotFound);
    EXPECT_EQ(BufferLines(), (std::vector<std::string>{"first", "last"}));
    EXPECT_EQ(view_->cursor_row, 0);

    Run(240, {"+Q *"});
    EXPECT_EQ(Rc(), kErrInvalidOption);
}

}  // namespace

}  // namespace engine
