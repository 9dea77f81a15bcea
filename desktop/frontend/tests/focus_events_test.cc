// Focus-change events: lost focus to the object that had it, then got focus to the new one,
// once each, whether they go out as the focus moves or at the next delivery; nothing for
// objects that are gone or while the program ends.
#include "desktop/frontend/input/focus_events.h"
#include "desktop/frontend/testing/focus_events_testing.h"

#include <utility>
#include <vector>

#include "desktop/frontend/callback_registry.h"
#include "host_services_fixture.h"

namespace desktop {

namespace {

std::vector<std::pair<int32_t, int32_t>> g_events;

void Record(int32_t window, int32_t code) {
    g_events.emplace_back(window, code);
}

class FocusEventsTest : public HostServicesTest {
  protected:
    void SetUp() override {
        HostServicesTest::SetUp();
        g_events.clear();
        SetFocusEventSink(&Record);
    }
};

TEST_F(FocusEventsTest, FocusMovingFromAToBGivesLostThenGot) {
    WindowRecord* a = NewWindow();
    WindowRecord* b = NewWindow();
    NoteFocusGained(a);
    FlushFocusEventsAtRefresh();
    NoteFocusGained(b);
    FlushFocusEventsAtRefresh();
    FlushFocusEventsAtRefresh();  // nothing pending: nothing more
    const std::vector<std::pair<int32_t, int32_t>> want = {
        {a->id, 65938}, {a->id, 65939}, {b->id, 65938}};
    EXPECT_EQ(g_events, want);
    EXPECT_EQ(FocusEvents().state, kFocusEventsNormal);
    EXPECT_EQ(FocusEvents().delivery_running, 0);
}

TEST_F(FocusEventsTest, ObjectsThatAreGoneGetNothing) {
    WindowRecord* a = AllocWindowRecord();
    WindowRecord* b = NewWindow();
    const int32_t a_id = a->id;
    NoteFocusGained(a);
    FlushFocusEvents();
    FreeWindowRecord(a);
    NoteFocusGained(b);
    FlushFocusEvents();
    const std::vector<std::pair<int32_t, int32_t>> want = {{a_id, 65938}, {b->id, 65938}};
    EXPECT_EQ(g_events, want);
}

TEST_F(FocusEventsTest, EventsAsTheFocusMovesAndDeferredOnesMakeOneSequence) {
    using Events = std::vector<std::pair<int32_t, int32_t>>;
    WindowRecord* a = NewWindow();
    WindowRecord* b = NewWindow();
    WindowRecord* c = NewWindow();
    // A to B as the user moves the focus: the events go out at once.
    EXPECT_TRUE(ObjectGotFocus(a));
    EXPECT_TRUE(ObjectLostFocus(a));
    EXPECT_TRUE(ObjectGotFocus(b));
    EXPECT_EQ(g_events, (Events{{a->id, 65938}, {a->id, 65939}, {b->id, 65938}}));
    // B to C while the program moves the focus: C waits; the delivery gives B its lost-focus
    // event (B's own notice raised nothing) and C its got-focus event.
    g_events.clear();
    DeferFocusEvents(true);
    EXPECT_TRUE(ObjectLostFocus(b));
    EXPECT_TRUE(ObjectGotFocus(c));
    DeferFocusEvents(false);
    EXPECT_TRUE(g_events.empty());
    FlushFocusEventsAtRefresh();
    EXPECT_EQ(g_events, (Events{{b->id, 65939}, {c->id, 65938}}));
    // C to A as the user moves it, then a delivery with A pending: C lost its focus already
    // and gets no second lost-focus event.
    g_events.clear();
    EXPECT_TRUE(ObjectLostFocus(c));
    NoteFocusGained(a);
    FlushFocusEvents();
    EXPECT_EQ(g_events, (Events{{c->id, 65939}, {a->id, 65938}}));
    EXPECT_EQ(FocusEvents().last_got_id, a->id);
}

TEST_F(FocusEventsTest, AHandlerThatMovesOrDestroysIsFollowedSafely) {
    WindowRecord* a = AllocWindowRecord();  // the handler frees it
    WindowRecord* b = NewWindow();
    static WindowRecord* s_b;
    static int32_t s_a_id;
    s_b = b;
    s_a_id = a->id;
    // A's lost-focus handler moves the focus to B: no got-focus event comes of it.
    SetFocusEventSink([](int32_t window, int32_t code) {
        g_events.emplace_back(window, code);
        if (code == 65939) ObjectGotFocus(s_b);
    });
    ObjectLostFocus(a);
    EXPECT_EQ(g_events.size(), 1u);
    // A's got-focus handler destroys A: the caller learns that it is gone.
    SetFocusEventSink([](int32_t window, int32_t code) {
        g_events.emplace_back(window, code);
        if (code == 65938 && window == s_a_id) FreeWindowRecord(WindowRecordByHandle(window));
    });
    EXPECT_FALSE(ObjectGotFocus(a));
    EXPECT_FALSE(IsWindowIdValid(s_a_id));
}

TEST_F(FocusEventsTest, AnEditorWindowsNoticesCallItsHooksAndRaiseItsEventsOnce) {
    using Events = std::vector<std::pair<int32_t, int32_t>>;
    static std::vector<std::pair<int32_t, int>> s_hooks;
    s_hooks.clear();
    WindowRecord* editor = NewWindow();
    WindowRecord* other = NewWindow();
    editor->client_handle = winsys::CreateWindow(winsys::kDesktop, "#1", "", winsys::WS_VISIBLE, 0,
                                                 0, 40, 40, 0, winsys::HWND_TOP, 0, nullptr);
    const winsys::Hwnd elsewhere =
        winsys::CreateWindow(winsys::kDesktop, "#1", "", winsys::WS_VISIBLE, 50, 0, 40, 40, 0,
                             winsys::HWND_TOP, 0, nullptr);
    editor->callback_hooks[kHookGotFocus] =
        reinterpret_cast<void*>(+[](int32_t id) { s_hooks.emplace_back(id, kHookGotFocus); });
    editor->callback_hooks[kHookLostFocus] =
        reinterpret_cast<void*>(+[](int32_t id) { s_hooks.emplace_back(id, kHookLostFocus); });
    ObjectGotFocus(other);
    g_events.clear();

    winsys::SetFocus(editor->client_handle);
    UpdateFocusState(editor, true);
    UpdateFocusState(editor, false);  // made the active child while it has the focus
    winsys::SetFocus(elsewhere);
    UpdateFocusState(editor, false);
    UpdateFocusState(editor, false);  // a second notice of the same loss
    EXPECT_EQ(g_events, (Events{{editor->id, 65938}, {editor->id, 65939}}));
    EXPECT_EQ(s_hooks, (std::vector<std::pair<int32_t, int>>{{editor->id, kHookGotFocus},
                                                              {editor->id, kHookLostFocus}}));

    // Gained while focus events are off (as while an editor window is made): the hook is told,
    // the event is not; the loss afterwards is both.
    g_events.clear();
    s_hooks.clear();
    SuppressFocusEvents(true);
    winsys::SetFocus(editor->client_handle);
    UpdateFocusState(editor, true);
    SuppressFocusEvents(false);
    winsys::SetFocus(elsewhere);
    UpdateFocusState(editor, false);
    EXPECT_EQ(g_events, (Events{{editor->id, 65939}}));
    EXPECT_EQ(s_hooks.size(), 2u);
}

TEST_F(FocusEventsTest, NoEventsOnceTheProgramEnds) {
    WindowRecord* a = NewWindow();
    NXPREPAREFORTERMINATE();
    NoteFocusGained(a);
    FlushFocusEventsAtRefresh();
    EXPECT_TRUE(g_events.empty());
    SuppressFocusEvents(false);  // stays suppressed while terminating
    EXPECT_EQ(FocusEvents().state, kFocusEventsSuppressed);
}

TEST_F(FocusEventsTest, SetFocusGivesTheClientTheFocusAndKeepsTheCurrentWindow) {
    const winsys::Hwnd client = winsys::CreateWindow(winsys::kDesktop, "#1", "", winsys::WS_VISIBLE,
                                                     0, 0, 40, 40, 0, winsys::HWND_TOP, 0, nullptr);
    WindowRecord* a = NewWindow();
    WindowRecord* current = NewWindow();
    a->client_handle = client;
    SetCurrentWindow(current);
    EXPECT_EQ(NXSETFOCUS(a->id), 0);
    EXPECT_EQ(winsys::QueryFocus(), client);
    EXPECT_EQ(CurrentWindow(), current);
    EXPECT_EQ(NXSETFOCUS(4444), -2088);
    // The current window without a window of its own: nothing happens.
    EXPECT_EQ(NXSETFOCUS(0), 0);
    EXPECT_EQ(winsys::QueryFocus(), client);
}

}  // namespace

}  // namespace desktop
