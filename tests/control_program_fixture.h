// The running program the control tests work in: the window system on a 640 x 480 screen with
// a hand-driven clock, the object model and the controls installed, and the program launched
// from a start listing. Objects are placed in pixels and linked under their parent; their
// windows are made by the test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/property_numbers.h"
#include "common/tests/temp_dir.h"
#include "desktop/controls/controls_install.h"
#include "desktop/controls/tests/noting_environment.h"
#include "desktop/frontend/program_session.h"
#include "desktop/frontend/windows/utility_window.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/object_model_install.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/tests/object_records.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "engine/editing/cursor/line_primitives.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/macro/commands/command_environment.h"
#include "engine/macro/core/interpreter.h"
#include "tests/program_launch.h"
#include "winsys/base/tick_clock.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

// A start module whose only entry does nothing: the program runs, the test drives it.
inline constexpr char kIdleStartListing[] = R"(listing 1
entry defmain main
proc main params 1
body
    push_short 0
    return
endproc
)";

class ControlProgramTest : public ProgramTest {
  protected:
    // Call from SetUp: starts the program from the listing and finds its interpreter.
    void Launch(const char* start_listing) {
        InstallObjectModel();
        InstallControls();
        desktopWidth = 640;
        desktopHeight = 480;
        ProgramTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(LaunchFrom(start_listing));
        DrainMessages();
        in = UtilityInterpreter();
        ASSERT_NE(in, nullptr);
    }
    void TearDown() override {
        if (in != nullptr && saved_commands != nullptr) in->commands = saved_commands;
        ProgramTest::TearDown();
    }
    // Events go to `env` until the test ends.
    void NoteEvents() {
        saved_commands = in->commands;
        in->commands = &env;
    }
    // A visible, enabled object at (x, y) of size w x h pixels, the last child of parent.
    WindowRecord* NewObject(int32_t type, WindowRecord* parent, int32_t x, int32_t y, int32_t w,
                            int32_t h) {
        WindowRecord* object = AllocWindowRecord();
        SetObjectType(object, object->property_words, type);
        SetPropertyField(object->property_words, kPropVisible, 1);
        SetPropertyField(object->property_words, kPropEnabled, 1);
        SetPropertyField(object->property_words, kPropLeft,
                         uint32_t(PixelsToTwipsX(kScaleModeTwips, x)));
        SetPropertyField(object->property_words, kPropTop,
                         uint32_t(PixelsToTwipsY(kScaleModeTwips, y)));
        SetPropertyField(object->property_words, kPropWidth,
                         uint32_t(PixelsToTwipsX(kScaleModeTwips, w)));
        SetPropertyField(object->property_words, kPropHeight,
                         uint32_t(PixelsToTwipsY(kScaleModeTwips, h)));
        object->design_visit = 1;
        AppendChildObject(object, parent);
        return object;
    }

    // Appends the lines to the object's text (a list's rows), the current window left as it was.
    void InsertLines(WindowRecord* object, const std::vector<std::string>& lines) {
        WindowRecord* previous = CurrentWindow();
        SetCurrentWindow(object);
        for (const std::string& line : lines) {
            EXPECT_EQ(NXINSERTLINE(line.c_str(), int32_t(line.size())), 0) << line;
        }
        SetCurrentWindow(previous);
    }

    Interpreter* in = nullptr;
    CommandEnvironment* saved_commands = nullptr;
    NotingEnvironment env;
};
