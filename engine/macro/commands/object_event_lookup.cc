#include "engine/macro/commands/object_event_lookup.h"

namespace engine {

namespace {

// Set once at program start by the object model (one thread).
ObjectEventLookup g_lookup = nullptr;

}  // namespace

ObjectEventLookup InstallObjectEventLookup(ObjectEventLookup lookup) {
    const ObjectEventLookup previous = g_lookup;
    g_lookup = lookup;
    return previous;
}

ObjectEventLookup InstalledObjectEventLookup() {
    return g_lookup;
}

int32_t LookUpObjectEvent(Interpreter& in, WindowRecord* object, const ObjectEventQuery& query,
                          int32_t* command, WindowRecord** target) {
    *command = 0;
    *target = object;
    if (g_lookup == nullptr) return 1;
    return g_lookup(in, object, query, command, target);
}

}  // namespace engine
