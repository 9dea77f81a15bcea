// Files dragged from another X program onto a frame, on a private Xvfb server: a small XDND
// source on its own connection (and thread, since the stand-in fetches the list while the
// source must answer) drags a list of files, and the frame's client receives their names.
// GoogleTest first: Xlib defines None, True and Status as macros.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xatom.h>
#include <X11/Xlib.h>
// clang-format on
#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "desktop/frontend/input/drop_files.h"
#include "desktop/frontend/tests/xdnd_source.h"
#include "desktop/frontend/windows/main_frame.h"
#include "winsys/base/drag.h"
#include "winsys/controls/frame.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"
#include "winsys/session_start.h"
#include "winsys/tests/xvfb_server.h"
#include "winsys/x11/display.h"

namespace desktop {

namespace {

using namespace winsys;
using Clock = std::chrono::steady_clock;
using xvfb::SourceReport;
using xvfb::XdndSource;

constexpr int kScreenWidth = 640, kScreenHeight = 480;

std::vector<std::vector<std::string>> g_drops;

MResult TargetProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2) {
    switch (msg) {
    case DM_DRAGOVER:
    case DM_DROP:
        return DragDropProc(hwnd, msg, mp1, mp2);
    case WM_FILES_DROPPED: {
        auto* vector = reinterpret_cast<DropVector*>(mp1);
        std::vector<std::string> names;
        char name[4096];
        for (int32_t i = 0; i < DropVectorCount(vector); ++i) {
            const int32_t n = DropVectorItem(vector, i, name, sizeof name);
            names.emplace_back(name, size_t(n));
        }
        g_drops.push_back(names);
        FreeDropVector(vector);
        return 0;
    }
    default:
        return DefWindowProc(hwnd, msg, mp1, mp2);
    }
}

class DropX11Test : public ::testing::Test {
  protected:
    void SetUp() override {
        g_drops.clear();
        StartServer();
        if (IsSkipped() || HasFatalFailure()) return;
        unsetenv("NORVEX_HEADLESS");
        DisplayConnection c = OpenX11Display();
        ASSERT_TRUE(c.backend) << "the backend cannot reach the server";
        InitOptions o;
        o.width = c.width;
        o.height = c.height;
        o.backend = std::move(c.backend);
        ASSERT_TRUE(Initialize(std::move(o)));
        ASSERT_TRUE(RegisterClass("droptarget", TargetProc, 0, 0));
        frame_ = CreateStdFrame(kDesktop, 0, FCF_TITLEBAR, "droptarget", "Drop here", 0, 0,
                                &client_);
        ASSERT_NE(frame_, 0u);
        SetWindowPos(frame_, 0, 40, 100, 300, 200, SWP_MOVE | SWP_SIZE | SWP_SHOW);
        xwin_ = AwaitWindow("Drop here");
        ASSERT_NE(xwin_, 0u) << "no X window named after the frame appeared";
    }
    void TearDown() override {
        if (IsInitialized()) Terminate();
        if (query_) XCloseDisplay(query_);
    }

    void StartServer() {
        std::string why;
        display_ = server_.Start(kScreenWidth, kScreenHeight, &why);
        if (display_.empty()) GTEST_SKIP() << why;
        query_ = XOpenDisplay(display_.c_str());
        ASSERT_NE(query_, nullptr);
    }

    // Runs the stand-in's loop until `done` holds; false after `ms` without it.
    bool RunUntil(const std::function<bool()>& done, int ms = xvfb::kPatienceMs) {
        StartTimer(client_, 77, 10);
        const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        QueueMessage m;
        bool ok = done();
        while (!ok && Clock::now() < deadline && GetMsg(&m, 0, 0, 0)) {
            if (!(m.msg == WM_TIMER && m.hwnd == client_ && m.mp1 == 77)) DispatchMsg(m);
            ok = done();
        }
        StopTimer(client_, 77);
        return ok;
    }

    Window AwaitWindow(const std::string& name) {
        const Atom netName = XInternAtom(query_, "_NET_WM_NAME", False);
        Window found = 0;
        RunUntil([&] {
            Window root, parent, *children = nullptr;
            unsigned n = 0;
            XQueryTree(query_, DefaultRootWindow(query_), &root, &parent, &children, &n);
            for (unsigned i = 0; i < n && !found; ++i) {
                Atom type;
                int format;
                unsigned long items, after;
                unsigned char* data = nullptr;
                XWindowAttributes a;
                if (XGetWindowProperty(query_, children[i], netName, 0, 64, False,
                                       AnyPropertyType, &type, &format, &items, &after,
                                       &data) == Success &&
                    data && std::string(reinterpret_cast<char*>(data), items) == name &&
                    XGetWindowAttributes(query_, children[i], &a) && a.map_state == IsViewable)
                    found = children[i];
                XFree(data);
            }
            XFree(children);
            return found != 0;
        });
        return found;
    }

    // Drags the list onto the middle of the frame; what the source saw.
    SourceReport DragOnto(const std::string& type, const std::string& list) {
        SourceReport report;
        std::atomic<bool> done{false};
        // Root coordinates of a point inside the frame's client (its top edge is at y 300
        // from the bottom of the screen).
        const int x = 40 + 150, y = kScreenHeight - 300 + 100;
        std::thread source([&] {
            XdndSource s(display_, xwin_, x, y, type, list);
            report = s.Run();
            done = true;
        });
        // Longer than the source waits for its two answers together.
        RunUntil([&] { return done.load(); }, 2 * xvfb::kPatienceMs + 1000);
        source.join();
        // The vector was posted before the source heard the drop had ended.
        QueueMessage m;
        while (PeekMsg(&m, 0, 0, 0, true)) DispatchMsg(m);
        return report;
    }

    xvfb::Server server_;  // stopped after the display is closed
    std::string display_;
    Display* query_ = nullptr;
    Hwnd frame_ = 0, client_ = 0;
    Window xwin_ = 0;
};

TEST_F(DropX11Test, ThreeDroppedFilesArriveInOrderAsCopies) {
    const SourceReport r =
        DragOnto("text/uri-list",
                 "file:///home/ann/notes.txt\r\n"
                 "# the second is on this machine by name\r\n"
                 "file://localhost/srv/with%20blank.c\r\n"
                 "file:///tmp/caf%E9%3Bx\r\n");
    EXPECT_TRUE(r.aware);
    ASSERT_TRUE(r.statusSeen);
    EXPECT_TRUE(r.accepted);
    // Told to copy, never to move: the other program keeps its files.
    EXPECT_EQ(r.statusAction, XInternAtom(query_, "XdndActionCopy", False));
    EXPECT_TRUE(r.listAsked);
    ASSERT_TRUE(r.finished);
    EXPECT_TRUE(r.taken);
    EXPECT_EQ(r.finishedAction, XInternAtom(query_, "XdndActionCopy", False));
    ASSERT_EQ(g_drops.size(), 1u);
    EXPECT_EQ(g_drops[0], (std::vector<std::string>{"/home/ann/notes.txt", "/srv/with blank.c",
                                                    "/tmp/caf\xE9;x"}));
}

TEST_F(DropX11Test, TextIsRefusedAndOtherMachinesFilesAreLeftOut) {
    SourceReport r = DragOnto("text/plain", "just words");
    ASSERT_TRUE(r.statusSeen);
    EXPECT_FALSE(r.accepted);
    ASSERT_TRUE(r.finished);
    EXPECT_FALSE(r.taken);
    EXPECT_FALSE(r.listAsked);
    EXPECT_TRUE(g_drops.empty());

    r = DragOnto("text/uri-list", "file://elsewhere/etc/passwd\r\nhttp://example.org/\r\n");
    EXPECT_TRUE(r.accepted);
    ASSERT_TRUE(r.finished);
    EXPECT_FALSE(r.taken);
    EXPECT_TRUE(g_drops.empty());
}

}  // namespace

}  // namespace desktop
