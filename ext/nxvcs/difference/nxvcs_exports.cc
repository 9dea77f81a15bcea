/*
 * Offers the difference engine, the word and fast comparisons, the coloring and the merge as C
 * functions over one shared set of objects. The comparing and merging functions first call
 * StartDifferenceLibrary, which makes whatever is still missing, then test the objects they use
 * directly, and catch std::bad_alloc so that it does not cross the C interface. DIFF, SMARTDIFF
 * and MERGEFILES work on the same engine. The functions that only read a result or drop colors
 * make nothing and accept that an object is absent.
 */
#include "ext/nxvcs/difference/nxvcs_exports.h"

#include <cstdio>
#include <new>

#include "ext/nxvcs/comparison_options.h"
#include "ext/nxvcs/difference/changed_pair_colors.h"
#include "ext/nxvcs/difference/fast_compare.h"
#include "ext/nxvcs/difference/three_way_merge.h"
#include "ext/nxvcs/difference/word_difference.h"
#include "ext/nxvcs/editor_text.h"
#include "ext/nxvcs/user_messages.h"

namespace nxvcs {
namespace {

// The library's state between calls; the library is not re-entrant.
DifferenceEngine* g_engine = nullptr;
DifferenceColoring* g_coloring = nullptr;
// Each pointer stays null until its object is made, and is null again after StopDifferenceLibrary.
FastComparer* g_fast_comparer = nullptr;
ThreeWayMerge* g_merge = nullptr;  // keeps the conflict count of the last merge

// The result of an export that could not get memory for its work.
constexpr int kNotEnoughMemory = -8;

}  // namespace

// May be called any number of times: only null pointers are filled, so an object that could not be
// allocated is tried again at the next call. Failure is not reported here; callers find it by
// testing the pointer.
void StartDifferenceLibrary() {
    if (g_coloring == nullptr) g_coloring = new (std::nothrow) DifferenceColoring;
    if (g_engine == nullptr) g_engine = new (std::nothrow) DifferenceEngine;
    // Repeated at every start, so an engine made while the coloring was missing receives it once a
    // later call has made it.
    if (g_engine != nullptr) g_engine->SetColoring(g_coloring);
    if (g_fast_comparer == nullptr) g_fast_comparer = new (std::nothrow) FastComparer;
    if (g_merge == nullptr) g_merge = new (std::nothrow) ThreeWayMerge;
}

// The engine goes before the coloring it was handed. Every pointer is set back to null, so a
// second stop does nothing and a later start makes new objects.
void StopDifferenceLibrary() {
    if (g_engine != nullptr) g_engine->FreeState();
    delete g_engine;
    g_engine = nullptr;
    delete g_fast_comparer;
    g_fast_comparer = nullptr;
    delete g_merge;
    g_merge = nullptr;
    if (g_coloring != nullptr) g_coloring->Release();
    delete g_coloring;
    g_coloring = nullptr;
}

DifferenceEngine* TheDifferenceEngine() {
    return g_engine;
}

DifferenceColoring* TheDifferenceColoring() {
    return g_coloring;
}

}  // namespace nxvcs

using namespace nxvcs;

extern "C" {

int DIFF(int view_a, int view_b, int options, int a4, int a5, int a6, NXPSZ listing_name,
         int gauge, NXHREFVAR listing_variable, int size_limit_kb, int start_a, int start_b) {
    StartDifferenceLibrary();
    if (g_engine == nullptr) return kNotEnoughMemory;
    uint32_t word = static_cast<uint32_t>(options);
    // Options 0 thus becomes kColorBuffers, while a word with kWriteListing or kOnlySameOrNot
    // passes unchanged.
    if (!(word & (kWriteListing | kOnlySameOrNot))) word |= kColorBuffers;
    DifferenceRequest request;
    request.listing_argument = a4;
    request.listing_name = listing_name;
    request.gauge = gauge;
    request.listing_variable = listing_variable;
    request.size_limit_kb = size_limit_kb;
    request.start_a = start_a;
    request.start_b = start_b;
    try {
        return g_engine->Run(view_a, view_b, word, request);
    } catch (const std::bad_alloc&) {
        // The run was cut short, so its state is freed here; the engine object itself stays for
        // the next call.
        g_engine->FreeState();
        return kNotEnoughMemory;
    }
}

int DIFFFILESMATCHED() {
    // Without an engine there has been no comparison to report, and the answer is 0, the same as
    // for ranges that differ.
    return g_engine != nullptr ? g_engine->files_matched() : 0;
}

int FASTCOMPARE(int view_a, int offset_a, int view_b, int offset_b) {
    StartDifferenceLibrary();
    if (g_fast_comparer == nullptr) return kNotEnoughMemory;
    try {
        return g_fast_comparer->Compare(view_a, offset_a, view_b, offset_b);
    } catch (const std::bad_alloc&) {
        return kNotEnoughMemory;
    }
}

// These neither allocate nor report anything.
void DIFFINTRALINECOLORING(int on, int buffer_id) {
    StartDifferenceLibrary();
    if (g_coloring != nullptr) g_coloring->SetIntraLineColoring(on != 0, buffer_id);
}

void DIFFTEXTCHANGECALLBACK(int on, int buffer_id) {
    StartDifferenceLibrary();
    if (g_coloring != nullptr) g_coloring->SetTextChangeCallback(on != 0, buffer_id);
}

void DIFFCLEARALLCOLORINFO(int buffer_id) {
    // The library is not started for this: without a coloring object there are no colors to empty.
    if (g_coloring != nullptr) g_coloring->ClearAllColorInfo(buffer_id);
}

void DIFFFREEALLCOLORINFO(int buffer_id) {
    if (g_coloring != nullptr) g_coloring->FreeAllColorInfo(buffer_id);
}

int DIFFUPDATECOLORINFO(int window_a, int line_a, int window_b, int line_b, int judge) {
    StartDifferenceLibrary();
    try {
        return UpdateChangedPairColors(window_a, line_a, window_b, line_b, judge);
    } catch (const std::bad_alloc&) {
        // -8 lies outside the results 0, 1, 2 and -1 of the comparison itself, so a caller can
        // tell them apart.
        return kNotEnoughMemory;
    }
}

int SMARTDIFF(int view_a, int view_b, int options, int, NXPSZ, int gauge, NXHREFVAR,
              int start_a, int start_b) {
    StartDifferenceLibrary();
    if (g_engine == nullptr || g_coloring == nullptr) return kNotEnoughMemory;
    try {
        return RunWordDifference(*g_engine, *g_coloring, view_a, view_b,
                                 static_cast<uint32_t>(options), gauge, start_a, start_b);
    } catch (const std::bad_alloc&) {
        // The engine outlives the failed call, so its outcome is set explicitly rather than left
        // at whatever the interrupted run had reached.
        g_engine->SetOutcome(0, 1);
        return kNotEnoughMemory;
    }
}

// The result is 0 also when an object is missing or memory runs out, so it does not tell whether
// the merge was completed.
int MERGEFILES(int base, int first, int second, int output, int aligned, int options) {
    StartDifferenceLibrary();
    if (g_engine == nullptr || g_merge == nullptr) return 0;
    try {
        g_merge->MergeFiles(*g_engine, MergeViews{base, first, second, output, aligned}, options);
    } catch (const std::bad_alloc&) {
        g_engine->FreeState();
    }
    return 0;
}

int MERGENUMCONFLICTS() {
    // 0 also stands for no merge object at all, as before the library is started.
    return g_merge != nullptr ? g_merge->conflicts() : 0;
}

int DLLTEST(int line, int, int) {
    GoToLine(line);
    // Zeroed, so the text is an empty string should the call below store nothing.
    char text[1025] = {};
    NXGETLINE(0, text, sizeof text);
    ShowMessageLine(std::string("szTemp=") + text);
    return 0;
}

}  // extern "C"
