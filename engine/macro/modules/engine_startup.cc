/*
 * Takes the engine from a command line to an interpreter that has run its first macros.
 * StartEngine is the driver: it settles the save switches and the text block size, restores the
 * window geometry, has the host make the frames, and then hands over to StartEditorEngine, which
 * picks a state file, loads it through InitInterpreter and only afterwards applies what builds on
 * the loaded tables. One StartupState travels through the whole start: later steps read it, set
 * its restore_file and outdated members, and empty the texts they have used up.
 */
#include "engine/macro/modules/engine_startup.h"

#include <cstdlib>
#include <iterator>
#include <string>

#include "common/error_codes.h"
#include "common/file_info.h"
#include "common/file_time.h"
#include "common/messages.h"
#include "common/program_lookup.h"
#include "common/small_file.h"
#include "common/suballoc.h"
#include "engine/editing/keys/keyin.h"
#include "engine/editing/records/fixed_records.h"
#include "engine/editing/saving/buffer_save.h"
#include "engine/editing/settings/default_insert_state.h"
#include "engine/editing/settings/default_options.h"
#include "engine/editing/spelling/spell_checker.h"
#include "engine/macro/builtins/values/large_search_question.h"
#include "engine/macro/builtins/values/names_builtins.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/core/environment.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/modules/default_color_settings.h"
#include "engine/macro/modules/engine_functions.h"
#include "engine/macro/modules/event_table.h"
#include "engine/macro/modules/host_prototypes.h"
#include "engine/macro/modules/leftover_saves.h"
#include "engine/macro/modules/module_loader.h"
#include "engine/macro/modules/search_directories.h"
#include "engine/macro/modules/startup_entries.h"
#include "engine/macro/modules/state_or_pcode_file.h"
#include "engine/storage/text_storage.h"

namespace engine {

namespace {

// Whether the configuration directory's copy of the state file is current (see
// ChooseStateFile).
bool ConfigCopyIsCurrent(const std::string& copy, EnvTable* env, const std::string& name) {
    // The copy loses only to a strictly newer file along NORVEXMISC. With equal times, no other
    // file, or a time that cannot be read, the decision falls to the stamp alone.
    char other[4096];
    const std::string misc = AbsoluteSearchDirectories(env, {"NORVEXMISC"});
    if (!misc.empty() && FindProgramFile(other, sizeof other, name, misc.c_str(),
                                         kLookupExisting | kLookupListIsDirectories) == 0) {
        FileDateTime mine{}, theirs{};
        if (GetFileDateTime(copy.c_str(), &mine) == 0 &&
            GetFileDateTime(other, &theirs) == 0 && CompareFileTimes(theirs, mine) > 0) {
            return false;
        }
    }
    // Both start at 0, which matches neither expected constant, so a stamp that leaves them
    // untouched makes the copy count as not current.
    int32_t version = 0, format = 0;
    ReadStateFileStamp(copy.c_str(), &version, &format);
    return version == kStateFileVersion && format == kStateFileFormat;
}

// Section "macro variables": each NAME=value sets (or makes) the global variable.
void SetIniMacroVariables(Interpreter& in, const StartupState& state, EngineStartHost* host) {
    for (const std::string& line : host->IniSectionLines(state.ini_text, "macro variables")) {
        // References are expanded before the line is split, so one can supply part of the name as
        // well as the value.
        const std::string expanded = ExpandEnvReferences(in.env, line);
        // The first equals sign splits the line: "a=b=c" sets a to "b=c". Spaces are trimmed
        // around the name only; the value keeps its own.
        const size_t equals = expanded.find('=');
        if (equals == std::string::npos) continue;
        std::string name = expanded.substr(0, equals);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        while (!name.empty() && name.front() == ' ') name.erase(0, 1);
        if (name.empty()) continue;
        // The name is normalized in place before the lookup, so that finding and creating the
        // variable use the same spelling.
        NormalizeNameDashes(name.data(), int32_t(name.size()));
        int32_t index = FindNameBytes(in.names, name.data(), int32_t(name.size()), kNameGlobal);
        if (index <= 0) index = CreateGlobalVariable(in, name);
        // A variable that cannot be created is skipped, and the remaining lines are still applied.
        if (index <= 0) continue;
        const int32_t cell = GlobalVariableCell(in.vm, in.names, index);
        const std::string value = expanded.substr(equals + 1);
        if (cell > 0) SetCellBytes(in.vm, cell, value.data(), int32_t(value.size()));
    }
}

// The color-pool entries the lexer's color slots 0-13 are drawn in, for main text and for
// embedded-language text (the embedded colors are entries 36-70).
constexpr int32_t kLexerColorEntries[] = {2, 12, 17, 19, 20, 21, 22, 18, 23, 24, 25, 26, 28, 32};
// Each entry is the main-text entry of the same slot plus 35, for example 2 and 37 for slot 0, 18
// and 53 for slot 7. Both tables must keep the same length and slot order, because one loop walks
// them together.
constexpr int32_t kEmbeddedColorEntries[] = {37, 47, 52, 54, 55, 56, 57,
                                             53, 58, 59, 60, 61, 63, 67};

void SetLexerColorMaps(EngineStartHost* host) {
    for (int32_t slot = 0; slot < int32_t(std::size(kLexerColorEntries)); ++slot) {
        host->SetLexerColorMap(slot, kLexerColorEntries[slot]);
        host->SetEmbeddedColorMap(slot, kEmbeddedColorEntries[slot]);
    }
}

// The spell checker's four file names: one that is empty takes its default name again.
void SetDefaultSpellFileNames() {
    // A freshly constructed checker supplies the default names; names already set, for instance by
    // the state file, stay as they are.
    const SpellChecker defaults;
    SpellChecker& checker = TheSpellChecker();
    for (int32_t i = 0; i < int32_t(std::size(checker.file_names)); ++i) {
        if (checker.file_names[i].empty()) checker.file_names[i] = defaults.file_names[i];
    }
}

}  // namespace

// Splits the first line into words and takes the eight numbers by position. "SCREEN: 1920 1080 10
// 20 800 600 0 0 N" gives screen size 1920 by 1080, x 10, y 20, width 800, height 600, icon
// position 0, 0 and state letter N.
void ParseScreenLine(std::string_view line, ScreenGeometry* geometry, int32_t screen_width,
                     int32_t screen_height) {
    std::string text(line);
    std::vector<std::string> words;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
        // The search gives npos when no separator follows; the clamp turns that into the end of
        // the text, so the last word is kept.
        const size_t end = std::min(text.find_first_of(" \t\r\n", at), text.size());
        if (end > at) words.push_back(text.substr(at, end - at));
        at = end;
        // Parsing ends at the first line break, so a caller may pass a whole file and only its
        // first line counts.
        if (at < text.size() && (text[at] == '\r' || text[at] == '\n')) break;
    }
    // Nine words are required, the keyword and eight numbers; the state letter is the optional
    // tenth.
    if (words.empty() || words[0] != "SCREEN:" || words.size() < 9) return;
    int32_t n[8];
    for (int i = 0; i < 8; ++i) n[i] = int32_t(std::strtol(words[size_t(i) + 1].c_str(), nullptr, 10));
    geometry->x = n[2];
    geometry->y = n[3];
    geometry->width = n[4];
    geometry->height = n[5];
    geometry->icon_x = n[6];
    geometry->icon_y = n[7];
    geometry->state_letter = words.size() > 9 ? words[9][0] : 0;
    if (n[0] != screen_width || n[1] != screen_height) geometry->state_letter = 0;
}

// Takes the geometry from the project file when one is named, otherwise from qrestore.nrv. The
// state letter doubles as the mark that a usable line was found.
void RestoreScreenState(StartupState* state, EnvTable* env, EngineStartHost* host,
                        ScreenGeometry* geometry) {
    int32_t width = 0, height = 0;
    host->GetScreenSize(&width, &height);
    geometry->state_letter = 0;
    AddConfigDirToPath(env, *state);
    const std::string restore = GetRestoreDir(env, *state) + "qrestore.nrv";
    std::string text;
    if (!state->project_file.empty()) {
        state->restore_file = restore;
        std::string name = state->project_file;
        // The reader gets a scratch state and a copy of the file name, so whatever it writes to
        // them does not reach the real start.
        StartupState scratch;
        if (ReadIniFile(env, &scratch, &name, &text) == 0) {
            const auto lines = host->IniSectionLines(text, "state");
            if (!lines.empty()) ParseScreenLine(lines.front(), geometry, width, height);
        }
    } else {
        char* bytes = nullptr;
        int32_t length = 0;
        if (ReadSmallFile(restore.c_str(), &bytes, &length, true) == 0) {
            state->restore_file = restore;
            // No more than the first 1024 bytes are handed on. The parser makes its own string of
            // them, so the buffer can be freed right after.
            ParseScreenLine(std::string_view(bytes, size_t(std::min(length, 1024))), geometry,
                            width, height);
            PoolFree(bytes);
        }
    }
    // restore_file was set before the line was judged. Without a state letter it is emptied again,
    // which also covers a project file that could not be read or has no "state" section.
    if (!geometry->state_letter) state->restore_file.clear();
}

std::string ChooseStateFile(StartupState* state, EnvTable* env) {
    // A file named by option is returned without checking that it exists; loading it reports the
    // error.
    if (state->named_state_file) return state->state_file;
    const std::string config = GetConfigDir(env, *state, true);
    if (!config.empty()) {
        const std::string copy = config + state->state_file;
        if (FileExists(copy.c_str())) {
            if (ConfigCopyIsCurrent(copy, env, state->state_file)) return copy;
            // The flag records that a copy was passed over; the search goes on, and a file found
            // further on is used instead.
            state->outdated = true;
        }
    }
    char found[4096];
    const std::string misc = AbsoluteSearchDirectories(env, {"NORVEXMISC"});
    if (FindProgramFile(found, sizeof found, state->state_file, misc.c_str(),
                        kLookupExisting | kLookupListIsDirectories) == 0) {
        return found;
    }
    const std::string beside = state->program_dir + state->state_file;
    if (!state->program_dir.empty() && FileExists(beside.c_str())) return beside;
    // Nothing was found. The bare name still goes to the loader, whose failure StartEditorEngine
    // turns into the "not found" message.
    return state->state_file;
}

int32_t InitInterpreter(Interpreter& in, std::string_view arguments, const char* path,
                        int64_t cache_limit) {
    // Only a limit of 0 is applied before loading; StartEditorEngine sets other limits once the
    // load is over.
    if (cache_limit == 0) in.cache.limit = 0;
    LoadedStartFile loaded;
    if (const int32_t rc = LoadStateOrPcodeFile(in, path, true, true, &loaded); rc != 0) {
        return rc;
    }
    // The index is cached in the interpreter. The state file may already define the command, so it
    // is created only when the lookup fails.
    in.key_not_defined = FindNameBytes(in.names, "key-not-defined", 15, kNameCommand);
    if (in.key_not_defined <= 0) {
        in.key_not_defined =
            InsertNameChecked(in.names, "key-not-defined", kNameCommand, nullptr, -1, 0);
        if (in.key_not_defined < 0) return kErrInterpreterOutOfMemory;
    }
    // This only pushes the start-up frames; they run later, in the RunMacroLoop call of
    // StartEditorEngine.
    if (const int32_t rc =
            RunStartupEntries(in, arguments, false, loaded.module, loaded.module_file);
        rc != 0) {
        return rc;
    }
    in.default_keys = FindOrCreateEventTable(in.names, "default-keys", 12);
    return in.default_keys < 0 ? kErrInterpreterOutOfMemory : 0;
}

int32_t StartEditorEngine(Interpreter& in, StartupState* state, EngineStartHost* host) {
    // The level count is taken before InitInterpreter pushes anything, so that the loop at the end
    // knows how far to unwind.
    const int32_t levels = in.level_count;
    const std::string path = ChooseStateFile(state, in.env);
    // A negative setting means the default, while 0 stays 0. The cast comes before the
    // multiplication so that large settings do not overflow 32 bits: 4194304 KB is 4294967296
    // bytes.
    const int64_t cache_limit =
        state->cache_limit_kb >= 0 ? int64_t(state->cache_limit_kb) * 1024
                                   : int64_t(kDefaultModuleCacheBytes);
    // The result is kept and not examined until the color pool is set up, so a failure to make the
    // color table is reported ahead of a load error.
    const int32_t rc = InitInterpreter(in, state->file_arguments, path.c_str(), cache_limit);
    state->file_arguments.clear();
    // A limit that is 0 by now, whether asked for or left by the load, is not raised again.
    if (cache_limit != 0 && in.cache.limit != 0) in.cache.limit = cache_limit;
    InstallColorPool(host->ColorPool());
    if (ColorPoolSink* pool = host->ColorPool()) {
        DefaultColor colors[kEditorColorCount];
        // DefaultColorEntry counts from 1 and the array from 0, hence the n - 1.
        for (int32_t n = 1; n <= kEditorColorCount; ++n) colors[n - 1] = DefaultColorEntry(n).editor;
        if (InitColorTable(pool, colors, true) != 0) {
            host->ShowErrorMessage(kErrNotEnoughMemory);
            host->ExitEditor(1);
            return kErrNotEnoughMemory;
        }
    }
    if (rc != 0) {
        int32_t shown = rc;
        // The message string must be set before the box is shown, since the text refers to it. A
        // missing file is named as it was asked for, a file of the wrong version by the path that
        // was tried.
        if (rc == kErrFileNotFound || rc == -3) {
            SetMessageString(1, state->state_file.c_str());
            shown = kErrMacroFileNotFound;
        } else if (rc == kErrIncorrectVersion) {
            SetMessageString(1, path.c_str());
            shown = kErrNotAStateFile;
        }
        host->ShowErrorMessage(shown);
        return shown;
    }
    // The session starts in the insert state the state file keeps.
    InsertState() = DefaultInsertState() != 0;
    // The options the state file brought are in place; the start takes the application name
    // from the product title, resets option 28 and copies option 6 into the largest tab column.
    LstrBuf<kAppNameMax> product_title;
    product_title.assign(state->product_title);
    StartDefaultOptions(product_title);
    // This runs after the load, so ini values override those of the state file, and before
    // "_firstinit", so the first macros see them. The ini text is dropped once read.
    SetIniMacroVariables(in, *state, host);
    state->ini_text.clear();
    host->RefreshAfterOptionChange();
    SetDefaultSpellFileNames();
    // "s2" keeps the display repainting rows that moved instead of scrolling them.
    if (!state->scroll_flag) host->EnableWindowScrolling();
    SetLexerColorMaps(host);
    // The functions are registered before any start macro runs, so "_firstinit" and the module
    // entries can call them.
    RegisterEngineFunctions(in);
    RegisterHostPrototypes(in);
    InstallLargeSearchQuestion(in);
    CallNameInWindow(in, kCommandLineRecordId, "_firstinit", false, 0, nullptr);
    in.RunMacroLoop(true);
    // The start entries ran on a level of their own; once they are done the editor waits for
    // input at the base level (key dispatch refreshes the screen only there).
    while (in.level_count > levels) in.PopInterpreterLevel();
    return 0;
}

int32_t StartEngine(Interpreter& in, StartupState* state, EngineStartHost* host,
                    std::string_view program_path, int argc, const char* const* argv,
                    bool* started) {
    *started = false;
    // Returning 0 with *started still false tells the caller to leave without an error.
    if (!ParseCommandLine(state, in.env, host, program_path, argc, argv)) return 0;
    SaveStartupSwitches().direct = state->save_option != 0;  // "sb", on unless "-sb"
    SaveStartupSwitches().line_by_line = state->save_flag;    // "s3"
    // Saves cut short by an editor that is gone: their targets are put right before any file
    // is loaded; the user is told once the window is up.
    const LeftoverSaves leftovers = RecoverLeftoverSaves();
    // "sm": the text memory chooses the block size, before any file is loaded.
    if (state->text_memory_mb > 0 && SizeTextStorage(state->text_memory_mb) < 0) {
        host->ShowErrorMessage(kErrNotEnoughMemory);
        return 1;
    }
    // The default member values are the preset that RestoreScreenState expects: they stand when no
    // line is restored.
    ScreenGeometry geometry;
    RestoreScreenState(state, in.env, host, &geometry);
    host->CreateMainFrames(geometry);
    // StartEditorEngine has already shown its error, so only the exit code is left to give.
    if (StartEditorEngine(in, state, host) != 0) return 1;
    // The host may run this long after the return. The leftovers are therefore copied into the
    // closure, while the host and the interpreter are only referred to and must outlive it.
    host->TellOnceShown([leftovers, host, &in] { TellLeftoverSaves(leftovers, host, in); });
    *started = true;
    return 0;
}

}  // namespace engine
