/*
 * Makes a few native functions callable from macros by registering their addresses, and answers
 * them through a replaceable start host. RegisterEngineFunctions ties each prototype to its
 * function; the parameters and return type of the two must agree, as the address is passed as an
 * untyped pointer. Host and help dump are looked up on every call, so installing them after
 * registration works.
 */
#include "engine/macro/modules/engine_functions.h"

#include <algorithm>
#include <string>

#include "common/error_codes.h"
#include "common/text_out.h"
#include "engine/macro/exports/variable_api.h"
#include "engine/macro/modules/dll_registry.h"
#include "engine/macro/modules/neutral_start_host.h"

namespace engine {

namespace {

// What the engine functions reach above the engine: the start host the front end installed
// (null: the neutral one answers) and the help-keyword dump (null: none).
struct EngineFunctionHosts {
    // Held by value, so there is a host to answer even before one is installed.
    NeutralStartHost neutral;
    EngineStartHost* start_host = nullptr;
    HelpKeywordDump help_keyword_dump = nullptr;
};
EngineFunctionHosts g_hosts;

EngineStartHost& StartHost() {
    return g_hosts.start_host ? *g_hosts.start_host : g_hosts.neutral;
}

void GetVisibleScreen(int x, int y, int screen_width, int screen_height) {
    // Start at 0, so the variables get a defined size even if the host sets nothing.
    int32_t width = 0, height = 0;
    StartHost().GetScreenSize(&width, &height);
    // The arguments are handles of the caller's variables, as NXHREFVAR in the prototype says. The
    // origin is 0,0 with any host.
    NXHVARSETI(x, 0);
    NXHVARSETI(y, 0);
    NXHVARSETI(screen_width, width);
    NXHVARSETI(screen_height, height);
}

int DragDropStart(int) {
    return 0;
}

int AppHasFocus() {
    return StartHost().AppHasFocus() ? 1 : 0;
}

int DumpHelpKeywords(const char* help_file) {
    return g_hosts.help_keyword_dump ? g_hosts.help_keyword_dump(help_file) : kErrInvalidArgument;
}

}  // namespace

void InstallHelpKeywordDump(HelpKeywordDump dump) {
    g_hosts.help_keyword_dump = dump;
}

void InstallEngineStartHost(EngineStartHost* host) {
    // Only the pointer is kept: the host must stay alive until it is replaced or null is
    // installed.
    g_hosts.start_host = host;
}

void RegisterEngineFunctions(Interpreter& in) {
    // Passing the address binds the function at once, so BindDllFunction returns without looking
    // for a library.
    NXLIBEXPORT(in,
                "void _GetVisibleScreen(NXHREFVAR x,NXHREFVAR y,NXHREFVAR screen_width,"
                "NXHREFVAR screen_height)",
                nullptr, 0, reinterpret_cast<void*>(&GetVisibleScreen));
    NXLIBEXPORT(in, "int _DragDropStart(int wid)", nullptr, 0,
                reinterpret_cast<void*>(&DragDropStart));
    NXLIBEXPORT(in, "int _AppHasFocus()", nullptr, 0, reinterpret_cast<void*>(&AppHasFocus));
    NXLIBEXPORT(in, "int _DumpHelpKeywords(NXPSZ help_file)", nullptr, 0,
                reinterpret_cast<void*>(&DumpHelpKeywords));
}

int NXGETSERVERNAME(char* buffer, int size, int* length) {
    CopyTextOut(StartHost().ServerName(), buffer, size, length);
    return 0;
}

}  // namespace engine
