/*
 * Turns a window id into its record, refuses a record without a window behind it, and has the text
 * measured with the fixed argument 'M'.
 */
#include "desktop/frontend/text_width_export.h"

#include <cstring>
#include <string_view>

#include "common/error_codes.h"
#include "desktop/frontend/windows/window_object_geometry.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"

namespace desktop {

int NXQTEXTWIDTH(int window_id, const char* text, int length) {
    WindowRecord* window = window_id == 0 ? CurrentWindow() : GetWindowRecord(window_id);
    if (window == nullptr) return kErrInvalidObjectHandle;
    // One handle is enough; the error comes only while both are 0.
    if (window->client_handle == 0 && window->frame_handle == 0) return kErrNotAllowedOnObject;
    if (text == nullptr) text = "";
    const size_t n = length < 0 ? std::strlen(text) : size_t(length);
    return MeasureObjectText(window, std::string_view(text, n), 'M');
}

}  // namespace desktop
