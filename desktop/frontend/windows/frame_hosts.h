// The engine behind the program's frames: the implementations of the hosts of the main frame,
// the status line, the MDI editor windows and input dispatch over the interpreter, installed
// together for the life of the program's windows.
//
// Program start uses it in this order: ChooseInstanceTitle before the engine starts (a later
// start hands its files over while the engine reads its command line), CreateFrames after the
// engine has started, and the destructor at shut-down (the listener's socket goes with it).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/input/input_dispatch.h"
#include "desktop/frontend/status/status_line.h"
#include "desktop/frontend/windows/main_frame.h"
#include "desktop/frontend/windows/mdi_child_window.h"
#include "engine/macro/modules/engine_start_host.h"

namespace engine { class Interpreter; }
namespace engine { struct WindowRecord; }

namespace desktop {

class FrameHosts {
  public:
    explicit FrameHosts(Interpreter& in);
    ~FrameHosts();
    FrameHosts(const FrameHosts&) = delete;
    FrameHosts& operator=(const FrameHosts&) = delete;

    // Takes this instance's unique title and listens for hand-overs: 0, kErrTooManyInstances,
    // or -errno (the program then runs alone without the hand-over).
    int32_t ChooseInstanceTitle(std::string_view product_title);
    // The main frames at the system's place; the main frame, 0 when it could not be made.
    winsys::Hwnd CreateFrames(const ScreenGeometry& geometry = {});

  private:
    class MainHost;
    class StatusHost;
    class ChildHost;
    class Dispatch;
    std::unique_ptr<MainHost> main_;
    std::unique_ptr<StatusHost> status_;
    std::unique_ptr<ChildHost> child_;
    std::unique_ptr<Dispatch> dispatch_;
};

// What the editor windows need of the object model, a layer above the front end, which
// installs it at start. Without it an editor window sets its screen up again after a size
// change and raises nothing, keeps its screen on a font change, and handles its pointer.
struct ObjectWindowHooks {
    // After the window system sized an object's window (its client): the size written back
    // into the object, its view laid out again, ON-RESIZE raised.
    void (*handle_resize)(Interpreter& in, winsys::Hwnd client) = nullptr;
    // WM_USER+48: the view window laid out again after a font or layout change.
    void (*relayout_view)(winsys::Hwnd client) = nullptr;
    // True when the window handles its pointer itself (its property 24 is set).
    bool (*own_pointer)(const WindowRecord* window) = nullptr;
    // The pixel height a single-line entry of the object needs (the command line's row).
    int32_t (*entry_height)(const WindowRecord* object) = nullptr;
};
// Installs the hooks (all null: none); returns the previous ones.
ObjectWindowHooks SetObjectWindowHooks(const ObjectWindowHooks& hooks);

// The status fields for the window's view: its line and column, read-only state and insert
// mode (the refresh cycle's status-line hook calls it).
void ShowWindowStatus(const WindowRecord* window);

}  // namespace desktop
