// HostWindowServices: what the host-window built-ins need of the front end, which keeps the
// host program's callbacks: the editor's names, the MDI client's rectangle, and the rectangle,
// icon position and group of a hosted window as its host keeps them.
//
// The front end installs its implementation at start (InstallHostWindowServices); until then a
// neutral one answers: names are empty, the MDI client covers nothing, a hosted window's
// rectangle is all zeros and setting it does nothing.
#pragma once

#include <cstdint>
#include <string>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct WindowRecord;

// A rectangle as the host keeps it: x, y, width, height.
struct HostRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

class HostWindowServices {
  public:
    virtual ~HostWindowServices() = default;
    // The editor's name of `kind`: 1 the program as started, 2 its full path, 3 the state file,
    // 4 the restore file, 5 this instance's unique title, 6 the product title; empty otherwise.
    virtual std::string EditorName(int32_t kind) = 0;
    // The MDI client's rectangle in the main frame's client (the screen when the host cannot
    // tell).
    virtual HostRect MdiClientRect() = 0;
    // The window's frame rectangle as its host keeps it: letter 'C' the current one, 'N' the
    // restored (normal-state) one.
    virtual HostRect HostChildRect(WindowRecord* window, char letter) = 0;
    // The window's minimised (icon) position.
    virtual void IconPosition(WindowRecord* window, int32_t* x, int32_t* y) = 0;
    virtual void SetIconPosition(WindowRecord* window, int32_t x, int32_t y) = 0;
    // Moves and sizes the hosted window (letter 'C' or 'N') and remembers the rectangle the host
    // then reports, keeping the window's group; 0, or -3015 when a hosted form is given 'C'
    // while it is not in normal state (nothing moves then).
    virtual int32_t SetHostChildRect(WindowRecord* window, const HostRect& rect, char letter) = 0;
};

HostWindowServices& HostWindows();
// Installs `services` (null: the neutral one) and returns the one installed before.
HostWindowServices* InstallHostWindowServices(HostWindowServices* services);

}  // namespace engine
