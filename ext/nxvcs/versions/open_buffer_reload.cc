#include "ext/nxvcs/versions/open_buffer_reload.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "api/nxapi.h"
#include "common/property_numbers.h"
#include "ext/nxvcs/editor_text.h"
#include "ext/nxvcs/user_messages.h"

using namespace ::common;
using namespace ::platform;

namespace nxvcs {
namespace {

// NXBUFMATCH: whole file names only (no document titles, no hidden buffers); its record holds
// the buffer id at byte 0 and the modified flag word at byte 4.
constexpr int kMatchWholeFileName = 0x2 | 0x10;
constexpr size_t kMatchRecordSize = 1168;

int32_t ReadI32(const uint8_t* bytes) {
    return static_cast<int32_t>(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 |
                                uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

struct WindowLine {
    int32_t window;
    int32_t line;
};

// The cursor line of every window whose current view shows the buffer `id`.
std::vector<WindowLine> CursorLinesOf(int32_t id) {
    std::vector<WindowLine> lines;
    const int32_t last = NXLASTWINDOWID();
    for (int32_t window = 1; window <= last; ++window) {
        // Only a window with a view has a buffer to ask about; its view id is then negative.
        if (!NXISWINDOWVALID(window) || NXPROPGETI(window, kPropCurrentView) >= 0) continue;
        if (NXPROPGETI(window, kPropBufferId) == id)
            lines.push_back({window, NXPROPGETI(window, kPropLineNumber)});
    }
    return lines;
}

// Reloads the buffer `id` from `path` in a window whose current view shows it, or else in the
// current window, which shows its own buffer again afterwards without keeping a place in the
// reloaded one. 0, the edit command's error, or -1 when no window can do it.
int ReplaceText(int32_t id, const std::string& path, const std::vector<WindowLine>& shown) {
    const std::string reload = "+d +r " + EditCommandName(path);
    if (!shown.empty()) return NXLOADFILES(shown.front().window, reload.c_str());
    if (CurrentView() >= 0) return -1;  // the current window shows no buffer either
    const int32_t own = NXPROPGETI(0, kPropBufferId);
    int status = NXLOADFILES(0, ("+bi " + std::to_string(id)).c_str());
    if (status == 0) status = NXLOADFILES(0, reload.c_str());
    NXLOADFILES(0, ("+m +bi " + std::to_string(own)).c_str());
    return status;
}

}  // namespace

BufferReload ReloadBufferOfFile(const std::string& path) {
    std::array<uint8_t, kMatchRecordSize> record{};
    int32_t index = -1;
    if (NXBUFMATCH(path.c_str(), &index, kMatchWholeFileName, record.data(), 0) != 0) {
        return BufferReload::kNoBuffer;
    }
    const int32_t id = ReadI32(record.data());
    if (ReadI32(record.data() + 4) != 0) {
        ShowMessageLine(
            Format("%s changed on disk; its buffer has unsaved changes and was not reloaded",
                   path.c_str()));
        return BufferReload::kKeptChanges;
    }
    const std::vector<WindowLine> lines = CursorLinesOf(id);
    const int status = ReplaceText(id, path, lines);
    if (status != 0) {
        ShowMessageLine(Format("%s changed on disk; its buffer could not be reloaded (status=%d)",
                               path.c_str(), status));
        return BufferReload::kFailed;
    }
    for (const WindowLine& at : lines) {
        const int32_t count = NXPROPGETI(at.window, kPropLineCount);
        NXPROPSETI(at.window, kPropLineNumber, std::clamp(at.line, count > 0 ? 1 : 0, count));
    }
    return BufferReload::kReloaded;
}

}  // namespace nxvcs
