// The functions of html_text.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "desktop/controls/labels/html_text.h"
#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

const std::vector<TextLayoutLine>& LastTextLayout();

}  // namespace desktop
