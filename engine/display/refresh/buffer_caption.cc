#include "engine/display/refresh/buffer_caption.h"

#include <algorithm>
#include <set>

#include "common/error_codes.h"
#include "common/text_out.h"
#include "engine/editing/position_record.h"
#include "engine/editing/record_tables.h"

namespace engine {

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

// The buffer's untitled number, given now when it has none: the smallest number no other
// unnamed buffer holds. Only the documents the user sees count, since a number is given when the
// caption is first asked for (the editor's own buffers are never captioned). A buffer that got a
// name gives its number back.
int32_t UntitledNumber(BufferRecord& buffer) {
    if (buffer.untitled_number != 0) return buffer.untitled_number;
    std::set<int32_t> taken;
    for (int32_t id = 0; id < BufferTableHighWater(); ++id) {
        BufferRecord* other = BufferRecordByHandle(id);
        if (other == nullptr || other->untitled_number == 0) continue;
        if (HasNoName(*other)) {
            taken.insert(other->untitled_number);
        } else {
            other->untitled_number = 0;
        }
    }
    int32_t number = 1;
    while (taken.count(number) != 0) ++number;
    buffer.untitled_number = number;
    return number;
}

}  // namespace

std::string BufferCaption(BufferRecord& buffer, char style) {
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

}  // namespace engine
