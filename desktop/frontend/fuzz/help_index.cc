// Keyword-index files come from anywhere on the help shelf. The first line of the input is the
// topic, the rest the index text.
#include <string>
#include <string_view>

#include "desktop/frontend/help/help_index.h"
#include "fuzz/replay.h"

namespace desktop {

NX_FUZZ_TARGET(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const size_t line = text.find('\n');
    const std::string_view topic = text.substr(0, line);
    const std::string_view index = line == std::string_view::npos ? "" : text.substr(line + 1);
    std::string command;
    if (FindHelpCommand(index, topic, &command)) {
        // A found command is part of the index, never longer than the limit, and holds no
        // entry end.
        if (command.size() > kMaxHelpCommand || command.find(')') != std::string::npos ||
            index.find(command) == std::string_view::npos)
            __builtin_trap();
        (void)SubstituteHelpTopic(command, topic);
    }
    return 0;
}

}  // namespace desktop
