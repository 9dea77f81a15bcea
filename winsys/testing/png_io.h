// PNG files of surfaces: dumps of a window or the desktop for a person to look at, and the
// golden images that drawing tests compare against (by decoded pixels, never by file bytes).
// The headless desktop offers them to the tests; the editor itself calls none of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "winsys/base/surface.h"
#include "winsys/base/types.h"

namespace winsys {

// Writes RGB (alpha dropped; every drawn pixel is opaque). Answers false on any failure.
bool WritePng(const std::string& path, const Surface& surface);
// Reads an 8-bit RGB or RGBA PNG (other forms are converted); false when the file is not one.
bool ReadPng(const std::string& path, Surface* out);
// The same from bytes in memory. Images above 4 Mi pixels are refused.
bool ReadPngBytes(const uint8_t* data, size_t size, Surface* out);
// The pixels of a window as they are on the desktop now (obscured parts included as drawn).
Surface CaptureWindow(Hwnd hwnd);
Surface CaptureDesktop();
bool DumpWindowPng(Hwnd hwnd, const std::string& path);
bool DumpDesktopPng(const std::string& path);

}  // namespace winsys
