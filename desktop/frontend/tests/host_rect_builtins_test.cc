// Built-ins 560 and 561: the current hosted window's rectangle as its host keeps it, read and
// set, and the windows they refuse.
#include <string>

#include "desktop/frontend/desktop_namespace.h"
#include "engine/macro/builtins/system/host_window_builtins.h"
#include "engine/macro/core/eval_stack.h"
#include "host_services_fixture.h"

namespace desktop {

namespace {

// SetChildRect stores x, y, width and height in slots 0 to 3 and ChildRect reads them back, so the
// two act as one host. SetUp zeroes the slots, which lets a test read a zero as a set that did not
// reach the host.
int32_t g_set[5];
char g_set_letter = 0;

// The id is added to x so that the test also proves which window was asked about: a stored 10
// reads back as 11 for window 1.
void ChildRect(int32_t id, int32_t* x, int32_t* y, int32_t* w, int32_t* h) {
    *x = g_set[0] + id;
    *y = g_set[1];
    *w = g_set[2];
    *h = g_set[3];
}

int32_t SetChildRect(int32_t, int32_t x, int32_t y, int32_t w, int32_t h, char letter) {
    g_set[0] = x;
    g_set[1] = y;
    g_set[2] = w;
    g_set[3] = h;
    g_set_letter = letter;
    return 0;
}

class HostRectBuiltins : public HostServicesTest {
  protected:
    void SetUp() override {
        HostServicesTest::SetUp();
        for (int32_t& v : g_set) v = 0;
        HostCallbacks callbacks;
        callbacks.GetMdiChildRect = &ChildRect;
        callbacks.SetMdiChildRect = &SetChildRect;
        SetHostCallbacks(callbacks);
        frame_ = NewWindow();
        SetMdiFrameObject(frame_);
    }
    void TearDown() override {
        // The cells live in the vm's value memory, which the base TearDown destroys, so they are
        // freed first.
        for (int32_t c : cells_) FreeCell(&vm, c);
        HostServicesTest::TearDown();
    }
    WindowRecord* Hosted() {
        WindowRecord* w = NewWindow();
        // These two links make a window hosted; a bare NewWindow has neither and is refused.
        w->parent = w->host_mdi_frame = frame_;
        return w;
    }
    // Pushes four fresh variables; their cells.
    void PushVariables(int n) {
        for (int i = 0; i < n; ++i) {
            cells_.push_back(AllocCell(&vm));
            PushReference(&vm, cells_.back());
        }
    }
    int32_t PopResult() {
        // Starts at 1 so that a pop which stores nothing cannot pass for the result 0.
        int32_t v = 1;
        EXPECT_EQ(PopInt(&vm, &v), 0);
        return v;
    }
    int32_t Value(int i) { return Cell(&vm, cells_[size_t(i)]).payload; }

    WindowRecord* frame_ = nullptr;
    std::vector<int32_t> cells_;
};

TEST_F(HostRectBuiltins, TheRectangleIsSetThroughTheHostAndReadBack) {
    WindowRecord* w = Hosted();
    SetCurrentWindow(w);
    for (int32_t v : {10, 20, 300, 200}) PushInt(&vm, v);
    PushZString(&vm, "n");
    EXPECT_EQ(BuiltinSetHostRect(&vm, 5), 0);
    EXPECT_EQ(PopResult(), 0);
    // The lower-case n arrives as N: the letter is folded before the host sees it.
    EXPECT_EQ(g_set_letter, 'N');
    EXPECT_EQ(g_set[2], 300);
    PushVariables(4);
    EXPECT_EQ(BuiltinQueryHostRect(&vm, 4), 0);
    EXPECT_EQ(PopResult(), 0);
    EXPECT_EQ(Value(0), 10 + w->id);
    EXPECT_EQ(Value(1), 20);
    EXPECT_EQ(Value(2), 300);
    EXPECT_EQ(Value(3), 200);
}

TEST_F(HostRectBuiltins, WindowsNoHostHoldsAndTheCommandLineAreRefused) {
    SetCurrentWindow(NewWindow());  // not hosted
    PushVariables(4);
    EXPECT_EQ(BuiltinQueryHostRect(&vm, 4), -2073);
    WindowRecord* hidden = Hosted();
    hidden->window_flags = kWindowHidden;
    SetCurrentWindow(hidden);
    for (int32_t v : {1, 2, 3, 4}) PushInt(&vm, v);
    // The refusal is the built-in's own return value here, whereas the bad letter below is
    // reported as a result on the stack.
    EXPECT_EQ(BuiltinSetHostRect(&vm, 4), -2073);
    // A letter outside the set is refused before anything moves.
    SetCurrentWindow(Hosted());
    for (int32_t v : {1, 2, 3, 4}) PushInt(&vm, v);
    PushZString(&vm, "R");
    BuiltinSetHostRect(&vm, 5);
    EXPECT_EQ(PopResult(), -3015);
    // A set that had gone through would have left the width 3 here.
    EXPECT_EQ(g_set[2], 0);
}

}  // namespace

}  // namespace desktop
