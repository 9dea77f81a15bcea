/*
 * Runs the input dispatcher against a scripted host, without real windows. A test sets what the
 * host will answer: how the message translates, which event is current, which bindings exist and
 * which window holds them. It then calls an entry point: DispatchInputEvent for ordinary windows,
 * NXGUICMDLINEEVENTS for the command line or NXGUIHOOKEDCLIENTMESSAGE for a hooked client. The
 * host logs the commands, staged commands, recorded events and default procedure calls it
 * receives, and its fixed answers 7, 3 and 5 show in the return value which route was taken. The
 * fixture installs a fresh host for each test and restores the previous one.
 */
#include "desktop/frontend/input/input_dispatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/frontend/input/event_codes.h"
#include "desktop/frontend/testing/null_input_dispatch_host.h"
#include "engine/editing/window_record.h"
#include "winsys/base/constants.h"

namespace desktop {

namespace {

// The command number the host gives for unbound keys; it differs from the numbers bound in the
// tests, so a log entry of 900 can only come from that fallback.
constexpr int32_t kKeyNotDefined = 900;
constexpr int32_t kEventA = 'a';
constexpr int32_t kEventF2 = 65600;
constexpr int32_t kMouseMove = 65898;
constexpr int32_t kKeyState = 65976;

// A dispatch host with a table of bindings; it records what ran where.
class ScriptedDispatch : public NullInputDispatchHost {
  public:
    // One executed command: the id of the window it ran in, its number (0 when a character types
    // itself) and whether it was run as a key.
    struct Ran {
        int32_t window;
        int32_t command;
        bool key;
    };
    int32_t TranslateInput(winsys::Hwnd, uint32_t, winsys::MParam, winsys::MParam,
                           int32_t) override {
        return answer;
    }
    KeyEvent CurrentEvent() override {
        KeyEvent e;
        e.code = event;
        return e;
    }
    // Handle 0 is the one window without an object; any other handle leads to the window with id
    // 4.
    WindowRecord* ObjectFromHwnd(winsys::Hwnd w) override { return w == 0 ? nullptr : &window; }
    void RecordKeystroke(int32_t code) override { recorded.push_back(code); }
    int32_t FindEventHandler(WindowRecord*, int32_t code, int32_t* command,
                             WindowRecord** holder) override {
        // An error leaves command and holder unwritten, so the dispatcher must look at the result
        // before it uses either.
        if (lookup_error) return lookup_error;
        *command = 0;
        // No match leaves the command 0, which means unbound. The loop does not stop at a match,
        // so with duplicate codes the last binding wins.
        for (auto [c, cmd] : bindings)
            if (c == code) *command = cmd;
        *holder = holder_override ? holder_override : &window;
        return 0;
    }
    int32_t KeyNotDefinedCommand() override { return kKeyNotDefined; }
    void StageLastCommand(int32_t command) override { staged.push_back(command); }
    int32_t ExecuteKeyCommand(WindowRecord* w, const KeyEvent&, int32_t command,
                              bool key) override {
        ran.push_back({w->id, command, key});
        // 7 marks an answer that came from a command. MainClientDefault answers 3 and
        // CommonControlProc 5, so the routes can be told apart by the return value alone.
        return 7;
    }
    bool IsCommand(int32_t) override { return true; }
    // Only command 501 carries flag 0x4, which lets it run on the command line; the others are
    // sent to the editor window.
    uint32_t CommandFlags(int32_t command) override { return command == 501 ? 0x4 : 0; }
    WindowRecord* ActiveEditorWindow() override { return &editor; }
    winsys::Hwnd ActiveEditorClient() override { return editor_client; }
    WindowRecord* CommandLineObject() override { return &window; }
    winsys::MResult MainClientDefault(uint32_t msg, winsys::MParam, winsys::MParam) override {
        main_default.push_back(msg);
        return 3;
    }
    winsys::MResult CommonControlProc(winsys::WindowProc, winsys::Hwnd, uint32_t msg,
                                      winsys::MParam, winsys::MParam) override {
        control_proc.push_back(msg);
        return 5;
    }

    // The result of translating the message. 1 goes on to dispatch the current event, 0 drops the
    // message, and 2 leaves it to a default procedure.
    int32_t answer = 1;
    int32_t event = 0;
    int32_t lookup_error = 0;
    std::vector<std::pair<int32_t, int32_t>> bindings;
    WindowRecord window{};
    WindowRecord editor{};
    // When set, the lookup names this record as the owner of the binding instead of the window
    // that got the event.
    WindowRecord* holder_override = nullptr;
    // 0 means that there is no active editor window, which the hooked client test relies on at
    // first.
    winsys::Hwnd editor_client = 0;
    std::vector<int32_t> recorded, staged;
    std::vector<Ran> ran;
    std::vector<uint32_t> main_default, control_proc;
};

class InputDispatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host.window.id = 4;
        host.editor.id = 5;
        // The host is a member of the fixture and dies with it, so the previous one is kept and
        // put back in TearDown.
        previous = SetInputDispatchHost(&host);
    }
    void TearDown() override { SetInputDispatchHost(previous); }
    ScriptedDispatch host;
    InputDispatchHost* previous = nullptr;
};

TEST_F(InputDispatchTest, BoundUnboundAndQuietEvents) {
    host.bindings = {{kEventF2, 300}};
    struct Case {
        int32_t event;
        int32_t answer;
        int32_t command;  // 0: nothing runs
        bool key;
        bool staged;
    };
    const Case cases[] = {
        {kEventF2, 7, 300, true, false},
        {kEventA, 7, kKeyNotDefined, true, true},  // an unbound key runs key-not-defined
        {kMouseMove, 1, 0, false, false},          // an unbound mouse move runs nothing
        {kKeyState, 1, 0, false, false},
    };
    for (const Case& c : cases) {
        // The cases share one host, so its logs are emptied before each; the size checks below
        // would otherwise count earlier commands.
        host.ran.clear();
        host.staged.clear();
        host.recorded.clear();
        host.event = c.event;
        // When nothing runs the answer is 1; when a command runs its own result, 7, is passed
        // back.
        EXPECT_EQ(DispatchInputEvent(winsys::Hwnd(1)), c.answer) << c.event;
        // The recorder gets the event whether or not a command follows, even for the unbound mouse
        // move.
        EXPECT_EQ(host.recorded, std::vector<int32_t>{c.event});
        if (c.command) {
            ASSERT_EQ(host.ran.size(), 1u) << c.event;
            EXPECT_EQ(host.ran[0].command, c.command);
            EXPECT_EQ(host.ran[0].key, c.key);
        } else {
            EXPECT_TRUE(host.ran.empty()) << c.event;
        }
        // Only the key-not-defined path stages a command; a bound key runs without staging.
        EXPECT_EQ(host.staged.empty(), !c.staged) << c.event;
    }
    // A bound mouse move runs, with the key flag off.
    host.bindings = {{kMouseMove, 301}};
    host.event = kMouseMove;
    host.ran.clear();
    EXPECT_EQ(DispatchInputEvent(winsys::Hwnd(1)), 7);
    ASSERT_EQ(host.ran.size(), 1u);
    EXPECT_FALSE(host.ran[0].key);
}

TEST_F(InputDispatchTest, AnUnboundCharacterTypedIntoAWindowWithTextTypesItself) {
    PositionRecord* some_view = reinterpret_cast<PositionRecord*>(&host.editor);  // never read
    // A current view is what makes the window count as having text, so a pointer that is not null
    // is enough.
    host.window.current_view = some_view;
    host.event = kEventA;
    EXPECT_EQ(DispatchInputEvent(winsys::Hwnd(1)), 7);
    ASSERT_EQ(host.ran.size(), 1u);
    EXPECT_EQ(host.ran[0].command, 0) << "no command: the character is typed";
    // Typing a character is no command for the user to repeat, so nothing is staged, unlike in a
    // window without text.
    EXPECT_TRUE(host.staged.empty());
    // F2 has no character: unbound, it still runs key-not-defined there.
    host.ran.clear();
    host.event = kEventF2;
    EXPECT_EQ(DispatchInputEvent(winsys::Hwnd(1)), 7);
    ASSERT_EQ(host.ran.size(), 1u);
    EXPECT_EQ(host.ran[0].command, kKeyNotDefined);
    host.window.current_view = nullptr;
}

TEST_F(InputDispatchTest, ALookupErrorIsAnsweredAndNothingRuns) {
    host.lookup_error = -3020;
    host.event = kEventA;
    // The code comes back unchanged, and key-not-defined is not tried: a failed lookup is not the
    // same as an unbound key.
    EXPECT_EQ(DispatchInputEvent(winsys::Hwnd(1)), -3020);
    EXPECT_TRUE(host.ran.empty());
}

TEST_F(InputDispatchTest, TheCommandRunsInTheObjectWhoseTableHoldsIt) {
    WindowRecord form{};
    form.id = 40;
    host.holder_override = &form;
    host.bindings = {{kEventF2, 300}};
    host.event = kEventF2;
    DispatchInputEvent(winsys::Hwnd(1));
    ASSERT_EQ(host.ran.size(), 1u);
    // The event came in through the window with id 4, but the command runs in the form that holds
    // the binding.
    EXPECT_EQ(host.ran[0].window, 40);
}

TEST_F(InputDispatchTest, CommandLineKeysRunInTheEditorUnlessTheCommandRunsOnTheLine) {
    host.bindings = {{kEventF2, 300}, {kEventA, 501}};
    host.event = kEventF2;  // 300: no command-line flags
    // The command line reports the key as handled with 0 and does not pass on the command's 7.
    EXPECT_EQ(NXGUICMDLINEEVENTS(nullptr, winsys::Hwnd(1), winsys::WM_CHAR, 0, 0), 0);
    host.event = kEventA;  // 501: flag 0x4, runs on the command line
    NXGUICMDLINEEVENTS(nullptr, winsys::Hwnd(1), winsys::WM_CHAR, 0, 0);
    ASSERT_EQ(host.ran.size(), 2u);
    // Command 300 went to the editor, id 5, and 501 stayed with the command line's object, id 4.
    EXPECT_EQ(host.ran[0].window, 5);
    EXPECT_EQ(host.ran[1].window, 4);
    EXPECT_TRUE(host.recorded.empty());  // the command line does not feed the recorder
    // Unbound quiet events and dropped messages run nothing.
    host.ran.clear();
    host.event = kMouseMove;
    NXGUICMDLINEEVENTS(nullptr, winsys::Hwnd(1), winsys::WM_MOUSEMOVE, 0, 0);
    host.answer = 0;
    host.event = kEventF2;
    NXGUICMDLINEEVENTS(nullptr, winsys::Hwnd(1), winsys::WM_CHAR, 0, 0);
    EXPECT_TRUE(host.ran.empty());
}

// The clipboard keys and Ctrl+A, bound in the editor's table to commands that run in the
// editor window, act on the command line's own text; Ctrl+S still saves the document.
TEST_F(InputDispatchTest, ClipboardKeysOnTheCommandLineStayOnTheLine) {
    using namespace event_codes;
    // A Ctrl letter arrives as its place in the alphabet: S is 19, and the keys below start with
    // A, C, V and X as 1, 3, 22 and 24.
    const int32_t kCtrlS = 19;
    const int32_t line_keys[] = {
        1, 3, 22, 24, kSpecialCtrl + kInsert, kSpecialShift + kInsert, kSpecialShift + kDelete};
    // All are bound to 300, which lacks flag 0x4, so by the binding alone they would run in the
    // editor. The test shows that the key itself decides first.
    for (int32_t code : line_keys) host.bindings.push_back({code, 300});
    host.bindings.push_back({kCtrlS, 301});
    for (int32_t code : line_keys) {
        host.event = code;
        host.control_proc.clear();
        NXGUICMDLINEEVENTS(nullptr, winsys::Hwnd(1), winsys::WM_CHAR, 0, 0);
        // The message reaches the edit control exactly once, and no command runs beside it.
        EXPECT_EQ(host.control_proc, std::vector<uint32_t>{winsys::WM_CHAR}) << code;
    }
    EXPECT_TRUE(host.ran.empty());
    host.event = kCtrlS;
    NXGUICMDLINEEVENTS(nullptr, winsys::Hwnd(1), winsys::WM_CHAR, 0, 0);
    ASSERT_EQ(host.ran.size(), 1u);
    EXPECT_EQ(host.ran[0].window, 5);
    EXPECT_EQ(host.ran[0].command, 301);
}

TEST_F(InputDispatchTest, F10OnTheCommandLineGoesToTheMainClient) {
    host.answer = 2;
    const winsys::MParam f10_flags = winsys::KC_VIRTUALKEY;
    // The virtual key sits in the upper 16 bits of the second parameter and the character in the
    // lower 16, which are 0 for F10.
    const winsys::MParam f10_key = winsys::MParam(winsys::VK_F10) << 16;
    EXPECT_EQ(NXGUICMDLINEEVENTS(nullptr, winsys::Hwnd(1), winsys::WM_CHAR, f10_flags, f10_key), 3);
    EXPECT_EQ(host.main_default, std::vector<uint32_t>{winsys::WM_CHAR});
    // Other keys and messages reach the control's procedure.
    EXPECT_EQ(NXGUICMDLINEEVENTS(nullptr, winsys::Hwnd(1), winsys::WM_CHAR, winsys::KC_CHAR, 'x'),
              5);
    EXPECT_EQ(NXGUICMDLINEEVENTS(nullptr, winsys::Hwnd(1), winsys::WM_PAINT, 0, 0), 5);
    // A window without an object hands every key to the main client.
    EXPECT_EQ(NXGUICMDLINEEVENTS(nullptr, winsys::Hwnd(0), winsys::WM_CHAR, winsys::KC_CHAR, 'x'),
              3);
}

TEST_F(InputDispatchTest, HookedClientMessagesGoToTheActiveEditorWindow) {
    host.bindings = {{kEventF2, 300}};
    host.event = kEventF2;
    host.answer = 0;
    // A dropped message answers 1, while one left to the default procedure, as below, answers 0.
    EXPECT_EQ(NXGUIHOOKEDCLIENTMESSAGE(winsys::Hwnd(1), winsys::WM_CHAR, 0, 0), 1);  // dropped
    host.answer = 2;
    EXPECT_EQ(NXGUIHOOKEDCLIENTMESSAGE(winsys::Hwnd(1), winsys::WM_PAINT, 0, 0), 0);
    host.answer = 1;
    EXPECT_EQ(NXGUIHOOKEDCLIENTMESSAGE(winsys::Hwnd(1), winsys::WM_CHAR, 0, 0),
              1);  // no editor window
    EXPECT_TRUE(host.ran.empty());
    // With a client handle present the same message now answers 0 and runs its command; before, it
    // was answered 1 and ran nothing.
    host.editor_client = winsys::Hwnd(9);
    EXPECT_EQ(NXGUIHOOKEDCLIENTMESSAGE(winsys::Hwnd(1), winsys::WM_CHAR, 0, 0), 0);
    ASSERT_EQ(host.ran.size(), 1u);
    EXPECT_EQ(host.ran[0].command, 300);
}

}  // namespace

}  // namespace desktop
