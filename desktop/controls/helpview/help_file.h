// Opening and closing a help file in a viewer, and the lazy making of its pictures.
//
// Opening reads the trailer and all nine tables into the view state; topic text is read when a
// topic is shown, and a picture when a layout first needs its size. The file stays open through
// a buffered stream while it is the viewer's file. Nothing in the system writes help files.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "desktop/controls/helpview/help_view_state.h"
#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// Pictures unpack to at most this many bytes; a larger unpacked length is a damaged entry.
inline constexpr int32_t kHelpPictureMaxBytes = 64 << 20;

// 0; 1 when the file is not a help file of version 1000; -33 when it is shorter than its
// trailer or a table lies outside it; -8 when memory runs out; or the open's error. The
// previous file is closed first, whatever the outcome.
int32_t OpenHelpFile(HelpViewState& state, std::string_view name);

// Frees everything read from the file, closes it and its word index, forgets the layout, the
// selection's hit ranges and the topic (current topic -1), and invalidates the window. Safe
// without an open file.
void CloseHelpFile(HelpViewState& state);

// Reads the text of topic `topic` into the state's text buffer, zero-terminated, and makes it
// the current topic: 0; 1 when the text cannot be read whole or memory for it is missing (the
// current topic stays); -33 when the seek fails.
int32_t ReadHelpTopicText(HelpViewState& state, int32_t topic);

// Reads `count` entries of `entry_bytes` at `offset` through the file handle: 0, -33 when the
// table does not lie inside a file of `file_size` bytes or the read comes short, -8 for memory.
int32_t ReadHelpTable(int handle, int64_t file_size, int32_t offset, int32_t count,
                      int32_t entry_bytes, std::vector<uint8_t>* out);

// The unpacked bitmap file image of picture `index`: 0, -33 when its packed bytes cannot be
// read, or -2551 when they are damaged (the entry's lengths disagree with its data, or its
// packed bytes would lie past the end of the file).
int32_t UnpackHelpPicture(HelpViewState& state, int32_t index, std::vector<uint8_t>* image);

// Width and height in pixels of picture `index` on the state's device (the printer's for the
// printing copy), making the picture on first use; 0 x 0 for a picture that cannot be made.
void GetHelpPictureSize(HelpViewState& state, int32_t index, int32_t* width, int32_t* height);

}  // namespace desktop
