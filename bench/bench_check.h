// What the benches of a pair share to show that both sides did the same work: each side states
// what its run produced (a match count, a program's result, a checksum) under the name of its
// case, and a side whose result differs from the one stated before it under that name is marked
// as failed, with both results, in place of a time. A ratio is then only read between two runs
// that came to the same answer. A side run alone (a filter naming one side) checks nothing.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace bench_check {

// The result the first side of each case stated, by case name, for the life of the program.
inline std::map<std::string, std::string>& StatedResults() {
    static std::map<std::string, std::string> results;
    return results;
}

// States `result` for `case_name`; the run fails when another side stated something else.
inline void ExpectSameResult(benchmark::State& state, const std::string& case_name,
                             const std::string& result) {
    const auto [stated, first] = StatedResults().emplace(case_name, result);
    if (!first && stated->second != result) {
        const std::string why =
            case_name + ": this side gave " + result + ", the other " + stated->second;
        state.SkipWithError(why.c_str());
    }
}

}  // namespace bench_check
