// A background shell started in the running program from a window, whatever the window shows:
// its output and "Exited" arrive in the buffer for an empty (0-byte) file, a file of one line
// without a line end, and a new file that does not exist yet.
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "common/lstr.h"
#include "desktop/frontend/processes/concurrent_process.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/cursor_line.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/record_rings.h"
#include "engine/editing/window_call.h"
#include "engine/macro/builtins/process_services.h"
#include "engine/macro/exports/names_api.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/line_walk.h"
#include "tests/files_program_fixture.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

class ProcessBufferProgram : public FilesProgram {
  protected:
    void SetUp() override {
        std::ofstream(empty, std::ios::binary) << "";
        std::ofstream(one_line, std::ios::binary) << "$ ";
        StartEditing({empty, one_line, new_file});
        NXSETENV("NORVEXBIN", NX_TOOLS_DIR);  // where prochost is
    }
    void TearDown() override {
        FreeOutputPosition();
        FilesProgram::TearDown();
    }

    // Starts the command from the window as the macro built-in does (the output goes where the
    // window's cursor is) and polls as the timer would until it has ended; false after 30 s (a
    // loaded machine may be slow to run it; the poll ends as soon as it has ended).
    bool RunInWindow(int32_t window, const char* command) {
        SetCurrentWindow(GetWindowRecord(window));
        PositionRecord* out = AllocPositionRecord();
        CopyPositionRecord(out, TextView(CurrentWindow()));
        LstrWork text;
        text.assign(command);
        const int rc = Processes().StartProcess(text.get(), out);
        EXPECT_EQ(rc, 0) << command;
        if (rc != 0) {
            FreePositionRecord(out);
            return false;
        }
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (ProcessState().running && std::chrono::steady_clock::now() < limit) {
            PollConcurrentProcessOnTimer();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return !ProcessState().running;
    }
    // The window's buffer, lines joined with "\n" (the top-of-file line left out).
    std::string Text(int32_t window) {
        PositionRecord* view = GetWindowRecord(window)->current_view;
        TextStore& store = StoreOf(view);
        LinePosition line;
        InitPositionAtBufferStart(&line, store);
        std::string all;
        bool first = true;
        while (NextLine(TextCache(), &line, store) == 0) {
            if (!first) all += '\n';
            first = false;
            const uint8_t* bytes = nullptr;
            const int64_t n = GetLineText(TextCache(), &bytes, false, line, store);
            if (n > 0) all.append(reinterpret_cast<const char*>(bytes), size_t(n));
        }
        return all;
    }

    const std::string empty = dir.File("empty.txt");
    const std::string one_line = dir.File("prompt.txt");
    const std::string new_file = dir.File("not-there-yet.txt");
};

TEST_F(ProcessBufferProgram, OutputAndExitedReachEveryKindOfBuffer) {
    const struct {
        const std::string& file;
        std::string before;  // where the output begins
    } cases[] = {{empty, ""}, {one_line, "$ "}, {new_file, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const int32_t window = WindowOf(c.file);
        ASSERT_NE(window, 0);
        if (c.before.empty()) {
            SetCurrentWindow(GetWindowRecord(window));  // the view stands where the edit put it
        } else {
            GoToLine(window, 1);
            ASSERT_EQ(NXENDLINE(window), 0);  // the output follows the prompt
        }
        ASSERT_TRUE(RunInWindow(window, "/bin/sh -c \"echo hi; printf 'a\\nb'\""));
        EXPECT_EQ(Text(window), c.before + "hi\na\nbExited\n");
    }
}

}  // namespace
