// NullInputSource: a InputSource that does nothing, as if no input ever came. Tests and scripted
// stand-ins derive from it and override what they script; the production host derives from
// InputSource itself, so the compiler holds it to every method.
#pragma once

#include "engine/editing/keys/key_reading.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

class NullInputSource : public InputSource {
  public:
    int32_t ReadInputEvent() override { return kNoMoreInput; }
    int32_t WaitInputEvent() override { return kNoMoreInput; }
    int32_t PendingInputEvent(bool reading) override { return 0; }
    void SetCurrentEvent(int32_t code) override {}
    void CallKeyHook(int32_t code) override {}
    bool FocusOnEditorView() override { return true; }
    void ResetClickCount() override {}
};

}  // namespace engine
