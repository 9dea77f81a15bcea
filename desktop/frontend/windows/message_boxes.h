// Message boxes in the program's own codes.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace desktop {

// Flags: buttons in the low 4 bits (0 OK, 1 OK/Cancel, 2 Abort/Retry/Ignore, 3 Yes/No/Cancel,
// 4 Yes/No, 5 Retry/Cancel, 8 Save/Discard/Cancel, 9 Save All/Discard/Cancel: Save answers as
// Yes and Discard as No; 10 Yes/No/All/Cancel, All answering MBID_ALL; 11 Overwrite/Save
// As.../Cancel and 12 Save/Save As.../Cancel, the first answering as Yes, Save As as No), symbol in bits 4-7 (0x10 stop, 0x20 question, 0x30 warning,
// 0x40 information), 0x100 / 0x200 second / third button default, 0x1000 system modal.
// Answers MBID_*. Without an owner every enabled top-level window of the program is disabled
// while the box runs (the hidden "Application" window owns it) and everything is enabled and
// focused as before afterwards.
uint16_t ShowMessageBox(winsys::Hwnd owner, const char* text, const char* caption, uint32_t flags);

}  // namespace desktop
