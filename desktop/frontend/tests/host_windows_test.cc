// Host windows: the MDI frame made once, windows a host registers, groups and remembered
// rectangles that live in the host, the editor's names, and the host-window built-ins.
#include "desktop/frontend/host_windows.h"

#include <map>
#include <set>
#include <string>

#include "desktop/frontend/program_host_callbacks.h"
#include "engine/macro/builtins/system/host_window_builtins.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/opcode_table.h"
#include "host_services_fixture.h"
#include "winsys/base/constants.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// The host's side: group keys and a fixed rectangle per window id.
std::map<int32_t, int32_t> g_groups;
// Keyed by window id and value number, so each window has its own entry for 133, 134 and so on.
std::map<std::pair<int32_t, int32_t>, int32_t> g_saved;

int32_t GetGroup(int32_t id) {
    // The subscript creates a missing entry as 0, so a window that was not given a group answers
    // 0, the key for no group.
    return g_groups[id];
}
void SetGroup(int32_t id, int32_t key) {
    g_groups[id] = key;
}
int32_t GetSaved(int32_t id, int32_t value) {
    return g_saved[{id, value}];
}
void SetSaved(int32_t id, int32_t value, int32_t number) {
    g_saved[{id, value}] = number;
}
// x and y are derived from the id so that a rectangle saved for the wrong window shows up: window
// 2 reports 20, 21, 300, 200.
void ChildRect(int32_t id, int32_t* x, int32_t* y, int32_t* w, int32_t* h) {
    *x = id * 10;
    *y = id * 10 + 1;
    *w = 300;
    *h = 200;
}

class HostWindows : public HostServicesTest {
  protected:
    void SetUp() override {
        HostServicesTest::SetUp();
        // The maps are globals and outlive a test, so they are emptied here; otherwise a window id
        // used again would inherit groups and rectangles from the test before.
        g_groups.clear();
        g_saved.clear();
        HostCallbacks host;
        host.GetWindowGroup = &GetGroup;
        host.SetWindowGroup = &SetGroup;
        host.GetSavedRectValue = &GetSaved;
        host.SetSavedRectValue = &SetSaved;
        host.GetMdiChildRect = &ChildRect;
        SetHostCallbacks(host);
    }
    // The MDI frame object with children linked in ring order.
    WindowRecord* MdiFrameWith(std::initializer_list<WindowRecord*> children) {
        WindowRecord* frame = NewWindow();
        SetMdiFrameObject(frame);
        WindowRecord* prev = nullptr;
        for (WindowRecord* c : children) {
            c->parent = c->host_mdi_frame = frame;
            if (prev == nullptr) {
                // The first child needs no sibling links yet: NewWindow already made it a ring of
                // one.
                frame->first_child = c;
            } else {
                // Appends c at the tail and closes the ring through the first child. With a, b and
                // c linked, a's previous is c and c's next is a, so a walk has to stop when it is
                // back at first_child.
                c->sibling_prev = prev;
                c->sibling_next = frame->first_child;
                prev->sibling_next = c;
                frame->first_child->sibling_prev = c;
            }
            prev = c;
        }
        return frame;
    }
    // Runs a built-in as a macro does: its arguments pushed, the count as operand.
    void RunBuiltin(int cell, uint8_t argc) {
        // The handler reads the argument count through the frame's instruction pointer, so this
        // one-byte array has to live until the handler returns.
        const uint8_t code[1] = {argc};
        in->frame->ip = code;
        kOpcodeTable[cell].handler(*in);
    }
};

TEST_F(HostWindows, TheMdiFrameIsMadeOnce) {
    // The call answers 3 and fills in the record that already has id 3, so three windows must
    // exist before it.
    WindowRecord* w1 = NewWindow();
    WindowRecord* w2 = NewWindow();
    WindowRecord* w3 = NewWindow();
    ASSERT_EQ(w3->id, 3);
    (void)w1, (void)w2;
    EXPECT_EQ(NXMDICREATE(100, 101, 102), 3);
    // The second call answers 0, and the handles checked below are still those of the first.
    EXPECT_EQ(NXMDICREATE(200, 201, 202), 0);
    EXPECT_EQ(w3->frame_handle, 100u);
    EXPECT_EQ(MainFrameWindow(), 100u);
    EXPECT_EQ(MainMdiClient(), 102u);
}

TEST_F(HostWindows, OnlyWindowsAHostRegisteredAreUnregistered) {
    WindowRecord* own = NewWindow();
    SetCurrentWindow(own);
    const int id = NXREGISTERWINDOW(50, 51, kTypeEditorControl);
    ASSERT_GT(id, 0);
    WindowRecord* registered = GetWindowRecord(id);
    EXPECT_EQ(registered->window_flags & kWindowHostRegistered, kWindowHostRegistered);
    EXPECT_EQ(registered->client_handle, 51u);
    NXUNREGISTERWINDOW(own->id);  // not registered by a host: stays
    EXPECT_TRUE(IsWindowIdValid(own->id));
    // This record did not come from NewWindow, so TearDown does not free it; unregistering is what
    // ends it and makes its id invalid.
    NXUNREGISTERWINDOW(id);
    EXPECT_FALSE(IsWindowIdValid(id));
}

TEST_F(HostWindows, TilingGroupsAndCascadingNumbersTheShownChildren) {
    WindowRecord* a = NewWindow();
    WindowRecord* b = NewWindow();
    WindowRecord* hidden = NewWindow();
    WindowRecord* c = NewWindow();
    hidden->window_flags = kWindowHidden;
    MdiFrameWith({a, b, hidden, c});
    g_groups[a->id] = 1;  // an old group that the tile frees and takes again
    // Passing false tiles: the shown children share one key. It is 1 again because a's old group
    // is given up before a free key is sought.
    GroupMdiChildren(false);
    EXPECT_EQ(GetHostWindowGroup(a), 1);
    EXPECT_EQ(GetHostWindowGroup(b), 1);
    EXPECT_EQ(GetHostWindowGroup(c), 1);
    EXPECT_EQ(GetHostWindowGroup(hidden), 0);  // a hidden hosted window has no group
    // Passing true cascades: each shown child gets a key of its own in ring order. The hidden one
    // lies between b and c but uses up no number, so c gets 3.
    GroupMdiChildren(true);
    EXPECT_EQ(GetHostWindowGroup(a), 1);
    EXPECT_EQ(GetHostWindowGroup(b), 2);
    EXPECT_EQ(GetHostWindowGroup(c), 3);
    // Each keyed child remembers the rectangle the host reports.
    EXPECT_EQ(GetWindowSavedRect(b, 133), b->id * 10);
    // Values 133 to 136 are the four parts of the rectangle, from x to height. 137 lies just past
    // them and reads as 0.
    EXPECT_EQ(GetWindowSavedRect(b, 136), 200);
    EXPECT_EQ(GetWindowSavedRect(b, 137), 0);
    // A hidden hosted window ignores stores; a window no host holds keeps them itself.
    SetWindowSavedRect(hidden, 134, 77);
    EXPECT_EQ(GetWindowSavedRect(hidden, 134), 0);
    WindowRecord* form = NewWindow();
    SetWindowSavedRect(form, 134, 77);
    // 140 is outside the four parts, and storing it must leave the 77 under 134 alone.
    SetWindowSavedRect(form, 140, 5);
    EXPECT_EQ(GetWindowSavedRect(form, 134), 77);
    EXPECT_EQ(GetHostWindowGroup(form), 0);
}

TEST_F(HostWindows, EditorNamesAreCopiedBoundedWithTheirLengthPlusOne) {
    SetEditorNames({"nx", "/usr/bin/nx", "norvex.sta", "", "Norvex-1"});
    char buffer[5];
    int length = -1;
    // The buffer of 5 takes four characters and the terminator, while the length still describes
    // the whole name: Norvex has 6 letters, so 7 is reported.
    NXGETEDITORNAME(6, buffer, sizeof buffer, &length);
    EXPECT_STREQ(buffer, "Norv");
    EXPECT_EQ(length, 7);
    NXGETEDITORNAME(7, buffer, sizeof buffer, &length);
    EXPECT_STREQ(buffer, "");
    // An empty name reports 0, not the 1 that its terminator alone would give.
    EXPECT_EQ(length, 0);
    // With no buffer the call only tells the length: /usr/bin/nx has 11 characters, so 12.
    NXGETEDITORNAME(2, nullptr, 0, &length);
    EXPECT_EQ(length, 12);
    // Built-in 361 by letter.
    const std::pair<const char*, const char*> cases[] = {
        {nullptr, "nx"},   {"P", "/usr/bin/nx"},   {"s", "norvex.sta"},
        {"V", "Norvex-1"}, {"A", "Norvex"}, {"X", ""}};
    for (const auto& [letter, want] : cases) {
        // Without a letter nothing is pushed and the argument count is 0, which asks for the first
        // name. Lower-case letters work too, and an unknown letter gives an empty string.
        if (letter) PushZString(&vm, letter);
        RunBuiltin(361, letter ? 1 : 0);
        const lstr* text = nullptr;
        ASSERT_EQ(PopString(&vm, &text), 0);
        EXPECT_EQ(text->view(), want) << (letter ? letter : "none");
    }
    // The names are the program's: the next test starts without them.
    SetEditorNames({});
}

TEST_F(HostWindows, AsItsOwnHostTheEditorKeepsGroupsInTheRecordsAndRaisesAGroup) {
    // Replaces the map-backed callbacks of SetUp, so groups and rectangles now land in the window
    // records themselves.
    SetHostCallbacks(ProgramHostCallbacks());
    WindowRecord* a = NewWindow();
    WindowRecord* b = NewWindow();
    WindowRecord* c = NewWindow();
    WindowRecord* frame = MdiFrameWith({a, b, c});
    ASSERT_TRUE(winsys::RegisterClass("nx_test_child", winsys::DefWindowProc, 0, 0));
    // Raising a group changes the stacking order of real windows, so each record needs a frame
    // window here, unlike in the other tests.
    for (WindowRecord* w : {a, b, c}) {
        w->frame_handle =
            winsys::CreateWindow(winsys::kDesktop, "nx_test_child", "", winsys::WS_VISIBLE, 0, 0,
                                 50, 50, 0, winsys::HWND_TOP, 0, nullptr);
        ASSERT_NE(w->frame_handle, 0u);
    }
    SetHostWindowGroup(a, 7);
    SetHostWindowGroup(c, 7);
    SetHostWindowGroup(b, 2);
    EXPECT_EQ(a->group_key, 7);
    EXPECT_EQ(GetHostWindowGroup(c), 7);
    SetWindowSavedRect(b, 135, 321);
    // Value 135 is the third part counted from 133, hence index 2.
    EXPECT_EQ(b->saved_rect[2], 321);
    EXPECT_EQ(GetWindowSavedRect(b, 135), 321);

    // b is put on top; raising group 7 brings a and c above it.
    winsys::SetWindowPos(b->frame_handle, winsys::HWND_TOP, 0, 0, 0, 0, winsys::SWP_ZORDER);
    // Key 0 means no group: the call raises nothing and b stays on top.
    EXPECT_EQ(RaiseWindowGroupHook(frame->id, 0), 0);
    EXPECT_EQ(winsys::QueryWindow(winsys::kDesktop, winsys::Relation::kTop), b->frame_handle);
    RaiseWindowGroupHook(frame->id, 7);
    const winsys::Hwnd first = winsys::QueryWindow(winsys::kDesktop, winsys::Relation::kTop);
    const winsys::Hwnd second = winsys::QueryWindow(first, winsys::Relation::kNext);
    // Compared as a set because only membership matters: a and c may come up in either order, as
    // long as both are above b.
    EXPECT_EQ(std::set<winsys::Hwnd>({first, second}),
              std::set<winsys::Hwnd>({a->frame_handle, c->frame_handle}));
    EXPECT_EQ(winsys::QueryWindow(second, winsys::Relation::kNext), b->frame_handle);
    for (WindowRecord* w : {a, b, c}) winsys::DestroyWindow(w->frame_handle);
}

TEST_F(HostWindows, TheMdiClientRectangleIsOnlyForTheMdiFrameObject) {
    WindowRecord* frame = NewWindow();
    SetMdiFrameObject(frame);
    SetCurrentWindow(frame);
    int32_t cells[4];
    for (int32_t& c : cells) {
        c = AllocCell(&vm);
        PushReference(&vm, c);
    }
    RunBuiltin(559, 4);
    int32_t status = -1;
    ASSERT_EQ(PopInt(&vm, &status), 0);
    EXPECT_EQ(status, 0);
    // No client window was given to this frame object, and the width and height that come back are
    // those of the screen.
    EXPECT_EQ(Cell(&vm, cells[2]).payload, winsys::QuerySysValue(winsys::SV_CXSCREEN));
    EXPECT_EQ(Cell(&vm, cells[3]).payload, winsys::QuerySysValue(winsys::SV_CYSCREEN));
    // Another current window halts the macro.
    SetCurrentWindow(NewWindow());
    for (int32_t c : cells) PushReference(&vm, c);
    // Called directly rather than through RunBuiltin, which discards the handler's outcome, so
    // that the halting code can be checked.
    EXPECT_EQ(BuiltinMdiClientRect(&vm, 4), -2073);
    for (int32_t c : cells) FreeCell(&vm, c);
}

}  // namespace

}  // namespace desktop
