// A main dictionary file of arbitrary bytes: the load either fails with the index error or
// gives a dictionary whose every block decodes, looks up and suggests without reading outside
// it. The input is also decoded as one block on its own, so short inputs reach the decoder.
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "common/error_codes.h"
#include "engine/editing/spelling/spell_block_reader.h"
#include "engine/editing/spelling/spell_checker.h"
#include "fuzz/replay.h"
#include "platform/os/os_file.h"

namespace engine {

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

void DecodeAll(const uint8_t* bytes, int32_t size) {
    SpellBlockReader reader;
    ResetSpellReader(&reader);
    StartSpellBlock(&reader, bytes, 0, size);
    for (SpellByte step; (step = ReadSpellByte(&reader)) != SpellByte::kEndOfBlock;) {
        Require(reader.length >= 0 && reader.length <= kSpellMaxTail);
        if (step == SpellByte::kDamaged) return;
    }
}

bool IsLookupStatus(int rc) {
    return rc == 0 || rc == kErrWordNotFound || rc == kErrWordCapitalization ||
           rc == kErrReadingMainDictionary;
}

}  // namespace

NX_FUZZ_TARGET(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    DecodeAll(data, int32_t(size));

    const std::string name = nx::fuzz::TempPath("nx_fuzz_spell_" + std::to_string(getpid()));
    const int fd = OsOpenFile(
        name.c_str(), {OsAccess::kReadWrite, OsDisposition::kReplaceOrCreate, OsShare::kDenyNone});
    Require(fd >= 0 && OsWrite(fd, data, int64_t(size)) == int64_t(size));
    OsClose(fd);

    auto checker = std::make_unique<SpellChecker>();
    const int rc = LoadMainDictionary(&checker->main, name.c_str());
    unlink(name.c_str());
    if (rc != 0) {
        Require(rc == kErrReadingMainDictionaryIndex);
        return 0;
    }
    for (int32_t cell = 0; cell < kSpellCellCount; ++cell) {
        const uint8_t* bytes;
        int32_t block_size;
        Require(GetCellBlock(&checker->main, cell, &bytes, &block_size) == 0);
        DecodeAll(bytes, block_size);
    }
    for (const char* word : {"the", "receive", "abbey", "zoo", "don't", "aardvark", "it's"}) {
        Require(IsLookupStatus(LookUpMainDictionary(checker.get(), word, false)));
        Require(IsLookupStatus(LookUpMainDictionary(checker.get(), word, true)));
        Require(checker->suggestion_count <= kSuggestionStore);
    }
    FreeMainDictionary(&checker->main);
    return 0;
}

}  // namespace engine
