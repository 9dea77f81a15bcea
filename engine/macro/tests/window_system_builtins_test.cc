#include "engine/macro/builtins/system/window_system_builtins.h"

#include <gtest/gtest.h>

#include "common/error_codes.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/settings/cursor_shape.h"
#include "engine/editing/settings/default_options.h"
#include "engine/macro/builtins/system/cursor_shape_builtin.h"
#include "engine/macro/builtins/system/system_value_builtins.h"
#include "engine/macro/testing/eval_stack_testing.h"
#include "engine/macro/testing/system_value_builtins_testing.h"
#include "engine/macro/core/opcode_table.h"
#include "recording_window_system.h"
#include "view_values_fixture.h"

namespace engine {

namespace {

class WindowSystemBuiltins : public ViewBuiltins {
  protected:
    void SetUp() override {
        ViewBuiltins::SetUp();
        window_->client_handle = 0x10010;  // stands for the window's PM window
        bare_ = AllocWindowRecord();       // an object without a window
        bare_->object_type = kTypeList;
    }
    void TearDown() override {
        // A test that stops early can leave bare_ current, so the current window is moved off it
        // before it is freed.
        SetCurrentWindow(window_);
        FreeWindowRecord(bare_);
        // CursorShapes() hands out a table that outlives the test, so it goes back to its
        // defaults; otherwise the numbers one test sets would show up in the next.
        CursorShapes() = CursorShapeTable{};
        ViewBuiltins::TearDown();
    }
    // A variable holding the value, and a reference to it pushed as an argument.
    int32_t Variable(int32_t value) {
        // The caller keeps the returned index: a built-in writes through the pushed reference, and
        // IntOf then reads the same cell.
        const int32_t cell = AllocCell(&vm);
        Cell(&vm, cell) = ValueCell{kCellEmpty, 0};
        SetCellInt(&vm, cell, value);
        return cell;
    }
    // A failed ASSERT leaves just this helper, not the test that called it.
    void PushRef(int32_t cell) { ASSERT_EQ(PushReference(&vm, cell), 0); }
    int32_t IntOf(int32_t cell) {
        int32_t value = 0;
        EXPECT_EQ(ValueToInt(&vm, cell, &value), 0);
        return value;
    }
    int32_t PopNumber() {
        int32_t value = 0;
        EXPECT_EQ(PopInt(&vm, &value), 0);
        return value;
    }

    // The test framework builds a new fixture for each test, so the log, the step count and the
    // scripted answers start fresh.
    RecordingWindowSystem window_system;
    WindowRecord* bare_ = nullptr;
};

TEST_F(WindowSystemBuiltins, TheCellsRunTheseBuiltIns) {
    const std::pair<int, OpcodeHandler> cells[] = {
        {210, OpCursorShape},        {236, OpTwipsToPixels},      {237, OpPixelsToTwips},
        {357, OpMapObjectPoint},     {375, OpHostWindowCallback}, {434, OpSysMenuItemText},
        {446, OpWaitForVariable},    {447, OpActivateObject},     {448, OpDdeUnavailable},
        {449, OpShowHelpBook},       {450, OpPlatformCode},       {451, OpDdeViewUnavailable},
        {462, OpCheckBreakAndFocus}, {463, OpFocusObjectId},      {469, OpSendKey},
        {481, OpPlaceBehind},        {497, OpBubbleHelp},         {498, OpSystemMetric},
        {508, OpActivateByTitle},    {511, OpIgnoredTexts},       {535, OpWindowState},
        {537, OpKeyState},           {538, OpIgnoredValues},      {565, OpTopWindowRect},
    };
    for (auto [cell, handler] : cells) EXPECT_EQ(kOpcodeTable[cell].handler, handler) << cell;
    EXPECT_EQ(kOpcodeTable[433].handler, OpIllegal);
    EXPECT_EQ(kOpcodeTable[452].handler, OpIllegal);
}

// Each built-in that needs a window, a view or a valid object halts when it has none, with
// every argument taken off the stack.
TEST_F(WindowSystemBuiltins, MissingObjectsHaltTheMacro) {
    // The arguments are pushed in the order listed, so the last one is on top, and their number is
    // passed as the count. The "top rect" case gives plain texts where variables belong and still
    // expects the missing-window error, not one about its arguments.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int (*builtin)(ValueMemory*, int32_t);
        bool bare;  // run on the object without a window
        int32_t error;
    } cases[] = {
        {"activate", {}, BuiltinActivateObject, true, kErrNotAllowedOnObject},
        {"z-order", {"-2"}, BuiltinActivateObject, true, kErrNotAllowedOnObject},
        {"system menu", {"Close", "1"}, BuiltinSysMenuItemText, false, kErrNotAllowedOnObject},
        {"host callback", {"7"}, BuiltinHostWindowCallback, true, kErrNotAllowedOnObject},
        {"send key", {"65"}, BuiltinSendKey, true, kErrNotAllowedOnObject},
        {"behind top", {"0"}, BuiltinPlaceBehind, true, kErrNotAllowedOnObject},
        {"behind nothing", {"4711"}, BuiltinPlaceBehind, false, kErrInvalidArgument},
        {"window state", {"3"}, BuiltinWindowState, true, kErrNotAllowedOnObject},
        {"top rect", {"a", "b", "c", "d"}, BuiltinTopWindowRect, true, kErrNotAllowedOnObject},
        {"dde view", {"P"}, BuiltinDdeViewUnavailable, true, kErrNotAllowedOnObject},
        {"dde letter", {"Q"}, BuiltinDdeViewUnavailable, false, kErrInvalidArgument},
        {"map from", {"1", "4711", "0"}, BuiltinMapObjectPoint, false, kErrInvalidArgument},
        {"map to", {"1", "2", "0", "4711", "3"}, BuiltinMapObjectPoint, false, kErrInvalidArgument},
        {"bubble",
         {"4711", "1", "2", "tip", "Helv", "10", "0", "0", "0", "M"},
         BuiltinBubbleHelp,
         false,
         kErrInvalidArgument},
        {"key state", {"65"}, BuiltinKeyState, false, kErrInvalidArgument},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that the comparison below proves exactly one halt with the
        // expected code.
        halts.clear();
        SetCurrentWindow(c.bare ? bare_ : window_);
        for (const std::string& a : c.args) Push(a);
        EXPECT_EQ(c.builtin(&vm, int32_t(c.args.size())), c.error) << c.name;
        EXPECT_EQ(halts, std::vector<int32_t>{c.error}) << c.name;
        // An argument left behind would be taken by the next case as its own.
        EXPECT_EQ(StackDepth(&vm), 0) << c.name;
    }
    EXPECT_TRUE(window_system.log.empty()) << "nothing reached the window system";
}

TEST_F(WindowSystemBuiltins, ActivatingOrderingAndTheStateReachTheWindowSystem) {
    Push("-2");
    BuiltinActivateObject(&vm, 1);
    Push("-1");
    BuiltinActivateObject(&vm, 1);
    Push("5");
    BuiltinActivateObject(&vm, 1);
    // The refusal goes to rc and does not halt. The four activate calls leave three log entries
    // between them: bottom, top and a single activate.
    window_system.activate_answer = kErrSystemCallFailed;
    BuiltinActivateObject(&vm, 0);
    EXPECT_EQ(Rc(), kErrSystemCallFailed);
    // The codes differ from those of the activate built-in: here 0 is the top and -1 the bottom,
    // while there -1 is the top and -2 the bottom. Another number is taken as a window id.
    Push("0");
    BuiltinPlaceBehind(&vm, 1);
    Push("-1");
    BuiltinPlaceBehind(&vm, 1);
    Push(std::to_string(window_->id));
    BuiltinPlaceBehind(&vm, 1);
    Push("2");
    BuiltinWindowState(&vm, 1);
    EXPECT_EQ(PopNumber(), 2);
    const std::string id = std::to_string(window_->id);
    EXPECT_EQ(window_system.log,
              (std::vector<std::string>{"bottom " + id, "top " + id, "activate " + id,
                                        "behind " + id + " top", "behind " + id + " bottom",
                                        "behind " + id + " " + id, "state " + id + " 2"}));
    EXPECT_TRUE(halts.empty());

    // The main frame answers its show option.
    SetMdiFrameObject(window_);
    Push("-1");
    BuiltinWindowState(&vm, 1);
    EXPECT_EQ(PopNumber(), Options().main_frame_show);
    // This fixture's TearDown does not clear the frame object, so it is done here, before the
    // window can go away.
    SetMdiFrameObject(nullptr);
}

TEST_F(WindowSystemBuiltins, TitlesDdeAndHelpSetRc) {
    window_system.known_title = "Calculator";
    Push("Calculator");
    BuiltinActivateByTitle(&vm, 1);
    EXPECT_EQ(Rc(), 0);
    Push("Nothing");
    Push("Class");
    BuiltinActivateByTitle(&vm, 2);
    EXPECT_EQ(Rc(), kErrStringNotFound);
    BuiltinDdeUnavailable(&vm, 0);
    EXPECT_EQ(Rc(), kErrDdeConnect);
    // A lowercase letter is accepted, unlike the Q among the halting cases, and the call ends with
    // the connect error in rc.
    Push("l");
    BuiltinDdeViewUnavailable(&vm, 1);
    EXPECT_EQ(Rc(), kErrDdeConnect);
    Push("book.inf");
    Push("topic");
    BuiltinShowHelpBook(&vm, 2);
    EXPECT_EQ(Rc(), kErrSystemCallFailed) << "no book viewer";
    EXPECT_TRUE(halts.empty());
}

TEST_F(WindowSystemBuiltins, TheTopWindowRectAndMappedPointsGoIntoVariables) {
    // Four different numbers, so that two references taken in the wrong order would be noticed.
    window_system.top_rect = {10, 20, 300, 200};
    const int32_t v[4] = {Variable(0), Variable(0), Variable(0), Variable(0)};
    for (int32_t cell : v) PushRef(cell);
    ASSERT_EQ(BuiltinTopWindowRect(&vm, 4), 0);
    EXPECT_EQ((std::vector<int32_t>{IntOf(v[0]), IntOf(v[1]), IntOf(v[2]), IntOf(v[3])}),
              (std::vector<int32_t>{10, 20, 300, 200}));

    // From the window to the screen in pixels, then back in twips (15 to a pixel).
    const int32_t x = Variable(5), y = Variable(7);
    PushRef(x);
    PushRef(y);
    Push(std::to_string(window_->id));
    Push("0");
    ASSERT_EQ(BuiltinMapObjectPoint(&vm, 4), 0);
    const int32_t dx = window_->id * 100, dy = window_->id * 50;
    EXPECT_EQ(IntOf(x), 5 + dx);
    EXPECT_EQ(IntOf(y), 7 + dy);
    // The same x in twips: with id 3 that is 305 * 15 = 4575, and mapping it back takes off 300
    // pixels, or 4500 twips, leaving 75.
    SetCellInt(&vm, x, (5 + dx) * 15);
    PushRef(x);
    Push("0");
    Push(std::to_string(window_->id));
    Push("1");
    ASSERT_EQ(BuiltinMapObjectPoint(&vm, 4), 0)
        << "x only: a value second, so the fourth is the scale";
    EXPECT_EQ(IntOf(x), 5 * 15);
}

TEST_F(WindowSystemBuiltins, UnitConversionsRoundTrip) {
    for (int32_t tpp : {15, 16, 20}) {
        for (int32_t px = -50; px <= 50; ++px) {
            EXPECT_EQ(TwipsToPixels(PixelsToTwips(px, tpp), tpp), px) << tpp << " " << px;
        }
        for (int32_t twips = -400; twips <= 400; ++twips) {
            // The nearest pixel, half a pixel rounding up.
            const int32_t px = TwipsToPixels(twips, tpp);
            // Doubling keeps half pixels in whole numbers, which matters for the odd 15. The two
            // bounds allow one answer: for 8 twips at 16 to a pixel, pixel 1 gives 16 and passes,
            // while pixel 0 gives -16 and fails the second check.
            EXPECT_LE(2 * (px * tpp - twips), tpp) << tpp << " " << twips;
            EXPECT_GT(2 * (px * tpp - twips), -tpp) << tpp << " " << twips;
        }
    }
    EXPECT_EQ(TwipsToPixels(8, 16), 1);
    // Halves go up, not away from zero, so -8 gives 0 and not -1.
    EXPECT_EQ(TwipsToPixels(-8, 16), 0);

    const int32_t x = Variable(23), y = Variable(7);
    // The scale comes first, and 1 means twips. At 15 to a pixel, 23 twips are 1.53 pixels and
    // round to 2, and 7 are 0.47 and round to 0.
    Push("1");
    PushRef(x);
    PushRef(y);
    ASSERT_EQ(BuiltinTwipsToPixels(&vm, 3), 0);
    EXPECT_EQ(IntOf(x), 2);
    EXPECT_EQ(IntOf(y), 0);
    Push("1");
    PushRef(x);
    ASSERT_EQ(BuiltinPixelsToTwips(&vm, 2), 0);
    EXPECT_EQ(IntOf(x), 30);
    Push("3");
    PushRef(x);
    ASSERT_EQ(BuiltinTwipsToPixels(&vm, 2), 0);
    EXPECT_EQ(IntOf(x), 30) << "pixels stay";
}

TEST_F(WindowSystemBuiltins, KeyStatesMetricsAndTheFocus) {
    window_system.ctrl_down = true;
    Push(std::to_string(kEventLoneCtrl));
    BuiltinKeyState(&vm, 1);
    EXPECT_EQ(PopNumber(), 1);
    Push(std::to_string(kEventLoneShift));
    BuiltinKeyState(&vm, 1);
    EXPECT_EQ(PopNumber(), 0);
    // No window has the focus yet, which reads as 0 and is not an error.
    BuiltinFocusObjectId(&vm);
    EXPECT_EQ(PopNumber(), 0);
    window_system.focus = window_;
    BuiltinFocusObjectId(&vm);
    EXPECT_EQ(PopNumber(), window_->id);
}

TEST_F(WindowSystemBuiltins, TheWaitRunsTheLoopUntilTheVariableIsSet) {
    const int32_t flag = Variable(0);
    window_system.step = [&] {
        // The step being run is already counted when this is called, so the flag is set in the
        // third step and the wait ends with the count at 3.
        if (window_system.steps == 3) SetCellInt(&vm, flag, 1);
        return true;
    };
    PushRef(flag);
    ASSERT_EQ(BuiltinWaitForVariable(&vm, 1), 0);
    EXPECT_EQ(window_system.steps, 3);

    // A loop that ends ends the wait.
    SetCellInt(&vm, flag, 0);
    // The count runs on between waits, so it starts again here. With no step function the loop
    // ends after one step, although the flag is still 0.
    window_system.steps = 0;
    window_system.step = nullptr;
    PushRef(flag);
    BuiltinWaitForVariable(&vm, 1);
    EXPECT_EQ(window_system.steps, 1);
}

TEST_F(WindowSystemBuiltins, WaitsNestTenDeep) {
    const int32_t flag = Variable(0);
    int32_t deepest = 0;
    int32_t returned_at_once = 0;
    window_system.step = [&] {
        // Every step starts another wait, as a macro run by the loop would.
        deepest = std::max(deepest, VariableWaitDepth());
        // Compared after the inner wait: an unchanged count means that wait returned without
        // running a step.
        const int32_t steps_before = window_system.steps;
        PushRef(flag);
        BuiltinWaitForVariable(&vm, 1);
        if (window_system.steps == steps_before) ++returned_at_once;
        // Set after the inner wait returns, so the nesting first reaches its limit. The flag then
        // ends every open wait in turn, which is why the refusal is counted once.
        SetCellInt(&vm, flag, 1);
        return true;
    };
    PushRef(flag);
    BuiltinWaitForVariable(&vm, 1);
    EXPECT_EQ(deepest, kMaxVariableWaits);
    EXPECT_EQ(returned_at_once, 1) << "the eleventh wait ran no loop";
    // Each wait gives its level back; a level kept would leave later waits less room to nest.
    EXPECT_EQ(VariableWaitDepth(), 0);
}

TEST_F(WindowSystemBuiltins, TheCursorSettingReadsWordsAndNumbers) {
    const CursorShapeTable initial;
    EXPECT_TRUE(initial.vertical) << "the vertical cursor is on by default";
    window_system.focus = window_;
    // Cleared so that the bit checked below can come just from the built-in.
    view_->refresh_flags = 0;

    Push("-V");
    ASSERT_EQ(BuiltinCursorShape(&vm, 1), 0);
    EXPECT_EQ(Pop(), "-v  450 1000 750 1000 450 1000 750 1000");
    EXPECT_NE(view_->refresh_flags & 0x1000, 0u) << "the focused window's cursor is made again";

    // Leaving out -v turns the vertical cursor off. Two numbers replace the first pair, and the
    // other six stay as they were.
    Push("300 900");
    ASSERT_EQ(BuiltinCursorShape(&vm, 1), 0);
    EXPECT_EQ(Pop(), "300 900 750 1000 450 1000 750 1000");
    EXPECT_FALSE(CursorShapes().vertical);

    Push("1 2 3 4 5 6 7 8 9 10 -v");
    ASSERT_EQ(BuiltinCursorShape(&vm, 1), 0);
    EXPECT_EQ(Pop(), "-v  1 2 3 4 5 6 7 8") << "numbers past the eighth are ignored";

    Push("500 wide");
    // The 500 is readable, but the bad word after it rejects the whole setting, so nothing may be
    // stored before all words are read. The call without arguments then returns the setting in
    // force.
    EXPECT_EQ(BuiltinCursorShape(&vm, 1), kErrInvalidNumberArgument);
    EXPECT_EQ(halts, std::vector<int32_t>{kErrInvalidNumberArgument});
    ASSERT_EQ(BuiltinCursorShape(&vm, 0), 0);
    EXPECT_EQ(Pop(), "-v  1 2 3 4 5 6 7 8") << "a bad setting changes nothing";
}

}  // namespace

}  // namespace engine
