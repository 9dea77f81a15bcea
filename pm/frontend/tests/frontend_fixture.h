// A fresh headless window system, with the window layer's word sizes and the screen measured.
#pragma once

#include <gtest/gtest.h>

#include "pm/frontend/fonts/font_table.h"
#include "pm/frontend/windows/colors.h"
#include "pm/frontend/windows/frame_subclass.h"
#include "pm/frontend/windows/mdi.h"
#include "pm/frontend/windows/paint_context.h"
#include "pm/frontend/windows/screen_metrics.h"
#include "pm/frontend/windows/window_classes.h"
#include "winsys/png_io.h"
#include "winsys/tests/pm_fixture.h"

class FrontendTest : public PmTest {
  protected:
    void SetUp() override {
        PmTest::SetUp();
        if (HasFatalFailure()) return;
        ComputeWindowWordSizes(nullptr, nullptr);
        InitScreenMetrics();
    }
    void TearDown() override {
        ResetWindowClassRegistry();
        ResetFontTable();
        PmTest::TearDown();
        ResetMdiState();
        SavedFrameProcs = {};
    }
    // Pixel of a window at top-down (x, y), as COLORREF.
    uint32_t PixelAt(pm::Hwnd w, int32_t x, int32_t y) {
        pm::Surface s = pm::CaptureWindow(w);
        return ColorRefToRgb(s.Row(y)[x]);
    }
};
