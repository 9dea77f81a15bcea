/*
 * Keeps the current screen host in one global pointer; nested scopes must end in reverse order.
 */
#include "engine/display/screen/screen_host.h"

namespace engine {

namespace {
ScreenHost* g_host = nullptr;
}  // namespace

ScreenHost* CurrentScreenHost() { return g_host; }

ScopedScreenHost::ScopedScreenHost(ScreenHost* host) : old_(g_host) { g_host = host; }
ScopedScreenHost::~ScopedScreenHost() { g_host = old_; }

}  // namespace engine
