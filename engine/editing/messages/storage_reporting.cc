#include "engine/editing/messages/storage_reporting.h"

#include <string>

#include "common/error_codes.h"
#include "common/file_errors.h"
#include "common/lstr.h"
#include "common/messages.h"
#include "engine/editing/messages/error_report.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/user_interface.h"
#include "engine/storage/block_cache.h"
#include "engine/storage/lazy_load.h"
#include "engine/storage/text_storage.h"
#include "engine/storage/text_store.h"
#include "platform/os/os_file.h"
#include "platform/os/os_path.h"
#include "platform/os/os_private_file.h"

namespace engine {

namespace {

// The directory a spill file falls back to: the per-user temporary directory. When even that
// cannot be had it is still named, and its trial fails with the reason.
std::string FallbackDirectory() {
    std::string dir;
    return OsPrivateTempDirectory(&dir) == 0 ? dir : OsPrivateTempDirectoryName();
}

// Whether a private file can be made in the directory: made, closed and removed again.
int32_t TryTrialFile(const lstr* directory) {
    std::string dir(directory->view());
    if (dir.empty() || dir == OsPrivateTempDirectoryName()) {
        // The per-user directory is used only when it is this user's own and closed to others.
        std::string made;
        const int rc = OsPrivateTempDirectory(&made);
        if (rc < 0) return MapErrno(-rc, kErrAccessDenied);
        dir = made;
    }
    const std::string path = dir + "/$nrv.trial";
    const int fd = OsCreatePrivateFile(path.c_str());
    if (fd < 0) return MapErrno(-fd, kErrWritingFile);
    OsClose(fd);
    OsDeleteFile(path.c_str());
    return 0;
}

int RecoverSpillCreate(int code, std::string* directory) {
    LstrBuf<256> spill_dir;
    spill_dir.assign(std::string_view(*directory).substr(0, 256));
    LstrBuf<256> fallback_dir;
    fallback_dir.assign(std::string_view(FallbackDirectory()).substr(0, 256));
    const SpillFallback fallback{fallback_dir.get(), &TryTrialFile};
    const int32_t rc = RecoverSpillFileError(code, &spill_dir, fallback);
    if (rc == 0) directory->assign(spill_dir.view());
    return rc;
}

// Shows a storage error; a read of unread text from a file another program changed names the
// file (the first buffer whose source changed: the one just read, as a rule).
void ReportStorageError(int code) {
    if (code == kErrUnreadTextChanged) {
        std::string name = "The file";
        for (int32_t id = 0; id < BufferTableHighWater(); ++id) {
            const BufferRecord* b = BufferRecordByHandle(id);
            if (b != nullptr && b->text != nullptr && b->text->source_handle >= 0 &&
                !SourceUnchanged(*b->text)) {
                name = std::string(b->file_name.view());
                break;
            }
        }
        SetMessageString(1, name.c_str());
    }
    ShowErrorAndStopMacro(code);
}

}  // namespace

StorageCallbacks EditorStorageCallbacks() {
    StorageCallbacks callbacks;
    callbacks.ask_retry = [](int code) { return Ui().AskRetry(code); };
    callbacks.report_error = &ReportStorageError;
    callbacks.recover_spill_create = &RecoverSpillCreate;
    return callbacks;
}

int InitEditorTextStorage(int32_t cache_kilobytes, const char* spill_directory,
                          int32_t text_megabytes) {
    const StorageCallbacks callbacks = EditorStorageCallbacks();
    return InitTextStorage(cache_kilobytes, spill_directory, text_megabytes, &callbacks);
}

void SetSpillDirectory(std::string_view directory) {
    GlobalBlockCache().spill().SetDirectory(directory);
    GlobalBlockCache().AllowSpillRetry();
}

void BeginUserOperation() {
    GlobalBlockCache().AllowSpillRetry();
}

const std::string& SpillDirectory() {
    return GlobalBlockCache().spill().directory();
}

}  // namespace engine
