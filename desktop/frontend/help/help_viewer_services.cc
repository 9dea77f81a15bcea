/*
 * Keeps the one viewer pointer that the help services read at each request; null means
 * unavailable.
 */
#include "desktop/frontend/help/help_viewer_services.h"

namespace desktop {

namespace {

HelpViewerServices* g_viewer = nullptr;

}  // namespace

void SetHelpViewerServices(HelpViewerServices* viewer) {
    g_viewer = viewer;
}

HelpViewerServices* CurrentHelpViewerServices() {
    return g_viewer;
}

}  // namespace desktop
