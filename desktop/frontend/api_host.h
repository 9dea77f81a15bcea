// The API host: what a host program asks of the engine besides windows (host_windows.h): the
// editor's names and product title, the end-of-session question, the host's command line, the
// forwarding of a command line to a running instance and the engine-ready notice; and the
// installation of the front end's exports into the API table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { class Interpreter; }

namespace desktop {

// The names NXGETEDITORNAME and built-in 361 answer; kinds 1-5 (the product title is kind 6).
struct EditorNames {
    std::string program;        // 1: the program as started
    std::string program_path;   // 2: its full path
    std::string state_file;     // 3
    std::string restore_file;   // 4
    std::string instance_title; // 5: this instance's unique title
};
void SetEditorNames(EditorNames names);
// The text of a kind 1-6; empty for others.
std::string EditorNameText(int32_t kind);

// The product title, "Norvex".
const char* GetProductTitle();

// Copies the kind's text into the buffer (when given, bounded by the size and always
// terminated); the length (when given) gets its length + 1. Another kind gives an empty
// buffer and length 0. 0.
int NXGETEDITORNAME(int kind, char* buffer, int size, int* length);
// "-on-exit" runs in window 1 with a refresh: 0 lets the session end, non-zero refuses.
int NXQUERYENDSESSION();

// Slot 0 of the command-line operations table in force, when set: the selected window's table
// with its owner, else the program's own with owner 0. A refresh of the command line's object
// calls it.
void UpdateHostCommandLine();
// From the command line back to the window its host names (nothing when it names none): that
// window gets the focus and becomes the current window.
// Built-in 132 returns from the command line itself (ReturnFocusFromCommandLine); this is the same
// step for the host.
void ReturnFromCommandLine(Interpreter& in);
// Hands the command line to a running instance through the host; when one took it the program
// leaves with code 0. Returns only when none took it.
void ForwardCommandLine(const char* text);
// The host's engine-ready notice with 0, when the host has one.
void NotifyHostEngineReady();

// Installs the front end's services with the engine: the API slots of the front end's
// exports, the callback registry's unload hook and host-callback selector, the prototypes the
// engine's start registers, the host-window services of the built-ins, the focus-event
// delivery and the utility window's interpreter. Once at start; null uninstalls.
void InstallApiHost(Interpreter* in);

}  // namespace desktop
