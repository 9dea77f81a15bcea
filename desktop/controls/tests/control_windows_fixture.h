// A headless window system with the object window classes registered, a p-code machine whose
// event tables come from a listing, and window objects made by hand with windows of their
// classes. Events raised through the command environment are noted (and can destroy their
// object); commands found for routed input are noted instead of run.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/object_types.h"
#include "desktop/controls/common_control_proc.h"
#include "desktop/controls/testing/common_control_proc_testing.h"
#include "desktop/controls/control_window_classes.h"
#include "desktop/controls/tests/noting_environment.h"
#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/input/focus_events.h"
#include "desktop/frontend/input/input_translation.h"
#include "desktop/frontend/tests/frontend_fixture.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "desktop/objects/tests/object_records.h"
#include "engine/editing/record_tables.h"
#include "engine/macro/commands/command_environment.h"
#include "engine/macro/commands/last_index_registers.h"
#include "engine/macro/modules/event_table.h"
#include "tools/nxtw/tests/machine.h"

namespace desktop {

// Commands found for routed input: (object whose context runs it, names index).
inline std::vector<std::pair<int32_t, int32_t>>& RunCommands() {
    static std::vector<std::pair<int32_t, int32_t>> commands;
    return commands;
}

class ControlWindows : public FrontendTest {
  protected:
    Machine m;
    NotingEnvironment env;
    LastIndexState registers;
    std::vector<WindowRecord*> objects;
    std::vector<WindowRecord*> fixed;  // ids 1 to 6 stand for the engine's fixed records

    void SetUp() override {
        FrontendTest::SetUp();
        if (HasFatalFailure()) return;
        while (fixed.size() < 6) fixed.push_back(AllocWindowRecord());
        for (size_t i = 0; i < fixed.size(); ++i) {
            ASSERT_EQ(fixed[i]->id, int32_t(i + 1)) << "an earlier test left window records";
        }
        m.in.last_index = &registers;
        m.in.commands = &env;
        ResetControlProcState();
        ResetFocusEvents();
        FrontEndInput() = InputState{};  // no click sequence of an earlier test goes on
        SetControlInterpreter(&m.in);
        InstallFocusEventDelivery(&m.in);
        RunCommands().clear();
        SetControlCommandRunner([](WindowRecord* target, int32_t command) {
            RunCommands().emplace_back(target->id, command);
            return 0;
        });
        ASSERT_EQ(RegisterObjectWindowClasses(), 0);
    }
    void TearDown() override {
        ResetControlProcState();
        InstallFocusEventDelivery(nullptr);
        ResetFocusEvents();
        for (WindowRecord* w : objects) {
            if (IsWindowIdValid(w->id) && WindowRecordByHandle(w->id) == w) {
                if (w->client_handle != 0 && winsys::IsWindow(w->client_handle)) {
                    SetWindowObjectId(w->client_handle, nullptr);
                }
                FreeObjectStringProperties(w);
                FreeWindowRecord(w);
            }
        }
        // Freed last to first: the table hands freed ids out again newest first, so the next
        // test's fixed records get ids 1 to 6 again.
        for (auto w = fixed.rbegin(); w != fixed.rend(); ++w) FreeWindowRecord(*w);
        FrontendTest::TearDown();
    }

    // Loads the commands and the event tables (listing lines "events ...").
    void LoadTables(const std::vector<std::string>& commands, const std::string& tables) {
        std::string text = "listing 1\n";
        for (const std::string& name : commands) {
            text += "proc " + name + " command\nbody\n    push_short 0\n    return\nendproc\n";
        }
        ASSERT_TRUE(m.Load(text + tables));
    }
    int32_t Table(const char* name) {
        return FindNameBytes(&m.memory.names, name, int32_t(strlen(name)), kNameEventTable);
    }
    int32_t Command(const char* name) {
        return FindNameBytes(&m.memory.names, name, int32_t(strlen(name)), kNameCommand);
    }
    static std::string Slot(int32_t code) { return std::to_string(EventCodeToSlot(code)); }

    WindowRecord* NewObject(int32_t type, WindowRecord* parent) {
        WindowRecord* w = AllocWindowRecord();
        SetObjectType(w, w->property_words, type);
        AppendChildObject(w, parent);
        w->design_visit = 1;
        objects.push_back(w);
        return w;
    }
    // A window of the class for the object: a top-level one for an object without a parent,
    // else a child of the parent's client. Coordinates top-down.
    winsys::Hwnd MakeWindow(WindowRecord* w, const char* class_name, int32_t x, int32_t y,
                            int32_t cx, int32_t cy, uint32_t style = 0, const char* text = "") {
        const winsys::Hwnd parent =
            w->parent != nullptr ? winsys::Hwnd(w->parent->client_handle) : 0;
        const winsys::Hwnd hwnd =
            CreateStdWindow(parent != 0 ? kCreateWithParent : 0, 0, class_name, text,
                            winsys::WS_VISIBLE | style, x, y, cx, cy, parent, uint16_t(w->id),
                            nullptr, nullptr);
        EXPECT_NE(hwnd, 0u) << class_name;
        w->frame_handle = w->client_handle = hwnd;
        SetWindowObjectId(hwnd, w);
        return hwnd;
    }
    // The centre of a window in desktop coordinates (bottom-up).
    winsys::Point CentreOf(winsys::Hwnd hwnd) {
        winsys::Rect r;
        winsys::QueryWindowRect(hwnd, &r);
        winsys::Point p{r.Width() / 2, r.Height() / 2};
        winsys::MapWindowPoints(hwnd, winsys::kDesktop, &p, 1);
        return p;
    }
    std::vector<std::pair<int32_t, int32_t>> EventsOf(int32_t code) {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const auto& e : env.events)
            if (e.second == code) out.push_back(e);
        return out;
    }
};

}  // namespace desktop
