// The whole program as nx starts it (the object model and the controls installed, the API
// library and the extension libraries found beside nx) on the headless window system, editing
// the files a test names, each in a window of its own.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/tests/temp_dir.h"
#include "desktop/controls/controls_install.h"
#include "desktop/frontend/program_session.h"
#include "desktop/objects/object_model_install.h"
#include "engine/editing/buffer_record.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/cursor/line_marks.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/macro/modules/dll_loader.h"
#include "engine/macro/testing/dll_loader_testing.h"
#include "tests/program_launch.h"
#include "winsys/tests/winsys_fixture.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

// The start module edits the files named on the command line.
inline constexpr char kEditFilesListing[] = R"(listing 1
entry defmain main
proc main params 1
body
    push_var 0
    edit
    push_short 0
    return
endproc
)";

class FilesProgram : public ProgramTest {
  protected:
    // Starts the program on the files (paths); a test's SetUp calls it once. A start module of
    // the test's own must edit the files its main is given as kEditFilesListing does.
    void StartEditing(const std::vector<std::string>& files,
                      const char* start_listing = kEditFilesListing) {
        ProgramTest::SetUp();
        InstallObjectModel();
        InstallControls();
        SetDllFallbackDirectories({NX_TOOLS_DIR});
        const std::string start = WriteStartModule(dir, start_listing);
        ASSERT_FALSE(start.empty());
        std::vector<std::string> words = {std::string(NX_TOOLS_DIR) + "/nx", "-q", "+new", "-x",
                                          start};
        for (const std::string& file : files) {  // each in a new window ("+i")
            words.push_back("+i");
            words.push_back(file);
        }
        ASSERT_NO_FATAL_FAILURE(LaunchWords(std::move(words)));
        DrainMessages();
    }
    void TearDown() override {
        ProgramTest::TearDown();
        SetDllFallbackDirectories({});
    }

  public:  // the helpers of the tests outside the fixture reach these
    using ProgramTest::dir;
    using ProgramTest::session;
    Interpreter& In() { return *session.in; }

    // The id of the window that shows the file (0, and a failure, when none does).
    int32_t WindowOf(const std::string& path) {
        const WindowRecord* w = FindWindowInTableOrder([&](WindowRecord* r) {
            return r->current_view != nullptr && r->current_view->buffer != nullptr &&
                   r->current_view->buffer->file_name.view() == path;
        });
        EXPECT_NE(w, nullptr) << path;
        return w != nullptr ? w->id : 0;
    }
    // The window made current with its cursor on line n.
    void GoToLine(int32_t window, int32_t n) {
        SetCurrentWindow(GetWindowRecord(window));
        ASSERT_EQ(GotoLineCentered(GetWindowRecord(window), n, false), 0);
    }
    uint32_t LineFlags(int32_t window, int32_t n, uint32_t mask) {
        GoToLine(window, n);
        return uint32_t(NXQLINEFLAGS(window)) & mask;
    }
    void SetLineFlags(int32_t window, int32_t n, uint32_t flags, uint32_t mask) {
        GoToLine(window, n);
        ASSERT_EQ(NXSETLINEFLAGS(window, flags, mask), 0);
    }
};
