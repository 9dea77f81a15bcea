// The engine's access to the host's message line through the current message-line hooks of
// the callback registry: without a current hook, setting shows nothing and getting gives an
// empty text.
#pragma once

#include <cstdint>

#include "common/lstr.h"
#include "desktop/frontend/desktop_namespace.h"

namespace engine { struct WindowRecord; }

namespace desktop {

// Longest text handed to the host's set hook (its 500-byte buffer).
inline constexpr int32_t kHostMessageLineMax = 499;

// The text of the message line into `buffer` (when given, at most `size` bytes) and its length
// into `length` (when given), through the get hook; else an empty text and length 0.
int NXGETMESSAGELINE(char* buffer, int size, int* length);
// The same into an lstr (up to 1024 bytes); length 0 without a hook.
void GetMessageLineLstr(WindowRecord* window, LstrWork* out);
// The text, cut at 499 characters, to the set hook with the menu-help flag.
void SetHostMessageLine(WindowRecord* window, const lstr* text);

// The menu-help flag: 1, except while the help text of a menu item is on the message line.
uint8_t MenuHelpFlag();
void SetMenuHelpFlag(uint8_t flag);

}  // namespace desktop
