// How the library reaches the text of editor buffers: views made current by number, lines read
// by number, the read cursor walked over a line's bytes in place. Everything goes through the
// API library; a routine that switches views restores the view that was current on entry.
#pragma once

#include <cstdint>
#include <string>

#include "common/property_numbers.h"
#include "ext/nxvcs/line_normalizer.h"

namespace nxvcs {
using namespace ::common;
using namespace ::platform;

// The editor's hidden view, home of temporary buffers.
inline constexpr int32_t kHiddenView = -9;

// Line flags the engine sets and clears.
inline constexpr int kFlagChangedPair = 0x400;
inline constexpr int kFlagOneSide = 0x800;
inline constexpr int kFlagPadding = 0x200000;
inline constexpr int kDifferenceFlags = kFlagPadding | kFlagChangedPair | kFlagOneSide;

// A file or buffer name as one word of the editor's edit command, which reads a quoted word to
// the next quote with no escapes: the name in quotes, or as it stands when it holds a quote
// itself (it cannot then hold a blank either and still be one word).
std::string EditCommandName(const std::string& name);

int32_t CurrentView();
void MakeViewCurrent(int32_t view);

// Restores the view current at construction when it ends.
class CurrentViewScope {
  public:
    CurrentViewScope() : saved_(CurrentView()) {}
    ~CurrentViewScope() { MakeViewCurrent(saved_); }
    CurrentViewScope(const CurrentViewScope&) = delete;
    CurrentViewScope& operator=(const CurrentViewScope&) = delete;

  private:
    int32_t saved_;
};

// Moves the current view's cursor to a line (0: before the first).
void GoToLine(int32_t line);

// Inserts a line after the current line of the current view; it becomes the current line.
void InsertAfterCurrent(const std::string& line);

// The current line of the current view without its line-end bytes.
Bytes ReadCurrentLine();

// Line `line` of `view`, without its line-end bytes; the view is left current.
Bytes ReadLineOfView(int32_t view, int32_t line);

// The current buffer's line-end text (at most 3 bytes).
std::string LineEndText();

// The bytes of the read cursor's line from its current pointer to the end of the line,
// line-end bytes included, piece by piece as they lie in the buffer's blocks; `sink` gets each
// piece. The cursor is left inside the line's last piece, so that NXPOSNEXTBOL(1) reaches the
// next line. `line_end` is the buffer's line-end text.
template <typename Sink>
void WalkReadCursorLine(const std::string& line_end, Sink&& sink);

// The ResizeBlock helper: a block of the editor's allocator resized (NXREALLOC).
void* ResizeBlock(void* block, int64_t size);

// A progress gauge, or nothing when its window id is 0. The value is stored and the gauge
// repainted only when it changes.
class Gauge {
  public:
    explicit Gauge(int32_t window) : window_(window) {}
    bool present() const { return window_ != 0; }
    void Start(const char* caption);  // value 0, caption on the gauge's parent form
    void Set(int32_t value);          // value and repaint when it differs
    void Force(int32_t value);        // value and repaint always
    void SetTop(int32_t top);

  private:
    int32_t window_;
    int32_t value_ = -1;
};

}  // namespace nxvcs

#include "ext/nxvcs/editor_text_walk.h"
