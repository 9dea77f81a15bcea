/*
 * Keeps the current refresh host in one global pointer; scopes nest, each putting back the pointer
 * it replaced.
 */
#include "engine/display/screen/refresh_host.h"

namespace engine {

namespace {

RefreshHost* g_host = nullptr;

}  // namespace

RefreshHost* CurrentRefreshHost() {
    return g_host;
}
ScopedRefreshHost::ScopedRefreshHost(RefreshHost* host) : old_(g_host) {
    g_host = host;
}
ScopedRefreshHost::~ScopedRefreshHost() {
    g_host = old_;
}

}  // namespace engine
