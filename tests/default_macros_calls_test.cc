// The default macros that other parts of the editor call by name, over the whole program as the
// default start file starts it: the word at the cursor, saved positions, print settings, menu
// item states, read-only refusals, dropped files, edit modes, the keys of the dialog manager
// and the form editor's commands. Each is reached the way its caller reaches it (the API
// exports, key dispatch, the event lookup of forms) wherever that path exists.
#include "tests/default_macros_fixture.h"

#include <cstdlib>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/frontend/input/event_codes.h"
#include "desktop/frontend/input/input_translation.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/properties/property_api.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/tests/object_records.h"
#include "desktop/objects/windows/object_window_ops_dropped_files.h"
#include "desktop/objects/windows/object_windows.h"
#include "engine/display/refresh/refresh_cycle.h"
#include "engine/editing/messages/message_line.h"
#include "engine/editing/windows/mdi_windows.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/commands/object_event_lookup.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/value_cell.h"
#include "engine/macro/exports/api_table.h"
#include "engine/macro/exports/macro_bridge_exports.h"
#include "winsys/core/window.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

using namespace default_macros;

class DefaultMacroCalls : public DefaultMacrosApi {
  protected:
    void TearDown() override {
        for (int32_t id : made_) {
            if (IsWindowIdValid(id)) FreeWindowRecord(WindowRecordByHandle(id));
        }
        DefaultMacrosApi::TearDown();
    }

    void GoTo(int line, int column) {
        ASSERT_EQ(object_api::NXPROPSETI(0, kPropLineNumber, line), 0);
        ASSERT_EQ(object_api::NXPROPSETI(0, kPropCursorColumn, column), 0);
    }
    std::pair<int, int> Cursor() {
        return {object_api::NXPROPGETI(0, kPropLineNumber),
                object_api::NXPROPGETI(0, kPropCursorColumn)};
    }
    std::string TextProperty(int property) {
        char text[300] = {};
        object_api::NXPROPGETZ(0, property, text, int(sizeof text), nullptr);
        return text;
    }
    int32_t Rc() {
        int32_t rc = 0;
        ValueToInt(session.in->vm, kRcCell, &rc);
        return rc;
    }
    int32_t Call(const char* name, std::vector<CallArgument> args = {}, int32_t window = 0) {
        const int32_t in_window = window != 0 ? window : CurrentWindow()->id;
        return CallNameInWindow(*session.in, in_window, name, false, int32_t(args.size()),
                                args.data());
    }

    // An object of a form with a window of its own (the desktop's child for a form), visible,
    // enabled and a tab stop unless told otherwise.
    WindowRecord* MakeObject(int32_t type, WindowRecord* parent, bool tab_stop = true) {
        WindowRecord* w = AllocWindowRecord();
        made_.push_back(w->id);
        SetObjectType(w, w->property_words, type);
        SetPropertyField(w->property_words, kPropEnabled, 1);
        SetPropertyField(w->property_words, kPropVisible, 1);
        SetPropertyField(w->property_words, kPropTabStop, tab_stop ? 1 : 0);
        AppendChildObject(w, parent);
        const winsys::Hwnd in =
            parent != nullptr ? winsys::Hwnd(parent->client_handle) : winsys::kDesktop;
        w->frame_handle = winsys::CreateWindow(in, "#1", "", winsys::WS_VISIBLE, 0, 0, 40, 40, 0,
                                               winsys::HWND_TOP, uint16_t(w->id), nullptr);
        w->client_handle = w->frame_handle;
        return w;
    }
    // A key pressed in a form's control: the command its event lookup finds runs in the
    // object the lookup names, as key dispatch runs it. False when nothing is bound.
    bool PressInForm(WindowRecord* object, int32_t code) {
        ObjectEventQuery query;
        query.code = code;
        int32_t command = 0;
        WindowRecord* target = nullptr;
        if (LookUpObjectEvent(*session.in, object, query, &command, &target) != 0 || command == 0)
            return false;
        CallIndexInWindow(*session.in, target->id, command, false, 0, nullptr);
        Pump();
        return true;
    }

    std::vector<int32_t> made_;
};

TEST_F(DefaultMacroCalls, TheWordAtTheCursorAndWhereItStarts) {
    ASSERT_EQ(Command("edit " + dir.File("words.c")), -2016);
    Type("int main_2(void)  x");
    struct Case {
        int column;
        const char* word;
        int start;
    } cases[] = {
        {1, "int", 1},      {3, "int", 1},    {4, "int", 1},  // just after a word: that word
        {5, "main_2", 5},   {10, "main_2", 5}, {11, "main_2", 5},
        {12, "void", 12},   {16, "void", 12}, {17, "", 0},    // after ")": no word ends there
        {18, "", 0},        {19, "x", 19},    {20, "x", 19},  {21, "", 0},   {40, "", 0},
    };
    for (const Case& c : cases) {
        GoTo(1, c.column);
        char word[64] = "junk";
        int start = -1, length = -1;
        const int status = NXCURWORD(0, word, int(sizeof word), &start, 1, &length);
        EXPECT_EQ(std::string(word), c.word) << "column " << c.column;
        EXPECT_EQ(status, *c.word != '\0' ? 0 : 1) << "column " << c.column;
        if (*c.word != '\0') {
            EXPECT_EQ(start, c.start) << "column " << c.column;
        }
        EXPECT_EQ(Cursor(), std::make_pair(1, c.column)) << "the cursor stays";
    }
}

TEST_F(DefaultMacroCalls, SavedPositionsBringTheCursorBack) {
    GoTo(2, 7);
    char saved[160] = {};
    ASSERT_EQ(NXSAVEPOS(0, saved, int(sizeof saved)), 0);
    EXPECT_NE(saved[0], '\0');
    GoTo(3, 1);
    EXPECT_EQ(NXRESTOREPOS(0, saved), 0);
    EXPECT_EQ(Cursor(), std::make_pair(2, 7));
    GoTo(1, 3);
    EXPECT_EQ(NXRESTOREPOS(0, "not a position"), 0);  // the export answers 0 either way
    EXPECT_EQ(Cursor(), std::make_pair(1, 3));

    // The numbered form: each number brings back its own place; unknown numbers do nothing.
    int first = 0, second = 0;
    ASSERT_EQ(NXSAVEPOS2(0, &first), 0);
    GoTo(3, 2);
    ASSERT_EQ(NXSAVEPOS2(0, &second), 0);
    EXPECT_NE(first, second);
    GoTo(2, 1);
    NXRESTOREPOS2(0, first);
    EXPECT_EQ(Cursor(), std::make_pair(1, 3));
    NXRESTOREPOS2(0, second);
    EXPECT_EQ(Cursor(), std::make_pair(3, 2));
    for (int unknown : {0, -1, second + 1}) {
        NXRESTOREPOS2(0, unknown);
        EXPECT_EQ(Cursor(), std::make_pair(3, 2)) << unknown;
    }
    // A number is good for the next 63 saves, not for more.
    for (int i = 0; i < 64; ++i) {
        int n = 0;
        NXSAVEPOS2(0, &n);
    }
    GoTo(2, 2);
    NXRESTOREPOS2(0, second);
    EXPECT_EQ(Cursor(), std::make_pair(2, 2));
}

TEST_F(DefaultMacroCalls, PrintSettingsComeBackAsTheyWereSet) {
    std::vector<uint8_t> record(kPrintConfigBytes, 0xAA);
    ASSERT_EQ(NXPRINTGETCONFIG(0, record.data()), 0);
    EXPECT_EQ(record, std::vector<uint8_t>(kPrintConfigBytes, 0));  // nothing set yet: zeroed

    std::vector<uint8_t> set(kPrintConfigBytes, 0);
    std::strcpy(reinterpret_cast<char*>(set.data()), "Courier");
    const int32_t copies = 3, bottom = -20;
    std::memcpy(set.data() + 256, &copies, 4);
    std::strcpy(reinterpret_cast<char*>(set.data() + 268 + 5 * 256), "footer &p");
    std::memcpy(set.data() + 1804 + 8 * 4, &bottom, 4);
    ASSERT_EQ(NXPRINTSETCONFIG(0, set.data()), 0);
    ASSERT_EQ(NXPRINTGETCONFIG(0, record.data()), 0);
    EXPECT_EQ(record, set);
}

TEST_F(DefaultMacroCalls, MenuItemsOfCommandsThatCannotRunAreDisabled) {
    const int32_t array = NXHVARALLOC(0);
    const int32_t window = CurrentWindow()->id;
    auto state = [&](const char* command) {
        Call("_OnUpdate", {{kArgReference, array, nullptr}, {kArgInt, window, nullptr},
                           {kArgZText, 0, command}});
        return Rc();
    };
    constexpr int32_t kEnabled = 8, kDisabled = 12;
    EXPECT_EQ(Call("_OnUpdateInit", {{kArgReference, array, nullptr}, {kArgInt, window, nullptr}}),
              0);
    struct Case {
        const char* command;
        int32_t state;
    } fresh[] = {{"redo_step", kDisabled},
                 {"copy_selection_to_clipboard", kDisabled},
                 {"cut_selection_to_clipboard", kDisabled},
                 {"find_next", kDisabled},
                 {"save_key", 0},  // always possible: the item is left alone
                 {"quit", 0}};
    for (const Case& c : fresh) EXPECT_EQ(state(c.command), c.state) << c.command;

    Type("ab");
    ShiftKey(winsys::VK_LEFT, 75);
    Ctrl('c', 46);
    Command("find /main/");
    Case later[] = {{"undo_step", kEnabled},
                    {"copy_selection_to_clipboard", kEnabled},
                    {"cut_selection_to_clipboard", kEnabled},
                    {"paste_clipboard", kEnabled},
                    {"find_next", kEnabled}};
    for (const Case& c : later) EXPECT_EQ(state(c.command), c.state) << c.command;
    Ctrl('z', 44);
    EXPECT_EQ(state("redo_step"), kEnabled);
    NXHVARFREE(array);
}

// Key dispatch calls "_on_readonly_error" for a key that would change a read-only buffer.
TEST_F(DefaultMacroCalls, TypingIntoAReadOnlyBufferIsRefusedWithAMessage) {
    Key(winsys::VK_RIGHT, 77);  // the first screen refresh shows the start banner: past it
    ASSERT_EQ(object_api::NXPROPSETI(0, kPropBufferReadOnly, 1), 0);  // the buffer is read-only
    ASSERT_EQ(object_api::NXPROPSETI(0, kPropReadOnlyMode, 1), 0);  // and the window keeps it so
    Type("x");
    EXPECT_EQ(Text(), kSource);
    EXPECT_EQ(MessageLine().current.view(), "Command not allowed in Read only mode");
}

TEST_F(DefaultMacroCalls, FindTakesAPlainWordOrADelimitedOne) {
    EXPECT_EQ(Command("find return"), 0);
    EXPECT_EQ(Cursor(), std::make_pair(2, 5));
    Command("1");
    EXPECT_EQ(Command("find :0;:"), 0);
    EXPECT_EQ(Cursor(), std::make_pair(2, 12));
}

TEST_F(DefaultMacroCalls, DroppedFilesAreEditedAndUnreadableOnesSkipped) {
    const std::string one = dir.File("one.txt"), two = dir.File("two.txt");
    std::ofstream(one, std::ios::binary) << "first\n";
    std::ofstream(two, std::ios::binary) << "second\n";
    char** list = static_cast<char**>(std::calloc(4, sizeof(char*)));
    list[0] = strdup(one.c_str());
    list[1] = strdup(dir.File("missing.txt").c_str());
    list[2] = strdup(two.c_str());
    EXPECT_EQ(NXDROPFILES(list), 0);
    Pump();
    // The drop macro runs in the desktop's record and the window current before comes back
    // after it; the last file edited has the keys, and the next key makes its window current.
    WindowRecord* focused = FindWindowByHandle(uint32_t(winsys::QueryFocus()));
    ASSERT_NE(focused, nullptr);
    SetCurrentWindow(focused);
    EXPECT_EQ(Text(), "second\n");
    EXPECT_EQ(Command("edit " + one), 0);
    EXPECT_EQ(Text(), "first\n");
    EXPECT_TRUE(g_boxes.empty()) << g_boxes[0];
}

TEST_F(DefaultMacroCalls, AnEditModeChoosesTheColorCoding) {
    EXPECT_EQ(NXSELECTEDITMODE(0, "Python", 0), 0);
    EXPECT_EQ(TextProperty(115), "Python");
    EXPECT_EQ(TextProperty(167), "Python");
    EXPECT_EQ(object_api::NXPROPGETI(0, kPropColorCoding) & 1, 1);
    // No name: the file's own language (demo.c).
    EXPECT_EQ(NXSELECTEDITMODE(0, nullptr, 0), 0);
    EXPECT_EQ(TextProperty(167), "C");
}

// A file opened is color coded by its name, for every language the default lexer file ships.
TEST_F(DefaultMacroCalls, AFileIsColorCodedByItsName) {
    const struct {
        const char* name;
        const char* lexer;
    } cases[] = {
        {"m.e", "Reze-R"}, {"C.java", "Java"},       {"b.cpp", "cpp"},     {"a.h", "C"},
        {"s.sh", "Shell"}, {"Makefile", "Makefile"}, {"r.mk", "Makefile"}, {"p.py", "Python"},
    };
    for (const auto& c : cases) {
        std::ofstream(dir.File(c.name), std::ios::binary) << "x\n";
        ASSERT_EQ(Command("edit " + dir.File(c.name)), 0) << c.name;
        EXPECT_EQ(TextProperty(167), c.lexer) << c.name;
        EXPECT_EQ(object_api::NXPROPGETI(0, kPropColorCoding) & 1, 1) << c.name;
    }
}

TEST_F(DefaultMacroCalls, SmallAnswersOfMacrosCalledByName) {
    EXPECT_EQ(NXQMFNEXTOCCURRENCEENABLED(1), 0);  // no multi-file find list
    const CallArgument error[2] = {{kArgInt, -3014, nullptr}, {kArgZText, 0, "/tmp/x/nxstack"}};
    Call("_on_norvc_error", {error[0], error[1]});
    EXPECT_EQ(MessageLine().current.view(), "Macro error -3014; stack trace in /tmp/x/nxstack");
}

// The dialog manager's table serves every form: Tab and Shift+Tab go round the controls that
// are tab stops; a form without a default button takes Enter without harm.
TEST_F(DefaultMacroCalls, TabAndShiftTabGoRoundAFormsTabStops) {
    WindowRecord* form = MakeObject(kTypeForm, nullptr);
    WindowRecord* first = MakeObject(kTypeTextBox, form);
    WindowRecord* skipped = MakeObject(kTypeTextBox, form, false);
    WindowRecord* third = MakeObject(kTypeCommandButton, form);
    const int32_t tab = SpecialKeyCode(event_codes::kTab, 0),
                  back_tab = SpecialKeyCode(event_codes::kTab, event_codes::kModShift);
    auto focused = [] { return winsys::QueryFocus(); };
    winsys::SetFocus(winsys::Hwnd(first->client_handle));
    ASSERT_TRUE(PressInForm(first, tab));
    EXPECT_EQ(focused(), winsys::Hwnd(third->client_handle));
    ASSERT_TRUE(PressInForm(third, tab));
    EXPECT_EQ(focused(), winsys::Hwnd(first->client_handle));
    ASSERT_TRUE(PressInForm(first, back_tab));
    EXPECT_EQ(focused(), winsys::Hwnd(third->client_handle));
    ASSERT_TRUE(PressInForm(third, back_tab));
    EXPECT_EQ(focused(), winsys::Hwnd(first->client_handle));
    (void)skipped;
    ASSERT_TRUE(PressInForm(first, SpecialKeyCode(event_codes::kEnter, 0)));
    EXPECT_EQ(Rc(), 1);
    EXPECT_EQ(focused(), winsys::Hwnd(first->client_handle));
}

// A form a macro makes at run time, one object at a time: a top-level form and a text box in
// it, each with its windows. Esc in the text box closes the form through the dialog manager's
// table with an empty result, and the records go with it.
TEST_F(DefaultMacroCalls, EscClosesAHandMadeForm) {
    auto make = [&](int32_t type, WindowRecord* parent, uint32_t flags) -> WindowRecord* {
        EXPECT_EQ(CreateChildWindowRecord(parent), 0);
        WindowRecord* w = CurrentWindow();
        SetObjectType(w, w->property_words, type);
        SetPropertyField(w->property_words, kPropVisible, 1);
        const int32_t rc = CreateObjectWindow(*session.in, w, parent, flags);
        EXPECT_EQ(rc, 0) << type;
        return rc == 0 ? w : nullptr;
    };
    WindowRecord* editor = CurrentWindow();
    ASSERT_NE(editor, nullptr);
    WindowRecord* form = make(kTypeForm, nullptr, kWindowTopLevel);
    ASSERT_NE(form, nullptr);
    const int32_t form_id = form->id;
    WindowRecord* field = make(kTypeTextBox, form, kWindowChild);
    ASSERT_NE(field, nullptr);
    const int32_t field_id = field->id;
    winsys::SetFocus(winsys::Hwnd(field->client_handle));
    Pump();
    ASSERT_EQ(winsys::QueryFocus(), winsys::Hwnd(field->client_handle));

    ASSERT_TRUE(PressInForm(field, SpecialKeyCode(event_codes::kEsc, 0)));
    EXPECT_EQ(Rc(), 0);
    EXPECT_FALSE(IsWindowIdValid(form_id) && WindowRecordByHandle(form_id) == form);
    EXPECT_FALSE(IsWindowIdValid(field_id) && WindowRecordByHandle(field_id) == field);
    // The focus goes back to the editor window: the main frame takes the activation and the
    // next screen refresh hands the focus on to the active editor window.
    Pump();
    RefreshScreen();
    Pump();
    EXPECT_EQ(winsys::QueryFocus(), winsys::Hwnd(editor->client_handle));
    EXPECT_EQ(CurrentWindow(), editor);
}

// The close built-in on an editor window (reached here through the dialog manager's Esc
// command, which closes the object's form: for an editor window, the window itself) closes it
// and leaves the other editor window current.
TEST_F(DefaultMacroCalls, CloseWindowClosesAnEditorWindow) {
    WindowRecord* first = CurrentWindow();
    const std::string other = dir.File("other.c");
    std::ofstream(other, std::ios::binary) << "int other;\n";
    ASSERT_EQ(Command("edit " + other), 0);
    WindowRecord* second = CurrentWindow();
    const int32_t second_id = second->id;
    Call("dialog_cancel", {}, second->id);
    Pump();
    EXPECT_EQ(Rc(), 0);
    EXPECT_FALSE(IsWindowIdValid(second_id) && WindowRecordByHandle(second_id) == second);
    EXPECT_EQ(CurrentWindow(), first);
}

TEST_F(DefaultMacroCalls, TheFormEditorsCommandsSayItIsNotThere) {
    WindowRecord* form = MakeObject(kTypeForm, nullptr);
    for (const char* name : {"-on-edit-form", "-on-save-form", "-on-run", "-on-load-form",
                             "-on-show-properties"}) {
        NXMESSAGE("");
        Call(name, {}, form->id);
        EXPECT_EQ(MessageLine().current.view(), "The form editor is not available") << name;
    }
}

// Commands the extension libraries run by name.
TEST_F(DefaultMacroCalls, CommandsTheExtensionLibrariesRun) {
    Key(winsys::VK_RIGHT, 77);  // the first screen refresh shows the start banner: past it
    EXPECT_EQ(Command("say Checking in demo.c"), 0);
    EXPECT_EQ(MessageLine().current.view(), "Checking in demo.c");
    EXPECT_EQ(Command("popup_message An error occured inserting an entry"), 0);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], "An error occured inserting an entry");
    EXPECT_EQ(Command("end-line"), 0);
    EXPECT_EQ(Cursor(), std::make_pair(1, 17));

    // A buffer loaded for a moment goes again: the next edit reads the file anew.
    const std::string comment = dir.File("comment.txt");
    std::ofstream(comment, std::ios::binary) << "old\n";
    ASSERT_EQ(Command("edit " + comment), 0);
    std::ofstream(comment, std::ios::binary) << "new\n";
    EXPECT_EQ(Command("DLLdelete_buffer_cl"), 0);
    ASSERT_EQ(Command("edit " + comment), 0);
    EXPECT_EQ(Text(), "new\n");

    EXPECT_EQ(Command("delete_all"), 0);
    EXPECT_EQ(Text().find_first_not_of("\r\n"), std::string::npos) << Text();
}

}  // namespace
