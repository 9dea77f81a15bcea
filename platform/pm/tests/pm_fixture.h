// A fresh headless window system on a manual clock for each test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pm/input.h"
#include "platform/pm/message_loop.h"
#include "platform/pm/pres_space.h"
#include "platform/pm/window.h"

class PmTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pm::InitOptions o;
        o.width = 320;
        o.height = 240;
        o.clock = &clock;
        ASSERT_TRUE(pm::Initialize(std::move(o)));
    }
    void TearDown() override { pm::Terminate(); }

    // Dispatches until the queue, paints and due timers are exhausted.
    int Drain() {
        int n = 0;
        pm::QueueMessage m;
        while (pm::PeekMsg(&m, 0, 0, 0, true)) {
            pm::DispatchMsg(m);
            ++n;
        }
        return n;
    }

    pm::ManualClock clock;
};
