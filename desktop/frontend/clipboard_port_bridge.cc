/*
 * Connects the engine's clipboard interface to the front end's clipboard services through one
 * static port object. Each method first checks that the window system is initialised, so the port
 * may be asked at any time. Writing copies the text into an allocated block and passes it on with
 * its description; reading copies the data out before ending the read.
 */
#include "desktop/frontend/clipboard_port_bridge.h"

#include <cstring>

#include "common/error_codes.h"
#include "desktop/frontend/clipboard.h"
#include "winsys/core/clipboard.h"
#include "winsys/core/window.h"

namespace desktop {

static_assert(kClipboardTextFormat == int32_t(winsys::CF_TEXT),
              "the engine's text format is the window system's standard text");

namespace {

SystemClipboardPort g_system_clipboard;

}  // namespace

int32_t SystemClipboardPort::PrivateFormat(std::string_view name) {
    if (!winsys::IsInitialized()) return 0;
    // Atoms are found by name, so the number is the one the clipboard services registered.
    return int32_t(winsys::AddAtom(name));
}

int32_t SystemClipboardPort::QueryFormat(int32_t format) {
    if (format <= 0 || !winsys::IsInitialized()) return 0;
    return QueryClipboardFormat(uint32_t(format), 0, nullptr);
}

int SystemClipboardPort::WriteText(std::string_view text, std::string_view header) {
    if (!winsys::IsInitialized()) return kErrUnableToGetClipboardData;
    void* block = nullptr;
    uint32_t second = 0;
    const int32_t rc = AllocClipboardMemory(&block, &second, int64_t(text.size()));
    if (rc != 0) return rc;
    // Empty text may come with a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!text.empty()) std::memcpy(block, text.data(), text.size());
    const std::string description(header);
    return WriteClipboardData(block, second, int64_t(text.size()), 0, kClipKindText,
                              description.c_str());
}

int SystemClipboardPort::Read(int32_t format, std::string* out) {
    if (format <= 0 || !winsys::IsInitialized()) return kErrUnableToGetClipboardData;
    const void* data = nullptr;
    uint32_t second = 0;
    int64_t length = 0;
    // Kind 0 reads the format as it is named; text formats stop at their first NUL.
    const int32_t rc = ReadClipboardData(&data, &second, &length, uint32_t(format), 0, false);
    // On failure the caller's string keeps its old content.
    if (rc != 0) return rc;
    out->assign(static_cast<const char*>(data), size_t(length));
    EndClipboardRead(data, second);
    return 0;
}

void InstallSystemClipboard() {
    if (winsys::IsInitialized()) InstallClipboard(&g_system_clipboard);
}

// Only this port is taken out: if another one has been installed since, it stays.
void RemoveSystemClipboard() {
    if (&Clipboard() == &g_system_clipboard) InstallClipboard(nullptr);
}

}  // namespace desktop
