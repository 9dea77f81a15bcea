/*
 * Turns a picture file into the data of a names-table entry and frees the bitmaps cached by names
 * index. Both ends go through one process-wide set of hooks, so nothing can be loaded or freed
 * until SetPictureHooks has run. InstallPictureServices hands the loader to the names table, which
 * then makes an entry's data through it.
 */
#include "engine/macro/modules/picture_entries.h"

#include <cstring>
#include <string>

#include "common/dir_paths.h"
#include "common/error_codes.h"
#include "common/file_info.h"
#include "common/lstr.h"
#include "common/program_lookup.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_table.h"
#include "engine/macro/modules/form_template.h"

namespace engine {

namespace {

// Both pointers start out null, so every use tests its pointer first.
PictureHooks g_hooks;

// The directories searched for a picture file named without a usable path.
constexpr char kBitmapDirectoriesVariable[] = "NORVEXBITMAPS";
constexpr int kPathBufferBytes = 4096;

// The file a picture name stands for: the name itself when such a file exists, else the first
// file of that name along NORVEXBITMAPS; made absolute. 0 or -2 "File not found" (also for a
// path that does not fit an entry's name).
int32_t FindPictureFile(std::string_view name, char* absolute, int size) {
    // The view need not end in a zero, but FileExists and the copy of size + 1 bytes below need
    // one.
    const std::string given(name);
    char found[kPathBufferBytes];
    if (FileExists(given.c_str())) {
        // At most 4095 bytes fit beside the closing zero.
        if (given.size() >= sizeof found) return kErrFileNotFound;
        std::memcpy(found, given.c_str(), given.size() + 1);
    } else if (FindProgramFile(found, sizeof found, name, kBitmapDirectoriesVariable,
                               kLookupExisting) != 0) {
        return kErrFileNotFound;
    }
    return MakeAbsolutePath(absolute, size, found) == 0 ? 0 : kErrFileNotFound;
}

int LoadPictureEntryData(void*, std::string_view name, char* path, int32_t* path_length,
                         void** data, int32_t* size) {
    if (g_hooks.read_file == nullptr) return kErrFileNotFound;
    char absolute[kPathBufferBytes];
    if (const int32_t rc = FindPictureFile(name, absolute, sizeof absolute)) return rc;
    const size_t length = std::strlen(absolute);
    // The limit applies to the absolute path, so a short relative name can fail in a deep
    // directory. Testing before read_file means no block is left to free on this error.
    if (length > size_t(kNameTextMax)) return kErrFileNotFound;
    if (const int32_t rc = g_hooks.read_file(absolute, data, size)) return rc;
    // No closing zero is written; the length is returned separately.
    std::memcpy(path, absolute, length);
    *path_length = int32_t(length);
    return 0;
}

std::string_view WithoutDirectory(std::string_view file) {
    const size_t slash = file.rfind('/');
    return slash == std::string_view::npos ? file : file.substr(slash + 1);
}

}  // namespace

PictureHooks SetPictureHooks(const PictureHooks& hooks) {
    const PictureHooks previous = g_hooks;
    g_hooks = hooks;
    return previous;
}

void InstallPictureServices(Interpreter& in) {
    in.names->services.load_picture = LoadPictureEntryData;
}

void FreePictureBitmap(Interpreter& in, int32_t picture) {
    if (picture < 1 || size_t(picture) >= in.forms.bitmaps.size()) return;
    // A reference, so clearing it empties the cache slot itself and a second call cannot free the
    // bitmap twice.
    void*& bitmap = in.forms.bitmaps[size_t(picture)];
    if (bitmap != nullptr && g_hooks.free_bitmap != nullptr) g_hooks.free_bitmap(bitmap);
    bitmap = nullptr;
}

void FreePictureBitmaps(std::vector<void*>& bitmaps) {
    for (void* bitmap : bitmaps) {
        if (bitmap != nullptr && g_hooks.free_bitmap != nullptr) g_hooks.free_bitmap(bitmap);
    }
    bitmaps.clear();
}

int32_t ReloadOrInsertPicture(NamesTable* table, std::string_view file) {
    if (file.empty() || file.size() > size_t(kNameTextMax)) return kErrInvalidArgument;
    const std::string_view name = WithoutDirectory(file);
    // The lookup uses the bare name: "/a/b.bmp" finds the entry "b.bmp", whichever directory that
    // came from. Replacing and inserting get the full path, since the loader has to find the file.
    const int32_t picture = FindNameBytes(table, name.data(), int32_t(name.size()), kNamePicture);
    if (picture > 0) {
        LstrWork text;
        text.assign(file);
        const int rc = ReplaceNameEntry(table, text, picture, nullptr, -1, 0);
        return rc < 0 ? rc : picture;
    }
    return InsertNameChecked(table, file, kNamePicture, nullptr, -1, 0);
}

}  // namespace engine
