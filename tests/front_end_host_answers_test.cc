// The answers the running editor's own hosts give where the engine asks them, in the program as
// nx starts it with the default start file and a document open: the command line as the current
// window and the window its host names, the placeholder and minimised checks, a selection taken
// down before a command, the key hook, a window's visibility and icon position, the MDI icons
// and window groups, the paint hook of a window without a view, the main frame's questions (an
// open box, a capture, a modal form) and the object model's redraw setting and dock rectangles.
#include "tests/default_macros_fixture.h"

#include <cstdint>
#include <vector>

#include "common/object_types.h"
#include "desktop/frontend/callback_registry.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/windows/main_frame.h"
#include "desktop/frontend/windows/message_box_api.h"
#include "desktop/frontend/windows/window_object_geometry.h"
#include "desktop/frontend/windows/window_state.h"
#include "desktop/objects/windows/object_geometry_host.h"
#include "engine/display/refresh/refresh_cycle.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/fixed_records.h"
#include "engine/editing/records/modal_state.h"
#include "engine/editing/selections/selections.h"
#include "engine/editing/window_record.h"
#include "engine/editing/windows/window_host.h"
#include "engine/macro/builtins/host_window_services.h"
#include "engine/macro/commands/command_environment.h"
#include "engine/macro/core/interpreter.h"
#include "winsys/core/input.h"
#include "winsys/core/window.h"
#include "winsys/testing/input_testing.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

using namespace default_macros;

std::vector<int32_t> g_keys_hooked;
void NoteHookedKey(int32_t code) {
    g_keys_hooked.push_back(code);
}

// Whether the main frame saw the box open while it was asked.
bool g_box_seen_open = false;
int32_t NoteBoxOpen(const char*, const char*, int32_t) {
    g_box_seen_open = MainFrame().host != nullptr && MainFrame().host->MessageBoxOpen();
    return 1;
}

std::vector<int32_t> g_painted;
void NotePainted(int32_t window_id) {
    g_painted.push_back(window_id);
}

class FrontEndHostAnswers : public DefaultMacros {
  protected:
    void SetUp() override {
        DefaultMacros::SetUp();
        if (HasFatalFailure()) return;
        editor = CurrentWindow();
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(editor->current_view, nullptr) << "the document is open";
        ASSERT_NE(editor->frame_handle, 0u);
        env = session.in->commands;
        ASSERT_NE(env, nullptr);
    }
    void TearDown() override {
        NXCALLBACKSET(0, kHookKey, nullptr);
        g_keys_hooked.clear();
        g_painted.clear();
        DefaultMacros::TearDown();
    }
    winsys::Hwnd Frame() const { return winsys::Hwnd(editor->frame_handle); }
    // Puts the editor's frame into the state and makes the editor current again.
    void SetState(char state) {
        ASSERT_TRUE(SetWindowState(Frame(), state));
        Pump();
        SetCurrentWindow(editor);
    }

    WindowRecord* editor = nullptr;
    CommandEnvironment* env = nullptr;
};

TEST_F(FrontEndHostAnswers, TheCommandLineIsKnownWhenItIsTheCurrentWindow) {
    WindowRecord* command_line = CommandLineRecord();
    ASSERT_NE(command_line, nullptr);
    SetCurrentWindow(command_line);
    EXPECT_TRUE(env->CurrentIsCommandLine());
    EXPECT_TRUE(env->CurrentHasCommandLineRecord());
    SetCurrentWindow(editor);
    EXPECT_FALSE(env->CurrentIsCommandLine());
    // Its host names the active editor window, where what is typed into it runs.
    EXPECT_EQ(env->CommandLineHostWindow(), editor->id);
}

TEST_F(FrontEndHostAnswers, ThePlaceholderAndAMinimisedWindowAreTold) {
    WindowRecord* system = GetWindowRecord(kSystemWindowId);
    ASSERT_NE(system, nullptr);
    SetCurrentWindow(system);
    EXPECT_TRUE(env->CurrentIsPlaceholder());
    EXPECT_FALSE(env->CurrentIsMinimised()) << "a window hidden by its flags is never minimised";
    SetCurrentWindow(editor);
    EXPECT_FALSE(env->CurrentIsPlaceholder());

    EXPECT_FALSE(env->CurrentIsMinimised());
    SetState('I');
    EXPECT_TRUE(env->CurrentIsMinimised());
    SetState('N');
    EXPECT_FALSE(env->CurrentIsMinimised());
}

TEST_F(FrontEndHostAnswers, ACommandTakesDownAShownSelectionUnlessItIsPersistent) {
    const int32_t active = ActiveSelection();
    PositionRecord* begin = SelectionBegin(active);
    ASSERT_NE(begin, nullptr);

    ASSERT_EQ(SelectAtCursor(active, 2, 0), 0);
    ASSERT_NE(begin->selection_type, 0);
    env->DeselectInCurrent();
    EXPECT_EQ(begin->selection_type, 0);

    ASSERT_EQ(SelectAtCursor(active, 2, kSelectPersistent), 0);
    ASSERT_NE(begin->selection_type, 0);
    env->DeselectInCurrent();
    EXPECT_NE(begin->selection_type, 0) << "a persistent selection stays";
    Deselect(begin);
}

TEST_F(FrontEndHostAnswers, AKeyReadForAMacroReachesTheKeyHook) {
    ASSERT_EQ(NXCALLBACKSET(0, kHookKey, reinterpret_cast<void*>(&NoteHookedKey)), 1);
    ASSERT_TRUE(winsys::InjectChar('q'));
    const int32_t code = env->ReadNextKey();
    ASSERT_GT(code, 0);
    ASSERT_EQ(g_keys_hooked.size(), 1u);
    EXPECT_EQ(g_keys_hooked[0], code);
}

TEST_F(FrontEndHostAnswers, AHiddenFrameIsInvisibleAndAMinimisedOneVisible) {
    EXPECT_TRUE(Host().IsVisible(editor));
    SetState('I');
    EXPECT_TRUE(Host().IsVisible(editor));
    SetState('N');
    winsys::ShowWindow(Frame(), false);
    EXPECT_FALSE(Host().IsVisible(editor));
    winsys::ShowWindow(Frame(), true);
    EXPECT_TRUE(Host().IsVisible(editor));
}

TEST_F(FrontEndHostAnswers, TheIconPositionIsKeptWithTheFrame) {
    HostWindows().SetIconPosition(editor, 17, 29);
    int32_t x = -1, y = -1;
    HostWindows().IconPosition(editor, &x, &y);
    EXPECT_EQ(x, 17);
    EXPECT_EQ(y, 29);
    // The MDI frame object keeps none.
    WindowRecord* mdi_frame = GetWindowRecord(kMdiFrameRecordId);
    ASSERT_NE(mdi_frame, nullptr);
    HostWindows().IconPosition(mdi_frame, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST_F(FrontEndHostAnswers, MdiIconsAreArrangedAndWindowsGroupedByTheRefreshHost) {
    RefreshHost* host = CurrentRefreshHost();
    ASSERT_NE(host, nullptr);
    // The main window's MDI client is there to line the icons up in (an editor window left
    // in its state).
    SetState('N');
    SetState('I');
    EXPECT_TRUE(host->ArrangeMdiIcons(3));
    EXPECT_EQ(QueryWindowState(Frame()), 'I');
    SetState('N');

    host->GroupMdiChildren(true);
    EXPECT_EQ(GetHostWindowGroup(editor), 1);
}

TEST_F(FrontEndHostAnswers, AWindowWithoutAViewPaintsThroughItsHook) {
    WindowRecord* form = AllocWindowRecord();
    ASSERT_NE(form, nullptr);
    form->hook = reinterpret_cast<void*>(&NotePainted);
    CurrentRefreshHost()->CallPaintHook(form);
    ASSERT_EQ(g_painted.size(), 1u);
    EXPECT_EQ(g_painted[0], form->id);
    form->hook = nullptr;
    FreeWindowRecord(form);
}

TEST_F(FrontEndHostAnswers, TheMainFrameKnowsAnOpenBoxACaptureAndAModalForm) {
    MainFrameHost* frame_host = MainFrame().host;
    ASSERT_NE(frame_host, nullptr);
    EXPECT_FALSE(frame_host->MessageBoxOpen());
    g_box_seen_open = false;
    NXCALLBACKSET(0, kHookMessageBox, reinterpret_cast<void*>(&NoteBoxOpen));
    NXMESSAGEBOX("text", "caption", 0);
    NXCALLBACKSET(0, kHookMessageBox, reinterpret_cast<void*>(&AnswerBox));
    EXPECT_TRUE(g_box_seen_open);
    EXPECT_FALSE(frame_host->MessageBoxOpen());

    EXPECT_FALSE(frame_host->MouseCaptured());
    ASSERT_TRUE(winsys::SetCapture(winsys::Hwnd(editor->client_handle)));
    EXPECT_TRUE(frame_host->MouseCaptured());
    winsys::SetCapture(0);
    EXPECT_FALSE(frame_host->MouseCaptured());

    EXPECT_EQ(frame_host->ModalFormClient(), 0u);
    SetCurrentModalFormId(editor->id);
    EXPECT_EQ(frame_host->ModalFormClient(), winsys::Hwnd(editor->client_handle));
    winsys::EnableWindow(winsys::Hwnd(editor->frame_handle), false);
    EXPECT_EQ(frame_host->ModalFormClient(), 0u) << "a disabled form takes no focus";
    winsys::EnableWindow(winsys::Hwnd(editor->frame_handle), true);
    SetCurrentModalFormId(0);
}

TEST_F(FrontEndHostAnswers, TheObjectModelAnswersRedrawAndTheDockRoom) {
    ObjectGeometryHost* geometry = ObjectModelGeometryHost();
    EXPECT_TRUE(geometry->RedrawEnabled(editor));
    editor->redraw_off = 1;
    EXPECT_FALSE(geometry->RedrawEnabled(editor));
    editor->redraw_off = 0;

    ASSERT_NE(MainFrame().client, 0u);
    winsys::Rect client;
    ASSERT_TRUE(winsys::QueryWindowRect(MainFrame().client, &client));
    int32_t x = -1, y = -1, width = 40, height = 30;
    ASSERT_TRUE(geometry->QueryDockRect(kMdiFrameRecordId, 2, &x, &y, &width, &height));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(width, client.Width()) << "a top window spans the client";
    EXPECT_EQ(height, 30);
    x = y = -1;
    ASSERT_TRUE(geometry->QueryDockRect(kMdiFrameRecordId, 3, &x, &y, &width, &height));
    EXPECT_EQ(x, client.Width() - width) << "a right window stands at the right edge";
    EXPECT_EQ(y, 2);
    EXPECT_FALSE(geometry->QueryDockRect(kSystemWindowId, 2, &x, &y, &width, &height));
}

}  // namespace
