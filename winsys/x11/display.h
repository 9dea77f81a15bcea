// The display backend on an X server: each top-level window of the stand-in in an X window.
//
// Chosen by the environment: with DISPLAY set and NORVEX_HEADLESS not "1" the stand-in shows its
// windows on that X server; otherwise (or when the server cannot be reached) it stays headless.
// The desktop is made as large as the X screen, so a desktop point and a screen point are the
// same place (y flipped).
#pragma once

#include <cstdint>
#include <memory>

#include "winsys/base/display_backend.h"

namespace winsys {

// Whether the environment asks for a display at all.
bool DisplayWanted();

struct DisplayConnection {
    std::unique_ptr<DisplayBackend> backend;
    int32_t width = 0;  // of the X screen: the desktop size to initialise with
    int32_t height = 0;
};
// Connects to the X server DISPLAY names; no backend when none is wanted or reachable.
DisplayConnection OpenX11Display();

}  // namespace winsys
