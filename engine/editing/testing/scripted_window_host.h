// ScriptedWindowHost: the test double of WindowHost. Every call is written to `log` as one
// short line ("create 7", "destroy 7", "focus 5>7", "delete-hooks 3", ...); the script fields
// decide the answers, and a create or destroy can be made to fail so that tests reach the
// engine's failure paths. Install it with ScopedWindowHost for the length of a test.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/editing/testing/null_window_host.h"
#include "engine/editing/window_record.h"
#include "engine/editing/windows/window_host.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

class ScriptedWindowHost : public NullWindowHost {
  public:
    // --- What happened
    std::vector<std::string> log;

    // --- The script
    int32_t create_result = 0;    // what CreateViewWindow answers
    int32_t destroy_result = 0;   // what both destroy calls answer
    int32_t mdi_activate_answer = 0;
    std::vector<int32_t> mdi_order;  // window ids of the host's MDI children, in its order
    std::set<const BufferRecord*> protected_buffers;

    int32_t CreateViewWindow(WindowRecord* window, const BufferRecord* buffer) override;
    int32_t DestroyObjectWindow(WindowRecord* window) override;
    int32_t DestroyHostedEditorControl(WindowRecord* window) override;
    int32_t ActivateAdjacentMdiChild(bool next) override;
    int32_t AdjacentMdiChildId(int32_t window_id, bool next) override;
    void SendFocusChangeEvents(WindowRecord* old_window, WindowRecord* new_window) override;
    void CallBufferDeleteHooks(BufferRecord* buffer) override;
    bool IsProtectedBuffer(const BufferRecord* buffer) override;
    void RestoreProcessOutputLine() override { log.push_back("process-line"); }
    int32_t EditTextBox(WindowRecord* box, TextBoxEdit edit) override {
        log.push_back("text-box " + std::to_string(box->id) + " edit " +
                      std::to_string(int(edit)));
        return 0;
    }
    int32_t InsertTextBoxText(WindowRecord* box, std::string_view text) override {
        log.push_back("text-box " + std::to_string(box->id) + " insert " + std::string(text));
        return 0;
    }
};

// Installs a WindowHost for the lifetime of the object and puts the previous one back.
class ScopedWindowHost {
  public:
    explicit ScopedWindowHost(WindowHost* host) : before_(InstallWindowHost(host)) {}
    ~ScopedWindowHost() { InstallWindowHost(before_); }
    ScopedWindowHost(const ScopedWindowHost&) = delete;
    ScopedWindowHost& operator=(const ScopedWindowHost&) = delete;

  private:
    WindowHost* before_;
};

}  // namespace engine
