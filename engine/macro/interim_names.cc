// INTERIM STAND-IN: see interim_names.h.
#include "engine/macro/interim_names.h"

#include "common/error_codes.h"
#include "engine/macro/interim_values.h"
#include "engine/macro/module_loader.h"

InterimNames::InterimNames() {
    // Index 0 stays a blank entry, so Find can return 0 for not found.
    entries_.resize(1);
    AddGlobal("rc", interim::kRcCell);
}

InterimNames::~InterimNames() {
    for (Entry& e : entries_) {
        if (e.kind == kNameModule) FreeModuleImage(e.image);
    }
}

// Null for indexes out of range and for deleted entries, whose kind is 0. The pointer holds only
// until entries_ grows.
InterimNames::Entry* InterimNames::At(int32_t index) {
    if (index <= 0 || index >= int32_t(entries_.size()) || entries_[size_t(index)].kind == 0) {
        return nullptr;
    }
    return &entries_[size_t(index)];
}

int32_t InterimNames::Find(std::string_view name, uint32_t kind_mask) {
    for (size_t i = 1; i < entries_.size(); ++i) {
        // A deleted entry has kind 0 and matches no mask; among equal names the lowest index wins.
        if ((entries_[i].kind & kind_mask) && entries_[i].name == name) return int32_t(i);
    }
    return 0;
}

uint32_t InterimNames::Kind(int32_t index) {
    const Entry* e = At(index);
    return e ? e->kind : 0;
}

std::string_view InterimNames::Name(int32_t index) {
    const Entry* e = At(index);
    return e ? std::string_view(e->name) : std::string_view();
}

void InterimNames::ProcedureTarget(int32_t index, int32_t* module, int32_t* code_offset) {
    const Entry* e = At(index);
    *module = e && (e->kind & kNameCallable) ? e->module : 0;
    *code_offset = e ? e->code_offset : 0;
}

// Reuses a callable entry of the same name, so an index handed out earlier reaches the new
// definition. With module 0 the call only makes sure the name has an index.
int32_t InterimNames::DefineProcedure(std::string_view name, uint32_t kind, int32_t module,
                                      int32_t code_offset) {
    int32_t index = Find(name, kNameCallable);
    if (!index) {
        entries_.push_back(Entry{std::string(name), kind});
        index = int32_t(entries_.size() - 1);
    }
    Entry& e = entries_[size_t(index)];
    if (module || !e.module) {  // an undefined call never takes a definition away
        e.kind = kind;
        e.module = module;
        e.code_offset = code_offset;
    }
    return index;
}

void InterimNames::UndefineProceduresOf(int32_t module) {
    for (Entry& e : entries_) {
        // The entry and its kind stay, so the index remains valid and a later DefineProcedure can
        // fill it again.
        if ((e.kind & kNameCallable) && e.module == module) e.module = 0;
    }
}

// Takes over the image: the destructor frees it if the entry is still there. Each call appends,
// even for a name already present.
int32_t InterimNames::AddModule(std::string_view name, ModuleImage* image) {
    entries_.push_back(Entry{std::string(name), kNameModule});
    entries_.back().image = image;
    return int32_t(entries_.size() - 1);
}

ModuleImage* InterimNames::ModuleData(int32_t index) {
    const Entry* e = At(index);
    return e && e->kind == kNameModule ? e->image : nullptr;
}

int32_t InterimNames::AddGlobal(std::string_view name, int32_t new_cell) {
    // An existing global keeps its own cell, and new_cell goes unused.
    if (const int32_t index = Find(name, kNameGlobal)) return index;
    entries_.push_back(Entry{std::string(name), kNameGlobal});
    entries_.back().cell = new_cell;
    return int32_t(entries_.size() - 1);
}

int32_t InterimNames::GlobalCell(int32_t index) {
    const Entry* e = At(index);
    return e && e->kind == kNameGlobal ? e->cell : 0;
}

void InterimNames::DeleteEntry(int32_t index) {
    // Blanked in place so that other indexes do not shift; the image pointer is dropped, not
    // freed.
    if (Entry* e = At(index)) *e = Entry{};
}
