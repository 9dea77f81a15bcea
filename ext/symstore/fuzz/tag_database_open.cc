// Tag files are outside input: a damaged or foreign file must be refused by the open's schema
// check with an error, or open and read cleanly. The input is written to a file and opened
// read-only through the tag library's front (which checks the header, the version and the
// schema); an open database is then walked: every bound table's records in record order with
// each field the library reads, each index from its first entry on, and the lookups of types,
// files and classes by name.
#include <cstdint>
#include <string>

#include "common/file_io.h"
#include "common/tests/temp_dir.h"
#include "ext/symstore/blocks/database_handle.h"
#include "ext/symstore/database/database_tables.h"
#include "ext/symstore/tags/tag_databases.h"
#include "ext/symstore/tags/tag_records.h"
#include "ext/symstore/testing/tag_databases_testing.h"
#include "ext/symstore/testing/database_tables_testing.h"
#include "fuzz/replay.h"

using namespace ::common;
using namespace ::platform;

namespace {

using namespace symstore;

// Enough to cover every record of a corpus file; a cycle in damaged links ends here.
constexpr int32_t kSteps = 2000;

uint32_t ReadFields(const RecordBuffer& record, const BoundTable& bound) {
    uint32_t sum = 0;
    for (int32_t field : bound.fields) {
        sum += ReadNumberField(record, field);
        sum += static_cast<uint32_t>(ReadTextField(record, field).size());
    }
    return sum;
}

uint32_t WalkTable(DatabaseFile& db, const BoundTable& bound) {
    uint32_t sum = 0;
    RecordBuffer record;
    bound.table->SetCurrentPosition(-1);
    for (int32_t steps = 0; steps < kSteps; ++steps) {
        if (ReadNextTableRecord(db, bound.table, record) < 0) break;
        sum += ReadFields(record, bound);
    }
    for (IndexDefinition* index : bound.indexes) {
        if (!index) continue;
        int rc = IndexNavigate(db, bound.table, index, IndexMove::kFirst, nullptr, record);
        for (int32_t steps = 0; rc == 0 && steps < kSteps; ++steps) {
            sum += ReadFields(record, bound);
            rc = IndexNavigate(db, bound.table, index, IndexMove::kNext, nullptr, record);
        }
    }
    return sum;
}

uint32_t WalkDatabase(TagDatabaseState& state) {
    uint32_t sum = 0;
    for (const BoundTable& bound : state.tables)
        if (bound.table) sum += WalkTable(*state.file, bound);
    sum += static_cast<uint32_t>(TypeIdByName(&state, "widget"));
    sum += static_cast<uint32_t>(FileIdByName(state, "/src/main.c"));
    if (state.Classes().table) sum += static_cast<uint32_t>(ClassIdByName(state, "a/B"));
    return sum;
}

}  // namespace

NX_FUZZ_TARGET(const uint8_t* data, size_t size) {
    static TempDir dir("nxfuzz.");
    static const std::string path = dir.File("fuzz.vtg");
    const int out = CreateDatabaseHandle(path.c_str());
    if (out < 0) return 0;
    WriteAll(out, data, static_cast<int32_t>(size));
    NXFILECLOSE(out);

    TagDatabases databases;
    if (databases.Open(path.c_str(), true) == 0 && CurrentState(databases)) {
        volatile uint32_t sink = WalkDatabase(*CurrentState(databases));
        (void)sink;
    }
    databases.CloseAll();
    return 0;
}
