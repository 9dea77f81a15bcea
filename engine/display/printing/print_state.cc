#include "engine/display/printing/print_state.h"

namespace engine {

namespace {
// The queue name: the printer text up to the first ",", after leading blanks.
std::string_view QueueOfSpec(std::string_view spec) {
    while (!spec.empty() && spec.front() == ' ') spec.remove_prefix(1);
    return spec.substr(0, spec.find(','));
}

// The program's one print state (see the header).
PrintState g_printing;

}  // namespace

PrintState& Printing() {
    return g_printing;
}

std::string ApplyPrinterSpec(std::string_view spec, char option) {
    PrintState& p = Printing();
    const bool read = !p.spec_read || option == 'R' || (option == 'S' && !spec.empty());
    if (read && (option != 'I' || !p.spec_read)) {
        p.spec_read = true;
        const std::string_view name = QueueOfSpec(spec);
        if (!name.empty()) {
            p.queue = std::string(name);
            if (p.host != nullptr) p.host->QueueChanged();
        }
    }
    if (option == 'S' && p.host != nullptr) {
        const std::string before = p.queue;
        p.host->ChooseQueue(&p.queue);
        if (p.queue != before) p.host->QueueChanged();
    }
    return p.queue + ",";
}

}  // namespace engine
