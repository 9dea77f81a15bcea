/*
 * Creates, finds and frees the screen data that hangs on a control's object, and keeps the
 * painter's copy of the column headers in step with the header chain. Attaching hands the data to
 * the object as a raw pointer, so DetachListScreen has to run to free it. SyncPaintedHeaders has
 * to run again after a change to the chain.
 */
#include "desktop/controls/list_window_screen.h"

#include "engine/editing/window_record.h"

namespace desktop {

ListWindowScreen* ListScreenOf(const WindowRecord* object) {
    return object != nullptr ? static_cast<ListWindowScreen*>(object->control_data) : nullptr;
}

bool AttachListScreen(WindowRecord* object, uint32_t window, const GeometryInputs& inputs) {
    // Data left from an earlier attach is freed first, as its pointer is about to be overwritten.
    DetachListScreen(object);
    auto data = std::make_unique<ListWindowScreen>();
    if (InitEditScreen(&data->screen, window, inputs) != kGeometryOk) {
        FreeEditScreen(&data->screen);
        return false;
    }
    object->edit_screen = &data->screen;
    object->control_data = data.release();
    return true;
}

void DetachListScreen(WindowRecord* object) {
    ListWindowScreen* data = ListScreenOf(object);
    if (data == nullptr) return;
    // Cleared only when it points into this data; another screen set there is left alone.
    if (object->edit_screen == &data->screen) object->edit_screen = nullptr;
    object->control_data = nullptr;
    data->screen.column_headers = nullptr;
    FreeColumnHeaderChain(&data->headers);
    FreeEditScreen(&data->screen);
    delete data;
}

void SyncPaintedHeaders(ListWindowScreen* data) {
    data->painted.clear();
    for (const ColumnHeaderNode* n = data->headers.get(); n != nullptr; n = n->next.get()) {
        ColumnHeader column;
        // Borrowed from the node, so it goes stale once the caption is changed or the node freed.
        column.caption = n->caption.c_str();
        column.pressed = n->state != 0;
        column.width = n->width;
        data->painted.push_back(column);
    }
    // Taken after the loop, since adding elements can move the vector's storage.
    data->painted_list.columns = data->painted.data();
    data->painted_list.count = int32_t(data->painted.size());
    data->screen.column_headers = data->painted.empty() ? nullptr : &data->painted_list;
}

PaintTarget* ListScreenPaintTarget(WindowRecord* object) {
    ListWindowScreen* data = ListScreenOf(object);
    return data != nullptr && object->edit_screen == &data->screen ? &data->target : nullptr;
}

}  // namespace desktop
