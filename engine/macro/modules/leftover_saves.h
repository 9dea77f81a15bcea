// What saves cut short by an editor that is gone left behind, found and told at start.
//
// Before any file is loaded, RecoverLeftoverSaves puts right the targets of writes over a file
// that were cut short (in_place_write.h), removes the temporary files of gone processes that
// hold nothing (os_temp_claim.h) and collects the kept texts of unfinished saves
// (unfinished_saves.h). Once the editor's window is up, TellLeftoverSaves says in a box what was
// done to each target and where each text is, and offers every kept text: "Yes" opens it in the
// editor; "No" leaves it where it is (the box said where) and it is not offered again.
#pragma once

#include <vector>

#include "engine/editing/saving/in_place_write.h"
#include "engine/editing/saving/unfinished_saves.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

class EngineStartHost;
class Interpreter;

struct LeftoverSaves {
    std::vector<InPlaceRecovery> recovered;
    std::vector<UnfinishedSave> unfinished;
};

LeftoverSaves RecoverLeftoverSaves();

// A kept text the user wants is opened with the "edit" command in the current window.
void TellLeftoverSaves(const LeftoverSaves& found, EngineStartHost* host, Interpreter& in);

}  // namespace engine
