// The entries through which extension libraries fill tree controls (NXTREEADDITEM,
// NXTREESETUSERINFO), and the built-ins that delete nodes (518), repaint one node (569) and find
// the node at a point (587). The add-node built-in 517 goes through NXTREEADDITEM as well.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { class Interpreter; }
namespace engine { struct WindowRecord; }

namespace desktop {

// Adds a node (or, during a refresh, takes back a matching child): its index, or -2088 (no such
// object), -2073 (not a tree), -3015 (bad index, or a sibling of the root), -8 (no memory).
// Flags: 2 child of the node, else sibling after it (1: before it); 4, 8, 0x10 sorted.
int NXTREEADDITEM(int window, int node, const char* caption, int flags, int collapsed,
                  int expanded, int state, int node_flags);
// Gives a value cell to a node as its user info (the old one is freed): 0 or an error.
int NXTREESETUSERINFO(int window, int node, int cell);

// The tree object of a window id (0: the current object), or null with *error set.
WindowRecord* FindTreeObject(int window, int32_t* error);

int TreeDeleteBuiltin(Interpreter& in, int32_t argc);       // 518
int TreeRepaintNodeBuiltin(Interpreter& in, int32_t argc);  // 569
int TreeNodeAtBuiltin(Interpreter& in, int32_t argc);       // 587

// Puts the two exports into the API table.
void RegisterTreeApiSlots();

}  // namespace desktop
