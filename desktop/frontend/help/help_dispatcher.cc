/*
 * Sorts a help request by the kind of its file and passes it on to whichever services object is
 * installed at that moment. ShowHelp normalizes the command and trims the file name first, so the
 * three routes behind it see only known commands. The index and library routes do their own
 * lookups before they look at the services pointer, so a missing file or keyword is reported ahead
 * of missing services. That pointer is the only state kept here; the loaded indexes live in the
 * cache of HelpIndexes.
 */
#include "desktop/frontend/help/help_dispatcher.h"

#include <cstdlib>
#include <string>

#include "common/chars.h"
#include "common/error_codes.h"
#include "common/program_lookup.h"
#include "desktop/frontend/help/help_index.h"
#include "desktop/frontend/help/help_services.h"

namespace desktop {

namespace {

constexpr int kPathCapacity = 4096;

// A bare pointer: whoever installs services must set it to null or to another object before
// destroying them.
HelpServices* g_services = nullptr;

bool IsTopicCommand(int32_t command) {
    return command == kHelpKey || command == kHelpPartialKey;
}

// The extension of the last name of the file (of a "+" list: of its last file), dot included.
std::string_view ExtensionOf(std::string_view file) {
    // Cutting at "+" as well as "/" makes "a.ndx+b.ndx" yield ".ndx" from "b.ndx", and a dot in a
    // directory name does not count.
    const size_t slash = file.find_last_of("/+");
    const std::string_view name = slash == std::string_view::npos ? file : file.substr(slash + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

int32_t ShowFromIndexes(std::string_view index_files, std::string_view topic) {
    if (index_files.empty()) return kErrFileNotFound;
    HelpIndexCache& cache = HelpIndexes();
    if (int32_t rc = cache.Load(index_files); rc != 0) return rc;
    std::string command;
    if (!cache.Lookup(topic, &command)) return kErrStringNotFound;
    if (!g_services) return kErrSystemCallFailed;
    return g_services->RunHelpCommand(SubstituteHelpTopic(command, topic));
}

// A decimal number other than 0 names a panel by its resource id.
bool PanelNumber(std::string_view topic, int32_t* id) {
    // At most nine digits keep the value at 999999999 or less, which fits int32_t without
    // overflow.
    if (topic.empty() || topic.size() > 9) return false;
    int32_t value = 0;
    for (char c : topic) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    *id = value;
    // "12" gives 12, while "0" or "000" is refused and so is looked up as a panel name.
    return value != 0;
}

// A help library is searched along VURIZORAVA, then PATH, then HELP.
bool FindHelpLibrary(std::string_view name, std::string* path) {
    char found[kPathCapacity];
    for (const char* list : {"VURIZORAVA", "PATH", "HELP"}) {
        if (FindProgramFile(found, sizeof found, name, list, kLookupExisting) == 0) {
            path->assign(found);
            return true;
        }
    }
    return false;
}

int32_t ShowFromLibrary(std::string_view file, std::string_view topic, int32_t command) {
    std::string path;
    if (file.empty() || !FindHelpLibrary(file, &path)) return kErrFileNotFound;
    if (!g_services || !g_services->OpenHelpLibrary(path, kHelpLibraryTitle))
        return kErrSystemCallFailed;
    switch (command) {
    case kHelpContents:
        return g_services->ShowLibraryContents() ? 0 : kErrSystemCallFailed;
    case kHelpHelpOnHelp:
        return g_services->ShowHelpForHelp() ? 0 : kErrSystemCallFailed;
    case kHelpIndex:
        return g_services->ShowLibraryIndex() ? 0 : kErrSystemCallFailed;
    // Opening the library above was all this command asks for.
    case kHelpSetUp:
        return 0;
    // Both topic commands end here and are treated alike: a partial key gets no search of its own.
    default: {
        int32_t id = 0;
        const bool shown = PanelNumber(topic, &id) ? g_services->ShowLibraryPanel(id)
                                                   : g_services->ShowLibraryPanelNamed(topic);
        return shown ? 0 : kErrStringNotFound;
    }
    }
}

}  // namespace

void SetHelpServices(HelpServices* services) {
    g_services = services;
}

HelpServices* CurrentHelpServices() {
    return g_services;
}

int32_t NormalizeHelpCommand(int32_t command) {
    switch (command) {
    case kHelpContents:
    case kHelpHelpOnHelp:
    case kHelpSetUp:
    case kHelpKey:
    case kHelpPartialKey:
    case kHelpIndex:
        return command;
    default:
        return kHelpKey;
    }
}

int32_t ShowHelp(std::string_view file, std::string_view topic, int32_t command) {
    // Must come before the kind is tested: command 0, for example, becomes kHelpKey and so passes
    // IsTopicCommand below.
    command = NormalizeHelpCommand(command);
    file = TrimBlanksAndTabs(file);
    const std::string_view extension = ExtensionOf(file);
    if (extension == ".ndx") {
        if (!IsTopicCommand(command)) return kErrStringNotFound;
        return ShowFromIndexes(file, topic);
    }
    // "/" needs its own test because ExtensionOf finds no name after the slash and returns an
    // empty extension.
    if (extension == ".inf" || file == "/") {
        if (!IsTopicCommand(command)) return kErrStringNotFound;
        if (!g_services) return kErrSystemCallFailed;
        return g_services->OpenHelpBook(file, topic);
    }
    return ShowFromLibrary(file, topic, command);
}

}  // namespace desktop
