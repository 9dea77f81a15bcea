// NullColorPoolSink: a ColorPoolSink that does nothing, as a pool that cannot tell which entries it
// holds. Tests and scripted stand-ins derive from it and override what they script; the production
// host derives from ColorPoolSink itself, so the compiler holds it to every method.
#pragma once

#include "engine/macro/modules/default_colors.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

class NullColorPoolSink : public ColorPoolSink {
  public:
    bool GetColorEntry(int32_t entry, DefaultColor* color) override {
        (void)entry;
        (void)color;
        return false;
    }
    void ApplyStatusLineColors() override {}
};

}  // namespace engine
