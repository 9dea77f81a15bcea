#include "engine/macro/modules/leftover_saves.h"

#include <string>

#include "engine/macro/commands/command_line.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/modules/engine_start_host.h"
#include "platform/os/os_private_file.h"
#include "platform/os/os_temp_claim.h"

namespace engine {

namespace {

constexpr char kCaption[] = "Unfinished save";

// The kept text among `unfinished` that is `temp`, or null.
const UnfinishedSave* KeptText(const std::vector<UnfinishedSave>& unfinished,
                               const std::string& temp) {
    if (temp.empty()) return nullptr;
    for (const UnfinishedSave& save : unfinished) {
        if (save.temp == temp) return &save;
    }
    return nullptr;
}

// Asks `question`; on Yes the kept text is opened, on No it stays where it is (the question
// said where); either way the user has answered, its note goes and it is not offered again.
void OfferKeptText(const UnfinishedSave& save, const std::string& question, EngineStartHost* host,
                   Interpreter& in) {
    if (!host->AskYesNo(kCaption, question)) {
        ForgetUnfinishedSave(save);
        return;
    }
    // The name quoted, as the edit command takes a name with blanks.
    if (ExecuteCommandLine(in, "edit \"" + save.temp + "\"",
                           kExecLookupCommand | kExecCheckWindow) == 0) {
        ForgetUnfinishedSave(save);
    }
}

}  // namespace

LeftoverSaves RecoverLeftoverSaves() {
    LeftoverSaves found;
    found.recovered = RecoverInPlaceWrites(InPlaceRecordDirectory());
    if (std::string private_dir; OsPrivateTempDirectory(&private_dir) == 0) {
        RemoveTempFilesOfGoneProcesses(private_dir);
        found.unfinished = CollectUnfinishedSaves(private_dir);
    }
    return found;
}

void TellLeftoverSaves(const LeftoverSaves& found, EngineStartHost* host, Interpreter& in) {
    for (const InPlaceRecovery& r : found.recovered) {
        const std::string told = DescribeInPlaceRecovery(r);
        if (const UnfinishedSave* kept = KeptText(found.unfinished, r.temp)) {
            OfferKeptText(*kept, told + "\n\n" + OpenKeptTextQuestion(*kept), host, in);
        } else {
            host->ShowNotice(kCaption, told);
        }
    }
    for (const UnfinishedSave& save : found.unfinished) {
        bool told = false;
        for (const InPlaceRecovery& r : found.recovered) told = told || r.temp == save.temp;
        if (!told) OfferKeptText(save, UnfinishedSaveQuestion(save), host, in);
    }
}

}  // namespace engine
