/*
 * Fills the start-up state from the program's arguments, the environment table and the ini file.
 * ParseCommandLine drives it in a fixed order: a first scan picks up the configuration directory,
 * the ini file found with its help sets variables and font translations, and a second scan reads
 * all options and files. The environment table links the steps, since each may set variables that
 * a later one reads. At the end the remaining line may be forwarded through the host, and then
 * this program does not go on starting.
 */
#include "engine/macro/modules/startup_options.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "common/dir_paths.h"
#include "common/error_codes.h"
#include "common/file_info.h"
#include "common/program_lookup.h"
#include "common/small_file.h"
#include "common/suballoc.h"
#include "engine/editing/files/edit_options.h"
#include "engine/macro/core/environment.h"
#include "engine/macro/modules/search_directories.h"

namespace engine {

namespace {

// Tells both scans whether the next word belongs to the option. Without it an option's argument
// would be read as a file name.
enum class OptionArgument { kNone, kText, kNumber };

// One option word without its sign; plus is true for '+'. The number is 0 unless the option takes
// one. The entry "x" must stay first in the table, because ReadOptionsAndFiles calls entry 0
// directly for names attached as in "-xwork.sta".
struct StartupOption {
    const char* name;
    OptionArgument argument;
    void (*apply)(StartupState* s, EnvTable* env, bool plus, std::string_view text, int32_t n);
};

// The option table, in the order words are compared with it.
constexpr StartupOption kStartupOptions[] = {
    {"x", OptionArgument::kText,
     [](StartupState* s, EnvTable*, bool, std::string_view text, int32_t) {
         // Copied, because the view points into a string that lives only for one pass of the scan.
         s->state_file = std::string(text);
         s->named_state_file = true;
     }},
    {"q", OptionArgument::kNone,
     [](StartupState* s, EnvTable*, bool, std::string_view, int32_t) { s->quiet = true; }},
    {"sc", OptionArgument::kText,
     [](StartupState*, EnvTable*, bool, std::string_view, int32_t) {}},  // taken in the first scan
    {"s1", OptionArgument::kNone,
     [](StartupState* s, EnvTable*, bool, std::string_view, int32_t) {
         s->file_system_flag = true;
     }},
    {"s2", OptionArgument::kNone,
     [](StartupState* s, EnvTable*, bool, std::string_view, int32_t) { s->scroll_flag = true; }},
    {"s3", OptionArgument::kNone,
     [](StartupState* s, EnvTable*, bool, std::string_view, int32_t) { s->save_flag = true; }},
    {"sb", OptionArgument::kNone,
     [](StartupState* s, EnvTable*, bool plus, std::string_view, int32_t) {
         // "+sb" stores 1 and "-sb" stores 0.
         s->save_option = plus ? 1 : 0;
     }},
    {"sm", OptionArgument::kNumber,
     [](StartupState* s, EnvTable*, bool, std::string_view, int32_t n) { s->text_memory_mb = n; }},
    {"sr", OptionArgument::kText,
     [](StartupState*, EnvTable* env, bool, std::string_view text, int32_t) {
         // Kept in the environment table rather than in the state; GetRestoreDir reads it back
         // from there.
         SetEnvValue(env, "NORVEXRESTORE", std::string(text).c_str());
     }},
    {"st", OptionArgument::kNumber,
     [](StartupState* s, EnvTable*, bool, std::string_view, int32_t n) { s->cache_limit_kb = n; }},
    {"new", OptionArgument::kNone,
     [](StartupState* s, EnvTable*, bool plus, std::string_view, int32_t) {
         s->new_instance = plus;
     }},
};

const StartupOption* FindOption(std::string_view word) {
    for (const StartupOption& o : kStartupOptions) {
        if (word.size() == std::strlen(o.name) &&
            strncasecmp(word.data(), o.name, word.size()) == 0) {
            return &o;
        }
    }
    return nullptr;
}

bool IsOptionWord(std::string_view word) {
    // A lone "-" or "+" does not count and is treated like a file name.
    return word.size() > 1 && (word[0] == '-' || word[0] == '+');
}

// Takes the first word off the text: blank-delimited, or in double quotes (without them).
// False when nothing is left.
bool TakeFirstWord(std::string_view* text, std::string* word) {
    while (!text->empty() && text->front() == ' ') text->remove_prefix(1);
    // The return value is what marks the end: a quoted empty word gives true with an empty string.
    if (text->empty()) return false;
    if (text->front() == '"') {
        // From "a b" c, with the quotes, it takes a b and leaves the blank and c. Without a
        // closing quote the rest of the text is the word.
        const size_t close = text->find('"', 1);
        const size_t end = close == std::string_view::npos ? text->size() : close;
        *word = std::string(text->substr(1, end - 1));
        // The clamp is for the unclosed quote, where end + 1 would lie past the end of the text.
        text->remove_prefix(std::min(text->size(), end + 1));
        return true;
    }
    const size_t end = std::min(text->find(' '), text->size());
    *word = std::string(text->substr(0, end));
    text->remove_prefix(end);
    return true;
}

std::string QuotedIfBlank(std::string_view word) {
    // The arguments are joined into one line and split again by TakeFirstWord, so a name with
    // blanks needs its quotes back.
    if (word.find(' ') == std::string_view::npos) return std::string(word);
    return "\"" + std::string(word) + "\"";
}

std::string AbsolutePath(std::string_view path) {
    char out[4096];
    // A path that cannot be made absolute is returned as given.
    if (MakeAbsolutePath(out, sizeof out, path) != 0) return std::string(path);
    return out;
}

std::string WithSlash(std::string dir) {
    // An empty directory stays empty; a slash added to it would turn it into the root.
    if (!dir.empty() && !dir.ends_with('/')) dir += '/';
    return dir;
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
    // The size test comes first, as the subtraction would wrap for a text shorter than the suffix.
    return text.size() >= suffix.size() &&
           strncasecmp(text.data() + text.size() - suffix.size(), suffix.data(),
                       suffix.size()) == 0;
}

// The first scan: only "sc" matters, so the ini file is looked for in that directory.
void TakeConfigDirOption(std::string_view line, EnvTable* env) {
    std::string word;
    // The scan ends at the first word that is no option, so "sc" counts only ahead of the file
    // names.
    while (TakeFirstWord(&line, &word) && IsOptionWord(word)) {
        const std::string_view name = std::string_view(word).substr(1);
        if (strcasecmp(std::string(name).c_str(), "sc") == 0) {
            if (TakeFirstWord(&line, &word)) SetEnvValue(env, "NORVEXCONFIG", word.c_str());
            return;
        }
        const StartupOption* option = FindOption(name);
        if (option) {
            // In "-x my.sta -sc /cfg" this skips my.sta, which would otherwise end the scan before
            // "sc".
            if (option->argument != OptionArgument::kNone) TakeFirstWord(&line, &word);
        } else if (name[0] != 'x' && name[0] != 'X') {
            // "-xmy.sta" carries its argument with it and the scan goes on; another unknown word
            // ends it.
            return;
        }
    }
}

// Whether the edit command takes the word, followed by the rest of the line, as an option
// (tried on a scratch command, which nothing acts on).
bool IsEditOptionWord(std::string_view word, std::string_view rest) {
    // The view of the rest is this function's own copy, so an option that takes words from it does
    // not move the caller's line.
    EditCommandOptions scratch;
    EditOptionAction action;
    return ApplyEditOption(word, &rest, &scratch, &action) == 0;
}

// A file name the edit command takes as one whatever it begins with.
std::string QuotedName(std::string_view word) {
    return "\"" + std::string(word) + "\"";
}

// The second scan over the whole line: options, file arguments and the hand-over line.
void ReadOptionsAndFiles(std::string_view line, StartupState* state, EnvTable* env) {
    // Set by the first option word that is left to the edit command. From then on start-up options
    // are no longer taken; plain file names do not set it.
    bool options_ended = false;
    bool names_only = false;  // after "--"
    std::string word;
    while (TakeFirstWord(&line, &word)) {
        if (names_only) {
            state->file_arguments += " " + QuotedName(word);
            state->hand_over += " " + QuotedName(word);
            continue;
        }
        if (word == "--") {
            names_only = true;
            continue;
        }
        // Collects words that neither the edit command nor the table takes. Once options have
        // ended, the table no longer helps a word, and neither does the attached "x" form.
        if (IsOptionWord(word) && !IsEditOptionWord(word, line) &&
            (options_ended || !FindOption(word.substr(1)))) {
            const char first = word.size() > 1 ? word[1] : 0;
            if (options_ended || (first != 'x' && first != 'X')) {
                state->unknown_options.push_back(word);
                continue;
            }
        }
        if (!options_ended && IsOptionWord(word)) {
            const bool plus = word[0] == '+';
            const std::string name = word.substr(1);
            // The table is asked before the word is left to the edit command, so until options end
            // a name known to both is a start-up option.
            if (const StartupOption* option = FindOption(name)) {
                std::string argument;
                if (option->argument != OptionArgument::kNone) TakeFirstWord(&line, &argument);
                const int32_t number = option->argument == OptionArgument::kNumber
                                           ? int32_t(std::strtol(argument.c_str(), nullptr, 10))
                                           : 0;
                // Start-up options are applied here and do not enter hand_over, which receives
                // only file names and edit options.
                option->apply(state, env, plus, argument, number);
                continue;
            }
            if (name[0] == 'x' || name[0] == 'X') {
                // "-xwork.sta" arrives as "xwork.sta"; the text after the x becomes the state
                // file.
                kStartupOptions[0].apply(state, env, plus, std::string_view(name).substr(1), 0);
                continue;
            }
            options_ended = true;
        }
        // The last such name wins. The word still goes on as an ordinary file argument.
        if (!options_ended && EndsWithNoCase(word, ".qpj")) state->project_file = word.substr(0, 256);
        state->file_arguments += " " + QuotedIfBlank(word);
        // A word such as "c:/a" is made absolute for the hand-over line only; file_arguments keeps
        // it as typed.
        const bool drive_path = word.size() > 2 && word[1] == ':' && word[0] != '-' &&
                                word[0] != '+';
        state->hand_over += " " + QuotedIfBlank(drive_path ? AbsolutePath(word) : word);
    }
}

}  // namespace

// With HOME set to /u, "a%HOME%b%%" becomes "a/ub%". Unset names vanish, and inserted values are
// not expanded again.
std::string ExpandEnvReferences(EnvTable* env, std::string_view text, size_t size) {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find('%', at);
        if (open == std::string_view::npos) {
            out += text.substr(at);
            break;
        }
        out += text.substr(at, open - at);
        const size_t close = text.find('%', open + 1);
        if (close == std::string_view::npos) {
            // A '%' without a partner is kept, together with everything after it.
            out += text.substr(open);
            break;
        }
        const std::string_view name = text.substr(open + 1, close - open - 1);
        if (name.empty()) {
            out += '%';
        } else if (name.size() <= 1024) {
            if (const char* value = GetEnvValue(env, name)) out += value;
        }
        at = close + 1;
    }
    // The limit cuts the expanded result, not the input.
    if (out.size() > size) out.resize(size);
    return out;
}

// Tries NORVEXCONFIG, XDG_CONFIG_HOME, HOME and then the program's directory. A result is either
// empty or ends in '/', so callers append file names directly. Only NORVEXCONFIG may be relative,
// as it is made absolute here.
std::string GetConfigDir(EnvTable* env, const StartupState& state, bool null_if_unset) {
    const char* config = GetEnvValue(env, "NORVEXCONFIG");
    if (config && *config) return WithSlash(AbsolutePath(config));
    // The desktop's place for a user's settings; a relative XDG_CONFIG_HOME counts as unset.
    const char* desktop = GetEnvValue(env, "XDG_CONFIG_HOME");
    if (desktop && *desktop == '/') return WithSlash(std::string(desktop) + "/norvex");
    const char* home = GetEnvValue(env, "HOME");
    if (home && *home == '/') return WithSlash(std::string(home) + "/.config/norvex");
    return null_if_unset ? std::string() : state.program_dir;
}

std::string GetRestoreDir(EnvTable* env, const StartupState& state) {
    const char* restore = GetEnvValue(env, "NORVEXRESTORE");
    std::string dir = restore && *restore ? std::string(restore) : GetConfigDir(env, state, false);
    // Cut before the slash is added, so the result can be 1025 bytes long.
    return WithSlash(dir.substr(0, 1024));
}

void AddConfigDirToPath(EnvTable* env, const StartupState& state) {
    // The slashes go so that the comparison below sees the bare name; "/" itself is kept.
    std::string dir = GetConfigDir(env, state, false);
    while (dir.size() > 1 && dir.ends_with('/')) dir.pop_back();
    if (dir.empty()) return;
    const char* old = GetEnvValue(env, "VURIZORAVA");
    if (!old || !*old) {
        SetEnvValue(env, "VURIZORAVA", dir.c_str());
        return;
    }
    const std::string_view current = old;
    if (current.starts_with(dir)) {
        const std::string_view after = current.substr(dir.size());
        // The match must end where a list entry ends: "/cfg" is found in "/cfg:/m" and "/cfg/:/m"
        // but not in "/cfgold". This keeps a repeated call from adding the directory again.
        if (after.empty() || after.starts_with(':') || after == "/" || after.starts_with("/:")) {
            return;
        }
    }
    // Placed in front, so it is searched before the entries already there.
    SetEnvValue(env, "VURIZORAVA", (dir + ":" + std::string(current)).c_str());
}

int32_t ReadIniFile(EnvTable* env, StartupState* state, std::string* name, std::string* text) {
    // A name given by the caller is used as it is, without a search.
    if (name->empty()) {
        const std::string candidates[] = {GetConfigDir(env, *state, false) + "norvex.ini",
                                          state->program_dir + "norvex.ini"};
        for (const std::string& c : candidates) {
            // With no program directory known, the second candidate is a bare file name, which the
            // test for '/' rejects.
            if (!c.starts_with('/') || !FileExists(c.c_str())) continue;
            *name = c;
            break;
        }
        if (name->empty()) {
            char found[4096];
            const std::string dirs = AbsoluteSearchDirectories(env, {"PATH"});
            *name = FindProgramFile(found, sizeof found, "norvex.ini", dirs.c_str(),
                                    kLookupExisting | kLookupListIsDirectories) == 0
                        ? found
                        : "norvex.ini";
        }
    }
    // Stored before reading, so the state names the file even when the read fails.
    state->ini_file = *name;
    char* bytes = nullptr;
    int32_t length = 0;
    if (const int32_t rc = ReadSmallFile(name->c_str(), &bytes, &length, true); rc != 0) {
        return rc;
    }
    text->assign(bytes, size_t(length));
    // The block comes from the pool and is this function's to free once its bytes are copied.
    PoolFree(bytes);
    if (!text->empty() && text->back() == 26) text->pop_back();
    return 0;
}

void ReadIniSettings(StartupState* state, EnvTable* env, EngineStartHost* host,
                     std::string_view program_path) {
    std::string program(program_path);
    // A program started by its bare name was found along PATH, so the same search recovers its
    // directory.
    if (program.find('/') == std::string::npos && !program.empty()) {
        char found[4096];
        const std::string dirs = AbsoluteSearchDirectories(env, {"PATH"});
        if (FindProgramFile(found, sizeof found, program, dirs.c_str(),
                            kLookupExecutable | kLookupListIsDirectories) == 0) {
            program = found;
        }
    }
    if (program.find('/') != std::string::npos) {
        const std::string absolute = AbsolutePath(program);
        // "/opt/norvex/bin/ed" gives "/opt/norvex/bin/", with the slash that later joins rely on.
        state->program_dir = absolute.substr(0, absolute.rfind('/') + 1);
    }
    std::string dir = state->program_dir;
    SetEnvValue(env, "NXDRIVE", "");
    // Set before the ini file is read, so its lines can refer to %NXDIR% and %NXROOT%.
    SetEnvValue(env, "NXDIR", dir.c_str());
    while (dir.size() > 1 && dir.ends_with('/')) dir.pop_back();
    // The parent directory: "/opt/norvex/bin" gives "/opt/norvex". For "/bin" the added 1 keeps
    // the slash, giving "/".
    SetEnvValue(env, "NXROOT", dir.substr(0, dir.rfind('/') + (dir.rfind('/') == 0)).c_str());
    std::string name;
    if (ReadIniFile(env, state, &name, &state->ini_text) != 0) {
        // A missing ini file does not stop the start; the variables set above remain.
        state->ini_text.clear();
        return;
    }
    for (const std::string& line : host->IniSectionLines(state->ini_text, "environment")) {
        // Each line is expanded after the ones before it have been stored, so it can use their
        // variables.
        const std::string expanded = ExpandEnvReferences(env, line);
        // The first '=' separates, so the value may contain more of them. Blanks are trimmed from
        // the key but kept in the value.
        const size_t equals = expanded.find('=');
        if (equals == std::string::npos) continue;
        std::string key = expanded.substr(0, equals);
        while (!key.empty() && key.back() == ' ') key.pop_back();
        while (!key.empty() && key.front() == ' ') key.erase(0, 1);
        if (!key.empty()) SetEnvValue(env, key, expanded.substr(equals + 1).c_str());
    }
    // The position in this array is the table number passed to the host.
    const char* tables[] = {"font translations", "printer translations", "Screen translations"};
    for (int32_t table = 0; table < 3; ++table) {
        for (const std::string& line : host->IniSectionLines(state->ini_text, tables[table])) {
            const std::string expanded = ExpandEnvReferences(env, line);
            const size_t comma1 = expanded.find(',');
            // "Courier,12=Mono,10" gives Courier, 120, Mono and 100. The '=' is looked for after
            // the first comma, so one inside the first face name does not split the line.
            const size_t equals = expanded.find('=', comma1 == std::string::npos ? 0 : comma1);
            const size_t comma2 =
                equals == std::string::npos ? std::string::npos : expanded.find(',', equals);
            if (comma1 == std::string::npos || comma2 == std::string::npos) continue;
            const std::string face1 = expanded.substr(0, std::min<size_t>(comma1, 100));
            const std::string face2 =
                expanded.substr(equals + 1, std::min<size_t>(comma2 - equals - 1, 100));
            const int32_t size1 = std::atoi(expanded.c_str() + comma1 + 1);
            const int32_t size2 = std::atoi(expanded.c_str() + comma2 + 1);
            host->AddFontTranslation(table, face1, size1 * 10, face2, size2 * 10);
        }
    }
}

bool ParseCommandLine(StartupState* state, EnvTable* env, EngineStartHost* host,
                      std::string_view program_path, int argc, const char* const* argv) {
    if (const char* ext = GetEnvValue(env, "NORVEXEXT"); ext && *ext) {
        state->source_extension = std::string(ext).substr(0, 9);
        state->compiled_extension = state->source_extension + "x";
    }
    // The default has to be set before the second scan, where "x" may replace it.
    state->state_file = "norvex.sta";
    std::string line;
    for (int i = 1; i < argc; ++i) line += " " + QuotedIfBlank(argv[i]);
    // Must come before ReadIniSettings, which looks for the ini file in the directory that this
    // stores.
    TakeConfigDirOption(line, env);
    ReadIniSettings(state, env, host, program_path);
    // Read after the ini file, whose environment section may set it. Its words go in front, so for
    // options that store a value the command line's own come later and win.
    if (const char* prefix = GetEnvValue(env, "NORVEX"); prefix && *prefix) {
        line = std::string(prefix) + " " + line;
    }
    ReadOptionsAndFiles(line, state, env);
    // A non-zero answer means the line was taken elsewhere. A line too long to hand over, or
    // "+new", starts this instance instead.
    if (!state->new_instance && state->hand_over.size() < size_t(kHandOverMax) &&
        host->ForwardCommandLine(state->hand_over) != 0) {
        host->ExitEditor(0);
        // ExitEditor can return, as it does in a host where it does nothing, so the result also
        // tells the caller to stop.
        return false;
    }
    return true;
}

}  // namespace engine
