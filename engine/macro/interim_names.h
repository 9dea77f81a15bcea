// INTERIM STAND-IN, to be replaced by the names table of branch `names`: an in-memory NamesPort
// (a vector of entries, found by exact name) so that modules link and run before the real
// table lands. It knows procedures, commands, globals and modules, nothing else. The global
// "rc" exists from the start with the value stack's cell 1.
#pragma once

#include <string>
#include <vector>

#include "engine/macro/names_port.h"

class InterimNames final : public NamesPort {
public:
    InterimNames();
    ~InterimNames() override;  // frees the images of the modules still loaded
    int32_t Find(std::string_view name, uint32_t kind_mask) override;
    uint32_t Kind(int32_t index) override;
    std::string_view Name(int32_t index) override;
    void ProcedureTarget(int32_t index, int32_t* module, int32_t* code_offset) override;
    int32_t DefineProcedure(std::string_view name, uint32_t kind, int32_t module,
                            int32_t code_offset) override;
    void UndefineProceduresOf(int32_t module) override;
    int32_t AddModule(std::string_view name, ModuleImage* image) override;
    ModuleImage* ModuleData(int32_t index) override;
    int32_t AddGlobal(std::string_view name, int32_t new_cell) override;
    int32_t GlobalCell(int32_t index) override;
    void DeleteEntry(int32_t index) override;

private:
    struct Entry {
        std::string name;
        uint32_t kind = 0;
        int32_t module = 0;
        int32_t code_offset = 0;
        int32_t cell = 0;
        ModuleImage* image = nullptr;
    };
    Entry* At(int32_t index);
    std::vector<Entry> entries_;  // entry 0 unused
};
