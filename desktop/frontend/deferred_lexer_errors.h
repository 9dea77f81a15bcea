// The errors of lexer definition files, kept for the macros until the command that loaded the
// file is done.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "desktop/frontend/desktop_namespace.h"
#include "engine/display/coloring/lexer_error_hook.h"

namespace engine { class Interpreter; }

namespace desktop {

// Errors in lexer definition files reach the macro "_clex_error" after the command that loaded
// the file: the hook keeps them and the message loop calls the macro once the message being
// dispatched is done (Run).
class DeferredLexerErrors final : public LexerErrorHook {
  public:
    explicit DeferredLexerErrors(Interpreter* in) : in_(in) {}
    bool ErrorMacroExists() override;
    void PostErrorMacroCall(std::string_view argument) override;
    // Calls "_clex_error" with each kept text, oldest first.
    void Run();

  private:
    Interpreter* in_;
    std::deque<std::string> pending_;
};

}  // namespace desktop
