/*
 * Loads compiled macro modules into the interpreter and removes them again. A file is read whole,
 * parsed, copied into a ModuleImage and linked, which rewrites its symbol words from name-pool
 * references to names-heap indexes and value cells. Its entry procedures are then pushed as frames
 * for the interpreter to run. The names heap maps a module index to its image, so unloading must
 * unlink first, then delete the entry, then free the image.
 */
#include "engine/macro/module_loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "common/error_codes.h"
#include "common/suballoc.h"
#include "engine/macro/interpreter.h"
#include "engine/macro/module_format.h"

namespace {

constexpr int32_t kBad = kErrIncorrectVersion;
// A module image is at most 64 KB; a file with many event tables stays far below this.
constexpr off_t kMaxModuleFile = 16 << 20;

// Reads a whole file. (Moves to the platform layer's file calls once they land.)
int32_t ReadWholeFile(const char* path, std::vector<uint8_t>* out) {
    // Only regular files up to 16 MB (16 << 20 = 16777216 bytes) are accepted. An empty file
    // succeeds with an empty vector, leaving its rejection to the parser.
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? kErrFileNotFound : kErrReadingFile;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxModuleFile) {
        close(fd);
        return kErrReadingFile;
    }
    out->resize(size_t(st.st_size));
    size_t got = 0;
    while (got < out->size()) {
        const ssize_t n = read(fd, out->data() + got, out->size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += size_t(n);
    }
    close(fd);
    // The file may have shrunk after fstat, or a read may have failed; either leaves fewer bytes
    // than expected.
    if (got != out->size()) return kErrReadingFile;
    return 0;
}

std::string_view BaseName(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

uint32_t KindBits(uint8_t kind) {
    return kind == kSymbolProcedure || kind == kSymbolCall ? kNameProcedure : kNameCommand;
}

void SetWord(uint8_t* p, uint16_t v) { PutU16(p, v); }

}  // namespace

// Copies the image, so the caller's buffer may go away afterwards. Returns null with nothing left
// allocated if either allocation fails; otherwise the result must be released with
// FreeModuleImage.
ModuleImage* CreateModuleImage(const uint8_t* image, int32_t size, std::string_view name) {
    auto* m = new (std::nothrow) ModuleImage;
    if (!m) return nullptr;
    m->bytes = static_cast<uint8_t*>(PoolAlloc(size + kImageTailPadding));
    if (!m->bytes) {
        delete m;
        return nullptr;
    }
    std::memcpy(m->bytes, image, size_t(size));
    std::memset(m->bytes + size, 44, kImageTailPadding);
    m->size = size;
    m->name = std::string(name);
    return m;
}

// Accepts null because LoadModuleBytes also comes here when parsing failed before an image
// existed.
void FreeModuleImage(ModuleImage* image) {
    if (!image) return;
    PoolFree(image->bytes);
    delete image;
}

// Returns the module's names index, or an error after taking its procedures and module entry back
// out. The image is not freed on failure; that stays with the caller. Pool strings are looked up
// through word 0 of a symbol, which is then overwritten, so an image can be linked only once.
int32_t LinkModule(Interpreter& in, ModuleImage* image, const uint8_t* name_pool,
                   int32_t name_pool_size) {
    const int32_t module = in.names->AddModule(image->name, image);
    if (module <= 0) return module < 0 ? module : kErrInterpreterOutOfMemory;
    // Symbol words hold 16 bits: index 65536 would be stored as 0.
    if (module > 0xFFFF) {
        in.names->DeleteEntry(module);
        return kErrInterpreterOutOfMemory;  // a module index must fit the 16-bit symbol words
    }
    SetWord(image->bytes + kImageWorkWord, 0);
    SetWord(image->bytes + kImageNamesIndex, uint16_t(module));
    image->names_index = module;

    int32_t status = 0;
    const int32_t last = image->LastSymbol();
    for (int32_t n = kFirstSymbol; n <= last && status == 0; ++n) {
        uint8_t* s = image->SymbolAt(n);
        const uint16_t kind_word = GetU16(s + 2);
        const uint8_t kind = uint8_t(kind_word & kSymbolKindMask);
        std::string_view name;
        switch (kind) {
            case kSymbolProcedure:
            case kSymbolCall:
            case kSymbolCommand:
            case kSymbolCommand | kSymbolKindExtra: {
                if (!ReadPoolString(name_pool, name_pool_size, GetU16(s), &name) || name.empty()) {
                    status = kBad;
                    break;
                }
                int32_t index = 0;
                // A called procedure need not be loaded yet. If no callable has the name, an entry
                // with module 0 and offset 0 is defined, so the symbol still gets an index.
                if (kind == kSymbolCall) {
                    index = in.names->Find(name, kNameCallable);
                    if (!index) index = in.names->DefineProcedure(name, kNameProcedure, 0, 0);
                    if (index > 0) SetWord(s + 4, uint16_t(module));
                } else {
                    index = in.names->DefineProcedure(name, KindBits(kind), module, GetU16(s + 6));
                }
                if (index <= 0 || index > 0xFFFF) {
                    status = kErrInterpreterOutOfMemory;
                    break;
                }
                SetWord(s, uint16_t(index));
                break;
            }
            case kSymbolGlobal:
            case kSymbolGlobal | kSymbolKindExtra: {
                if (!ReadPoolString(name_pool, name_pool_size, GetU16(s), &name) || name.empty()) {
                    status = kBad;
                    break;
                }
                // Globals are shared by name: a second module using the same name finds the
                // existing entry and gets the same cell. A new cell is allocated only for a name
                // not seen before.
                int32_t index = in.names->Find(name, kNameGlobal);
                if (!index) index = in.names->AddGlobal(name, in.values.AllocCell());
                const int32_t cell = in.names->GlobalCell(index);
                if (index <= 0 || index > 0xFFFF || cell <= 0 || cell > 0xFFFF) {
                    status = kErrOutOfStringSpace;
                    break;
                }
                SetWord(s, uint16_t(index));
                SetWord(s + 6, uint16_t(cell));  // interim: the cell itself
                break;
            }
            case kSymbolStatic:
            case kSymbolStatic | kSymbolKindExtra: {
                // Statics get a fresh cell and no names entry, so another module with the same
                // static name does not share it.
                const int32_t cell = in.values.AllocCell();
                if (cell > 0xFFFF) {
                    status = kErrOutOfStringSpace;
                    break;
                }
                SetWord(s + 6, uint16_t(cell));
                break;
            }
            case kSymbolStaticProcedure:
                SetWord(s + 4, uint16_t(module));
                break;
            default:
                break;  // event tables, bindings and forms are linked by later parts
        }
        SetWord(s + 2, uint16_t(kind_word | kSymbolLinking));
    }
    // Clears the linking mark on the whole symbol table, also after a failure that stopped the
    // first loop early.
    for (int32_t n = kFirstSymbol; n <= last; ++n) {
        uint8_t* s = image->SymbolAt(n);
        SetWord(s + 2, uint16_t(GetU16(s + 2) & ~kSymbolLinking));
    }
    if (status != 0) {
        UnlinkModule(in, module);
        in.names->DeleteEntry(module);
        return status;
    }
    return module;
}

void UnlinkModule(Interpreter& in, int32_t module) {
    in.names->UndefineProceduresOf(module);
    ModuleImage* image = in.names->ModuleData(module);
    if (!image) return;
    SetWord(image->bytes + kImageWorkWord, 1);
    // Static cells stay allocated in the interim value layer; the real cell pool frees them.
    SetWord(image->bytes + kImageWorkWord, 0);
}

// Links a module from memory and queues its entry procedures. *index is written only once linking
// has succeeded. A name that is already loaded is refused rather than replaced.
int32_t LoadModuleBytes(Interpreter& in, const uint8_t* data, size_t size, std::string_view name,
                        int32_t* index) {
    ModuleFileView view;
    int32_t status = ParseModuleFile(data, size, &view);
    if (status == 0 && in.names->Find(name, kNameModule)) status = kErrModuleAlreadyLoaded;
    ModuleImage* image = nullptr;
    if (status == 0) {
        image = CreateModuleImage(view.image, view.image_size, name);
        if (!image) status = kErrInterpreterOutOfMemory;
    }
    if (status == 0) {
        image->resident = view.resident;
        const int32_t module = LinkModule(in, image, view.name_pool, view.name_pool_size);
        if (module < 0) status = module;
        else *index = module;
    }
    // Linking has already removed its names entries by now, so nothing there refers to the image
    // being freed.
    if (status != 0) {
        FreeModuleImage(image);
        in.ReportMacroError(status);
        return status;
    }
    // The entry procedures run when the interpreter resumes, last pushed first: definit ("L")
    // before defload.
    const int32_t defload = image->Word(kImageDefload);
    const int32_t definit = image->Word(kImageDefinit);
    if (defload && in.EnterProcedure(0, defload, image, 1) != 0) status = kErrRecursionTooDeep;
    if (status == 0 && definit) {
        // definit is entered with one argument, so the text goes on the value stack before its
        // frame is pushed; defload takes none.
        if (in.values.PushText("L") != 0) {
            in.HaltMacroWithError(kErrRecursionTooDeep);
            status = kErrRecursionTooDeep;
        } else if (in.EnterProcedure(1, definit, image, 1) != 0) {
            status = kErrRecursionTooDeep;
        }
    }
    if (status != 0) UnloadModule(in, *index);
    return status;
}

// Names the module after the last path component with its extension kept: "/m/tools.ex" becomes
// "tools.ex". Files of equal base name in different directories therefore collide as already
// loaded.
int32_t LoadModuleFile(Interpreter& in, const char* path, int32_t* index) {
    std::vector<uint8_t> bytes;
    int32_t status = ReadWholeFile(path, &bytes);
    if (status != 0) {
        in.ReportMacroError(status);
        return status;
    }
    return LoadModuleBytes(in, bytes.data(), bytes.size(), BaseName(path), index);
}

// A module is busy while the current frame, a stacked frame or the saved frame of a nested level
// points at its image, or its work word is set. Both stacks count from 1. An index without an
// image counts as idle.
bool IsModuleIdle(Interpreter& in, int32_t module) {
    ModuleImage* image = in.names->ModuleData(module);
    if (!image) return true;
    if (in.frame.module == image || image->Word(kImageWorkWord) != 0) return false;
    for (int32_t d = 1; d <= in.frames.depth && d < in.frames.capacity(); ++d) {
        if (in.frames[d].module == image) return false;
    }
    for (int32_t l = 1; l <= in.level_count; ++l) {
        if (in.levels[l].saved_frame.module == image) return false;
    }
    return true;
}

int32_t UnloadModule(Interpreter& in, int32_t module) {
    ModuleImage* image = in.names->ModuleData(module);
    if (!image) return kErrFileNotFound;
    // Frames hold raw image pointers, so freeing a busy module would leave them dangling.
    if (!IsModuleIdle(in, module)) {
        in.ReportMacroError(kErrCannotRemoveModule);
        return kErrCannotRemoveModule;
    }
    // UnlinkModule finds the image through the names entry, so it has to run before DeleteEntry.
    UnlinkModule(in, module);
    in.names->DeleteEntry(module);
    FreeModuleImage(image);
    return 0;
}
