// Finding the windows that show a file: the edit command's "+w" (show a file in the window
// that already shows it) and the window match built-in walk the window table for windows whose
// view shows a buffer of that file name.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/editing/window_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Match flags of MatchWindowBufferName.
inline constexpr int32_t kWindowMatchInvisible = 0x1;  // also windows not visible
inline constexpr int32_t kWindowMatchWhole = 0x2;      // the whole name must match
inline constexpr int32_t kWindowMatchHidden = 0x4;     // also hidden windows
inline constexpr int32_t kWindowMatchEditorControlsOnly = 0x8;
inline constexpr int32_t kWindowMatchNoEditorControls = 0x10;
inline constexpr int32_t kWindowMatchAnyParent = 0x20;  // not only children of the MDI frame

// The next window in window-table order after the last one found (from the first with
// `restart`) that shows a view whose buffer's file name matches `name`; null when none is
// left. The walk goes on from the window found at the next call.
WindowRecord* MatchWindowBufferName(std::string_view name, bool restart, int32_t flags);

// MatchWindowBufferName from the first window, leaving the continuation point of the callers
// of MatchWindowBufferName as it was.
WindowRecord* FindWindowShowingName(std::string_view name, int32_t flags);

}  // namespace engine
