// The fixed window records made at start: their ids, object types and settings, in fresh
// tables (each check re-runs the binary, so other tests' windows do not occupy the ids).
#include "engine/editing/records/fixed_records.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <vector>

#include "engine/editing/record_tables.h"

namespace engine {

namespace {

// What the object model was asked to give each record.
std::map<int32_t, std::vector<int32_t>> g_types;
std::map<int32_t, std::map<int32_t, uint32_t>> g_properties;

void RecordType(WindowRecord* w, int32_t type) {
    g_types[w->id].push_back(type);
}
void RecordProperty(WindowRecord* w, int32_t property, uint32_t value) {
    g_properties[w->id][property] = value;
}

void CheckFixedRecords() {
    SetFixedRecordObjectHooks({&RecordType, &RecordProperty});
    ASSERT_EQ(ProbeRecordTables(), 0);  // the start frees one record of each table first
    ASSERT_EQ(MakeFixedWindowRecords(), 0);

    struct Expected {
        int32_t id;
        int32_t type;
        bool created;
        uint32_t scale_mode;  // property 47; 0: not set
    };
    const Expected expected[] = {
        {kDesktopRecordId, kTypeFixedEngine, true, 3},
        {kSecondDesktopRecordId, kTypeFixedEngine, false, 0},
        {kMdiFrameRecordId, kTypeMdiEditor, true, 3},
        {kCommandLineRecordId, kTypeTextBox, false, 3},
        {kStatusLineRecordId, kTypeForm, false, 0},
    };
    for (const Expected& e : expected) {
        WindowRecord* w = GetWindowRecord(e.id);
        ASSERT_NE(w, nullptr) << e.id;
        EXPECT_EQ(w->object_type, e.type) << e.id;
        EXPECT_EQ(g_types[e.id], std::vector<int32_t>{e.type}) << e.id;
        EXPECT_EQ(w->created_flags[0] == 1 && w->created_flags[1] == 1, e.created) << e.id;
        const auto& props = g_properties[e.id];
        EXPECT_EQ(props.count(47) ? props.at(47) : 0u, e.scale_mode) << e.id;
        EXPECT_EQ(w->current_view, nullptr) << e.id;
        EXPECT_FALSE(IsWindowHidden(w)) << e.id;
    }
    WindowRecord* command_line = GetWindowRecord(kCommandLineRecordId);
    EXPECT_EQ(command_line->sibling_next, command_line);
    EXPECT_EQ(command_line->sibling_prev, command_line);
    EXPECT_EQ(g_properties[kCommandLineRecordId][16], 2u);  // its border
    EXPECT_EQ(CommandLineRecord(), command_line);
    EXPECT_TRUE(IsCommandLineRecord(command_line));

    // The system window is the one the engine's own records made it (the object model's
    // editor-window hook, not the fixed-record hooks), and it is current.
    WindowRecord* sys = GetWindowRecord(kSystemWindowId);
    ASSERT_NE(sys, nullptr);
    EXPECT_EQ(g_types.count(kSystemWindowId), 0u);
    EXPECT_EQ(CurrentWindow(), sys);
    EXPECT_TRUE(IsWindowHidden(sys));
    ASSERT_NE(sys->current_view, nullptr);
    EXPECT_EQ(sys->current_view->buffer, CommandBuffer());
    // Its second view, position handle 8, is the hidden view of temporary buffers; it shows the
    // command buffer until one is loaded, and the command buffer's view stays current.
    PositionRecord* work = sys->current_view->window_next;
    ASSERT_NE(work, sys->current_view);
    EXPECT_EQ(work->id, kFixedStartViewHandle);
    EXPECT_EQ(work->window_id, kSystemWindowId);
    EXPECT_EQ(work->buffer, CommandBuffer());
    EXPECT_EQ(work->window_next, sys->current_view);
    EXPECT_TRUE(IsFixedStartView(work));
    // Handles below 8 taken on the way are free again.
    PositionRecord* next = AllocPositionRecord();
    EXPECT_LT(next->id, kFixedStartViewHandle);
    FreePositionRecord(next);

    // The next window takes the first id after the fixed ones; the records are made once.
    WindowRecord* next_window = AllocWindowRecord();
    EXPECT_EQ(next_window->id, kStatusLineRecordId + 1);
    FreeWindowRecord(next_window);
    EXPECT_EQ(MakeFixedWindowRecords(), -2088);
    EXPECT_EQ(MakeSystemWindow(), -2088);
    SetFixedRecordObjectHooks({});
}

TEST(FixedRecords, OneToSixAreMadeInOrderWithTheirObjectTypes) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // re-runs the binary: fresh tables
    EXPECT_EXIT(
        {
            CheckFixedRecords();
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Without the object model the records still carry their types; a text box that is not
// record 4 is no command line.
void CheckWithoutHooks() {
    ASSERT_EQ(MakeFixedWindowRecords(), 0);
    EXPECT_EQ(GetWindowRecord(kMdiFrameRecordId)->object_type, kTypeMdiEditor);
    WindowRecord* box = AllocWindowRecord();
    box->object_type = kTypeTextBox;
    EXPECT_FALSE(IsCommandLineRecord(box));
    EXPECT_FALSE(IsCommandLineRecord(nullptr));
}

TEST(FixedRecords, WithoutTheObjectModelTheTypesStay) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CheckWithoutHooks();
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace

}  // namespace engine
