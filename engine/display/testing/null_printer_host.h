// NullPrinterHost: a PrinterHost that does nothing, as a host without printer translations that
// takes any named queue. Tests and scripted stand-ins derive from it and override what they script;
// the production host derives from PrinterHost itself, so the compiler holds it to every method.
#pragma once

#include "engine/display/printing/print_state.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

class NullPrinterHost : public PrinterHost {
  public:
    bool UsableQueue(std::string* queue) override { return !queue->empty(); }
    void TranslatePrintFont(std::string* face, int32_t* size) override {}
};

}  // namespace engine
