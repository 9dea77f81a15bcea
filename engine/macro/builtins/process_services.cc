#include "engine/macro/builtins/process_services.h"

#include "common/error_codes.h"
#include "engine/editing/macro_services.h"
#include "engine/editing/user_interface.h"

namespace engine {

namespace {

class NeutralProcessServices : public ProcessServices {
  public:
    int32_t StartProcess(const lstr*, PositionRecord*) override { return kErrProcessHostNotFound; }
    bool Running() override { return false; }
    void Poll() override {}
    void SendBreak() override {}
    int32_t OutputColumn(int32_t) override { return 0; }
    int32_t ShowsProcessBuffer(int32_t) override { return 0; }
};

// The concurrent process the built-ins reach: the services installed (null: the neutral ones
// answer).
struct InstalledProcessServices {
    NeutralProcessServices neutral;
    // Not owned: replacing it deletes nothing, so an installed object must live until another
    // takes its place.
    ProcessServices* services = nullptr;
};
InstalledProcessServices g_process;

}  // namespace

ProcessServices& Processes() {
    return g_process.services ? *g_process.services : g_process.neutral;
}

ProcessServices* InstallProcessServices(ProcessServices* services) {
    ProcessServices* previous = g_process.services;
    g_process.services = services;
    return previous;
}

int ApiConcurProcessRunning() {
    return Processes().Running() ? 1 : 0;
}

int ApiConcurProcessReadRunning() {
    Ui().SetBreakPollCountdown(1);
    // A pending break skips the poll and its wait, and the present state is answered.
    if (Macros().CheckBreakKey() != 0) return Processes().Running() ? 1 : 0;
    Processes().Poll();
    // Asked again because the poll itself may have found the end of the process.
    return Processes().Running() ? 1 : 0;
}

int ApiConcurProcessColumn(int window_id) {
    return Processes().OutputColumn(window_id);
}

int ApiConcurProcessIsThisBuffer(int window_id) {
    return Processes().ShowsProcessBuffer(window_id);
}

}  // namespace engine
