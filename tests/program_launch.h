// The whole program started for a test on the headless window system: a single-instance socket
// directory of its own (so an editor started by another test at the same time never takes this
// one's files), the configuration in the test's directory, and a start module assembled from a
// listing. The shut-down (EndLaunchedProgram) leaves nothing of the run behind, so a process may
// start the program again.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/tests/temp_dir.h"
#include "desktop/frontend/program_exit_request.h"
#include "desktop/frontend/testing/program_exit_request_testing.h"
#include "desktop/frontend/program_session.h"
#include "desktop/frontend/program_shutdown.h"
#include "desktop/frontend/program_start.h"
#include "desktop/frontend/windows/screen_metrics.h"
#include "tools/nxtw/assembler.h"
#include "winsys/core/message_loop.h"
#include "winsys/tests/winsys_fixture.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

// The argument and environment words StartProgram reads; they live as long as the session.
struct ProgramLaunch {
    std::vector<std::string> words, environment_words;
    std::vector<char*> argv, environment;
};

// Assembles the listing into "start.ex" in the directory; its path ("" after a failure).
inline std::string WriteStartModule(const TempDir& dir, const char* listing) {
    Assembly module;
    AssemblyError error;
    if (!AssembleListing(listing, &module, &error)) {
        ADD_FAILURE() << "line " << error.line << ": " << error.message;
        return {};
    }
    const std::string path = dir.File("start.ex");
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(module.file.data()), std::streamsize(module.file.size()));
    return path;
}

// Starts the program on `words` (the program's path first); StartProgram's answer (-1 when it
// runs and waits for its message loop).
inline int32_t LaunchProgram(ProgramSession& session, ProgramLaunch& launch, const TempDir& dir,
                             std::vector<std::string> words) {
    setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    launch.words = std::move(words);
    for (std::string& w : launch.words) launch.argv.push_back(w.data());
    launch.environment_words = {"NORVEXCONFIG=" + dir.path(), "NORVEXMISC=", "NORVEX="};
    for (std::string& w : launch.environment_words) launch.environment.push_back(w.data());
    launch.environment.push_back(nullptr);
    ClearProgramExitRequest();
    // The screen's size and font metrics are measured once per process; a start in a test
    // process measures the desktop this test made, as a new process would.
    g_screen_metrics = ScreenMetricsRecord{};
    return StartProgram(session, int(launch.argv.size()), launch.argv.data(),
                        launch.environment.data(), true);
}

// Dispatches every queued message. Bounded: a window that keeps invalidating itself fails the
// test instead of hanging it.
inline void DrainMessages() {
    winsys::QueueMessage m;
    int n = 0;
    while (winsys::PeekMsg(&m, 0, 0, 0, true)) {
        ASSERT_LT(++n, 10000) << "messages keep coming (last " << m.msg << ")";
        winsys::DispatchMsg(m);
    }
}

// Shuts the program down (unless the test already did) and forgets the launch's settings.
inline void EndLaunchedProgram(ProgramSession& session, bool already_shut_down = false) {
    if (!already_shut_down) ShutDownProgram(session);
    ClearProgramExitRequest();
    unsetenv("XDG_RUNTIME_DIR");
}

// A test of the whole program on the headless window system: a folder of its own, and the
// program started on a start module assembled from a listing (LaunchFrom, from SetUp). TearDown
// ends the program, then the window system.
class ProgramTest : public WinsysTest {
  protected:
    // Assembles `listing` into the start module and starts the program on it, with `files`
    // after it on the command line; the test fails when either step fails.
    void LaunchFrom(const char* listing, std::vector<std::string> files = {}) {
        start_file = WriteStartModule(dir, listing);
        ASSERT_FALSE(start_file.empty());
        std::vector<std::string> words = {dir.File("nx"), "-q", "+new", "-x", start_file};
        words.insert(words.end(), files.begin(), files.end());
        LaunchWords(std::move(words));
    }
    // Starts the program on `words` (the program's path first); the test fails unless it runs
    // with its main window.
    void LaunchWords(std::vector<std::string> words) {
        ASSERT_EQ(LaunchProgram(session, launch, dir, std::move(words)), -1);
        ASSERT_NE(session.frame, 0u);
    }
    void TearDown() override {
        EndLaunchedProgram(session, shut_down);
        WinsysTest::TearDown();
    }

    TempDir dir;
    std::string start_file;
    ProgramLaunch launch;
    ProgramSession session;
    bool shut_down = false;  // the test shut the program down itself
};
