/*
 * Moves text and copied controls between the editor and the window system's clipboard. A writer
 * gets a block from AllocClipboardMemory, fills it and gives it up to WriteClipboardData; a reader
 * calls ReadClipboardData, uses the bytes while the clipboard is still open, and closes it with
 * EndClipboardRead. Writing, reading and the two queries first renew the private format numbers in
 * g_clipboard_formats if needed, since they compare or request formats by number.
 */
#include "desktop/frontend/clipboard.h"

#include <algorithm>
#include <cstring>

#include "common/error_codes.h"
#include "desktop/frontend/clipboard_access.h"
#include "winsys/core/clipboard.h"

namespace desktop {

PrivateClipboardFormatsRecord g_clipboard_formats;

namespace {

constexpr const char* kTextFormatName = "Norvex Text";
constexpr const char* kControlsFormatName = "Norvex Controls";

// The formats' numbers are atoms of the window system's session, which a later session in the
// same process (the program started again) numbers anew: numbers kept from an earlier session
// would name other formats or none, and a copy would then not reach other programs.
bool StillRegistered() {
    const PrivateClipboardFormatsRecord& f = g_clipboard_formats;
    return f.registered && winsys::QueryAtomName(f.text) == kTextFormatName &&
           winsys::QueryAtomName(f.controls) == kControlsFormatName;
}

void RegisterPrivateFormats() {
    // Runs at the start of each operation that needs the numbers; while both atoms still carry
    // their names it changes nothing.
    if (StillRegistered()) return;
    g_clipboard_formats.text = AddSystemAtom(kTextFormatName);
    g_clipboard_formats.controls = AddSystemAtom(kControlsFormatName);
    g_clipboard_formats.registered = true;
}

bool IsTextFormat(uint32_t format) {
    return format == winsys::CF_TEXT || format == g_clipboard_formats.text;
}

}  // namespace

int32_t AllocClipboardMemory(void** address, uint32_t* second, int64_t size) {
    // A negative size is refused before the conversion: -1 would become the largest size_t and,
    // with 1 added, wrap round to a request for 0 bytes. Size 0 is valid and gets one byte for the
    // terminator.
    if (size < 0 || !AllocSharedClipMem(address, second, size_t(size) + 1))
        return kErrNotEnoughMemory;
    return 0;
}

void FreeClipboardMemory(void* address, uint32_t) {
    FreeSharedMem(address);
}

int32_t WriteClipboardData(void* address, uint32_t second, int64_t length, int, int kind,
                           const char* description) {
    RegisterPrivateFormats();
    uint32_t format = kind == kClipKindText ? winsys::CF_TEXT : g_clipboard_formats.controls;
    // Up to here the block is still ours, so this exit frees it. After SetClipboardData it must
    // not be freed or written here.
    if (!OpenClipboard()) {
        FreeClipboardMemory(address, second);
        return kErrUnableToGetClipboardData;
    }
    EmptyClipboard();
    // `length` must not exceed the size given to AllocClipboardMemory; the extra byte allocated
    // there takes this zero.
    static_cast<char*>(address)[length] = '\0';
    // The block was allocated with room for length + 1 bytes; it goes over whole.
    bool ok = SetClipboardData(format, address);
    // Text goes on the clipboard first and its description second. If the second step fails, the
    // answer is an error although the plain text is already there.
    if (kind == kClipKindText) {
        if (!ok) {
            CloseClipboard();
            return kErrNotEnoughMemory;
        }
        const char* d = description ? description : "";
        size_t n = std::strlen(d);
        void* block;
        uint32_t word;
        if (AllocClipboardMemory(&block, &word, int64_t(n)) != 0) {
            CloseClipboard();
            return kErrNotEnoughMemory;
        }
        // n + 1 copies the terminator too. A missing description is stored as an empty one, a
        // block with just the zero, so the private format accompanies the text in that case as
        // well.
        std::memcpy(block, d, n + 1);
        ok = SetClipboardData(g_clipboard_formats.text, block);
    }
    CloseClipboard();
    return ok ? 0 : kErrNotEnoughMemory;
}

int32_t ReadClipboardData(const void** address, uint32_t* second, int64_t* length,
                          uint32_t format, int kind, bool privateText) {
    RegisterPrivateFormats();
    *address = nullptr;
    *second = 0;
    *length = 0;
    if (!OpenClipboard()) return kErrUnableToGetClipboardData;
    // `privateText` matters only for the text kind, and `format` only for kinds other than text
    // and controls.
    uint32_t wanted = kind == kClipKindText
                          ? (privateText ? g_clipboard_formats.text : winsys::CF_TEXT)
                      : kind == kClipKindControls ? g_clipboard_formats.controls
                                                  : format;
    const void* data;
    int64_t size;
    if (!GetClipboardData(wanted, &data, 0, &size)) {
        CloseClipboard();
        return kErrUnableToGetClipboardData;
    }
    const char* bytes = static_cast<const char*>(data);
    int64_t n = size;
    if (IsTextFormat(wanted)) {
        // Text ends at its first zero, searched for within the block: "abc", a zero and two more
        // bytes give length 3, and six bytes without a zero give 6. Other data may contain zeros,
        // so it loses just one at the very end: 10 bytes ending in zero give 9.
        const void* nul = n > 0 ? std::memchr(bytes, '\0', size_t(n)) : nullptr;
        if (nul) n = static_cast<const char*>(nul) - bytes;
    } else if (n > 0 && bytes[n - 1] == '\0') {
        --n;
    }
    *address = data;
    *length = n;
    // No copy is made and the clipboard stays open, so the caller must finish with the bytes
    // before EndClipboardRead.
    return 0;
}

void EndClipboardRead(const void*, uint32_t) {
    CloseClipboard();
}

int IsClipboardEmpty() {
    RegisterPrivateFormats();
    // A controls number of 0 stands for no registered format and is not asked about.
    bool any = HasClipboardFormat(winsys::CF_TEXT) ||
               (g_clipboard_formats.controls && HasClipboardFormat(g_clipboard_formats.controls));
    return any ? 0 : 1;
}

int QueryClipboardFormat(uint32_t format, int kind, LstrWork* description) {
    RegisterPrivateFormats();
    uint32_t chosen = kind == 0   ? format
                      : kind == 1 ? g_clipboard_formats.text
                                  : g_clipboard_formats.controls;
    // Only a private format can be refused here; with kind 0 the caller's number is passed on,
    // even 0.
    if (kind != 0 && chosen == 0) return 0;
    if (description) description->len = 0;
    int has = HasClipboardFormat(chosen) ? 1 : 0;
    // The test is on the chosen number, so kind 0 with the description's own format number reads
    // the text too. If that read fails, the description stays empty and the answer is still 1.
    if (has && description && chosen == g_clipboard_formats.text) {
        const void* data;
        uint32_t second;
        int64_t length;
        if (ReadClipboardData(&data, &second, &length, 0, kClipKindText, true) == 0) {
            description->assign(std::string_view(static_cast<const char*>(data),
                                                 size_t(std::min<int64_t>(length, kLstrWorkSize))));
            // Called only after a successful read, because a failed one has already closed the
            // clipboard or never opened it.
            EndClipboardRead(data, second);
        }
    }
    return has;
}

}  // namespace desktop
