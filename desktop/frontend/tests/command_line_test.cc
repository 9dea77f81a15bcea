// The command line: the input field's editing, the field messages, the command-line operations
// over the status line's field and the engine's view of its text.
#include <string>
#include <vector>

#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/status/command_line_ops.h"
#include "desktop/frontend/status/status_line.h"
#include "desktop/frontend/testing/null_status_line_host.h"
#include "desktop/frontend/windows/input_field.h"
#include "desktop/frontend/windows/input_field_text.h"
#include "engine/editing/record_tables.h"
#include "engine/macro/commands/command_line_control.h"
#include "frontend_fixture.h"
#include "winsys/session_start.h"
#include "winsys/testing/input_testing.h"

namespace desktop {

namespace {

// WM_CHAR parameters of a key: a character, or a virtual key ("<L>" Left, "<R>" Right, "<H>"
// Home, "<E>" End, "<B>" Backspace, "<D>" Delete; "<S…>" with Shift held).
struct Key {
    uint16_t flags;
    uint16_t character;
    uint16_t virtual_key;
};

std::vector<Key> ParseKeys(const std::string& keys) {
    std::vector<Key> out;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] != '<') {
            out.push_back({winsys::KC_CHAR, uint8_t(keys[i]), 0});
            continue;
        }
        const size_t close = keys.find('>', i);
        std::string name = keys.substr(i + 1, close - i - 1);
        i = close;
        uint16_t flags = winsys::KC_VIRTUALKEY;
        if (name.size() == 2 && name[0] == 'S') {
            flags |= winsys::KC_SHIFT;
            name = name.substr(1);
        }
        const uint16_t vk = name == "L"   ? winsys::VK_LEFT
                            : name == "R" ? winsys::VK_RIGHT
                            : name == "H" ? winsys::VK_HOME
                            : name == "E" ? winsys::VK_END
                            : name == "B" ? winsys::VK_BACKSPACE
                                          : winsys::VK_DELETE;
        out.push_back({flags, 0, vk});
    }
    return out;
}

winsys::MResult PlainClient(winsys::Hwnd h, uint32_t m, winsys::MParam a, winsys::MParam b) {
    return DefaultWindowProc(h, m, a, b);
}

class InputFieldTest : public FrontendTest {
  protected:
    void SetUp() override {
        FrontendTest::SetUp();
        ASSERT_TRUE(
            RegisterWindowClass("test_client", PlainClient, g_window_words.object_offset + 8, 0));
        parent = CreateStdWindow(0, 0, "test_client", "", winsys::WS_VISIBLE, 0, 0, 320, 60, 0, 0,
                                 nullptr, nullptr);
        field = NXGUICREATEINPUTFIELD(10, 10, 120, 20, parent, 2, 4);
        ASSERT_NE(field, 0u);
        EXPECT_FALSE(winsys::IsWindowVisible(field));  // made hidden
        winsys::ShowWindow(field, true);
    }
    void Type(const std::string& keys) {
        for (const Key& k : ParseKeys(keys)) {
            winsys::SendMsg(field, winsys::WM_CHAR, k.flags,
                            winsys::MParam(k.character) | (winsys::MParam(k.virtual_key) << 16));
        }
    }
    const InputFieldText& Text() { return *InputFieldOf(field); }
    winsys::Hwnd parent = 0, field = 0;
};

TEST_F(InputFieldTest, EditingKeysChangeTextCursorAndSelection) {
    struct Case {
        const char* keys;
        const char* text;
        int32_t cursor;
        int32_t anchor;
    };
    const Case cases[] = {
        {"abc", "abc", 3, 3},
        {"abc<L><L>X", "aXbc", 2, 2},
        {"abc<H><D>", "bc", 0, 0},
        {"abc<B><B>", "a", 1, 1},
        {"abc<B><B><B><B>", "", 0, 0},           // Backspace at the start removes nothing
        {"abc<D>", "abc", 3, 3},                  // Delete at the end removes nothing
        {"abc<H><E>d", "abcd", 4, 4},
        {"abc<SH>z", "z", 1, 1},                  // typing replaces the selection
        {"abcd<L><SL><SL><B>", "ad", 1, 1},       // Backspace removes the selection
        {"abcd<H><SR><SR><D>", "cd", 0, 0},       // so does Delete
        {"abcd<SL><SL>", "abcd", 2, 4},           // Shift keeps the anchor
        {"abcd<SL><SL><L>", "abcd", 2, 2},        // a plain Left lands on the selection's start
        {"abcd<H><SE><R>", "abcd", 4, 4},         // a plain Right on its end
        {"ab<L><L><L><R><R><R><R>", "ab", 2, 2},  // the cursor stays inside the text
    };
    for (const Case& c : cases) {
        winsys::SendMsg(field, WM_FIELD_SET_TEXT, 0, 0);
        Type(c.keys);
        EXPECT_EQ(Text().text(), c.text) << c.keys;
        EXPECT_EQ(Text().cursor(), c.cursor) << c.keys;
        EXPECT_EQ(Text().anchor(), c.anchor) << c.keys;
    }
}

TEST_F(InputFieldTest, ControlKeysAndKeyReleasesTypeNothing) {
    Type("ab");
    for (uint16_t flags :
         {uint16_t(winsys::KC_CHAR | winsys::KC_CTRL), uint16_t(winsys::KC_CHAR | winsys::KC_ALT),
          uint16_t(winsys::KC_CHAR | winsys::KC_KEYUP)}) {
        EXPECT_EQ(winsys::SendMsg(field, winsys::WM_CHAR, flags, 'x'), 0u) << flags;
    }
    EXPECT_EQ(winsys::SendMsg(field, winsys::WM_CHAR, winsys::KC_CHAR, '\t'), 0u);
    EXPECT_EQ(Text().text(), "ab");
}

TEST_F(InputFieldTest, ALongTextScrollsSoTheCursorStaysInView) {
    const std::string text(200, 'w');
    winsys::SendMsg(field, WM_FIELD_SET_TEXT, text.size(), winsys::MParam(text.data()));
    SetFocusWindow(field);
    Drain();
    // The cursor at the end: the field shows the text's tail, with the cursor inside it.
    winsys::Surface s = winsys::CaptureWindow(field);
    winsys::WritePng(::testing::TempDir() + "input_field_scrolled.png", s);
    const uint32_t back = GetSysColorRef(winsys::SYSCLR_ENTRYFIELD);
    auto ink_in = [&](int32_t from, int32_t to) {
        bool ink = false;
        for (int32_t x = from; x < to; ++x)
            for (int32_t y = 3; y < 17; ++y) ink |= ColorRefToRgb(s.Row(y)[x]) != back;
        return ink;
    };
    EXPECT_TRUE(ink_in(4, 20));     // the text fills the field from the left ...
    EXPECT_TRUE(ink_in(100, 116));  // ... to the cursor at the right
    // Home brings the start back.
    Type("<H>X");
    EXPECT_EQ(Text().text().substr(0, 2), "Xw");
    EXPECT_EQ(Text().cursor(), 1);
}

TEST_F(InputFieldTest, AClickPutsTheCursorBetweenTheNearestCharacters) {
    winsys::SendMsg(field, WM_FIELD_SET_TEXT, 4, winsys::MParam("iiii"));
    PaintContext c;
    ASSERT_TRUE(GetWindowPS(&c, field));
    const int32_t two = GetTextWidth(&c, "ii", 2);
    ReleasePS(&c);
    winsys::Rect r;
    winsys::QueryWindowRect(field, &r);
    // Border, inset, then two characters; 10 pixels below the top edge.
    const winsys::MParam mp1 = winsys::MakeParam(uint16_t(1 + 3 + two), uint16_t(r.Height() - 11));
    winsys::SendMsg(field, winsys::WM_BUTTON1DOWN, mp1, 0);
    EXPECT_EQ(Text().cursor(), 2);
    EXPECT_EQ(QueryFocus(), field);
}

// The status line with the real field, and the program's operations table installed.
class CommandLineHost : public NullStatusLineHost {
  public:
    winsys::Hwnd CreateCommandLine(winsys::Hwnd status, const TopDownRect& r) override {
        return NXGUICREATEINPUTFIELD(r.left, r.top, r.right - r.left, r.bottom - r.top, status,
                                     kCommandLineWindowId, 4);
    }
    int32_t CommandLineOwnHeight() override { return InputFieldHeight(StatusLine().command_line); }
    bool HasActiveEditor() override { return true; }
};

class CommandLineOpsTest : public FrontendTest {
  protected:
    void SetUp() override {
        FrontendTest::SetUp();
        winsys::Terminate();
        winsys::InitOptions o;
        o.width = 640;
        o.height = 120;
        o.clock = &clock;
        ASSERT_TRUE(winsys::Initialize(std::move(o)));
        ResetStatusLine();
        SetStatusLineHost(&host);
        InstallMainCommandLine();
        ASSERT_TRUE(
            RegisterWindowClass("test_client", PlainClient, g_window_words.object_offset + 8, 0));
        client = CreateStdWindow(0, 0, "test_client", "", winsys::WS_VISIBLE, 0, 0, 640, 100, 0, 0,
                                 nullptr, nullptr);
        CreateStatusLine(client);
        ASSERT_NE(StatusLine().command_line, 0u);
        Drain();
    }
    void TearDown() override {
        RemoveMainCommandLine();
        SetStatusLineHost(nullptr);
        ResetStatusLine();
        FrontendTest::TearDown();
    }
    template <typename F>
    F Op(int index) {
        return reinterpret_cast<F>(MainCommandLineOps().ops[index]);
    }
    std::string FieldText() { return InputFieldOf(StatusLine().command_line)->text(); }
    CommandLineHost host;
    winsys::Hwnd client = 0;
};

TEST_F(CommandLineOpsTest, TextSelectionAndCursorThroughTheOperations) {
    Op<CommandLineTextOp>(kOpSetText)(0, "hello world", 11);
    EXPECT_EQ(FieldText(), "hello world");
    int32_t start = 0, end = 0;
    // (1, 1) selects nothing at the start; the query answers 1-based.
    Op<CommandLineSelectOp>(kOpSelect)(0, 1, 1);
    Op<CommandLineQuerySelectionOp>(kOpQuerySelection)(0, &start, &end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 1);
    Op<CommandLineSelectOp>(kOpSelect)(0, 7, 12);  // "world"
    Op<CommandLineQuerySelectionOp>(kOpQuerySelection)(0, &start, &end);
    EXPECT_EQ(start, 7);
    EXPECT_EQ(end, 12);
    Op<CommandLineTextOp>(kOpInsertText)(0, "there", 5);
    EXPECT_EQ(FieldText(), "hello there");
    // A short buffer takes what fits; the length is the whole text's.
    char buffer[4] = {};
    int32_t length = 0;
    Op<CommandLineGetTextOp>(kOpGetText)(0, buffer, 4, &length);
    EXPECT_EQ(std::string(buffer, 4), "hell");
    EXPECT_EQ(length, 11);
    // Cursor moves and deletions.
    Op<CommandLineValueOp>(kOpSetCursorColumn)(0, 6);
    EXPECT_EQ(Op<CommandLineQueryOp>(kOpCursorColumn)(), 6);
    Op<CommandLineQueryOp>(kOpRubout)();
    Op<CommandLineQueryOp>(kOpDelete)();
    EXPECT_EQ(FieldText(), "hellthere");
    Op<CommandLineQueryOp>(kOpLeft)();
    Op<CommandLineQueryOp>(kOpRight)();
    Op<CommandLineQueryOp>(kOpRight)();
    EXPECT_EQ(Op<CommandLineQueryOp>(kOpCursorColumn)(), 6);
    // The prompt.
    Op<CommandLineTextOp>(kOpSetPrompt)(0, "Find:", 5);
    Op<CommandLineGetTextOp>(kOpGetPrompt)(0, buffer, 4, &length);
    EXPECT_EQ(std::string(buffer, 4), "Find");
    EXPECT_EQ(length, 5);
}

TEST_F(CommandLineOpsTest, ShowFocusAndHide) {
    const winsys::Hwnd field = StatusLine().command_line;
    Op<CommandLineValueOp>(kOpShow)(0, 1);
    EXPECT_TRUE(winsys::IsWindowVisible(field));
    Op<CommandLineValueOp>(kOpShow)(0, 0);
    EXPECT_FALSE(winsys::IsWindowVisible(field));
    Op<CommandLineShowOp>(kOpShowAndFocus)();
    Drain();
    EXPECT_TRUE(winsys::IsWindowVisible(field));
    EXPECT_EQ(QueryFocus(), field);
    HideCommandLine();  // as the refresh cycle hides it
    EXPECT_FALSE(winsys::IsWindowVisible(field));
}

TEST_F(CommandLineOpsTest, TheEngineReadsAndSetsTheTextThroughTheTable) {
    SetCmdLineText("e notes.txt", 3, 7);
    EXPECT_EQ(GetCmdLineText(), "e notes.txt");
    int32_t start = 0, end = 0;
    Op<CommandLineQuerySelectionOp>(kOpQuerySelection)(0, &start, &end);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 7);
    SetCmdLineText("", -1, -1);
    EXPECT_EQ(GetCmdLineText(), "");
}

TEST_F(CommandLineOpsTest, ATextBoxIsDrivenThroughItsOwnFieldNeverTheHost) {
    const winsys::Hwnd own = NXGUICREATEINPUTFIELD(0, 0, 100, 20, client, 9, 0);
    ASSERT_NE(own, 0u);
    WindowRecord* box = AllocWindowRecord();
    box->object_type = kTypeTextBox;
    box->client_handle = own;
    SetCmdLineText(box, "find me", 6, -1);  // an end below 0 takes the start
    EXPECT_EQ(InputFieldOf(own)->text(), "find me");
    EXPECT_EQ(FieldText(), "") << "the command line is not touched";
    int32_t start = 0, end = 0;
    EXPECT_EQ(GetCmdLineSelection(box, &start, &end), 6);
    EXPECT_EQ(end, 6);
    SetCmdLineSelection(box, 1, 5);
    GetCmdLineSelection(box, &start, &end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 5);
    EXPECT_EQ(GetCmdLineText(box), "find me");
    // Only the command line has a host's text and prompt.
    Op<CommandLineTextOp>(kOpSetPrompt)(0, "Find:", 5);
    EXPECT_EQ(GetCmdLineTextInto(box), "");
    EXPECT_EQ(GetCmdLineTextInto(nullptr), "Find:");
    SetCmdLinePrompt(box, "Other:");
    EXPECT_EQ(GetCmdLineTextInto(nullptr), "Find:");
    // The command line itself (no object named) goes through the table.
    SetCmdLineText(nullptr, "e x", 0, 3);  // start 0: nothing selected
    EXPECT_EQ(FieldText(), "e x");
    GetCmdLineSelection(nullptr, &start, &end);
    EXPECT_EQ(start, end);
    FreeWindowRecord(box);
}

// The cursor primitives and typed text in a text box's own field and in the command line.
TEST_F(CommandLineOpsTest, CursorPrimitivesAndTypedTextEditAFieldInPlace) {
    const winsys::Hwnd own = NXGUICREATEINPUTFIELD(0, 0, 100, 20, client, 9, 0);
    ASSERT_NE(own, 0u);
    WindowRecord* box = AllocWindowRecord();
    box->object_type = kTypeTextBox;
    box->client_handle = own;
    for (WindowRecord* field : {box, static_cast<WindowRecord*>(nullptr)}) {
        SetCmdLineText(field, "abcd", -1, -1);
        EditTextField(field, TextBoxEdit::kBeginLine);
        EditTextField(field, TextBoxEdit::kRight);
        EditTextField(field, TextBoxEdit::kDelete);   // b
        InsertTextFieldText(field, "XY");              // aXYcd
        EditTextField(field, TextBoxEdit::kLeft);
        EditTextField(field, TextBoxEdit::kRubout);    // aYcd
        EditTextField(field, TextBoxEdit::kEndLine);
        InsertTextFieldText(field, "!");
        EXPECT_EQ(GetCmdLineText(field), "aYcd!") << (field ? "text box" : "command line");
    }
    FreeWindowRecord(box);
}

TEST_F(CommandLineOpsTest, TypingOnTheStatusLineOpensTheFieldHoldingTheKey) {
    FocusStatusLine();
    winsys::InjectChar('x');
    Drain();
    EXPECT_TRUE(winsys::IsWindowVisible(StatusLine().command_line));
    EXPECT_EQ(QueryFocus(), StatusLine().command_line);
    EXPECT_EQ(FieldText(), "x");
    // What the user sees: the prompt, the line with "notes" selected, the fields to the right.
    Op<CommandLineTextOp>(kOpSetPrompt)(0, "Command:", 8);
    SetCmdLineText("e notes.txt", 3, 8);
    SetStatusLineValues(12, 5, false, true);
    Drain();
    winsys::WritePng(::testing::TempDir() + "command_line_status.png",
                     winsys::CaptureWindow(client));
    const TopDownRect field = StatusLine().command_rect;
    EXPECT_GT(field.left, StatusLine().prompt_width);
    EXPECT_LT(field.right, StatusLine().field_x);
}

}  // namespace

}  // namespace desktop
