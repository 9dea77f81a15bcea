// A help viewer window (class nx_hthelp as the client of a frame with both scroll bars) over a
// headless window system, and help files written for it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "desktop/controls/control_window_classes.h"
#include "desktop/controls/helpview/help_file.h"
#include "desktop/controls/helpview/help_view.h"
#include "desktop/controls/helpview/help_viewer_window.h"
#include "desktop/controls/tests/bitmap_files.h"
#include "desktop/controls/tests/help_file_writer.h"
#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/tests/frontend_fixture.h"
#include "winsys/core/message_loop.h"

namespace desktop {

// Puts a help viewer window on a headless desktop and gives tests direct access to the
// HelpViewState behind it. SetUp registers the window classes before MakeViewer creates the frame,
// then client is looked up from frame and state from client. Open writes a help file and loads it
// into that state; a test then shows a topic and compares the layout through Lines. Drain must run
// before pixels are checked, so that queued messages and painting are done.
class HelpViewer : public FrontendTest {
  protected:
    winsys::Hwnd frame = 0;
    winsys::Hwnd client = 0;
    HelpViewState* state = nullptr;

    void SetUp() override {
        FrontendTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // viewer would be created on a half-built desktop.
        if (HasFatalFailure()) return;
        ASSERT_EQ(RegisterObjectWindowClasses(), 0);
        MakeViewer(320, 200);
    }
    void MakeViewer(int32_t width, int32_t height) {
        frame = CreateStdWindow(kCreateFrame, winsys::FCF_VERTSCROLL | winsys::FCF_HORZSCROLL,
                                "nx_hthelp", "Help", winsys::WS_VISIBLE, 0, 0, width, height, 0, 0,
                                nullptr, nullptr);
        ASSERT_NE(frame, 0u);
        client = winsys::WindowFromId(frame, winsys::FID_CLIENT);
        ASSERT_NE(client, 0u);
        state = GetHelpViewState(client);
        ASSERT_NE(state, nullptr);
        Drain();
    }
    void Drain() {
        winsys::QueueMessage m;
        while (winsys::PeekMsg(&m, 0, 0, 0, true)) winsys::DispatchMsg(m);
        winsys::UpdateWindow(frame);
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value, so a failed
    // write or open does not stop the calling test. The returned path lets a test put another file
    // beside the help file.
    std::string Open(const HelpFileWriter& w, const std::string& name = "viewer.hlp") {
        const std::string path = HelpTestPath(name);
        EXPECT_TRUE(w.Write(path));
        EXPECT_EQ(OpenHelpFile(*state, path), 0);
        return path;
    }
    int32_t ClientWidth() {
        winsys::Rect r;
        winsys::QueryWindowRect(client, &r);
        return r.Width();
    }
    // Mouse messages count y from the bottom, so tests send ClientHeight() - 1 - y: at a height of
    // 100, top row 0 becomes 99.
    int32_t ClientHeight() {
        winsys::Rect r;
        winsys::QueryWindowRect(client, &r);
        return r.Height();
    }
    // The laid-out lines: runs joined by '|', lines by " / "; a picture is "#n", a tab "\t"
    // and a newline "\n"; link runs carry "@n".
    std::string Lines() {
        std::string out;
        for (const HelpLine& line : state->lines) {
            // The separator depends on text already written, so empty lines at the start leave no
            // trace in the result.
            if (!out.empty()) out += " / ";
            bool first = true;
            for (const HelpRun& run : line.runs) {
                if (!first) out += '|';
                first = false;
                if (run.picture >= 0) {
                    out += "#" + std::to_string(run.picture);
                } else {
                    out += std::string(state->text.data() + run.position, size_t(run.length));
                }
                if (run.link >= 0) out += "@" + std::to_string(run.link);
            }
        }
        return out;
    }
};

// Styles of the files below: 0 plain, 1 bold, 2 link, 3 big.
inline HelpFileWriter HelpSample() {
    HelpFileWriter w;
    w.faces = {"Helv"};
    w.styles = {{0, 0, 100}, {0, 1, 100}, {0, 8, 100}, {0, 0, 180}};
    w.formats = {{}, {-360, 720, {1440, 2880}}};
    // The literals are split after \x01 because a hex escape takes every hex digit that follows,
    // and the c of c1 would be read as one.
    w.topics = {
        {"Contents",
         "\x01" "c1 Contents\x01" "c0 \nSee \x01" "c2 editing text\x01l0 \x01" "c0  or \x01"
         "c2 searching\x01l1 \x01" "c0  for more.\nThe end.\n"},
        {"Editing", "Editing text.\n"},
        {"Searching", "Searching\nline two\nline three\n"},
    };
    w.keywords = {{"contents", 0, 0}, {"edit", 1, 0}, {"search", 2, 10}};
    // Offset 10 of topic 2 is the start of "line two", just past the nine letters of "Searching"
    // and its newline.
    w.links = {{1, 0}, {2, 10}};
    return w;
}

}  // namespace desktop
