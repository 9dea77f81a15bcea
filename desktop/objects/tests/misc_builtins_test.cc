// The miscellaneous built-ins called as the interpreter calls them (arguments on the value
// stack, the count handed over): each one's main path and its answer to bad arguments, the
// lists they insert into the current view, the key strings of events, and the last mouse
// position mapped into an object's window.
#include "desktop/objects/builtins/misc_builtins.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "common/error_codes.h"
#include "common/tests/temp_dir.h"
#include "desktop/frontend/input/input_translation.h"
#include "desktop/objects/builtins/input_builtins.h"
#include "desktop/objects/builtins/list_builtins.h"
#include "desktop/objects/builtins/path_builtins.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/testing/input_builtins_testing.h"
#include "desktop/objects/tests/property_fixture.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/cursor/line_primitives.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/engine_block_heap.h"
#include "engine/macro/builtins/installed/misc_builtin_cells.h"
#include "engine/macro/testing/eval_stack_testing.h"
#include "winsys/core/window.h"
#include "winsys/session_start.h"
#include "winsys/tests/winsys_fixture.h"
#include "winsys/testing/manual_clock.h"

namespace desktop {

namespace {

using Arg = std::variant<int32_t, std::string>;

// What a built-in left: its value (when it pushed one), rc, and the last status (what it
// stopped or reported with, or rc).
struct Outcome {
    // Numbers arrive here as decimal text. An empty string can mean either that nothing was pushed
    // or that an empty string was.
    std::string value;
    // 12345 means the built-in left rc alone; -99999 means the rc cell held something other than
    // an integer.
    int32_t rc = 0;
    int32_t status = 0;
};

std::string CurrentDir() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

// PropertyTest supplies the interpreter state and a current view, and this class adds a window
// system for fonts and input. Tests go through Call, which plays the interpreter's part, or call
// the NX functions directly.
class MiscBuiltins : public PropertyTest {
  protected:
    // The input flags and the last event are shared by the whole process, so they are cleared here
    // for tests that expect 0 at the start. The working directory is noted because several tests
    // change it.
    void SetUp() override {
        PropertyTest::SetUp();
        winsys::InitOptions o;
        o.width = 320;
        o.height = 240;
        o.clock = &clock_;
        ASSERT_TRUE(winsys::Initialize(std::move(o)));  // the fonts are the window system's
        ResetInputFlags();
        FrontEndInput().last = LastEvent{};
        cwd_ = CurrentDir();
    }
    void TearDown() override {
        // A test's TempDir objects are destroyed before this runs, while the process may still be
        // standing in one. The directory is process-wide, so without this the next test would
        // inherit it.
        ASSERT_EQ(chdir(cwd_.c_str()), 0);
        ResetInputFlags();
        winsys::Terminate();
        PropertyTest::TearDown();
    }

    // Pushes the arguments in order, the last one on top, runs the body with their count, and
    // collects what it left. rc and the last status are preset, so leftovers of an earlier call
    // cannot pass for results.
    Outcome Call(MiscBuiltinBody body, const std::vector<Arg>& args) {
        for (const Arg& a : args) {
            if (std::holds_alternative<int32_t>(a)) {
                PushInt(&vm, std::get<int32_t>(a));
            } else {
                const std::string& t = std::get<std::string>(a);
                PushBytes(&vm, t.data(), int32_t(t.size()));
            }
        }
        // A value the tests do not expect from a built-in: finding it afterwards shows that rc was
        // not touched, as for the platform name.
        SetCellInt(&vm, kRcCell, 12345);
        vm.last_status = 0;
        // The depth the stack should have once the arguments are consumed. With 5 cells of which 2
        // are arguments it is 3, so a depth of 4 after the call means one value was pushed.
        const int32_t depth = StackDepth(&vm) - int32_t(args.size());
        body(in, int32_t(args.size()));
        Outcome out;
        if (StackDepth(&vm) > depth) {
            const lstr* text = nullptr;
            EXPECT_EQ(PopString(&vm, &text), 0);
            // Copies the bytes, so the outcome stays valid when later calls use the stack again.
            out.value = std::string(text->view());
        }
        const ValueCell& rc = Cell(&vm, kRcCell);
        out.rc = rc.type == kCellInt ? rc.payload : -99999;
        out.status = vm.last_status;
        return out;
    }

    // The buffer's lines, from the top.
    std::vector<std::string> Lines() {
        // Walks the buffer with the cursor itself and leaves it on the last line. A test that
        // inserts at a certain line after calling this must go back there first.
        std::vector<std::string> lines;
        NXTOP();
        do {
            char text[256];
            // The length comes from the return value, so the text needs no terminating zero.
            const int n = NXGETLINE(text, sizeof text);
            lines.emplace_back(text, size_t(n));
        } while (NXDOWN(1) == 0);
        // Drops an empty line at the very top, so the result starts with the first line of text.
        if (!lines.empty() && lines.front().empty()) lines.erase(lines.begin());
        return lines;
    }

    std::string cwd_;
    // The window system keeps a pointer to this from SetUp on; as a member it outlives the
    // Terminate call in TearDown.
    winsys::ManualClock clock_;
};

bool Writable(const std::string& file) {
    struct stat st {};
    // Looks at the mode bits instead of trying access, which would grant root writing to a
    // read-only file. A missing file counts as not writable.
    return stat(file.c_str(), &st) == 0 && (st.st_mode & 0222) != 0;
}

TEST_F(MiscBuiltins, PathBuiltinsAnswerAsTheTableSays) {
    TempDir dir;
    const std::string here = CurrentDir();
    struct Case {
        const char* what;
        MiscBuiltinBody body;
        std::vector<Arg> args;
        std::string value;
        int32_t rc;
    };
    // In "a/./b/../c" the "." drops out and "b/.." cancels, leaving a/c. Quotes are removed and a
    // final slash is kept. For the "not a whole step" row, if the current directory were /w, the
    // path /wx/y would begin with the same text but lie outside it, so it comes back whole.
    const Case cases[] = {
        {"platform", &PlatformNameBuiltin, {}, "OS2386", 12345},
        {"platform, ignored argument", &PlatformNameBuiltin, {7}, "OS2386", 12345},
        {"absolute", &AbsolutePathBuiltin, {std::string("a/./b/../c")}, here + "/a/c", 0},
        {"absolute of a quoted path", &AbsolutePathBuiltin, {std::string("\"/x/y/\"")}, "/x/y/", 0},
        {"relative below the current dir", &RelativePathBuiltin, {here + "/s/t"}, "s/t", 0},
        {"relative, quoted", &RelativePathBuiltin, {"\"" + here + "/q\""}, "q", 0},
        {"relative elsewhere", &RelativePathBuiltin, {std::string("/elsewhere/z")}, "/elsewhere/z", 0},
        {"relative, not a whole step", &RelativePathBuiltin, {here + "x/y"}, here + "x/y", 0},
        {"relative, relative already", &RelativePathBuiltin, {std::string("k/l")}, "k/l", 0},
    };
    for (const Case& c : cases) {
        const Outcome out = Call(c.body, c.args);
        EXPECT_EQ(out.value, c.value) << c.what;
        EXPECT_EQ(out.rc, c.rc) << c.what;
    }
}

TEST_F(MiscBuiltins, ChangingTheDirectoryStripsBlanksAndReportsAMissingOne) {
    TempDir dir;
    // getcwd reports a path with symbolic links resolved, so the expected path is resolved too; a
    // temporary directory reached through a link would not compare equal otherwise.
    const std::string target = std::filesystem::canonical(dir.path()).string();
    EXPECT_EQ(Call(&ChangeDirectoryBuiltin, {"  " + target + "  "}).rc, 0);
    EXPECT_EQ(CurrentDir(), target);
    // A failed change gives a negative rc and leaves the process where it was.
    EXPECT_LT(Call(&ChangeDirectoryBuiltin, {target + "/missing", 1}).rc, 0);
    EXPECT_EQ(CurrentDir(), target);
}

TEST_F(MiscBuiltins, SearchingAFileUsesTheNamedListAndNeverTheCurrentDirectoryForABareName) {
    TempDir on_path, current;
    const std::string program = on_path.path() + "/tool";
    std::ofstream(program) << "#!/bin/sh\n";
    ASSERT_EQ(chmod(program.c_str(), 0755), 0);
    std::ofstream(current.path() + "/local") << "x";
    // The file is executable like the tool, so the failure to find it comes from where it lies and
    // not from its mode.
    ASSERT_EQ(chmod((current.path() + "/local").c_str(), 0755), 0);
    // The built-in's second argument is the name of an environment variable that holds the
    // directories to search, not the directories themselves.
    ASSERT_EQ(setenv("NXTESTDIRS", on_path.path().c_str(), 1), 0);
    ASSERT_EQ(chdir(current.path().c_str()), 0);

    Outcome found = Call(&SearchFileBuiltin, {std::string("\"tool\""), std::string("NXTESTDIRS")});
    EXPECT_EQ(found.value, program);
    EXPECT_EQ(found.rc, 0);
    // "local" lies in the current directory, but that is not among the listed ones, so the value
    // is empty and rc tells why.
    Outcome missing = Call(&SearchFileBuiltin, {std::string("local"), std::string("NXTESTDIRS"),
                                                std::string("S")});
    EXPECT_EQ(missing.value, "");
    EXPECT_EQ(missing.rc, kErrFileNotFound);
    // An unknown option letter stops the built-in, which shows in the status; a file that is not
    // found is an ordinary answer in rc.
    Outcome bad = Call(&SearchFileBuiltin, {std::string("tool"), std::string(""), std::string("Q")});
    EXPECT_EQ(bad.status, kErrInvalidArgument);
    unsetenv("NXTESTDIRS");
}

TEST_F(MiscBuiltins, FileAttributeWordsAddAndRemoveAttributes) {
    TempDir dir;
    const std::string file = dir.path() + "/.hidden";
    std::ofstream(file) << "x";
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    // The path and the attribute words arrive as one string, separated by blanks. +R clears the
    // write permissions and -R brings them back.
    EXPECT_EQ(Call(&FileAttributesBuiltin, {file + " +R -A"}).rc, 0);
    EXPECT_EQ(Writable(file), false);  // read-only now, still hidden by its name
    EXPECT_EQ(Call(&FileAttributesBuiltin, {file + " -R"}).rc, 0);
    EXPECT_EQ(Writable(file), true);
    // A wildcard names the first match.
    EXPECT_EQ(Call(&FileAttributesBuiltin, {dir.path() + "/.hid* +R"}).rc, 0);
    EXPECT_EQ(Writable(file), false);
    // Unlike the letter of the file search, a bad attribute word is reported through rc.
    EXPECT_EQ(Call(&FileAttributesBuiltin, {file + " +Q"}).rc, kErrInvalidOption);
    EXPECT_EQ(Call(&FileAttributesBuiltin, {dir.path() + "/none -R"}).rc, kErrFileNotFound);
    chmod(file.c_str(), 0644);
}

TEST_F(MiscBuiltins, ListsGoAfterTheCursorLineOfTheCurrentView) {
    Load("first\nlast\n");
    NamesTable* table = &names;
    NameEntry global{};
    global.kind = kNameGlobal;
    // Names are stored with "-" but listed with "_", and the prefix "my_" has to match the stored
    // "my-". "other" is there to be filtered out.
    for (const char* name : {"my-alpha", "my-beta", "other"}) {
        ASSERT_GT(AddNameEntryBytes(table, name, int32_t(std::strlen(name)), global, nullptr, -1), 0);
    }
    Outcome names_out = Call(&NamesListBuiltin, {int32_t(kNameGlobal), std::string("my_")});
    EXPECT_EQ(names_out.rc, 0);
    // The entries go in below "first", the cursor line, in order and each with a leading blank.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"first", " my_alpha", " my_beta", "last"}));

    // Lines() left the cursor on the last line; back on "first", the font sizes land right after
    // it, at index 1.
    GoLine(1);
    EXPECT_EQ(Call(&FontListBuiltin, {std::string("S"), std::string("System")}).rc, 0);
    EXPECT_EQ(Lines()[1], " 10");

    EXPECT_EQ(Call(&FontListBuiltin, {std::string("SZ")}).status, kErrInvalidArgument);
    // Without a current view there is nowhere to insert, so the list built-ins stop with an error.
    SetCurrentWindow(nullptr);
    EXPECT_EQ(Call(&NamesListBuiltin, {}).status, kErrNotAllowedOnObject);
    EXPECT_EQ(Call(&InsertStackTraceBuiltin, {}).status, kErrNotAllowedOnObject);
    SetCurrentWindow(window_);
}

TEST_F(MiscBuiltins, FontChecksAndTheControlArgument) {
    EXPECT_EQ(Call(&FontExistsBuiltin, {std::string("No Such Face Anywhere")}).value, "0");
    EXPECT_EQ(Call(&FontKindBuiltin, {std::string("No Such Face Anywhere"), std::string("P")}).value,
              "0");
    EXPECT_EQ(Call(&FontExistsBuiltin, {std::string("x"), std::string("W")}).status,
              kErrInvalidArgument);
    // An existing object that yields no list gives 0, which differs from the -1 for an unknown id.
    // Text that is no number also gives -1 here, where other built-ins stop with
    // kErrInvalidNumberArgument.
    EXPECT_EQ(Call(&ControlFontListBuiltin, {window_->id, std::string("t")}).value, "0");
    EXPECT_EQ(Call(&ControlFontListBuiltin, {9999, std::string("t")}).value, "-1");
    EXPECT_EQ(Call(&ControlFontListBuiltin, {std::string("abc"), std::string("t")}).value, "-1");
}

TEST_F(MiscBuiltins, FlagsAreReadWithMinusOneAndSetWithAValueOfZeroOrMore) {
    struct Case {
        MiscBuiltinBody body;
        std::vector<Arg> args;
        std::string value;
    };
    // The rows depend on their order, since each reads what the earlier ones left. No argument and
    // -1 both read; setting answers the new value. The pointer mode keeps the number itself, 5,
    // rather than turning it into 1.
    const Case cases[] = {
        {&MouseMoveFlagBuiltin, {}, "0"},     {&MouseMoveFlagBuiltin, {-1}, "0"},
        {&MouseMoveFlagBuiltin, {1}, "1"},    {&MouseMoveFlagBuiltin, {-1}, "1"},
        {&PointerModeFlagBuiltin, {}, "0"},   {&PointerModeFlagBuiltin, {5}, "5"},
        {&PointerModeFlagBuiltin, {0}, "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(Call(c.body, c.args).value, c.value);
    EXPECT_TRUE(FrontEndInput().mouse_reports_wanted);  // the input loop reports mouse moves
    EXPECT_EQ(Call(&MouseMoveFlagBuiltin, {std::string("x")}).status, kErrInvalidNumberArgument);
}

TEST_F(MiscBuiltins, KeyStringsStandForEventCodes) {
    struct Case {
        int32_t code;
        std::string text;
    };
    // Codes up to 255 are one byte; larger ones have the low byte first, so 0x1234 gives 34 12.
    // 65747 is 65536 + 211: the part above 16 bits calls for the leading character, and 211 is
    // 0xD3, giving D3 00. That string needs its explicit length because it ends in a zero byte.
    const Case cases[] = {
        {0, ""},
        {65, "A"},
        {0x1234, "\x34\x12"},
        // Shift+Left: the character of its key (the keypad's "4"), then the low 16 bits.
        {65747, std::string("4\xD3\x00", 3)},
    };
    for (const Case& c : cases) {
        const std::string text = EventCodeToKeyString(c.code);
        EXPECT_EQ(text, c.text) << c.code;
        // The conversion must also work backwards, or an event set from a string would turn into
        // another one.
        EXPECT_EQ(KeyStringToEventCode(text), c.code) << c.code;
    }
}

TEST_F(MiscBuiltins, TheLastEventIsReadAndSet) {
    // A value of 0 or more sets the last event and is returned; -1 leaves it alone.
    EXPECT_EQ(NXQLASTEVENT(0, 300), 300);
    EXPECT_EQ(NXQLASTEVENT(0, -1), 300);  // only reads
    // 300 is 0x012C, so its key string is 2C 01, low byte first.
    EXPECT_EQ(Call(&LastEventBuiltin, {}).value, "\x2C\x01");
    EXPECT_EQ(Call(&LastEventBuiltin, {std::string("B")}).value, "B");
    EXPECT_EQ(NXQLASTEVENT(0, -1), 66);
    // The empty string stands for code 0, so this clears the last event rather than just reading
    // it.
    EXPECT_EQ(Call(&LastEventBuiltin, {std::string("")}).value, "");
    EXPECT_EQ(NXQLASTEVENT(0, -1), 0);
}

TEST_F(MiscBuiltins, WaitingWithKOnlyLooksAndBadLettersStop) {
    // Nothing is queued, so the call must come back at once with an empty string.
    EXPECT_EQ(Call(&NextEventBuiltin, {std::string("K")}).value, "");
    EXPECT_EQ(Call(&NextEventBuiltin, {std::string("KZ")}).status, kErrInvalidArgument);
}

TEST_F(MiscBuiltins, FourIntegersAreTakenUnlessTheObjectIsAnImage) {
    EXPECT_EQ(Call(&IgnoredIntegersBuiltin, {1, 2, 3, 4}).status, 0);
    // One argument that is no number is enough to stop the call, even though the values themselves
    // have no effect.
    EXPECT_EQ(Call(&IgnoredIntegersBuiltin, {1, 2, std::string("x"), 4}).status,
              kErrInvalidNumberArgument);
    const int32_t type = BlockObjectType(window_->property_words);
    // The type is changed on the fixture's own window and put back below, so that the base class
    // finds it as it was.
    SetBlockObjectType(window_->property_words, 15);
    EXPECT_EQ(Call(&IgnoredIntegersBuiltin, {1, 2, 3, 4}).status, kErrNotAllowedOnObject);
    SetBlockObjectType(window_->property_words, type);
}

// The mouse over the headless window system.
class LastMouse : public WinsysTest {
  protected:
    void SetUp() override {
        WinsysTest::SetUp();
        ASSERT_EQ(InitEngineBlockHeap(20, 2), 0);
        ASSERT_TRUE(winsys::RegisterClass("mouse_test", winsys::DefWindowProc, 0, 0));
        object_ = AllocWindowRecord();
        ASSERT_NE(object_, nullptr);
        // The window system counts y from the bottom of the screen: 240 - 40 - 80 = 120 puts the
        // window's top edge 40 below the top of a 240-high screen. Seen from the top left, the
        // window starts at (30, 40).
        window_ = winsys::CreateWindow(winsys::kDesktop, "mouse_test", "", winsys::WS_VISIBLE, 30,
                                       240 - 40 - 80, 100, 80, 0, winsys::HWND_TOP, 1, nullptr);
        ASSERT_NE(window_, 0u);
        // Using one window as both frame and client leaves no border between them that could shift
        // the expected positions.
        object_->client_handle = object_->frame_handle = window_;
        // Counted from the top left of the screen, so inside the window this is (50 - 30, 70 - 40)
        // = (20, 30).
        FrontEndInput().click.x = 50;
        FrontEndInput().click.y = 70;
    }
    void TearDown() override {
        // The test makes object_ the current window, so that is undone before the record is freed.
        // The click record is shared by the process and is reset as well.
        SetCurrentWindow(nullptr);
        FreeWindowRecord(object_);
        FrontEndInput().click = ClickRecord{};
        WinsysTest::TearDown();
    }
    WindowRecord* object_ = nullptr;
    winsys::Hwnd window_ = 0;
};

TEST_F(LastMouse, ThePositionIsOnTheScreenOrInTheObjectsWindow) {
    // 'D' gives the screen position as it was recorded, whichever object is named.
    EXPECT_EQ(NXMOUQLASTX(object_->id, 'D'), 50);
    EXPECT_EQ(NXMOUQLASTY(object_->id, 'D'), 70);
    EXPECT_EQ(NXMOUQLASTX(object_->id, 0), 20);
    EXPECT_EQ(NXMOUQLASTY(object_->id, 0), 30);
    SetPropertyField(object_->property_words, kPropScaleMode, kScaleModeTwips);
    // 'M' converts to the object's scale mode, here twips, so the 20 pixels are multiplied by the
    // twips per pixel.
    EXPECT_EQ(NXMOUQLASTX(object_->id, 'M'), 20 * TwipsPerPixelX());
    EXPECT_EQ(NXMOUQLASTX(9999, 0), 0);  // no such window
    SetCurrentWindow(object_);
    // The scale mode is still twips, but mode 0 answers in pixels regardless.
    EXPECT_EQ(NXMOUQLASTY(0, 0), 30);  // 0: the current object
}

}  // namespace

}  // namespace desktop
