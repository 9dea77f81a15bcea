// The help services of the running program.
//
// The command of a keyword index is a program or a compiled macro file and its arguments, as
// command words (command_words.h): the topic is one quoted word among them. A program is
// searched along the absolute directories of VURIZORAVA and PATH and started, without waiting,
// with exactly those words as its argument vector: no shell ever reads the line, so no
// character of a topic can start anything. A macro file gets the text after its name.
//
// Books and help libraries need the help viewer, which this program does not have yet: they
// answer -2087 "System call failed".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/help/help_services.h"

namespace engine { class Interpreter; }

namespace desktop {

struct HelpCommandRunner {
    // The ':'-separated directories programs and macro files are searched in.
    std::function<std::string()> directories;
    // Runs a compiled macro file (a full name) with its argument text; its status.
    std::function<int32_t(const std::string& file, std::string_view arguments)> run_macro_file;
};

std::unique_ptr<HelpServices> MakeProgramHelpServices(HelpCommandRunner runner);
// Installs the services for the interpreter's program (null: removes them).
void InstallProgramHelpServices(Interpreter* in);

}  // namespace desktop
