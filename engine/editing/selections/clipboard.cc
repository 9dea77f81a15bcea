#include "engine/editing/selections/clipboard.h"

#include "common/error_codes.h"

namespace engine {

namespace {

// Private formats are numbered above the window system's predefined ones.
constexpr int32_t kFirstPrivateFormat = 0xC000;

// The clipboard the editor reaches: the port the front end installed, or the one in memory
// while none is; `port` is never null.
struct InstalledClipboard {
    MemoryClipboard memory;
    ClipboardPort* port = &memory;
};
InstalledClipboard g_clipboard;

}  // namespace

ClipboardPort& Clipboard() {
    return *g_clipboard.port;
}

ClipboardPort* InstallClipboard(ClipboardPort* port) {
    ClipboardPort* previous = g_clipboard.port;
    g_clipboard.port = port != nullptr ? port : &g_clipboard.memory;
    return previous;
}

int32_t MemoryClipboard::PrivateFormat(std::string_view name) {
    auto found = formats_.find(name);
    if (found != formats_.end()) return found->second;
    const int32_t number = kFirstPrivateFormat + int32_t(formats_.size());
    formats_.emplace(std::string(name), number);
    return number;
}

int32_t MemoryClipboard::QueryFormat(int32_t format) {
    return data_.count(format) != 0 ? 1 : 0;
}

int MemoryClipboard::WriteText(std::string_view text, std::string_view header) {
    if (fail_writes_) return kErrNotEnoughMemory;
    data_.clear();
    data_[kClipboardTextFormat] = std::string(text);
    data_[PrivateFormat(kNorvexTextFormat)] = std::string(header);
    return 0;
}

int MemoryClipboard::Read(int32_t format, std::string* out) {
    auto found = data_.find(format);
    if (found == data_.end()) return kErrUnableToGetClipboardData;
    *out = found->second;
    return 0;
}

// The test-support functions (testing/clipboard_testing.h).

void PutClipboardData(MemoryClipboard& clipboard, int32_t format, std::string_view data) {
    clipboard.data_[format] = std::string(data);
}

void EmptyClipboard(MemoryClipboard& clipboard) {
    clipboard.data_.clear();
}

void FailClipboardWrites(MemoryClipboard& clipboard, bool fail) {
    clipboard.fail_writes_ = fail;
}

}  // namespace engine
