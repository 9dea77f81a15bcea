// The concurrent process end to end: prochost, the shell on its terminal, output in the
// buffer, typed lines sent, the break, the end; and the output insertion on its own.
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <thread>

#include "common/error_codes.h"
#include "desktop/frontend/processes/concurrent_process.h"
#include "desktop/frontend/testing/concurrent_process_testing.h"
#include "desktop/frontend/processes/process_output.h"
#include "desktop/frontend/processes/process_services_frontend.h"
#include "engine/editing/messages/message_line.h"
#include "engine/editing/tests/text_view_fixture.h"
#include "engine/macro/builtins/process_services.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"
#include "winsys/session_start.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

using Clock = std::chrono::steady_clock;
// How long a wait for the process may take before the test gives up: generous, for a machine
// loaded with other work; each wait ends as soon as its condition holds.
constexpr auto kPatience = std::chrono::seconds(30);

class ConcurrentProcessTest : public TextViewTest {
  protected:
    void SetUp() override {
        TextViewTest::SetUp();
        winsys::InitOptions o;
        o.width = 320;
        o.height = 240;
        ASSERT_TRUE(winsys::Initialize(std::move(o)));
        setenv("NORVEXBIN", NX_TOOLS_DIR, 1);
        InstallFrontendProcessServices();
        Load("\n");
    }
    void TearDown() override {
        ConcurrentProcess& st = ProcessState();
        if (st.running) {
            // No break goes with the exit: a break that reaches the shell at its prompt while a
            // line is on its way drops that line, as Ctrl+C does on a terminal.
            Type("exit");
            // A shell that has not ended on exit after a short while is killed: a teardown wait
            // that runs out costs its whole length, and the kill makes it safe to keep short.
            if (!WaitFor([&] { return !st.running; }, std::chrono::seconds(5))) {
                kill(st.host, SIGKILL);  // the host's end closes the control socket
                WaitFor([&] { return !st.running; });
            }
        }
        FreeOutputPosition();
        InstallProcessServices(nullptr);
        winsys::Terminate();
        unsetenv("NORVEXBIN");
        TextViewTest::TearDown();
    }

    int Start(std::string_view command) {
        PositionRecord* out = AllocPositionRecord();
        CopyPositionRecord(out, view_);
        LstrWork text;
        text.assign(command);
        const int rc = Processes().StartProcess(text.get(), out);
        if (rc != 0) FreePositionRecord(out);
        return rc;
    }

    // The whole buffer, lines joined with "\n".
    std::string Text() {
        std::string all;
        LinePosition p = Line(1);
        for (;;) {
            const uint8_t* bytes = nullptr;
            const int64_t n = GetLineText(TextCache(), &bytes, false, p, store_);
            if (n > 0) all.append(reinterpret_cast<const char*>(bytes), size_t(n));
            if (NextLine(TextCache(), &p, store_) != 0) break;
            all += '\n';
        }
        return all;
    }

    // What the user does: types after the output on the output line and presses Enter.
    void Type(std::string_view line) {
        PositionRecord* out = ProcessState().outputPosition;
        ASSERT_NE(out, nullptr);
        BufferEdit edit(buffer_);
        const LinePosition at = LineOf(*out);
        const int64_t length = QueryLineLength(TextCache(), false, at, store_);
        ASSERT_EQ(hInsertLineText(edit.edit(), at, length,
                                  reinterpret_cast<const uint8_t*>(line.data()), int64_t(line.size()),
                                  nullptr),
                  0);
        ASSERT_EQ(hSplitLine(edit.edit(), LineOf(*out), length + int64_t(line.size()), 0), 0);
    }

    // Polls as the timer would until the condition holds; false after the patience.
    template <typename Fn>
    bool WaitFor(Fn done, Clock::duration patience = kPatience) {
        const auto limit = Clock::now() + patience;
        while (Clock::now() < limit) {
            PollConcurrentProcessOnTimer();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return done();
    }
    // The same, driven only by the window system's messages (the 100-ms poll timer).
    template <typename Fn>
    bool WaitForTimer(Fn done) {
        const auto limit = Clock::now() + kPatience;
        winsys::QueueMessage m;
        while (Clock::now() < limit && !done()) {
            while (winsys::PeekMsg(&m, 0, 0, 0, true)) winsys::DispatchMsg(m);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return done();
    }
    bool Shows(std::string_view text) {
        return Text().find(text) != std::string::npos;
    }
    static size_t Count(const std::string& text, std::string_view piece) {
        size_t n = 0;
        for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
        return n;
    }
};

TEST_F(ConcurrentProcessTest, EchoShowsItsOutputThenExited) {
    ASSERT_EQ(Start("/bin/sh"), 0);
    EXPECT_TRUE(ProcessTimerRunning());
    EXPECT_TRUE(IsProcessBuffer(buffer_));
    EXPECT_EQ(Start("/bin/sh"), kErrProcessAlreadyRunning);
    ASSERT_TRUE(WaitFor([&] { return !Text().empty(); }));
    const std::string prompt = Text();  // the shell's prompt: nothing else came yet
    Type("echo hi");
    ASSERT_TRUE(WaitFor([&] { return Shows("\nhi\n"); })) << Text();
    Type("exit");
    ASSERT_TRUE(WaitForTimer([&] { return !ProcessState().running; })) << Text();
    const std::string text = Text();
    EXPECT_EQ(text, prompt + "echo hi\nhi\n" + prompt + "exit\nExited\n");
    EXPECT_FALSE(ProcessTimerRunning());
    EXPECT_FALSE(IsProcessBuffer(buffer_));
    EXPECT_EQ(ProcessState().exitCode, 0);
}

// Output reaches the buffer while the message loop waits, as soon as the pipe holds it, with
// no poll timer running at all.
TEST_F(ConcurrentProcessTest, OutputArrivesWhileTheMessageLoopWaits) {
    ASSERT_EQ(Start("/bin/sh -c \"printf watched; sleep 1\""), 0);
    SetProcessTimer(false);
    // Another timer of the hidden window only ends each wait; it polls nothing.
    const winsys::Hwnd window = ProcessState().timerWindow;
    ASSERT_NE(winsys::StartTimer(window, kProcessTimerId + 7, 20), 0u);
    const auto limit = Clock::now() + kPatience;
    winsys::QueueMessage m;
    while (Clock::now() < limit && !Shows("watched") && winsys::GetMsg(&m, 0, 0, 0))
        winsys::DispatchMsg(m);
    winsys::StopTimer(window, kProcessTimerId + 7);
    EXPECT_TRUE(Shows("watched")) << Text();
    EXPECT_TRUE(ProcessState().running);  // only the output came; the end is the poll's
    ASSERT_EQ(SetProcessTimer(true), 0);
    ASSERT_TRUE(WaitFor([&] { return !ProcessState().running; })) << Text();
    EXPECT_EQ(Text(), "watchedExited\n");
}

TEST_F(ConcurrentProcessTest, AShellThatEndsAtOnceDeliversAllItsOutputAndStatus) {
    ASSERT_EQ(Start("/bin/sh -c \"seq 1 3000; printf tail; exit 3\""), 0);
    ASSERT_TRUE(WaitFor([&] { return !ProcessState().running; }));
    const std::string text = Text();
    std::string expected;
    for (int i = 1; i <= 3000; ++i) expected += std::to_string(i) + "\n";
    expected += "tailExited\n";
    EXPECT_EQ(text, expected);
    EXPECT_EQ(ProcessState().exitCode, 3);
}

// The break reaches what runs in the foreground (a sleep far longer than the test's patience,
// so only the break can end it) and the shell goes on taking lines afterwards.
TEST_F(ConcurrentProcessTest, TheBreakEndsTheForegroundCommandAndTheShellTakesLinesAgain) {
    ASSERT_EQ(Start("/bin/sh"), 0);
    ASSERT_TRUE(WaitFor([&] { return !Text().empty(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    PollConcurrentProcessOnTimer();
    const std::string prompt = Text();
    Type("echo started; sleep 600");
    ASSERT_TRUE(WaitFor([&] { return Shows("\nstarted\n"); })) << Text();
    const size_t prompts = Count(Text(), prompt);
    SendProcessBreak();
    ASSERT_TRUE(WaitFor([&] { return Count(Text(), prompt) > prompts; })) << Text();
    Type("echo status $?");
    ASSERT_TRUE(WaitFor([&] { return Shows("\nstatus "); })) << Text();
    EXPECT_TRUE(Shows("\nstatus 130\n")) << Text();  // ended by SIGINT
    Type("exit");
    ASSERT_TRUE(WaitForTimer([&] { return !ProcessState().running; })) << Text();
    EXPECT_TRUE(Shows("exit\nExited\n")) << Text();
}

TEST_F(ConcurrentProcessTest, AHostThatDiesEndsTheProcessQuietly) {
    ASSERT_EQ(Start("/bin/sh"), 0);
    ASSERT_TRUE(WaitFor([&] { return !Text().empty(); }));
    ASSERT_EQ(kill(ProcessState().host, SIGKILL), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Type("echo lost");  // written to a pipe nobody reads: no signal may end the editor
    SendProcessBreak();
    ASSERT_TRUE(WaitFor([&] { return !ProcessState().running; })) << Text();
    EXPECT_TRUE(Shows("Exited"));
    EXPECT_FALSE(ProcessTimerRunning());
}

TEST_F(ConcurrentProcessTest, AMissingHostStartsNothing) {
    setenv("NORVEXBIN", dir_.path().c_str(), 1);
    EXPECT_EQ(Start("/bin/sh"), kErrProcessHostNotFound);
    EXPECT_FALSE(ProcessTimerRunning());
    EXPECT_FALSE(ProcessState().running);
    EXPECT_EQ(ProcessState().outputPosition, nullptr);
    setenv("NORVEXBIN", NX_TOOLS_DIR, 1);
    EXPECT_EQ(Start("no-such-shell-anywhere"), kErrFileNotFound);
    EXPECT_FALSE(ProcessTimerRunning());
}

// Output inserted without a process: the output position on line 1.
class ProcessOutputTest : public TextViewTest {
  protected:
    void SetUp() override {
        TextViewTest::SetUp();
        winsys::InitOptions o;
        ASSERT_TRUE(winsys::Initialize(std::move(o)));
        Load("\n");
        PositionRecord* out = AllocPositionRecord();
        CopyPositionRecord(out, view_);
        out->window_id = -1;
        LinkDetachedView(out);
        ProcessState().outputPosition = out;
        ProcessState().overwritePending = false;
    }
    void TearDown() override {
        FreeOutputPosition();
        winsys::Terminate();
        TextViewTest::TearDown();
    }
    std::string LineText(int32_t n) {
        const uint8_t* bytes = nullptr;
        const int64_t length = GetLineText(TextCache(), &bytes, false, Line(n), store_);
        return length > 0 ? std::string(reinterpret_cast<const char*>(bytes), size_t(length)) : "";
    }
    void Insert(std::string_view text) { InsertProcessOutput(text.data(), int32_t(text.size())); }
};

TEST_F(ProcessOutputTest, CarriageReturnOverwritesOnlyWithOption18) {
    ASSERT_EQ(SetDefaultOption(18, 1), 0);
    Insert("abc\rdef\n");
    EXPECT_EQ(LineText(1), "def");
    Insert("next");
    EXPECT_EQ(LineText(2), "next");
    ASSERT_EQ(SetDefaultOption(18, 0), 0);
    Insert("\rmore\n");
    EXPECT_EQ(LineText(2), "nextmore");
}

TEST_F(ProcessOutputTest, ACarriageReturnAtAChunkEndWaitsForTheNextByte) {
    ASSERT_EQ(SetDefaultOption(18, 1), 0);
    Insert("one\r");
    Insert("\ntwo\r");
    EXPECT_EQ(LineText(1), "one");
    Insert("2");
    EXPECT_EQ(LineText(2), "2");
    ASSERT_EQ(SetDefaultOption(18, 0), 0);
}

// A buffer made read-only takes no output, as it takes no typing, and says so; made
// read-write again it takes the next output.
TEST_F(ProcessOutputTest, AReadOnlyBufferRefusesOutput) {
    view_->buffer->read_only_flags |= kBufferReadOnly;
    Insert("refused\n");
    EXPECT_EQ(LineText(1), "");
    EXPECT_EQ(MessageLine().current.view(), "Command not allowed in Read only mode");
    view_->buffer->read_only_flags &= uint8_t(~kBufferReadOnly);
    Insert("taken");
    EXPECT_EQ(LineText(1), "taken");
}

TEST_F(ProcessOutputTest, BellAndTabs) {
    Insert("a\a\tb");
    EXPECT_EQ(LineText(1), "a\tb");
}

TEST_F(ProcessOutputTest, ACursorAtTheOutputEndFollowsIt) {
    Insert("$ ");
    view_->column = 2;
    Insert("out\nmore");
    EXPECT_EQ(ViewLine(), 2);
    EXPECT_EQ(view_->column, 4);
    EXPECT_EQ(NXCONCURPROCESSQCOL(0), 0);  // no process runs
}

TEST_F(ProcessOutputTest, TypedTextIsTakenAndTheLineJoined) {
    Insert("$ ");
    {
        BufferEdit edit(buffer_);
        const uint8_t typed[] = {'l', 's'};
        ASSERT_EQ(hInsertLineText(edit.edit(), Line(1), 2, typed, 2, nullptr), 0);
        ASSERT_EQ(hSplitLine(edit.edit(), Line(1), 4, 0), 0);
    }
    GoLine(2, 1, 0);
    const std::optional<std::string> line = TakeTypedInputLine();
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(*line, "ls");
    EXPECT_EQ(LineText(1), "$ ls");
    EXPECT_EQ(ProcessState().outputPosition->column, 4);
    EXPECT_EQ(ViewLine(), 1);
    EXPECT_EQ(view_->column, 4);
    EXPECT_FALSE(TakeTypedInputLine().has_value());
    StartNextOutputLine();
    Insert("file");
    EXPECT_EQ(LineText(2), "file");
}

}  // namespace
