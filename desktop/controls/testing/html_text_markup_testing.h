// The functions of html_text_markup.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "desktop/controls/labels/html_text_markup.h"
#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

std::string_view TextTagName(int32_t index);

}  // namespace desktop
