// The object model's side of the front end's menu dispatch (pm/frontend/windows/menu_dispatch.h): item
// lookups by id, the update macros, the owners of pop-ups, command ids and the commands of
// chosen items, over the menu records.
#pragma once

// Makes it the dispatch host (once; the host lives as long as the program).
void InstallMenuDispatchHost();
