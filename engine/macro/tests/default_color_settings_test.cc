// The default colors read and set through the API and the color built-in, mirrored into a
// pool and repainting what shows them.
#include "engine/macro/modules/default_color_settings.h"

#include <map>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "engine/editing/testing/scripted_user_interface.h"
#include "engine/macro/core/opcode_table.h"
#include "engine/macro/testing/null_color_pool_sink.h"
#include "value_fixture.h"

namespace engine {

namespace {

// Hands out entry numbers from 1 upward and never reuses one. Allocating a number does not create
// its entry: GetColorEntry returns false until a color has been stored under it.
struct Pool : NullColorPoolSink {
    int32_t next = 1;
    std::map<int32_t, DefaultColor> entries;
    int status_line_applied = 0;
    int32_t AllocColorEntry() override { return next++; }
    void SetColorEntry(int32_t entry, const DefaultColor& color) override {
        entries[entry] = color;
    }
    bool GetColorEntry(int32_t entry, DefaultColor* color) override {
        auto it = entries.find(entry);
        if (it == entries.end()) return false;
        *color = it->second;
        return true;
    }
    void ApplyStatusLineColors() override { ++status_line_applied; }
};

class DefaultColorSettings : public ValuesTest {
  protected:
    // The color tables outlive a test, so they are reset before the defaults are read from them.
    // The pool is filled before it is installed, and entries 1 to 35 then hold the base colors and
    // 36 to 70 the embedded ones.
    void SetUp() override {
        ValuesTest::SetUp();
        ResetDefaultColorTables();
        DefaultColor colors[kEditorColorCount];
        // Color numbers start at 1 and the array at 0.
        for (int32_t n = 1; n <= kEditorColorCount; ++n) colors[n - 1] = DefaultColorEntry(n).editor;
        ASSERT_EQ(InitColorTable(&pool, colors, true), 0);
        InstallColorPool(&pool);
        previous_ui = InstallUserInterface(&ui);
    }
    // The pool and the user interface are members of the fixture, so both are uninstalled here,
    // before they are destroyed.
    void TearDown() override {
        InstallUserInterface(previous_ui);
        InstallColorPool(nullptr);
        ResetDefaultColorTables();
        ValuesTest::TearDown();
    }
    // Gives three values on success and the error code alone on failure, so one comparison covers
    // both outcomes.
    std::vector<int> Get(int index) {
        int fg = 0, bg = 0, flags = 0;
        const int rc = NXGETDEFAULTCOLOR(index, &fg, &bg, &flags);
        if (rc != 0) return {rc};
        return {fg, bg, flags};
    }
    Pool pool;
    ScriptedUserInterface ui;
    UserInterface* previous_ui = nullptr;
};

TEST_F(DefaultColorSettings, TheCellRunsTheColorBuiltIn) {
    EXPECT_EQ(kOpcodeTable[247].handler, OpDefaultColor);
}

TEST_F(DefaultColorSettings, SettingOnePartKeepsTheOthersAndRepaintsBufferWindows) {
    // Each value is followed by a flag telling whether to set it. The 0 for the text color is
    // therefore ignored and only the background changes.
    ASSERT_EQ(NXSETDEFAULTCOLOR(3, 0, 0, 0x123456, 1, 0, 0), 0);
    EXPECT_EQ(Get(3), (std::vector<int>{0, 0x123456, 0}));  // the black text kept
    EXPECT_EQ(pool.entries[3].background, 0x123456u);
    EXPECT_EQ(ui.log, (std::vector<std::string>{"refresh-all all 1"}));
}

// Of the five calls, 7 logs the full repaint and -7 the one limited to buffer windows. The calls
// for 5 and -5 log nothing and together apply the status line colors once.
TEST_F(DefaultColorSettings, FrameColorsRepaintEverythingAndStatusColorsGoToTheHost) {
    ASSERT_EQ(NXSETDEFAULTCOLOR(7, 0x10, 1, 0, 0, 0, 0), 0);
    ASSERT_EQ(NXSETDEFAULTCOLOR(-7, 0x10, 1, 0, 0, 0, 0), 0);  // embedded: buffer windows only
    ASSERT_EQ(NXSETDEFAULTCOLOR(5, 0x10, 1, 0, 0, 0, 0), 0);
    ASSERT_EQ(NXSETDEFAULTCOLOR(-5, 0x10, 1, 0, 0, 0, 0), 0);
    ASSERT_EQ(NXSETDEFAULTCOLOR(9, 0, 0, 0, 0, 0, 0), 0);       // nothing set: no repaint
    EXPECT_EQ(ui.log, (std::vector<std::string>{"refresh-all all 0", "refresh-all all 1"}));
    EXPECT_EQ(pool.status_line_applied, 1);
}

TEST_F(DefaultColorSettings, FontFlagEightIsStoredAsThreeAndReadBackAsEight) {
    ASSERT_EQ(NXSETDEFAULTCOLOR(17, 0, 0, 0, 0, 8, 1), 0);
    EXPECT_EQ(Get(17), (std::vector<int>{0x800080, 0xFFFFFF, 8}));
    EXPECT_EQ(pool.entries[17].style, 3);
    Push("#17");
    ASSERT_EQ(BuiltinDefaultColor(&vm, 1), 0);
    // The same colors as above in decimal: 0x800080 is 8388736 and 0xFFFFFF is 16777215.
    EXPECT_EQ(PopText(), "8388736 16777215 8");
}

TEST_F(DefaultColorSettings, EmbeddedCounterpartsAndRunTimeEntries) {
    EXPECT_EQ(Get(-1), (std::vector<int>{0xC0C0C0, 0x80, 0}));
    ASSERT_EQ(NXSETDEFAULTCOLOR(-1, 0xABCDEF, 1, 0, 0, 0, 0), 0);
    // The embedded color of number n lies 35 entries above its base, so -1 is stored in entry 36.
    EXPECT_EQ(pool.entries[36].foreground, 0xABCDEFu);
    EXPECT_EQ(Get(-1)[0], 0xABCDEF);
    EXPECT_EQ(Get(1)[0], 0);  // the base slot is apart
    const int32_t entry = pool.AllocColorEntry();
    // Stored directly, because a number that was only allocated has no color to read or change
    // yet.
    pool.entries[entry] = {1, 2, 0};
    ASSERT_EQ(NXSETDEFAULTCOLOR(entry, 0, 0, 9, 1, 0, 0), 0);
    EXPECT_EQ(Get(entry), (std::vector<int>{1, 9, 0}));
    // Zero names no color, -36 is one past the last embedded counterpart, and entry + 1 was never
    // allocated.
    for (int bad : {0, -36, entry + 1}) {
        EXPECT_EQ(NXSETDEFAULTCOLOR(bad, 0, 1, 0, 0, 0, 0), kErrInvalidArgument) << bad;
        EXPECT_EQ(Get(bad), (std::vector<int>{kErrInvalidArgument})) << bad;
    }
}

TEST_F(DefaultColorSettings, TheBuiltInSetsPartsAndKeepsEmptyOrMinusOne) {
    // The arguments are the color number, text color, background and style. The "-1" leaves the
    // background at 16777215.
    for (const char* part : {"#2", "#255", "-1", "#1"}) Push(part);
    ASSERT_EQ(BuiltinDefaultColor(&vm, 4), 0);
    EXPECT_EQ(PopText(), "255 16777215 1");
    Push("#5");
    ASSERT_EQ(BuiltinDefaultColor(&vm, 1), 0);
    EXPECT_EQ(PopText(), "2147483656 2147483653 0");  // system colors, unsigned
    Push("#0");
    Push("#1");
    BuiltinDefaultColor(&vm, 2);
    // A bad number goes through the halt hook only; nothing is sent to the report hook.
    EXPECT_EQ(halts, (std::vector<int32_t>{kErrInvalidArgument}));
    EXPECT_TRUE(reports.empty());
}

}  // namespace

}  // namespace engine
