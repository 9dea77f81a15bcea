// NullUserInterface: a UserInterface that does nothing, as if no one were there to see or answer.
// Tests and scripted stand-ins derive from it and override what they script; the production host
// derives from UserInterface itself, so the compiler holds it to every method.
#pragma once

#include "engine/editing/user_interface.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

class NullUserInterface : public UserInterface {
  public:
    int32_t AskFileQuestion(std::string_view /*text*/, std::string_view /*caption*/,
                            FileQuestion buttons) override {
        return UnattendedFileAnswer(buttons);
    }
    void RunCommandLater(std::string_view /*command*/) override {}
    void RefreshScreen() override {}
    void KeepScreenAlive() override {}
    void HidePointerWhileTyping(WindowRecord* /*window*/) override {}
};

}  // namespace engine
