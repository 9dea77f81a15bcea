// A fresh headless window system with the engine's names table, an interpreter over it and the
// front end's host services installed (API slots, callback registry, utility window, focus
// delivery), as program start installs them.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "desktop/frontend/api_host.h"
#include "desktop/frontend/callback_registry.h"
#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/testing/callback_registry_testing.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/input/focus_events.h"
#include "desktop/frontend/input/mouse_pointer.h"
#include "desktop/frontend/testing/mouse_pointer_testing.h"
#include "desktop/frontend/program_termination.h"
#include "desktop/frontend/windows/utility_window.h"
#include "engine/editing/record_tables.h"
#include "engine/macro/core/environment.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_heap.h"
#include "engine/macro/core/names_table.h"
#include "engine/macro/core/value_cell.h"
#include "engine/macro/testing/scripted_macro_host.h"
#include "frontend_fixture.h"

namespace desktop {

class HostServicesTest : public FrontendTest {
  protected:
    void SetUp() override {
        FrontendTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(InitValueMemory(&vm, kStackMaximum), 0);
        ASSERT_EQ(InitNameHeap(), 0);
        ASSERT_EQ(InitNamesTable(EngineNames(), EngineNameHeap()), 0);
        in = std::make_unique<Interpreter>(&host, &vm, EngineNames(), EngineEnvironment());
        ASSERT_EQ(in->Init(), 0);
        in->break_checking = false;
        InstallApiHost(in.get());
        ASSERT_NE(UtilityWindow(), 0u);
    }
    void TearDown() override {
        for (WindowRecord* w : windows_) FreeWindowRecord(w);
        SetMdiFrameObject(nullptr);
        SetCurrentWindow(nullptr);
        DestroyUtilityWindow();
        InstallApiHost(nullptr);
        ResetCallbackRegistry();
        ResetFocusEvents();
        ResetHostWindows();
        ResetMousePointerState();
        ResetTerminatingFlags();
        in.reset();
        // A test may give the engine an environment of its own; the next starts without one.
        DestroyEnvironment(EngineEnvironment());
        DestroyNamesTable(EngineNames());
        DestroyNameHeap(EngineNameHeap());
        DestroyValueMemory(&vm);
        FrontendTest::TearDown();
    }

    // A window record freed at the end of the test.
    WindowRecord* NewWindow(int32_t object_type = kTypeForm) {
        WindowRecord* w = AllocWindowRecord();
        EXPECT_NE(w, nullptr);
        w->object_type = object_type;
        w->sibling_next = w->sibling_prev = w;
        windows_.push_back(w);
        return w;
    }

    ValueMemory vm;
    ScriptedMacroHost host;
    std::unique_ptr<Interpreter> in;

  private:
    std::vector<WindowRecord*> windows_;
};

}  // namespace desktop
