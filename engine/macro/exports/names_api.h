// The engine functions behind the names-table and environment exports of the API library:
// extension libraries reach them through the API table by these names. Zero-terminated strings
// in, caller buffers out; every result is 0 or positive on success, a negative code otherwise.
// They work on the engine's names table and environment.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

extern "C" {

// FindName with the kind mask: names index (composite for forms) or 0.
int NXFINDINDEX(const char* name, int mask);
// The next index above `after` whose name starts with the prefix (null: any) and whose kind
// shares a bit with the mask; 0 at the end.
int NXNAMEMATCH(const char* prefix, int after, int mask);
// Kind bits of an index (a control: the form bit with its object type).
int NXNAMETYPE(int index);
// The name (or info text) into the buffer, zero-terminated and cut to `size`; *length gets the
// full text's length + 1. 0.
int NXNAMENAME(int index, char* buffer, int size, int* length);
int NXNAMEINFO(int index, char* buffer, int size, int* length);
// InsertNameChecked: the new index (composite for forms) or an error.
int NXNAMEINSERT(const char* name, int kind, const char* info, int template_index);
// Renames an event table, picture or form (else -3029); a null info keeps the current one.
int NXNAMEREPLACE(int index, const char* name, const char* info, int template_index);
// New info text (length below 0: zero-terminated; null or empty removes it); -3029 for a bad
// index.
int NXNAMESETINFO(int index, const char* info, int length);
// DeleteNameEntry: the index, 0 when kept, or an error.
int NXNAMEDELETE(int index, int force);

// The value of an environment variable, or null; valid until the next change.
const char* NXGETENV(const char* name);
// Sets (or with a null value removes) an environment variable; 0 or -3002.
int NXSETENV(const char* name, const char* value);

}  // extern "C"

}  // namespace engine
