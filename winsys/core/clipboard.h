// The clipboard and the atom table.
//
// Formats are numbers: CF_TEXT, or atoms that programs register by name (AddAtom) for formats
// of their own. The clipboard holds one block of bytes per format, each with its exact size:
// whoever reads a format gets the size too and never reads past it (text from another program
// need not end in a NUL). It is opened by one window at a time; writing (EmptyClipboard,
// SetClipboardData) and reading (QueryClipboardData) happen between OpenClipboard and
// CloseClipboard.
//
// A display backend that shares a clipboard with other programs (DisplayBackend) is asked for
// the foreign clipboard when the clipboard is opened and is handed ours when a change is
// closed: the text, and every format registered by name, so that another editor process gets
// the private formats too (each with its exact bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "winsys/base/types.h"

namespace winsys {

inline constexpr uint32_t CF_TEXT = 1;
inline constexpr uint32_t kFirstAtom = 0xC000;
inline constexpr size_t kMaxAtomName = 255;

// Registers `name` (or finds it: names compare without regard to case); 0 for an empty or
// over-long name or a full table.
uint32_t AddAtom(std::string_view name);
uint32_t FindAtom(std::string_view name);
std::string QueryAtomName(uint32_t atom);

// False while another open is in progress.
bool OpenClipboard(Hwnd owner);
bool CloseClipboard();
// Drops every format; only while open.
bool EmptyClipboard();
// Puts a copy of `size` bytes under `format`, replacing what was there; only while open.
bool SetClipboardData(uint32_t format, const void* data, size_t size);
// The bytes of `format` and their size; valid until the clipboard is emptied, written or
// closed. Only while open; false when the format is not there.
bool QueryClipboardData(uint32_t format, const uint8_t** data, size_t* size);
// Whether the clipboard holds `format` (open or not).
bool QueryClipboardFormatInfo(uint32_t format);

}  // namespace winsys
