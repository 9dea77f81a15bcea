// ProcessServices: what the macro interpreter needs of the concurrent process, which the front
// end runs: start it, poll it, send a break, and the facts the API functions report.
//
// The front end implements it and installs it at start (InstallProcessServices); until then a
// neutral implementation answers: no process runs, and a start fails with -2043 "Can't find
// process init program 'prochost'".
#pragma once

#include <cstdint>

#include "common/lstr.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

struct PositionRecord;

class ProcessServices {
  public:
    virtual ~ProcessServices() = default;
    // Starts the process; 0 or an error code. On success `output_position` becomes the output
    // position (the implementation links it as a view of no window and frees it at the end);
    // on failure the caller keeps it.
    virtual int32_t StartProcess(const lstr* command, PositionRecord* output_position) = 0;
    virtual bool Running() = 0;
    // Waits 200 ms, then reads output, sends a typed line and looks for the end.
    virtual void Poll() = 0;
    virtual void SendBreak() = 0;
    // For the window (0: the current one): the output column plus 1 when its view's cursor is
    // on the output line, else 0.
    virtual int32_t OutputColumn(int32_t window_id) = 0;
    // 1 when the window (0: current) shows the process buffer while the process runs, else 0.
    virtual int32_t ShowsProcessBuffer(int32_t window_id) = 0;
};

ProcessServices& Processes();
// Installs `services` (null: the neutral one) and returns the one installed before.
ProcessServices* InstallProcessServices(ProcessServices* services);

// The API exports.
int ApiConcurProcessRunning();
int ApiConcurProcessReadRunning();
int ApiConcurProcessColumn(int window_id);
int ApiConcurProcessIsThisBuffer(int window_id);

}  // namespace engine
