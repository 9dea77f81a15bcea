// Waiting for the editor under a test's X server to have taken in what the test sent it and to
// have drawn what that did, without fixed pauses.
//
// The proof is a question the editor itself answers: a selection request sent to one of its
// windows for a selection it never owns, which it refuses with a SelectionNotify to the asking
// window. The editor reads its X events in order, so an answer means every key and click sent
// before the question has been read; the editor reads X events when its queue runs dry (after
// painting) and also while it works, so one answer alone proves little. The editor counts as
// settled once two answers in a row came back with the screen the same at both.
// Every wait has a generous limit that costs nothing when the editor is quick.
#pragma once

// clang-format off
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
// clang-format on
#include <poll.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "desktop/frontend/desktop_namespace.h"

namespace xvfb {

class EditorRoundTrip {
  public:
    explicit EditorRoundTrip(Display* x)
        : x_(x),
          answers_to_(XCreateWindow(x, DefaultRootWindow(x), -10, -10, 1, 1, 0, 0, InputOnly,
                                    CopyFromParent, 0, nullptr)),
          question_(XInternAtom(x, "NORVEX_TEST_ROUND_TRIP", False)) {}
    ~EditorRoundTrip() { XDestroyWindow(x_, answers_to_); }
    EditorRoundTrip(const EditorRoundTrip&) = delete;
    EditorRoundTrip& operator=(const EditorRoundTrip&) = delete;

    // Asks the editor one question; true once it answered within `ms`, false when it has no
    // window or did not answer in time.
    bool Ask(int ms) {
        const Window editor = EditorWindow();
        if (editor == None) return false;
        const Time asked = ++questions_;
        XEvent request{};
        request.xselectionrequest.type = SelectionRequest;
        request.xselectionrequest.owner = editor;
        request.xselectionrequest.requestor = answers_to_;
        request.xselectionrequest.selection = question_;
        request.xselectionrequest.target = XA_STRING;
        request.xselectionrequest.property = question_;
        request.xselectionrequest.time = asked;
        XSendEvent(x_, editor, False, NoEventMask, &request);
        XFlush(x_);
        const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            XEvent answer;
            while (XCheckTypedWindowEvent(x_, answers_to_, SelectionNotify, &answer))
                if (answer.xselection.time == asked) return true;  // older answers: dropped
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return false;
            pollfd p{ConnectionNumber(x_), POLLIN, 0};
            poll(&p, 1, int(left.count()));
            XEventsQueued(x_, QueuedAfterReading);
        }
    }

    // Waits up to `ms` for the editor to settle (see above); false when it never did.
    bool AwaitSettled(int ms) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        std::vector<char> before, now;
        int same = 0;
        while (Clock::now() < deadline) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (!Ask(int(left.count()))) return false;
            now = Screen();
            same = now == before ? same + 1 : 0;
            if (same >= kAnswersWithTheSameScreen) return true;
            before.swap(now);
        }
        return false;
    }

  private:
    using Clock = std::chrono::steady_clock;
    // Answers after the first that saw the same screen before the editor counts as settled:
    // more would wait long for nothing where the text cursor blinks and answers come slowly.
    static constexpr int kAnswersWithTheSameScreen = 1;

    // One of the editor's own top-level windows (its main window and forms name their class
    // "norvex"), or None. A window manager puts each in a frame of its own (a window or two
    // between it and the root), where the search goes down to find it.
    Window EditorWindow() { return EditorWindowIn(DefaultRootWindow(x_), kFrameDepth); }
    Window EditorWindowIn(Window parent, int depth) {
        Window root = 0, up = 0, *children = nullptr, found = None;
        unsigned int count = 0;
        if (!XQueryTree(x_, parent, &root, &up, &children, &count)) return None;
        for (unsigned int i = 0; i < count && found == None; ++i)
            if (IsEditorWindow(children[i])) found = children[i];
        for (unsigned int i = 0; i < count && found == None && depth > 0; ++i)
            found = EditorWindowIn(children[i], depth - 1);
        if (children != nullptr) XFree(children);
        return found;
    }
    bool IsEditorWindow(Window w) {
        XClassHint cls{};
        if (!XGetClassHint(x_, w, &cls)) return false;
        const bool editor = cls.res_class != nullptr && std::strcmp(cls.res_class, "norvex") == 0;
        XFree(cls.res_name);
        XFree(cls.res_class);
        return editor;
    }
    // How deep below the root's children an editor window may lie: the window manager's frame
    // and the frame's inner window.
    static constexpr int kFrameDepth = 2;

    // The whole screen's pixels as they are now.
    std::vector<char> Screen() {
        const int width = DisplayWidth(x_, DefaultScreen(x_));
        const int height = DisplayHeight(x_, DefaultScreen(x_));
        XImage* image = XGetImage(x_, DefaultRootWindow(x_), 0, 0, unsigned(width),
                                  unsigned(height), AllPlanes, ZPixmap);
        if (image == nullptr) return {};
        std::vector<char> pixels(image->data,
                                 image->data + size_t(image->bytes_per_line) * size_t(height));
        XDestroyImage(image);
        return pixels;
    }

    Display* x_;
    Window answers_to_;
    Atom question_;
    Time questions_ = 0;
};

}  // namespace xvfb

