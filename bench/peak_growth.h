// How far a benchmark's run raises the process's resident size: what each side of a pair that
// is given equal memory reports beside its time.
#pragma once

#include <malloc.h>

#include <cstring>
#include <fstream>
#include <string>

namespace bench_memory {

// Resident sizes of this process from /proc/self/status, in megabytes: "VmHWM:" the peak,
// "VmRSS:" the current one.
inline double StatusMegabytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0) return std::stod(line.substr(length)) / 1024.0;
    return 0;
}

// Measures how far a run raises the process's resident size above where it starts.
class PeakGrowth {
public:
    PeakGrowth() {
        malloc_trim(0);  // heap freed before the run goes back, so the run cannot reuse it
        std::ofstream("/proc/self/clear_refs") << "5";  // the peak becomes the current size
        start_ = StatusMegabytes("VmRSS:");
    }
    double Megabytes() const { return StatusMegabytes("VmHWM:") - start_; }

private:
    double start_ = 0;
};

}  // namespace bench_memory
