/*
 * Queues lexer error texts and later hands each to the macro "_clex_error" in the window current
 * at that moment. PostErrorMacroCall only stores a copy, so no macro runs until Run empties the
 * queue.
 */
#include "desktop/frontend/deferred_lexer_errors.h"

#include <cstring>
#include <vector>

#include "common/lstr.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/core/interpreter.h"

namespace desktop {

bool DeferredLexerErrors::ErrorMacroExists() {
    return FindCommandToRun(*in_, "_clex_error", kNameCallable, false) > 0;
}

void DeferredLexerErrors::PostErrorMacroCall(std::string_view argument) {
    pending_.emplace_back(argument);
}

void DeferredLexerErrors::Run() {
    while (!pending_.empty()) {
        const std::string text = std::move(pending_.front());
        // The text leaves the queue before its macro runs, so a nested Run would not deliver it
        // twice; errors added by the macro are taken by this same loop.
        pending_.pop_front();
        // A length-prefixed argument: the text holds a zero byte between its parts.
        std::vector<char> argument(sizeof(lstr) + text.size());
        lstr* l = reinterpret_cast<lstr*>(argument.data());
        l->len = int32_t(text.size());
        std::memcpy(l->text(), text.data(), text.size());
        const CallArgument arg{kArgLstr, 0, l};
        WindowRecord* current = CurrentWindow();
        CallNameInWindow(*in_, current ? current->id : 0, "_clex_error", true, 1, &arg);
    }
}

}  // namespace desktop
