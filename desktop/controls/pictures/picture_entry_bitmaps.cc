/*
 * Turns the stored image of a picture entry into a window-system bitmap on first use and keeps the
 * record with the entry, so later calls get the same one back. LoadPictureBitmap does this work,
 * and LookUpPictureImage wraps it for the front end. The two hook functions adapt file reading and
 * record freeing to the untyped pointers the engine passes. InstallPictureEntryBitmaps registers
 * all three.
 */
#include "desktop/controls/pictures/picture_entry_bitmaps.h"

#include "desktop/controls/pictures/picture_file.h"
#include "desktop/controls/pictures/picture_record.h"
#include "desktop/frontend/picture_source.h"
#include "desktop/frontend/windows/utility_window.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_table.h"
#include "engine/macro/exports/api_table_adapters.h"
#include "engine/macro/modules/form_template.h"
#include "engine/macro/modules/module_cache.h"
#include "engine/macro/modules/picture_entries.h"

namespace desktop {

namespace {

int32_t ReadPictureFile(const char* path, void** data, int32_t* size) {
    uint8_t* image = nullptr;
    const int32_t rc = LoadBitmapFileImage(path, &image, size);
    *data = image;
    return rc;
}

// The engine keeps the record as an untyped pointer, so the cast holds only while SetPictureBitmap
// is given nothing but PictureRecords.
void FreePictureBitmapRecord(void* bitmap) {
    FreePicture(static_cast<PictureRecord*>(bitmap));
}

// The handle copied out still belongs to the cached record; the receiver must not delete it or use
// it after the entry's bitmap is freed.
bool LookUpPictureImage(int32_t picture, PictureImage* out) {
    Interpreter* in = PictureInterpreter();
    const PictureRecord* record = in != nullptr ? LoadPictureBitmap(*in, picture) : nullptr;
    if (record == nullptr) return false;
    out->bitmap = record->bitmap;
    out->width = record->width;
    out->height = record->height;
    return true;
}

}  // namespace

Interpreter* PictureInterpreter() {
    if (Interpreter* in = CurrentApiInterpreter()) return in;
    return UtilityInterpreter();
}

PictureRecord* LoadPictureBitmap(Interpreter& in, int32_t picture) {
    if (!(IsValidNameIndex(in.names, picture) & kNamePicture)) return nullptr;
    if (void* cached = GetPictureBitmap(in, picture)) return static_cast<PictureRecord*>(cached);
    // An entry that stores no image (a name given before its picture was read) has nothing to
    // read back: asking the spill file for it would fail and offer a retry that cannot help.
    const NameEntry& stored = in.names->entries[picture];
    if (!(stored.state & kEntryInMemory) && stored.number2 <= kStoredPictureHeaderBytes)
        return nullptr;
    if (LoadNameData(in.names, picture) != 0) return nullptr;
    const NameEntry& entry = in.names->entries[picture];
    const auto* image = static_cast<const uint8_t*>(entry.native);
    const int32_t length = entry.number2;
    // number2 counts the 4-byte prefix too, so a length of 4 is an image with no bitmap behind it.
    if (image == nullptr || length <= kStoredPictureHeaderBytes ||
        image[0] != kStoredPictureBitmap)
        return nullptr;
    PictureRecord* record = nullptr;
    if (CreatePictureFromBitmap(image + kStoredPictureHeaderBytes,
                                length - kStoredPictureHeaderBytes, kPictureFromInfoHeader,
                                &record) != 0)
        return nullptr;
    // From here on the entry's cache holds the record. Failures above store nothing, so the next
    // call tries again from the start.
    SetPictureBitmap(in, picture, record);
    return record;
}

void InstallPictureEntryBitmaps() {
    PictureHooks hooks;
    hooks.read_file = ReadPictureFile;
    hooks.free_bitmap = FreePictureBitmapRecord;
    SetPictureHooks(hooks);
    SetPictureLookup(LookUpPictureImage);
}

}  // namespace desktop
