/*
 * Offers the picture reload to extension libraries: the registered filler puts the function's
 * address into the API table, and a call through that slot works on the names table of the
 * interpreter PictureInterpreter returns.
 */
#include "desktop/controls/pictures/update_picture_export.h"

#include <cstring>

#include "common/error_codes.h"
#include "common/lstr.h"
#include "desktop/controls/pictures/picture_entry_bitmaps.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/exports/api_signature.h"
#include "engine/macro/exports/api_table.h"
#include "engine/macro/modules/picture_entries.h"

namespace desktop {

namespace {

void PutUpdatePictureSlot(ApiTableEntry* table) {
    NX_PUT(table, NXUPDATEPICTURE, &NXUPDATEPICTURE);
}

}  // namespace

int NXUPDATEPICTURE(const char* file, int) {
    Interpreter* in = PictureInterpreter();
    // Comes first because the next line measures the name with strlen and reads in->names.
    if (in == nullptr || file == nullptr) return kErrInvalidArgument;
    return ReloadOrInsertPicture(in->names, std::string_view(file, std::strlen(file)));
}

void RegisterUpdatePictureApiSlot() {
    AddApiSlotFiller(PutUpdatePictureSlot);
}

}  // namespace desktop
