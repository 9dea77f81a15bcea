// Picture entries of the names table (kind 0x100): the engine's side of pictures.
//
// An entry's data is a stored picture image that the picture layer reads from a bitmap file
// when the entry is made; the entry's name is the file's name without its directory. The
// bitmap made from that data is cached with the entry (SetPictureBitmap, form_template.h) and
// belongs to the picture layer, which makes it on first use and is called to free it: when the
// entry goes, when it is replaced from its file, and when the interpreter ends.
//
// The picture layer sits above the engine and installs its two operations once at program
// start (SetPictureHooks); without them no picture entry can be made (-2 "File not found"),
// and no bitmap is ever cached.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;
struct NamesTable;

struct PictureHooks {
    // Reads the bitmap file at `path` into a new sub-allocator block in the form picture
    // entries keep as their data; 0 with the block and its size, or a negative error.
    int32_t (*read_file)(const char* path, void** data, int32_t* size) = nullptr;
    // Frees a bitmap the picture layer made for an entry.
    void (*free_bitmap)(void* bitmap) = nullptr;
};

// Installs the picture layer's operations (process-wide, user-interface thread); returns the
// previous ones.
PictureHooks SetPictureHooks(const PictureHooks& hooks);

// Sets the names table's hook that makes a picture entry's data: a name that is no existing
// file is searched along the directories of NORVEXBITMAPS; the found file's absolute path
// gives the entry its name, the picture layer reads its bytes.
void InstallPictureServices(Interpreter& in);

// Frees the bitmap cached with a picture entry (if any) and forgets it.
void FreePictureBitmap(Interpreter& in, int32_t picture);
// Frees every bitmap of a cache of bitmaps by names index and empties it (the interpreter ends).
void FreePictureBitmaps(std::vector<void*>& bitmaps);

// Reloads a picture from a file: the picture entry named like the file without its directory
// is replaced from the file (keeping its index, its old bitmap freed), or a new entry is
// inserted when there is none. The entry's names index, or the error of reading the file.
int32_t ReloadOrInsertPicture(NamesTable* table, std::string_view file);

}  // namespace engine
