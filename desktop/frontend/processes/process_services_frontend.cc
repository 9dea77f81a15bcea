#include "desktop/frontend/processes/process_services_frontend.h"

#include "desktop/frontend/processes/concurrent_process.h"
#include "engine/editing/record_rings.h"
#include "engine/macro/builtins/process_services.h"

namespace desktop {

namespace {

class FrontendProcessServices : public ProcessServices {
  public:
    int32_t StartProcess(const lstr* command, PositionRecord* output_position) override {
        const int rc = StartConcurrentProcess(command);
        if (rc != 0) return rc;
        // The output position: a copy of the view, a view of no window in the buffer's ring,
        // so edits of the buffer keep it on its line.
        output_position->window_id = -1;
        LinkDetachedView(output_position);
        ConcurrentProcess& st = ProcessState();
        st.outputPosition = output_position;
        st.overwritePending = false;
        return 0;
    }
    bool Running() override { return NXCONCURPROCESSQRUNNING() != 0; }
    void Poll() override { PollConcurrentProcess(); }
    void SendBreak() override { SendProcessBreak(); }
    int32_t OutputColumn(int32_t window_id) override { return NXCONCURPROCESSQCOL(window_id); }
    int32_t ShowsProcessBuffer(int32_t window_id) override {
        return NXCONCURPROCESSISTHISBUFFER(window_id);
    }
};

FrontendProcessServices g_services;

}  // namespace

void InstallFrontendProcessServices() {
    InstallProcessServices(&g_services);
}

}  // namespace desktop
