// NamesPort: the narrow part of the names table that the p-code core and the module loader
// call: find a procedure, read what an index names, define the procedures a module links, and
// keep module entries whose data is the module image.
//
// The names table (branch `names`) implements it once it lands; until then InterimNames, an
// in-memory stand-in, does (interim_names.h). Indexes are names indexes: 1 and up, 0 never
// valid. Names are given in stored form ('-' for '_').
#pragma once

#include <cstdint>
#include <string_view>

struct ModuleImage;

// Kind bits of a names entry that the core tests.
inline constexpr uint32_t kNameProcedure = 0x1;
inline constexpr uint32_t kNameGlobal = 0x4;
inline constexpr uint32_t kNameEventTable = 0x8;
inline constexpr uint32_t kNameCommand = 0x10;
inline constexpr uint32_t kNameModule = 0x80;
inline constexpr uint32_t kNameDllFunction = 0x40000;
inline constexpr uint32_t kNameCallable = kNameProcedure | kNameCommand;

class NamesPort {
public:
    virtual ~NamesPort() = default;
    // The index of the entry with that name and a kind in the mask, or 0.
    virtual int32_t Find(std::string_view name, uint32_t kind_mask) = 0;
    // The entry's kind bits; 0 for an index that names nothing.
    virtual uint32_t Kind(int32_t index) = 0;
    // The entry's name (empty for an index that names nothing).
    virtual std::string_view Name(int32_t index) = 0;
    // For a procedure or command: the defining module's index (0 when undefined) and the code
    // offset in it.
    virtual void ProcedureTarget(int32_t index, int32_t* module, int32_t* code_offset) = 0;
    // Defines (or takes over) a procedure or command, or adds an undefined one (module 0).
    // Returns the index or a negative error.
    virtual int32_t DefineProcedure(std::string_view name, uint32_t kind, int32_t module,
                                    int32_t code_offset) = 0;
    // Every procedure or command defined by the module becomes undefined.
    virtual void UndefineProceduresOf(int32_t module) = 0;
    // A module entry whose data is the image: the index or a negative error.
    virtual int32_t AddModule(std::string_view name, ModuleImage* image) = 0;
    // The image of a module entry, brought into memory; null when the index is no module.
    virtual ModuleImage* ModuleData(int32_t index) = 0;
    // A global variable: its index, added when missing with `new_cell` as its cell.
    virtual int32_t AddGlobal(std::string_view name, int32_t new_cell) = 0;
    // The cell of a global variable entry, 0 when the index is no global.
    virtual int32_t GlobalCell(int32_t index) = 0;
    virtual void DeleteEntry(int32_t index) = 0;
};
