/*
 * Decides whether a search whose matching stack has grown very large may go on, keeping the user's
 * answer in one shared state that must be reset between searches.
 */
#include "engine/macro/builtins/values/large_search_question.h"

#include "common/error_codes.h"
#include "common/messages.h"
#include "engine/editing/search/buffer_search_command.h"
#include "engine/macro/builtins/values/string_builtins_cells.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/macro_host.h"

namespace engine {

namespace {

// The two states of the search running now (one search runs at a time, on the one
// user-interface thread).
struct QuestionState {
    bool asked = false;
    bool refused = false;
};
QuestionState g_question;

}  // namespace

int LargeSearchQuestion(void* context) {
    auto* in = static_cast<Interpreter*>(context);
    // A stored refusal is tested first, so later calls neither open the box nor poll the break
    // key.
    if (g_question.refused) return kErrCommandCancelled;
    if (!g_question.asked) {
        g_question.asked = true;
        // Without an interpreter or a host there is nobody to ask, which counts as No.
        const bool yes = in != nullptr && in->host != nullptr &&
                         in->host->AskYesNo("", GetErrorMessage(kMsgRegexStackLarge, nullptr));
        if (!yes) {
            g_question.refused = true;
            return kErrCommandCancelled;
        }
    }
    if (in != nullptr && in->IsBreakKeyPressed()) {
        // The break is stored as a refusal because the key may no longer be down at the next call.
        g_question.refused = true;
        return kErrCommandCancelled;
    }
    return 0;
}

void ResetLargeSearchQuestion() {
    g_question = QuestionState{};
}

void InstallLargeSearchQuestion(Interpreter& in) {
    SetSearchMemoryQuestion(LargeSearchQuestion, ResetLargeSearchQuestion, &in);
    SetStringMatcherMemoryHook(LargeSearchQuestion, &in);
}

}  // namespace engine
