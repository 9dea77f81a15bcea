// Closing views and windows and deleting buffers with all their views.
//
// A window's PM window goes first, through the window host; only when the host succeeded are
// the window's records unlinked and freed. A failed destroy leaves every record, ring and the
// current window as they were.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/editing/buffer_record.h"
#include "engine/editing/window_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Destroys the window's PM window (with its children's) through the host, then frees the
// records: every view, the window and its children leave their rings and tables. When the
// current window went, the system window (or the first window that shows a view) becomes
// current. The MDI frame object is never destroyed (it stands for the main frame and holds
// the editor windows): 0 without any change. 0 or the host's error.
int32_t DestroyWindowObject(WindowRecord* window);

// Closes the current view: the engine's fixed start views are never closed; a window with more
// views loses the current one and shows the previous one of its ring; a window's only view
// closes the window. 0, -2073 without a view or for a form's window, or the host's error.
int NXQUITVIEW();
// Destroys the current window or form with its children. 0 or the host's error.
int32_t CloseCurrentWindow();
// The close built-in on the current object, whose type the caller has checked. A modal form must
// be the topmost one (else -3015 "Invalid argument"): the form below it is shown and enabled and
// becomes the current modal form, or, when it was the last, every top-level window is enabled
// again; `result` becomes the modal result; then the form is destroyed, or, when `keep` is
// non-zero or its settings keep it, it gets its destroy events, is hidden and leaves its modal
// state; the form below is activated. Any other object: an editor control of a host MDI frame
// is destroyed by the host; otherwise `result` becomes the modal result and the object is
// destroyed. A form embedded in an editor window that the close took away leaves the window's
// attached-form slot (a kept form stays in it). 0 or a negative error.
int32_t CloseFormOrWindow(std::string_view result, int32_t keep);
// Closes the current window when it shows no view; `result` is passed through.
int32_t CloseCurrentWindowIfViewless(int32_t result);

// Deletes the buffer: every view of it in every window first switches to the previous buffer of
// the ring, then its delete hooks run and its selections, text and record are freed. The
// command buffer and the buffers the host protects are never deleted.
void DeleteBufferRecord(BufferRecord* buffer);
// Deletes the buffer shown in the window (0: the current one) when it exists and shows one.
int NXDELETEBUFFER(int32_t window_id);

}  // namespace engine
