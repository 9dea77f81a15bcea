// A fresh headless window system on a manual clock for each test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/pres_space.h"
#include "winsys/core/window.h"
#include "winsys/session_start.h"
#include "winsys/testing/manual_clock.h"

class WinsysTest : public ::testing::Test {
  protected:
    void SetUp() override {
        winsys::InitOptions o;
        o.width = desktopWidth;
        o.height = desktopHeight;
        o.clock = &clock;
        o.backend = std::move(backend);
        ASSERT_TRUE(winsys::Initialize(std::move(o)));
    }
    void TearDown() override { winsys::Terminate(); }

    // Dispatches until the queue, paints and due timers are exhausted.
    int Drain() {
        int n = 0;
        winsys::QueueMessage m;
        while (winsys::PeekMsg(&m, 0, 0, 0, true)) {
            winsys::DispatchMsg(m);
            ++n;
        }
        return n;
    }

    winsys::ManualClock clock;
    // Where the desktop is shown (none: headless); a fixture that shows it sets it before SetUp.
    std::unique_ptr<winsys::DisplayBackend> backend;
    // The desktop's size; a fixture that needs a larger screen sets it before SetUp.
    int32_t desktopWidth = 320, desktopHeight = 240;
};
