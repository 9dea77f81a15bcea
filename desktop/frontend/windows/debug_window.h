// The debug window: a scrolling list of text lines that the trace echo and formatted debug
// output write into. It opens itself on the first line written and keeps every line until the
// program ends (ResetDebugWindow).
//
// Lines live in a record pool; each record holds its text, zero-terminated, in memory of its
// own. A line may be written in pieces: while the previous piece was written with the complete
// flag 0, the next piece is joined to it. Line feeds at the end of a line are dropped.
// Nothing is added while the window paints (output from inside a paint would change what is
// being drawn).
//
// Keys of the window: Page Up / Page Down, Home / End, Up / Down move the top line shown;
// F9 sounds two beeps. Closing the window asks the whole program to exit.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string_view>

#include "common/record_pool.h"
#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace desktop {

inline constexpr char kDefaultDebugClass[] = "nxdebugwin";
inline constexpr char kDebugWindowTitle[] = "Debug window";
inline constexpr int32_t kMaxDebugFormatted = 4000;
inline constexpr size_t kDebugClassNameCapacity = 60;

// A line of the pool: the pool's two words, then the text.
struct DebugLineRecord {
    uint32_t in_use;
    int32_t next_free;
    char* text;  // malloc'd, zero-terminated
};

struct DebugWindowState {
    winsys::Hwnd frame = 0;   // 0 while closed
    winsys::Hwnd client = 0;  // 0 while closed
    char class_name[kDebugClassNameCapacity + 1] = "nxdebugwin";
    bool class_registered = false;
    RecordPool lines = RecordPool::Make(sizeof(DebugLineRecord), RecordPoolGrowthPercent(50, 64));
    int32_t line_count = 0;
    int32_t top_line = 0;    // the index of the first line shown
    int32_t page_lines = 0;  // lines that fit the client
    bool continue_last = false;
    int32_t painting = 0;  // paint nesting
};

// The process-wide state (user-interface thread only).
DebugWindowState& DebugWindow();
// Destroys the window and frees every line (shut-down, and tests that start again).
void ResetDebugWindow();
// The class name the window is registered under (NXINIT), at most 60 bytes of it.
void SetDebugClassName(std::string_view name);

// Adds the text (length -1: zero-terminated) as a new line or joined to the last one, see
// above; the line's index. -1 when memory runs out (the text is dropped).
int32_t AddDebugLine(const char* text, int32_t length, bool complete);
// Opens the window when it is closed, then adds the text as a complete line (kept also when
// the window cannot be opened). The trace echo and the debug-print built-in write here.
void DebugWriteLine(const char* text, int32_t length);
// Opens the window when needed; formats as printf does (at most 4000 bytes) and adds the
// result as a complete line, unless the window could not be opened or is painting.
// The editor's own output goes through DebugWriteLine; this is its formatted form.
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void DebugPrintfV(const char* format, va_list arguments);

// Opens the window (registering its class once); false when it cannot be made.
bool OpenDebugWindow();
winsys::MResult DebugWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                winsys::MParam mp2);

}  // namespace desktop
