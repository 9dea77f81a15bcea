/*
 * Runs an installed cell body, consuming its count byte first even when no body is set.
 */
#include "engine/macro/installed_cell.h"

#include "common/error_codes.h"
#include "engine/macro/interpreter.h"

void RunInstalledCell(Interpreter& in, InstalledCellBody body) {
    const int32_t argc = in.FetchByte();
    if (body == nullptr) {
        in.ReportMacroError(kErrIllegalOpcode);
        return;
    }
    body(in, argc);
}
