// NullInputTarget: a InputTarget that does nothing, as a window that binds no menu keys and does
// not scroll. Tests and scripted stand-ins derive from it and override what they script; the
// production host derives from InputTarget itself, so the compiler holds it to every method.
#pragma once

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/input/input_translation.h"

namespace desktop {

class NullInputTarget : public InputTarget {
  public:
    int32_t MenuKeyBound(int32_t code, int32_t menu_mode) override { return -1; }
    void SetScrollTracking(bool on) override {}
    void ScrollVertically(int32_t position) override {}
    void ScrollHorizontally(int32_t position) override {}
    void EndScroll() override {}
};

}  // namespace desktop
