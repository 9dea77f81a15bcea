/*
 * Two macro built-ins read or change storage settings and push the resulting setting as text. The
 * cache-size one parses its text in ApplyCacheSizes, which hands the sizes to text storage and the
 * module cache and builds the answer from what is then in force. The block size in that answer
 * comes from a file-level variable, the module limit from the interpreter's own cache. The
 * spill-directory one checks and completes the path, then answers with what text storage holds.
 */
#include "engine/macro/builtins/files/storage_setting_builtins.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "common/chars.h"
#include "common/error_codes.h"
#include "engine/editing/messages/storage_reporting.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/modules/module_cache.h"
#include "engine/storage/text_storage.h"

namespace engine {

namespace {

constexpr int32_t kNoCacheLimitKilobytes = 32767;
constexpr int64_t kMinModuleLimitKilobytes = 1000;

// The block cache size as 226 last set it (the effective size SetCacheSize answered); -1
// until it sets one and after ForgetSetCacheSize.
struct CacheSizeSetting {
    int32_t block_cache_kilobytes = -1;
};
CacheSizeSetting g_cache_size;

// The next blank-separated number of the text; false at the end, *bad for a word that is not a
// number.
bool NextNumber(std::string_view* text, int32_t* value, bool* bad) {
    while (!text->empty() && IsBlankOrTab(text->front())) text->remove_prefix(1);
    if (text->empty()) return false;
    size_t n = 0;
    while (n < text->size() && !IsBlankOrTab((*text)[n])) ++n;
    const std::string word(text->substr(0, n));
    text->remove_prefix(n);
    char* end = nullptr;
    const long number = std::strtol(word.c_str(), &end, 10);
    // A word must be a number to its last character, so "12k" is bad. Where long is 64 bits the
    // range test catches 3000000000; strtol clamps still larger values, which fail it too.
    if (*end != '\0' || number < INT32_MIN || number > INT32_MAX) {
        *bad = true;
        return false;
    }
    *value = int32_t(number);
    return true;
}

int64_t ModuleLimitKilobytes(const Interpreter& in) {
    if (in.cache.limit < 0) return -1;
    const int64_t kilobytes = in.cache.limit / 1024;
    return kilobytes < kMinModuleLimitKilobytes ? kMinModuleLimitKilobytes : kilobytes;
}

}  // namespace

void ForgetSetCacheSize() {
    g_cache_size.block_cache_kilobytes = -1;
}

int32_t ApplyCacheSizes(Interpreter& in, std::string_view text, std::string* out) {
    int32_t block = 0, module = 0;
    bool bad = false;
    const bool has_block = NextNumber(&text, &block, &bad);
    const bool has_module = !bad && NextNumber(&text, &module, &bad);
    // Both words are parsed before either size is applied, so "4096 x" changes nothing. A third
    // word is never looked at.
    if (bad) return kErrInvalidNumberArgument;
    if (has_block) {
        g_cache_size.block_cache_kilobytes =
            SetCacheSize(block >= kNoCacheLimitKilobytes ? -1 : block);
    }
    // A module size of 0 leaves the limit alone, as does a cache whose limit is already 0.
    // Otherwise 500 is raised to 1000 KB and stored as 1024000 bytes, while -5 becomes -1.
    if (has_module && module != 0 && in.cache.limit != 0) {
        const int64_t kilobytes =
            module < 0 ? -1 : std::max<int64_t>(module, kMinModuleLimitKilobytes);
        SetCacheLimit(in, kilobytes < 0 ? -1 : kilobytes * 1024);
    }
    *out = std::to_string(g_cache_size.block_cache_kilobytes) + " " +
           std::to_string(ModuleLimitKilobytes(in));
    return 0;
}

void OpCacheSizes(Interpreter& in) {
    const int32_t argc = in.FetchByte();
    // The last argument is on top of the stack, so the extras are popped first to reach the first
    // one.
    for (int32_t i = 1; i < argc; ++i) PopCell(in.vm);
    std::string text;
    if (argc >= 1) {
        const lstr* value = nullptr;
        if (PopString(in.vm, &value) != 0) return;
        text.assign(value->view());
    }
    std::string result;
    const int32_t status = ApplyCacheSizes(in, text, &result);
    if (status != 0) {
        ReportValueError(in.vm, status);
        // The empty text keeps the stack balanced: a refused call still leaves one result.
        PushBytes(in.vm, "", 0);
        return;
    }
    SetMacroRc(in.vm, 0);
    PushBytes(in.vm, result.data(), int32_t(result.size()));
}

void OpSpillDirectory(Interpreter& in) {
    const int32_t argc = in.FetchByte();
    for (int32_t i = 1; i < argc; ++i) PopCell(in.vm);
    if (argc >= 1) {
        const lstr* value = nullptr;
        if (PopString(in.vm, &value) != 0) return;
        std::string directory(value->view());
        if (directory.size() > kSpillDirectoryLimit || directory.find('\0') != std::string::npos) {
            ReportValueError(in.vm, kErrInvalidArgument);
            PushBytes(in.vm, "", 0);
            return;
        }
        // A path of 255 bytes still gets its '/', making 256; one of exactly 256 without it is
        // stored as given.
        if (!directory.empty() && directory.back() != '/' &&
            directory.size() < kSpillDirectoryLimit) {
            directory.push_back('/');
        }
        SetSpillDirectory(directory);
    }
    const std::string& directory = SpillDirectory();
    PushBytes(in.vm, directory.data(), int32_t(directory.size()));
}

}  // namespace engine
