// The system clipboard as the engine reaches it: one port that the front end implements over
// the window system's clipboard, and an in-memory clipboard that stands in until it does (and
// in tests).
//
// Formats are numbers. The standard text format has the fixed number kClipboardTextFormat;
// the private formats ("Norvex Text", "Norvex Controls") get their numbers from the port the
// first time they are asked for. Data of every format is a byte string; on the system's
// clipboard it is followed by one terminating NUL, which the port adds and strips.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/storage/engine_namespace.h"

namespace engine {

inline constexpr int32_t kClipboardTextFormat = 1;
inline constexpr std::string_view kNorvexTextFormat = "Norvex Text";
inline constexpr std::string_view kNorvexControlsFormat = "Norvex Controls";

class ClipboardPort {
  public:
    virtual ~ClipboardPort() = default;
    // The number of a private format, registered with the system on first use.
    virtual int32_t PrivateFormat(std::string_view name) = 0;
    // Non-zero when data of the format is on the clipboard, else 0.
    virtual int32_t QueryFormat(int32_t format) = 0;
    // Empties the clipboard, then puts the text in the standard text format and the header in
    // "Norvex Text". 0, or -2029 "Not enough memory" when the data cannot be put there.
    virtual int WriteText(std::string_view text, std::string_view header) = 0;
    // The data of a format. 0, or -2085 "Unable to get clipboard data" when the clipboard
    // cannot be opened or holds no data of that format.
    virtual int Read(int32_t format, std::string* out) = 0;
};

// The port in use; the in-memory clipboard until one is installed.
ClipboardPort& Clipboard();
// Installs `port` (null: the in-memory one) and returns the one installed before.
ClipboardPort* InstallClipboard(ClipboardPort* port);

// A clipboard of one process's memory.
class MemoryClipboard final : public ClipboardPort {
  public:
    int32_t PrivateFormat(std::string_view name) override;
    int32_t QueryFormat(int32_t format) override;
    int WriteText(std::string_view text, std::string_view header) override;
    int Read(int32_t format, std::string* out) override;

  private:
    // The test-support header (testing/clipboard_testing.h) changes the data as another program
    // can, and makes writes fail as the system's clipboard can.
    friend void PutClipboardData(MemoryClipboard& clipboard, int32_t format, std::string_view data);
    friend void EmptyClipboard(MemoryClipboard& clipboard);
    friend void FailClipboardWrites(MemoryClipboard& clipboard, bool fail);

    bool fail_writes_ = false;

    std::map<std::string, int32_t, std::less<>> formats_;
    std::map<int32_t, std::string> data_;
};

// Installs a port for a scope.
class ScopedClipboard {
  public:
    explicit ScopedClipboard(ClipboardPort* port) : previous_(InstallClipboard(port)) {}
    ~ScopedClipboard() { InstallClipboard(previous_); }
    ScopedClipboard(const ScopedClipboard&) = delete;
    ScopedClipboard& operator=(const ScopedClipboard&) = delete;

  private:
    ClipboardPort* previous_;
};

}  // namespace engine
