#include "engine/display/refresh/buffer_caption.h"

#include <algorithm>
#include <map>
#include <set>

#include "common/error_codes.h"
#include "common/text_out.h"
#include "engine/editing/position_record.h"
#include "engine/editing/record_tables.h"

namespace {

// "\\server\share\..." or "C:\...": a path whose directory part a minimised window drops.
bool IsAbsoluteHostPath(const std::string& name) {
    if (name.size() >= 2 && name[0] == '\\' && name[1] == '\\') return true;
    return name.size() >= 3 && static_cast<unsigned char>(name[0]) < 0x80 && name[1] == ':' &&
           name[2] == '\\';
}

bool HasNoName(const BufferRecord& buffer) {
    return (buffer.document_name == nullptr || buffer.document_name->len == 0) &&
           buffer.file_name.view().empty();
}

// The numbers the unnamed buffers' captions show, by buffer id: a number is given when the
// caption is first asked for, so only the documents the user sees count (the editor's own
// buffers are never captioned). An entry whose buffer has gone or got a name is given back.
std::map<int32_t, int32_t> g_untitled_numbers;

// The buffer's untitled number, given now when it has none: the smallest number no other
// unnamed buffer holds.
int32_t UntitledNumber(const BufferRecord& buffer) {
    std::map<int32_t, int32_t>& numbers = g_untitled_numbers;
    std::set<int32_t> taken;
    for (auto it = numbers.begin(); it != numbers.end();) {
        const BufferRecord* holder = BufferRecordByHandle(it->first);
        if (holder == nullptr || !HasNoName(*holder)) {
            it = numbers.erase(it);
            continue;
        }
        if (holder == &buffer) return it->second;
        taken.insert(it->second);
        ++it;
    }
    int32_t number = 1;
    while (taken.count(number) != 0) ++number;
    numbers[buffer.id] = number;
    return number;
}

}  // namespace

std::string BufferCaption(const BufferRecord& buffer, char style) {
    std::string name;
    if (buffer.document_name != nullptr && buffer.document_name->len > 0) {
        name.assign(buffer.document_name->view());
    } else {
        name.assign(buffer.file_name.view());
    }
    if (name.size() > kCaptionNameMax) name.resize(kCaptionNameMax);
    if (name.empty()) name = "Untitled<" + std::to_string(UntitledNumber(buffer)) + ">";
    if (style == 'I' && IsAbsoluteHostPath(name)) name.erase(0, name.find_last_of('\\') + 1);
    if (buffer.modified & 0x1) name += " *";
    return name;
}

int32_t FormatBufferCaption(WindowRecord* window, char* out, int32_t out_size, char style,
                            int32_t* out_length) {
    if (window == nullptr || window->current_view == nullptr ||
        window->current_view->buffer == nullptr) {
        return kErrNotAllowedOnObject;
    }
    CopyTextOut(BufferCaption(*window->current_view->buffer, style), out, out_size, out_length);
    return 0;
}

int32_t NXBUFNAME2CAPTION(int32_t window_id, char* out, int32_t out_size, char style,
                          int32_t* out_length) {
    WindowRecord* w = window_id == 0 ? CurrentWindow() : GetWindowRecord(window_id);
    return FormatBufferCaption(w, out, out_size, style, out_length);
}
