// The object model's search for the command bound to an event of a window object, as the
// layers below it reach it: the key dispatch of the front end, the event calls and the built-in
// that runs a key's command. The object model installs its search at program start; until then
// (and in an engine without the object model) nothing is bound through it.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;
struct WindowRecord;

struct ObjectEventQuery {
    int32_t code = 0;             // the event
    int32_t level = 1;            // 1 for a fresh key or event; above 1 the own tables are left out
    bool skip_own_table = false;  // leave out the object's own table chain (property 27)
    bool skip_dialog_manager = false;  // leave out the dialog manager's table
};

// 0 when a command was found: *command holds its names index (0: the key is handled by typing
// its character) and *target the object in whose context it runs; a positive value when the
// event is not bound; a negative error.
using ObjectEventLookup = int32_t (*)(Interpreter& in, WindowRecord* object,
                                      const ObjectEventQuery& query, int32_t* command,
                                      WindowRecord** target);

// Installs the search (null: none); returns the one installed before.
ObjectEventLookup InstallObjectEventLookup(ObjectEventLookup lookup);
ObjectEventLookup InstalledObjectEventLookup();

// The installed search; 1 (not bound, command 0, target the object) when none is installed.
int32_t LookUpObjectEvent(Interpreter& in, WindowRecord* object, const ObjectEventQuery& query,
                          int32_t* command, WindowRecord** target);

}  // namespace engine
