// Screen measurements taken once at start and read by many parts of the front end.
#pragma once

#include <cstdint>
#include <string>

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

struct ScreenMetricsRecord {
    bool initialised = false;
    int32_t width = 0, height = 0;       // pixels
    int32_t fontResX = 0, fontResY = 0;  // pixels per inch
    int32_t twipsPerPixelX = 0, twipsPerPixelY = 0;
    // Layout values: start as the twips per pixel, then lowered until reference texts fit.
    int32_t layoutTwipsX = 0, layoutTwipsY = 0;
    std::string defaultFace;
    int32_t defaultMatch = 0;
    int32_t defaultCodePage = 0;
    int32_t defaultPointSize = 0;  // decipoints
    // COLORREFs of the button colors: light (-41), dark (-39), default (-38), middle (-40).
    uint32_t buttonLight = 0, buttonDark = 0, buttonDefault = 0, buttonMiddle = 0;
};

// The process-wide measurements (user-interface thread only): zero until InitScreenMetrics
// measures them once and sets `initialised`.
extern ScreenMetricsRecord g_screen_metrics;

// Measures the screen; later calls do nothing.
void InitScreenMetrics();

}  // namespace desktop
