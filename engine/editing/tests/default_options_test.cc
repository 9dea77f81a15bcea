/*
 * Checks options addressed by number, by letter and, for some, as text, and the effects that
 * setting them has outside the option store. Each test goes through the setters and then reads
 * back what the option kept, which is often not the value passed in. A scripted user interface
 * records repaints and similar calls in a log, and scripted macro services hold the variables
 * behind option 36. Options, current window and frame are process-wide state, so the fixture
 * resets them around each test. The expected values therefore assume a fresh reset, except where a
 * table runs its rows in sequence.
 */
#include "engine/editing/settings/default_options.h"
#include "engine/editing/testing/default_options_testing.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/editing/record_rings.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/testing/scripted_macro_services.h"
#include "engine/editing/testing/scripted_user_interface.h"
#include "engine/storage/tab_stops.h"

namespace engine {

namespace {

using Log = std::vector<std::string>;

class DefaultOptionsTest : public ::testing::Test {
  protected:
    ScriptedUserInterface ui;
    ScriptedMacroServices macros;
    // The scopes are declared after the objects they point to, so they are destroyed first and
    // never outlive them.
    ScopedUserInterface ui_scope{&ui};
    ScopedMacroServices macro_scope{&macros};

    void SetUp() override { ResetDefaultOptions(); }
    // Runs before the fixture's members are destroyed, so the scripted services are still
    // installed during this reset. The window test registers records that it frees itself;
    // clearing both pointers keeps them from reaching the next test.
    void TearDown() override {
        ResetDefaultOptions();
        SetCurrentWindow(nullptr);
        SetMdiFrameObject(nullptr);
    }

    // The buffer starts as "untouched" so that a call that writes nothing can be told from one
    // that writes an empty string. `size` must not exceed the 64 bytes of the buffer.
    static std::string GetZ(int32_t number, int32_t size = 64, int32_t* length = nullptr) {
        char buffer[64] = "untouched";
        GetDefaultOptionText(number, buffer, size, length);
        return buffer;
    }

    // Runs the option built-in; the result as text ("s:...") or number ("i:...").
    static std::string Builtin(const char* option, const char* value, int32_t* rc = nullptr) {
        LstrWork o, v;
        o.assign(option);
        // A null value only queries the option, while an empty string is a real value to set: "N"
        // with "" clears the text.
        if (value) v.assign(value);
        OptionBuiltinResult r;
        const int32_t status = RunOptionBuiltin(o, value ? v.get() : nullptr, &r);
        if (rc) *rc = status;
        if (status != 0) return "error " + std::to_string(status);
        return r.is_text ? "s:" + std::string(r.text.view()) : "i:" + std::to_string(r.number);
    }
};

TEST_F(DefaultOptionsTest, DefaultsReadBack) {
    // Option 21 is expected to read 1 here, but 0 in the setter table below, where this flag is
    // left alone and the set is refused.
    ui.has_command_line = true;
    const std::pair<int32_t, int32_t> expected[] = {
        {1, 10000}, {2, 256000}, {3, 0},     {4, 0},      {5, 0},
        {6, 256},   {7, 1},      {8, 0x20},  {9, 100},    {10, 0x01},
        {11, 0x02}, {12, 0x04},  {13, 0},    {14, 0x10},  {15, 0},
        {16, 40},   {17, 1},     {18, 1},    {19, 0x90B}, {20, int32_t(0xFFFEFFFF)},
        {21, 1},    {22, 0},     {23, 1},    {24, 7},     {25, 0},
        {26, 0},    {27, 0},     {28, 1},    {29, 0},     {30, 0},
        {31, 1},    {32, -1},    {33, -1},   {34, -1},    {35, 8},
        {36, 0x20}, {37, 100},   {38, 30},   {39, 0},     {0, -1},
        {40, -1},   {-1, -1},    {1000, -1},
    };
    for (auto [number, value] : expected) EXPECT_EQ(NXQDEFAULTOPTION(number), value) << number;
}

TEST_F(DefaultOptionsTest, SettersStoreWhatTheOptionKeeps) {
    // Status 0 means accepted, not stored as given: 6 raises 100 to 256, 9 raises -5 to 0, 4 keeps
    // the low byte (300 - 256 = 44), and 33 accepts 5 yet still reads -1. Status 1 is a refusal.
    struct Case {
        int32_t number, set, status, reads;
    } cases[] = {
        {6, 100, 0, 256}, {6, 300, 0, 300}, {9, -5, 0, 0},        {8, 7, 0, 0x20},
        {8, 0, 0, 0},     {10, 0, 0, 0},    {13, 1, 0, 0x08},     {4, 300, 0, 44},
        {15, 9, 0, 1},    {17, 5, 0, 1},    {18, 0, 0, 0},        {22, 1, 0, 1},
        {31, 1, 0, 1},    {31, 0, 0, 0},    {28, 98765432, 0, 1}, {28, -4, 0, 1},
        {28, 77, 0, 77},  {33, 5, 0, -1},   {21, 1, 1, 0},        {25, 1, 1, 0},
        {26, 1, 1, 0},    {40, 1, 1, -1},   {0, 1, 1, -1},        {20, 0x1234, 0, 0x1234},
        {39, 1, 0, 1},
    };
    for (const Case& c : cases) {
        // Each row starts from the defaults, so the rows for one option do not depend on each
        // other.
        ResetDefaultOptions();
        EXPECT_EQ(NXSETDEFAULTOPTION(c.number, c.set), c.status) << c.number;
        EXPECT_EQ(NXQDEFAULTOPTION(c.number), c.reads) << c.number << " set to " << c.set;
    }
}

TEST_F(DefaultOptionsTest, FlagByteOptionsReadOnlyTheirOwnBit) {
    // By default these options read 0x01, 0x02, 0x04 and 0x10. Clearing them must leave the 0x20
    // of option 8 alone.
    for (int32_t n : {10, 11, 12, 14}) NXSETDEFAULTOPTION(n, 0);
    EXPECT_EQ(NXQDEFAULTOPTION(8), 0x20);
    NXSETDEFAULTOPTION(8, 0);
    NXSETDEFAULTOPTION(10, 1);
    EXPECT_EQ(NXQDEFAULTOPTION(10), 0x01);
    EXPECT_EQ(NXQDEFAULTOPTION(8), 0);
    EXPECT_EQ(Builtin("O", nullptr), "i:64") << "letter O keeps its own bit";
}

TEST_F(DefaultOptionsTest, QuietStartAndItsNegation) {
    // Options 22 and 31 are opposite views of one setting, so writing either one flips what the
    // other reads.
    NXSETDEFAULTOPTION(31, 0);
    EXPECT_EQ(NXQDEFAULTOPTION(22), 1);
    NXSETDEFAULTOPTION(22, 0);
    EXPECT_EQ(NXQDEFAULTOPTION(31), 1);
}

TEST_F(DefaultOptionsTest, SettingAppliesToTheOpenWindows) {
    WindowRecord* frame = AllocWindowRecord();
    WindowRecord* child = AllocWindowRecord();
    child->object_type = kTypeForm;
    child->parent = frame;
    // An only child is a ring of one: both sibling links point back to itself.
    child->sibling_next = child->sibling_prev = child;
    frame->first_child = child;
    SetMdiFrameObject(frame);
    BufferRecord* b = CreateBufferRecord();
    PositionRecord* view = AllocPositionRecord();
    view->buffer = b;
    LinkPosition(view);
    LinkViewIntoWindow(child, view);
    SetCurrentWindow(child);
    const std::string c = std::to_string(child->id);
    // With 20 twips to the pixel, the margin of 200 set below becomes 200 / 20 = 10 pixels.
    ui.twips_per_pixel = 20;

    NXSETDEFAULTOPTION(9, 200);
    EXPECT_EQ(child->left_margin_pixels, 10);
    NXSETDEFAULTOPTION(11, 0);
    NXSETDEFAULTOPTION(3, 80);
    NXSETDEFAULTOPTION(19, 1);
    NXSETDEFAULTOPTION(15, 1);
    EXPECT_EQ(child->layout_flag, 1);
    // The whole log is compared, so order counts and an extra or missing repaint fails. Five sets
    // give six entries because a single set can log more than one.
    EXPECT_EQ(ui.log, (Log{"repaint " + c, "scroll-bars " + c + " v1 h0", "refresh-all all 0",
                           "fonts " + c, "repaint " + c, "repaint " + c}));

    NXSETDEFAULTOPTION(7, 0);
    EXPECT_EQ(view->refresh_flags & 0x1000, 0x1000u) << "the cursor is re-created";
    NXSETDEFAULTOPTION(10, 0);
    // Both bits, 0x80 and 0x10, must be set; testing for nonzero would accept either one alone.
    EXPECT_EQ(view->refresh_flags & 0x90, 0x90u);
    EXPECT_EQ(ui.log.back(), "top-of-file-check");

    // The view leaves the window before its buffer is freed, and the child is freed before the
    // frame its parent field points to.
    RemoveWindowCurrentView(child);
    FreeBufferRecord(b);
    FreeWindowRecord(child);
    FreeWindowRecord(frame);
}

TEST_F(DefaultOptionsTest, StringOptions) {
    int32_t length = 0;
    EXPECT_EQ(GetZ(1000, 64, &length), "");
    // The reported length counts the terminator, so an empty text gives 1 and "~" gives 2.
    EXPECT_EQ(length, 1);
    // Option 1000 keeps a single character: the "x" is dropped and the call still succeeds.
    EXPECT_EQ(NXSETDEFAULTOPTIONZ(1000, "~x"), 0);
    EXPECT_EQ(GetZ(1000, 64, &length), "~");
    EXPECT_EQ(length, 2);

    EXPECT_EQ(GetZ(1001, 64, &length), "\x14 \x1A.\xB1\x04");
    EXPECT_EQ(length, 7);
    EXPECT_EQ(NXSETDEFAULTOPTIONZ(1001, "abc"), 0);
    EXPECT_EQ(GetZ(1001), "\x14 \x1A.\xB1\x04") << "a wrong length changes nothing";
    // Position 2 counts from zero: there the tab itself replaces \x1A, while the other five tabs
    // leave their characters as they were.
    EXPECT_EQ(NXSETDEFAULTOPTIONZ(1001, "\t\t\t\t\t\t"), 0);
    EXPECT_EQ(GetZ(1001), "\x14 \t.\xB1\x04") << "tabs keep the old characters except at 2";
    EXPECT_EQ(NXSETDEFAULTOPTIONZ(1001, "abcdef"), 0);
    EXPECT_EQ(GetZ(1001), "abcdef");

    const std::string name(100, 'n');
    EXPECT_EQ(NXSETDEFAULTOPTIONZ(1002, name.c_str()), 0);
    EXPECT_EQ(GetZ(1002, 64, &length), std::string(63, 'n')) << "cut to the buffer";
    // The length describes the stored text, not the copied part: 100 characters were cut to 79
    // plus the terminator, of which 63 fit in the buffer.
    EXPECT_EQ(length, 80);
    EXPECT_EQ(NXSETDEFAULTOPTIONZ(1003, "x"), 1);
    EXPECT_EQ(GetZ(1003, 64, &length), "");
    EXPECT_EQ(length, 1);
    EXPECT_EQ(NXGETDEFAULTOPTIONZ(1002, nullptr, 0, &length), nullptr);
    EXPECT_EQ(GetZ(1001, 0), "untouched") << "no room: nothing written";
}

TEST_F(DefaultOptionsTest, Builtin) {
    // Letters and numbers reach the same options, as G and 6 or Q and 1001 do, and case and
    // surrounding blanks do not matter. A set returns what the option reads afterwards, so "G"
    // with 100 gives 256. A value that is not a number gives -3009, an unknown option -3015. A
    // text of the wrong length is an error under the letter Q but is silently ignored under 1001.
    struct Case {
        const char* option;
        const char* value;  // null: only the option
        std::string result;
    } cases[] = {
        {"t", nullptr, "i:1"},
        {"T", nullptr, "i:1"},
        {"0", nullptr, "i:1"},
        {" 6 ", nullptr, "i:256"},
        {"J", nullptr, "error -3015"},
        {"M", nullptr, "error -3015"},
        {"", nullptr, "error -3015"},
        {"G", "100", "i:256"},
        {"g", "x", "error -3009"},
        {"3", "4", "i:4"},
        {"3", "four", "error -3009"},
        {"33", "5", "i:-1"},
        {"Q", "abc", "error -3015"},
        {"1001", "abc", "s:\x14 \x1A.\xB1\x04"},
        {"Q", "abcdef", "s:abcdef"},
        {"1001", nullptr, "s:abcdef"},
        {"N", "*", "s:*"},
        {"1000", nullptr, "s:*"},
        {"N", "", "s:"},
        {"1002", "Editor", "s:Editor"},
        {"1005", "x", "s:"},
        {"B", "5", "i:0"},
        {"X", nullptr, "i:0"},
        {"S", "17", "i:17"},
        {"D", "3", "i:3"},
        {"O", "0", "i:0"},
        {"C", "0", "i:0"},
        {"C", "1", "i:32"},
        {"-2", "1", "i:-1"},
    };
    // There is no reset between rows: "1001" reads "abcdef" only because the "Q" row before it
    // stored that, so the order of the table matters.
    for (const Case& c : cases) {
        EXPECT_EQ(Builtin(c.option, c.value), c.result)
            << c.option << (c.value ? std::string(" = ") + c.value : "");
    }
    // The rows after "D" must leave this as the last log entry.
    EXPECT_EQ(ui.log.back(), "repaint-frame") << "letter D repaints the main frame";
}

TEST_F(DefaultOptionsTest, BuiltinErrorsChangeNothing) {
    Builtin("Q", "\t", nullptr);
    EXPECT_EQ(GetZ(1001), "\x14 \x1A.\xB1\x04");
    Builtin("G", "12x", nullptr);
    EXPECT_EQ(NXQDEFAULTOPTION(6), 256);
    // A refused value must not trigger a repaint or any other logged call either.
    EXPECT_TRUE(ui.log.empty());
}

TEST_F(DefaultOptionsTest, SearchDefaultsAreAssembledFromMacroVariables) {
    using V = ScriptedMacroServices::Variable;
    // Only the low three bits of this variable count: 0x0D & 7 = 5.
    macros.variables["def-mfsearch-init-flags"] = V{false, 0x0D, ""};
    macros.variables["def-restore-cursor"] = V{false, 0, ""};
    macros.variables["def-leave-selected"] = V{true, 0, ""};
    macros.variables["def-re-search"] = V{false, 0x4000, ""};
    engine::Options().search_flags = 0x0401;
    // 0x5 (init & 7) | 0x100 (empty leave-selected) | 0x1000 (re-search B) | 0x20 | 0x40
    EXPECT_EQ(NXQDEFAULTOPTION(36), 0x5 | 0x100 | 0x1000 | 0x20 | 0x40);

    // The text "0" counts as off, whereas the empty text above counted as on.
    macros.variables["def-leave-selected"] = V{true, 0, "0"};
    EXPECT_EQ(NXQDEFAULTOPTION(36) & 0x100, 0);

    // One number is spread over several places: the low bits, here 3, go to the init flags, 0x80
    // to restore-cursor, and 0x800 becomes 0x10 in both def-re-search and the engine's search
    // flags. The read below must put the same number together again.
    EXPECT_EQ(NXSETDEFAULTOPTION(36, 0x80 | 0x800 | 0x200 | 0x3), 0);
    EXPECT_EQ(macros.variables["def-mfsearch-init-flags"].number, 3);
    EXPECT_EQ(macros.variables["def-restore-cursor"].number, 1);
    EXPECT_EQ(macros.variables["def-re-search"].number, 0x10);
    EXPECT_EQ(engine::Options().search_flags, 0x10);
    EXPECT_EQ(NXQDEFAULTOPTION(36), 0x3 | 0x80 | 0x800 | 0x200);

    // Without 0x80 the restore-cursor variable stays on.
    NXSETDEFAULTOPTION(36, 0);
    EXPECT_EQ(NXQDEFAULTOPTION(36) & 0x80, 0x80);
    // Without 0x800 the variable goes from 0x10 to 0x40.
    EXPECT_EQ(macros.variables["def-re-search"].number, 0x40);
}

TEST_F(DefaultOptionsTest, SearchDefaultsWithoutTheReSearchVariableUseSyntaxU) {
    EXPECT_EQ(NXSETDEFAULTOPTION(36, 0x800 | 0x200), 0);
    EXPECT_EQ(engine::Options().search_flags, 0x40);
    // With no def-re-search variable to hold it, 0x800 is lost although the set reports success;
    // only 0x200 comes back.
    EXPECT_EQ(NXQDEFAULTOPTION(36), 0x200);
}

TEST_F(DefaultOptionsTest, EngineStartTakesTheProductTitleAndResetsOption28) {
    NXSETDEFAULTOPTION(28, 55);
    LstrBuf<16> title;
    title.assign("Norvex");
    // The result is option 6, here its default of 256; the next test gets 700 the same way.
    EXPECT_EQ(StartDefaultOptions(title), 256);
    EXPECT_EQ(NXQDEFAULTOPTION(28), 1);
    EXPECT_EQ(GetZ(1002), "Norvex");
}

TEST_F(DefaultOptionsTest, EngineStartCopiesOption6IntoTheLargestTabColumn) {
    // The largest tab column is not an option, so the test remembers it and puts it back itself.
    const int32_t saved = NXQMAXTABCOL();
    NXSETDEFAULTOPTION(6, 100);  // stored as 256
    EXPECT_EQ(NXQDEFAULTOPTION(6), 256);
    NXSETDEFAULTOPTION(6, 700);
    EXPECT_EQ(NXQMAXTABCOL(), saved);  // only engine start copies it
    LstrBuf<16> title;
    title.assign("Norvex");
    EXPECT_EQ(StartDefaultOptions(title), 700);
    EXPECT_EQ(NXQMAXTABCOL(), 700);
    // The checks above are EXPECTs, which do not leave the test, so this line is reached even when
    // one of them fails.
    SetMaxTabColumn(saved);
}

}  // namespace

}  // namespace engine
