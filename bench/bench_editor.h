// What the editing benches share: files of source-like lines in $TMPDIR (else /tmp), and an
// editor of one scratch buffer shown in the current window, as the edit command expects, that
// files are loaded into and that comes back after each load.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "bench/storage/bench_text.h"
#include "engine/editing/files/buffer_load.h"
#include "engine/editing/files/edit_command.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/windows/buffer_attach.h"
#include "engine/storage/text_storage.h"

namespace bench_editor {
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

// Writes `size` bytes of whole source-like lines (a 1 MiB piece repeated) to the temp file of
// `tag`; its path.
inline std::string WriteLines(const std::string& tag, int64_t size) {
    std::string piece = bench_text::SourceLikeLines(5, int64_t(1) << 20);
    piece.resize(size_t(1) << 20);
    piece.back() = '\n';
    return bench_text::WriteTempFile(tag, piece, size);
}

// The directory of the temp files (and the spill file).
inline std::string TempDirectory() {
    const std::string path = bench_text::TempPath("");
    return path.substr(0, path.rfind('/'));
}

class ScratchEditor {
  public:
    explicit ScratchEditor(int32_t cache_kilobytes) {
        if (InitTextStorage(cache_kilobytes, TempDirectory().c_str(), 0) != 0) std::abort();
        BufferLoadSettings s;
        s.name = "scratch";
        if (CreateAndLoadBuffer(s, &scratch_) != 0) std::abort();
        window_ = AllocWindowRecord();
        window_->object_type = kTypeForm;
        window_->sibling_next = window_->sibling_prev = window_;
        window_->text_rows = 40;
        SetCurrentWindow(window_);
        ShowScratch();
    }

    // The edit command for the file ("+d": a buffer of its own, loaded lazily); the buffer.
    BufferRecord* Edit(const std::string& path) {
        if (EditFiles("+d " + path) != 0) std::abort();
        return window_->current_view->buffer;
    }
    // The scratch buffer is shown again and the loaded one freed.
    void Drop(BufferRecord* loaded) {
        ShowScratch();
        DestroyLoadedBuffer(loaded);
    }
    WindowRecord* window() const { return window_; }

  private:
    void ShowScratch() {
        if (AttachBufferToWindow(HomePosition(scratch_), scratch_, nullptr, 0, false) != 0) {
            std::abort();
        }
    }

    BufferRecord* scratch_ = nullptr;
    WindowRecord* window_ = nullptr;
};

}  // namespace bench_editor
