// A fresh headless window system, with the window layer's word sizes and the screen measured.
#pragma once

#include <gtest/gtest.h>

#include "platform/pm/input.h"
#include "platform/pm/message_loop.h"
#include "platform/pm/png_io.h"
#include "platform/pm/window.h"
#include "pm/frontend/paint_context.h"
#include "pm/frontend/screen_metrics.h"
#include "pm/frontend/window_classes.h"

class FrontendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pm::InitOptions o;
        o.width = 320;
        o.height = 240;
        o.clock = &clock;
        ASSERT_TRUE(pm::Initialize(std::move(o)));
        ComputeWindowWordSizes(nullptr, nullptr);
        InitScreenMetrics();
    }
    void TearDown() override {
        ResetWindowClassRegistry();
        pm::Terminate();
    }
    int Drain() {
        int n = 0;
        pm::QueueMessage m;
        while (pm::PeekMsg(&m, 0, 0, 0, true)) {
            pm::DispatchMsg(m);
            ++n;
        }
        return n;
    }
    // Pixel of a window at top-down (x, y), as COLORREF.
    uint32_t PixelAt(pm::Hwnd w, int32_t x, int32_t y) {
        pm::Surface s = pm::CaptureWindow(w);
        uint32_t argb = s.Row(y)[x];
        return ((argb & 0xFF) << 16) | (argb & 0xFF00) | ((argb >> 16) & 0xFF);
    }
    pm::ManualClock clock;
};
