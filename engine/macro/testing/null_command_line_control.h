// NullCommandLineControl: a CommandLineControl that does nothing, as a command line of one field
// without a host window. Tests and scripted stand-ins derive from it and override what they script;
// the production host derives from CommandLineControl itself, so the compiler holds it to every
// method.
#pragma once

#include "engine/macro/commands/command_line_control.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

class NullCommandLineControl : public CommandLineControl {
  public:
    std::string FieldText(const WindowRecord* /*field*/) override { return Text(); }
    void SetFieldText(const WindowRecord* /*field*/, std::string_view text, int32_t start,
                      int32_t end) override {
        SetText(text, start, end);
    }
    void FieldSelection(const WindowRecord* /*field*/, int32_t* start, int32_t* end) override {
        *start = *end = 1;
    }
    void SelectInField(const WindowRecord* /*field*/, int32_t /*start*/, int32_t /*end*/) override {
    }
    std::string HostText(const WindowRecord* /*field*/) override { return {}; }
    int32_t SetHostText(const WindowRecord* /*field*/, std::string_view /*text*/) override {
        return 0;
    }
    int32_t HostWindow() override { return 0; }
};

}  // namespace engine
