// nx: the editor's program. The front end's program start does the work: it starts the engine
// from the command line, the environment, the ini file and the state file (the default start
// file beside the program when the user has none), shows the editor's frame when a display is
// there, runs the message loop and shuts down. Without a display (DISPLAY unset, or
// NORVEX_HEADLESS=1) the program ends once the engine has started.
#include "desktop/controls/controls_install.h"
#include "desktop/frontend/program_start.h"
#include "desktop/objects/object_model_install.h"
#include "platform/os/os_process.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

int main(int argc, char** argv) {
    // The layers above the front end put their built-ins and exports in before the engine starts.
    InstallObjectModel();
    InstallControls();
    return RunProgram(argc, argv, OsEnvironment());
}
