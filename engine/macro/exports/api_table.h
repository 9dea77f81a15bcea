// The engine's table of functions handed to the API library: every slot holds the engine
// function behind the export of the same name, or an answer of its own where the engine has
// none (api_table_slots.h). Exports that register functions act on the interpreter that is
// loading a library or calling one of its functions.
#pragma once

#include "engine/macro/exports/api_table_slots.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;

// Fills the 300 slots.
void BuildApiTable(ApiTableEntry* table);

// The slots of exports implemented above the engine (the front end) are filled by functions
// added here; BuildApiTable calls them, in the order added, after filling the engine's own.
using ApiSlotFiller = void (*)(ApiTableEntry* table);
void AddApiSlotFiller(ApiSlotFiller filler);

// The interpreter the registering exports act on while `in` loads a library or calls into one;
// the previous one is current again when the scope ends.
class ApiInterpreterScope {
  public:
    explicit ApiInterpreterScope(Interpreter& in);
    ~ApiInterpreterScope();
    ApiInterpreterScope(const ApiInterpreterScope&) = delete;
    ApiInterpreterScope& operator=(const ApiInterpreterScope&) = delete;

  private:
    Interpreter* previous_;
};

}  // namespace engine
