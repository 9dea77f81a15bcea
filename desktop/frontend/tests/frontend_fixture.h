// A fresh headless window system, with the window layer's word sizes and the screen measured.
#pragma once

#include <gtest/gtest.h>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/fonts/font_table.h"
#include "desktop/frontend/testing/mdi_testing.h"
#include "desktop/frontend/windows/colors.h"
#include "desktop/frontend/windows/frame_subclass.h"
#include "desktop/frontend/windows/mdi.h"
#include "desktop/frontend/windows/paint_context.h"
#include "desktop/frontend/windows/screen_metrics.h"
#include "desktop/frontend/windows/window_classes.h"
#include "winsys/testing/png_io.h"
#include "winsys/tests/winsys_fixture.h"

namespace desktop {

class FrontendTest : public WinsysTest {
  protected:
    void SetUp() override {
        WinsysTest::SetUp();
        if (HasFatalFailure()) return;
        ComputeWindowWordSizes(nullptr, nullptr);
        InitScreenMetrics();
    }
    void TearDown() override {
        ResetWindowClassRegistry();
        ResetFontTable();
        WinsysTest::TearDown();
        ResetMdiState();
        g_saved_frame_procs = {};
    }
    // Pixel of a window at top-down (x, y), as COLORREF.
    uint32_t PixelAt(winsys::Hwnd w, int32_t x, int32_t y) {
        winsys::Surface s = winsys::CaptureWindow(w);
        return ColorRefToRgb(s.Row(y)[x]);
    }
};

}  // namespace desktop
